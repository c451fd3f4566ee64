// A stand-in for the program in the tests of killed writes. With BRX_PROGRAM_DIR set:
//   WorkFileWriter write <target>   starts as the program starts (RunFolderSweep), begins writing <target>
//                                   through OutputFile, prints the work file's path and waits to be killed
//   WorkFileWriter start            starts as the program starts and ends
#include "core/OutputFile.h"
#include "core/ProgramFolder.h"
#include "core/RunFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    brx::ensureWritableFolders();
    brx::RunFolderSweep sweep;
    if (args.value(1) == QLatin1String("start"))
        return 0;
    if (args.value(1) != QLatin1String("write") || args.size() != 3)
        return 2;
    brx::OutputFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write("half of it") != 10 || !out.seek(10))
        return 1;
    const QFileInfo target(args.at(2));
    const QStringList mine = QDir(target.absolutePath())
                                 .entryList({QStringLiteral(".%1.brx-pid%2-*").arg(target.fileName()).arg(::getpid())},
                                            QDir::Files | QDir::Hidden);
    if (mine.size() != 1)
        return 1;
    std::printf("%s\n", QFile::encodeName(QDir(target.absolutePath()).filePath(mine.first())).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
