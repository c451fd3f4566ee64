#pragma once

#include <QString>

#include <functional>

namespace brx::testing {

// A real full disk for a test. `work` runs in a child process with a mount namespace of its own, in which it
// mounts small file systems with mountSmallDisk: nothing of them reaches the machine's mounts, and they end
// with the child. GoogleTest assertions inside `work` count: any failure there fails the child, and its
// messages appear in the case's output. `report` sends a line back to the caller.
struct ChildRun
{
    bool skipped = false; // no mount namespace on this machine (no privilege): `output` says why
    bool passed = false;  // the child ended normally without a failure
    QString output;       // the lines reported, each ended by a line feed
};
using ReportLine = std::function<void(const QString &line)>;
ChildRun runInOwnMountNamespace(const std::function<void(const ReportLine &report)> &work);

// In that child: a file system of `bytes` (rounded up to whole pages) mounted on the existing `folder`,
// hiding what it held. False with *why.
bool mountSmallDisk(const QString &folder, qint64 bytes, QString *why);

// Fills the file system that holds `path` with the file `path` until not one more byte fits. False when the
// file could not be made.
bool fillDisk(const QString &path);

} // namespace brx::testing
