#pragma once

// The one way every output of the program reaches its final name: written beside the target under a
// temporary name (a hidden work file that names the writing process), flushed to disk, then renamed over the
// target. The previous file stays whole under its name until the new one is complete; a failed or abandoned
// write removes the temporary file and leaves the target as it was; a write killed outright leaves it to the
// next start (RunFolderSweep). A failure keeps the system's error number, so the user is told what happened
// (no space, no access, no folder) rather than a guess.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace brx {

// What the system's error number of a failed write means for the user.
enum class FileFault { None, NoSpace, NoAccess, NoFolder, Other };
// ENOSPC, EDQUOT -> NoSpace; EACCES, EPERM, EROFS -> NoAccess; ENOENT, ENOTDIR -> NoFolder; 0 -> None.
FileFault fileFaultOf(int systemError);
// The Polish sentence for a file that could not be written, with its path and folder:
//   NoSpace:  "Brak miejsca na dysku: nie można zapisać pliku /srv/teta/OT_01.csv."
//   NoAccess: "Brak dostępu do folderu /srv/teta: nie można zapisać pliku /srv/teta/OT_01.csv."
//   NoFolder: "Folder /srv/teta nie istnieje: nie można zapisać pliku /srv/teta/OT_01.csv."
//   Other:    "Nie można zapisać pliku /srv/teta/OT_01.csv (Input/output error)."
QString fileWriteErrorText(const QString &path, int systemError);

class OutputFile : public QIODevice
{
public:
    // Never: commit() fails with EEXIST when a file of the target's name is there (it is never replaced).
    enum class Replace { Yes, Never };
    // Umask: a new target gets 0666 less the umask, a replaced one keeps its permissions. OwnerOnly: owner read
    // and write only, from the first byte on (for secrets).
    enum class Readers { Umask, OwnerOnly };

    explicit OutputFile(const QString &target, Replace replace = Replace::Yes, Readers readers = Readers::Umask);
    // Without a successful commit() the temporary file is removed; the target is untouched.
    ~OutputFile() override;

    // WriteOnly (Truncate implied): creates the temporary file beside the target. False with systemError().
    bool open(OpenMode mode) override;
    // Writes what is buffered, syncs the file to disk and renames it over the target. False when any write
    // failed, cancelWriting() was called, or the rename failed; the temporary file is gone either way.
    bool commit();
    // The output is abandoned: later writes are dropped and commit() fails.
    void cancelWriting();
    // Without commit() first: abandons the output, as the destructor does.
    void close() override;

    QString target() const { return m_target; }
    // errno of the first failure (0 when none; ECANCELED after cancelWriting()).
    int systemError() const { return m_error; }
    // fileWriteErrorText of the target, empty when nothing failed or the write was cancelled; errorString()
    // says the same.
    QString errorText() const;

    // Random access, as a zip writer needs to patch a header: a seek writes out what is buffered first.
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool flushBuffer();
    void fail(int systemError);
    void discard();

    QString m_target;
    QString m_temporary;
    Replace m_replace;
    Readers m_readers;
    int m_fd = -1;
    int m_error = 0;
    QByteArray m_buffer;
};

// The work files that writes of ended processes left in `folder` (a process killed before its commit),
// removed. Only regular files of this user named exactly as OutputFile names its work files
// (".<target's name>.brx-pid<process id>-<start time>-<random>", see core/ProcessStamp.h) whose process no
// longer runs; nothing else in the folder is touched, nothing below it looked at. Returns how many went.
int removeAbandonedWorkFiles(const QString &folder);

// `bytes` written as `target` through OutputFile. False with *error (errorText) when it failed.
bool writeFileReplacing(const QString &target, const QByteArray &bytes, QString *error,
                        OutputFile::Replace replace = OutputFile::Replace::Yes);
// `source` copied to `target` through OutputFile; the old target stays until the copy is whole. False with
// *error: the source unreadable ("Nie można odczytać pliku ...") or the target's errorText.
bool copyFileReplacing(const QString &source, const QString &target, QString *error,
                       OutputFile::Replace replace = OutputFile::Replace::Yes);
// `source` moved over `target`: one rename when both are on one file system, else copyFileReplacing and the
// source removed. The source stays when the move failed.
bool moveFileReplacing(const QString &source, const QString &target, QString *error);

} // namespace brx
