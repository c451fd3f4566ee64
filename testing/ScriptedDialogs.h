#pragma once

#include "core/DialogSeam.h"

#include <QList>
#include <QString>

#include <functional>

namespace brx::testing {

// The dialog seam of the tests. A test scripts the dialogs it expects, in order; each expectation names a
// piece of the text (or caption) it must contain and the answer to give. A dialog that was not expected,
// or that does not match the next expectation, fails the test with its title and text and gets its safe
// answer. Expectations left unused fail the test when the object is destroyed.
// Installs itself as the current seam for its lifetime.
class ScriptedDialogs final : public DialogSeam
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Messages and questions.
    ScriptedDialogs &expectMessage(const QString &textContains, Answer answer = Answer::Ok);
    // File and folder dialogs; `path` is what the "user" picks (empty: cancelled).
    ScriptedDialogs &expectSaveFile(const QString &path);
    ScriptedDialogs &expectOpenFile(const QString &path);
    ScriptedDialogs &expectDirectory(const QString &path);

    // Everything shown so far, for assertions on the exact texts.
    struct Shown
    {
        QString kind; // "message", "save", "open", "directory"
        Message message;
        FileRequest request;
    };
    const QList<Shown> &shown() const { return m_shown; }
    // Runs as each dialog is shown, before it is answered: a check of what holds while a person would look
    // at it.
    std::function<void(const Shown &shown)> whenShown;
    int pending() const { return int(m_expected.size()); }
    // The last message's text, or an empty text.
    QString lastText() const;

    Answer ask(const Message &message) override;
    QString saveFileName(const FileRequest &request) override;
    QString openFileName(const FileRequest &request) override;
    QString existingDirectory(const FileRequest &request) override;

private:
    struct Expected
    {
        QString kind;
        QString contains;
        Answer answer = Answer::Ok;
        QString path;
    };
    QString takeFile(const QString &kind, const FileRequest &request);

    QList<Expected> m_expected;
    QList<Shown> m_shown;
    DialogSeam *m_previous = nullptr;
};

} // namespace brx::testing
