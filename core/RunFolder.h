#pragma once

// Folders of one run's own: where a run keeps the files it makes on the way to an output (a workbook's work
// copy, the stock job's PDF until it is mailed, a downloaded setup file). Each goes when its run ends,
// whatever the outcome. A process killed outright cannot remove its folders, so every folder's name carries
// the process that made it (process id and start time):
//
//     <parent>/brx-<label>-pid<process id>-<start time>-XXXXXX
//
// and the next start of the program (RunFolderSweep) removes those whose process no longer runs. A folder of
// a running process (another copy of the program, a job started beside it) is never removed; a process id
// that the system has given to another process since does not keep a folder, its start time differs.

#include <QString>

namespace brx {

class RunFolder
{
public:
    // Makes the folder below `parent`, which must exist, mode 0700. `label` says what the folder is for
    // (its first 80 characters are used).
    RunFolder(const QString &parent, const QString &label);
    // Removes the folder with everything in it, unless kept.
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString &fileName) const;
    // Why the folder could not be made.
    QString errorString() const { return m_error; }
    // The folder stays when this object ends; its owner removes it (or the start after the process's end).
    void keep() { m_keep = true; }

private:
    QString m_path;
    QString m_error;
    bool m_keep = false;
};

// `path` moved into a run folder beside it: "<folder>/brx-<base name>-pid...-XXXXXX/<file name>", so that
// two runs that name the same file never share it. The folder stays until the process ends (RunFolderSweep
// removes it then), for a file that outlives the step that made it, as the stock job's PDF lives on to its
// mail. Empty when the folder cannot be made.
QString pathInRunFolder(const QString &path);

// The run folders directly below `parent` whose process no longer runs, removed; only folders of this
// user, never a link. Returns how many were removed.
int removeAbandonedRunFolders(const QString &parent);

// Notes `folder` as one this process writes a work file into (OutputFile does, before it makes one), so
// that the next start finds the work file should this process be killed before the write ends. Once per
// folder, in a record of this process's own: "<program folder>/tmp/brx-zapisy-pid…-XXXXXX/zapisy", made at
// the first note; the folders the sweep looks at anyway and run folders (they go whole) are not noted. Does
// nothing unless a RunFolderSweep lives (the program's main()): tests and tools leave no record.
void noteWorkFileFolder(const QString &folder);

// One in the program's main(). On construction removes, of processes that no longer run:
// - the work files of their writes (removeAbandonedWorkFiles) in the folders the program writes into
//   whatever it is told (the program folder, its Wydruki/ and tmp/, the user's documents folder) and in the
//   folders they noted (a TETA folder, a folder chosen in a save dialog);
// - their run folders in the program's tmp/ and in the system's temporary folder (their records with them).
// Then noting starts. On destruction removes the folders that pathInRunFolder kept for this process, its
// record among them.
class RunFolderSweep
{
public:
    RunFolderSweep();
    ~RunFolderSweep();
    RunFolderSweep(const RunFolderSweep &) = delete;
    RunFolderSweep &operator=(const RunFolderSweep &) = delete;
};

} // namespace brx
