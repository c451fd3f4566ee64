#pragma once

#include <QString>

namespace brx {

// Every message box, question and file or folder dialog of the program goes through this one seam.
// The program installs the Qt implementation (interactive runs) or the unattended one (command-line jobs:
// messages go to the log and standard error, questions take their safe answer); tests install a scripted
// implementation that answers from a script and fails the test on a dialog it did not expect.
class DialogSeam
{
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    struct Message
    {
        QString title;
        QString text;
        Icon icon = Icon::Information;
        Buttons buttons = Buttons::Ok;
        // The answer an unattended run takes, and the button that has the focus.
        Answer safeAnswer = Answer::Ok;
        // System-modal, topmost, brought to the foreground (ShowInfo).
        bool topmost = false;
        // The text is in the log already (a run's failure, logged by the registry): an unattended run writes
        // it to standard error only, so that the log holds it once.
        bool logged = false;
    };

    struct FileRequest
    {
        QString caption;
        QString directory;   // starting folder
        QString fileName;    // proposed file name (save dialogs)
        QString filter;      // Qt filter text, e.g. "Excel (*.xlsx)"
        QString defaultSuffix;
    };

    virtual ~DialogSeam() = default;

    // Shows a message or asks a question; returns the button chosen.
    virtual Answer ask(const Message &message) = 0;
    // Each returns the chosen path, or an empty text when the user cancelled.
    virtual QString saveFileName(const FileRequest &request) = 0;
    virtual QString openFileName(const FileRequest &request) = 0;
    virtual QString existingDirectory(const FileRequest &request) = 0;

    // The seam in force for this process. Before anything is installed it is the unattended seam's
    // stand-in, which never blocks: messages go to standard error and questions take their safe answer.
    static DialogSeam &current();
    // Installs `seam` (not owned) and returns the previous one; nullptr restores the default.
    static DialogSeam *install(DialogSeam *seam);

    // Conveniences on current().
    static void inform(const QString &title, const QString &text, Icon icon = Icon::Information);
    static bool askYesNo(const QString &title, const QString &text, Icon icon = Icon::Question,
                         Answer safeAnswer = Answer::No);
};

// Installs a seam for the lifetime of the guard (tests, unattended runs).
class DialogSeamGuard
{
public:
    explicit DialogSeamGuard(DialogSeam *seam) : m_previous(DialogSeam::install(seam)) {}
    ~DialogSeamGuard() { DialogSeam::install(m_previous); }
    DialogSeamGuard(const DialogSeamGuard &) = delete;
    DialogSeamGuard &operator=(const DialogSeamGuard &) = delete;

private:
    DialogSeam *m_previous;
};

} // namespace brx
