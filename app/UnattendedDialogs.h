#pragma once

#include "core/DialogSeam.h"

#include <cstdio>

namespace brx {

// The dialog seam of command-line jobs: nobody is there to answer. A message is written to the log and to
// standard error; a question is written the same way and takes its safe answer; a file or folder dialog
// returns an empty path (as if cancelled), which is logged too.
class UnattendedDialogs final : public DialogSeam
{
public:
    // `err` is where the lines go besides the log (standard error by default).
    explicit UnattendedDialogs(std::FILE *err = stderr) : m_err(err) {}

    Answer ask(const Message &message) override;
    QString saveFileName(const FileRequest &request) override;
    QString openFileName(const FileRequest &request) override;
    QString existingDirectory(const FileRequest &request) override;

    // The line written for a message or question (without the log's time stamp).
    static QString describe(const Message &message);

private:
    QString fileDialog(const QString &kind, const FileRequest &request);
    // To the log and standard error; writeError: to standard error only.
    void emitLine(const QString &line);
    void writeError(const QString &line);

    std::FILE *m_err;
};

} // namespace brx
