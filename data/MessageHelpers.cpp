#include "data/MessageHelpers.h"

#include "core/DialogSeam.h"

namespace brx {

namespace {

// Every box and question of the program's handlers: one message through the seam. A question's safe
// answer (an unattended run, the focused button) is No.
bool message(const QString &title, const QString &text, DialogSeam::Icon icon, bool question, bool topmost = false)
{
    DialogSeam::Message m;
    m.title = title;
    m.text = text;
    m.icon = icon;
    m.buttons = question ? DialogSeam::Buttons::YesNo : DialogSeam::Buttons::Ok;
    m.safeAnswer = question ? DialogSeam::Answer::No : DialogSeam::Answer::Ok;
    m.topmost = topmost;
    return DialogSeam::current().ask(m) == DialogSeam::Answer::Yes;
}

} // namespace

void ShowInfo(const QString &caption, const QString &text)
{
    message(caption, text, DialogSeam::Icon::Information, false, true);
}

bool AskYesNo(const QString &caption, const QString &text)
{
    return message(caption, text, DialogSeam::Icon::None, true);
}

void ShowError(const QString &text)
{
    message(QStringLiteral("BŁĄD !"), text, DialogSeam::Icon::None, false);
}

bool AskQuestion(const QString &text)
{
    return message(QStringLiteral("PYTANIE..."), text, DialogSeam::Icon::None, true);
}

} // namespace brx
