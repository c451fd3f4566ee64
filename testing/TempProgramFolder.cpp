/*
 * Gives a test its own copy of the built program folder, with the two settings files reset to the
 * shipped ones, and points BRX_PROGRAM_DIR at it. The destructor restores the earlier variable and
 * the current folder. Paths come from ctest variables; a missing one adds a non-fatal test
 * failure.
 */
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace brx::testing {

namespace {

// Adds a failure without aborting and returns the empty value, so callers must cope with an empty
// path.
QString requiredEnv(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        ADD_FAILURE() << name << " is not set; run the tests through ctest";
    return value;
}

bool copyTree(const QString &from, const QString &to)
{
    QDir target(to);
    bool ok = true;
    // Hidden files are included. Iteration order is not guaranteed, so each file's parent folder
    // is created before it is copied.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString rel = QDir(from).relativeFilePath(info.filePath());
        // The engine root belongs to the installation: FIREBIRD names the built one.
        if (rel == QLatin1String("firebird") || rel.startsWith(QLatin1String("firebird/")))
            continue;
        if (info.isDir()) {
            // Failures accumulate in `ok` rather than stopping the copy.
            ok = target.mkpath(rel) && ok;
        } else if (info.fileName() != QLatin1String("ReportsBRX")) { // the executable stays behind
            target.mkpath(QFileInfo(rel).path());
            ok = QFile::copy(info.filePath(), target.filePath(rel)) && ok;
            // Owner write is added so that tests can change files copied from read-only originals.
            QFile::setPermissions(target.filePath(rel), info.permissions() | QFileDevice::WriteOwner);
        }
    }
    return ok;
}

} // namespace

QString builtProgramDir() { return requiredEnv("BRX_BUILD_PROGRAM_DIR"); }
QString sourceDir() { return requiredEnv("BRX_SOURCE_DIR"); }
QString binaryDir() { return requiredEnv("BRX_BINARY_DIR"); }

TempProgramFolder::TempProgramFolder()
{
    m_previousCurrentDir = QDir::currentPath();
    m_hadEnv = qEnvironmentVariableIsSet("BRX_PROGRAM_DIR");
    m_previousEnv = qgetenv("BRX_PROGRAM_DIR");
    const QString built = builtProgramDir();
    // The copy is invalid without a temporary folder, a built folder or a complete copy. The
    // subfolders are still made either way.
    m_valid = m_dir.isValid() && !built.isEmpty() && copyTree(built, m_dir.path());
    QDir root(m_dir.path());
    for (const char *sub : {"log", "Wydruki", "tmp", "Dane", "Reports", "Skeleton"})
        root.mkpath(QString::fromLatin1(sub));
    // The build never overwrites a settings file a user may have edited; tests start from the shipped ones.
    const QDir shipped(QDir(sourceDir()).filePath(QStringLiteral("app/data")));
    for (const char *name : {"ReportsBRX.bin", "Dealer.bin"}) {
        const QString file = QString::fromLatin1(name);
        // QFile::copy does not overwrite, so the copied file must be removed first.
        QFile::remove(root.filePath(file));
        m_valid = QFile::copy(shipped.filePath(file), root.filePath(file)) && m_valid;
        QFile::setPermissions(root.filePath(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The variable is set even when the copy is invalid, so code under test never falls back to
    // the real folder.
    qputenv("BRX_PROGRAM_DIR", QFile::encodeName(m_dir.path()));
    EXPECT_TRUE(m_valid) << "could not copy the program folder " << built.toStdString();
}

TempProgramFolder::~TempProgramFolder()
{
    // Code under test may change into the program folder, which is about to be removed.
    QDir::setCurrent(m_previousCurrentDir);
    // m_hadEnv tells an unset variable apart from an empty one.
    if (m_hadEnv)
        qputenv("BRX_PROGRAM_DIR", m_previousEnv);
    else
        qunsetenv("BRX_PROGRAM_DIR");
}

QString TempProgramFolder::filePath(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

} // namespace brx::testing
