/*
 * Replaces the program's dialogs with a script for the length of one test. Calls to
 * expectMessage() and the other expect functions queue expectations. Each dialog the program opens
 * is recorded in m_shown, passed to whenShown, and then matched against the first expectation,
 * strictly in order. A mismatch adds a gtest failure and returns a safe answer: the message's
 * safeAnswer, or an empty path, which means cancelled. Any expectation still queued at destruction
 * fails the test.
 */
#include "testing/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace brx::testing {

// install() returns the seam that was current; the destructor puts it back.
ScriptedDialogs::ScriptedDialogs()
    : m_previous(DialogSeam::install(this))
{
}

// The previous seam is restored before leftover expectations are reported, each as a separate
// failure.
ScriptedDialogs::~ScriptedDialogs()
{
    DialogSeam::install(m_previous);
    for (const Expected &e : m_expected)
        ADD_FAILURE() << "expected " << e.kind.toStdString() << " dialog was never shown: \""
                      << e.contains.toStdString() << "\"";
}

ScriptedDialogs &ScriptedDialogs::expectMessage(const QString &textContains, Answer answer)
{
    m_expected.append({QStringLiteral("message"), textContains, answer, QString()});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectSaveFile(const QString &path)
{
    m_expected.append({QStringLiteral("save"), QString(), Answer::Ok, path});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectOpenFile(const QString &path)
{
    m_expected.append({QStringLiteral("open"), QString(), Answer::Ok, path});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::expectDirectory(const QString &path)
{
    m_expected.append({QStringLiteral("directory"), QString(), Answer::Ok, path});
    return *this;
}

// Walks m_shown backwards and skips file dialogs, so a later save dialog does not hide the last
// message.
QString ScriptedDialogs::lastText() const
{
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (it->kind == QLatin1String("message"))
            return it->message.text;
    return QString();
}

// The message is recorded and whenShown runs before any matching, so even an unexpected box
// appears in shown(). A kind mismatch leaves the expectation queued. A text mismatch consumes it,
// because takeFirst() runs first. The text matches when either the body or the title contains it,
// and an empty expected text matches every message.
DialogSeam::Answer ScriptedDialogs::ask(const Message &message)
{
    m_shown.append({QStringLiteral("message"), message, FileRequest()});
    if (whenShown)
        whenShown(m_shown.last());
    if (m_expected.isEmpty() || m_expected.first().kind != QLatin1String("message")) {
        ADD_FAILURE() << "unexpected message box \"" << message.title.toStdString() << "\": "
                      << message.text.toStdString();
        return message.safeAnswer;
    }
    const Expected e = m_expected.takeFirst();
    if (!message.text.contains(e.contains) && !message.title.contains(e.contains)) {
        ADD_FAILURE() << "message box \"" << message.title.toStdString() << "\": " << message.text.toStdString()
                      << "\n  does not contain the expected \"" << e.contains.toStdString() << "\"";
        return message.safeAnswer;
    }
    return e.answer;
}

// Only the kind is checked, never the caption or the proposed name. A wrong kind returns an empty
// path, which means cancelled, and leaves the expectation queued.
QString ScriptedDialogs::takeFile(const QString &kind, const FileRequest &request)
{
    m_shown.append({kind, Message(), request});
    if (whenShown)
        whenShown(m_shown.last());
    if (m_expected.isEmpty() || m_expected.first().kind != kind) {
        ADD_FAILURE() << "unexpected " << kind.toStdString() << " dialog \"" << request.caption.toStdString()
                      << "\" (proposed " << request.fileName.toStdString() << ")";
        return QString();
    }
    return m_expected.takeFirst().path;
}

QString ScriptedDialogs::saveFileName(const FileRequest &request) { return takeFile(QStringLiteral("save"), request); }
QString ScriptedDialogs::openFileName(const FileRequest &request) { return takeFile(QStringLiteral("open"), request); }
QString ScriptedDialogs::existingDirectory(const FileRequest &request)
{
    return takeFile(QStringLiteral("directory"), request);
}

} // namespace brx::testing
