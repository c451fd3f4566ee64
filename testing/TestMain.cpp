// The main of every test program: a QApplication, so that widget, painting and printing tests can run,
// headless through QT_QPA_PLATFORM=offscreen (set by ctest).
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdlib.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // ctest runs every case as a process of its own, many at once: each gets a temporary folder of its own
    // below the program's, so that no two share a work file; it goes when the run ends.
    QByteArray ownTemp;
    if (const QByteArray base = qgetenv("TMPDIR"); !base.isEmpty()) {
        // The folder may be in memory (/dev/shm) and gone since the build was configured: a restart empties it.
        QDir().mkpath(QString::fromLocal8Bit(base));
        QByteArray pattern = base + "/run-XXXXXX";
        if (mkdtemp(pattern.data())) {
            ownTemp = pattern;
            qputenv("TMPDIR", ownTemp);
            // Qt wants a runtime folder and says so on every run without one.
            const QString runtime = QString::fromLocal8Bit(ownTemp + "/runtime");
            if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && QDir().mkdir(runtime)
                && QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (!ownTemp.isEmpty())
        QDir(QString::fromLocal8Bit(ownTemp)).removeRecursively();
    return result;
}
