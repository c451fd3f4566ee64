/*
 * Routes every dialog through one process-wide seam. current() gives the installed seam or, when
 * none is installed, a static fallback that prints the title and text to standard error and
 * answers with the message's safeAnswer; its file and folder requests return an empty path, as a
 * cancel would. install() swaps a raw, unowned pointer and returns the previous one so a guard can
 * put it back. inform() and askYesNo() fill a Message and pass it to current().
 */
#include "core/DialogSeam.h"

#include <cstdio>

namespace brx {

namespace {

// Used until the program installs its own seam: never blocks, writes messages to standard error.
class StandardErrorSeam final : public DialogSeam
{
public:
    Answer ask(const Message &message) override
    {
        std::fprintf(stderr, "%s: %s\n", message.title.toLocal8Bit().constData(),
                     message.text.toLocal8Bit().constData());
        return message.safeAnswer;
    }
    QString saveFileName(const FileRequest &) override { return QString(); }
    QString openFileName(const FileRequest &) override { return QString(); }
    QString existingDirectory(const FileRequest &) override { return QString(); }
};

StandardErrorSeam &fallbackSeam()
{
    static StandardErrorSeam seam;
    return seam;
}

DialogSeam *g_current = nullptr;

} // namespace

DialogSeam &DialogSeam::current()
{
    return g_current ? *g_current : fallbackSeam();
}

DialogSeam *DialogSeam::install(DialogSeam *seam)
{
    DialogSeam *previous = g_current;
    g_current = seam;
    return previous;
}

void DialogSeam::inform(const QString &title, const QString &text, Icon icon)
{
    Message m;
    m.title = title;
    m.text = text;
    m.icon = icon;
    current().ask(m);
}

bool DialogSeam::askYesNo(const QString &title, const QString &text, Icon icon, Answer safeAnswer)
{
    Message m;
    m.title = title;
    m.text = text;
    m.icon = icon;
    m.buttons = Buttons::YesNo;
    m.safeAnswer = safeAnswer;
    // Only Yes counts as true; under the fallback the result is safeAnswer, so the default No
    // gives false.
    return current().ask(m) == Answer::Yes;
}

} // namespace brx
