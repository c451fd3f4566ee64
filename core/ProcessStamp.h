#pragma once

// What tells a process apart from every other, before and after it: its process id and its start time. A
// process writes the two into the names of what it leaves while it runs (run folders, the work file of a
// write), so that a later start can tell whether their maker still runs; a process id that the system has
// given to another process since does not count, its start time differs.

#include <QString>
#include <QtGlobal>

namespace brx {

struct ProcessStamp
{
    qint64 pid = 0;
    quint64 start = 0; // clock ticks since the system's boot (field 22 of /proc/<pid>/stat); 0: not known

    // "pid<id>-<start>", as names carry it: "pid4711-5230817".
    QString text() const;
};

// The stamp of this process (read once).
const ProcessStamp &thisProcessStamp();

// True while the stamped process runs: its id is in use and, where both are known, by a process of the
// same start time.
bool stillRuns(const ProcessStamp &process);

} // namespace brx
