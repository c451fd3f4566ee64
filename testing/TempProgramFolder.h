#pragma once

#include <QString>
#include <QTemporaryDir>

namespace brx::testing {

// The program folder that the build assembled (settings files, local database, layouts, templates).
QString builtProgramDir();
// The source tree and the build tree of the project.
QString sourceDir();
QString binaryDir();

// A fresh program folder for one test: a copy of the built one (without the executable and the engine root,
// which the tests take from the build through FIREBIRD), with its own copy
// of the local database, named by BRX_PROGRAM_DIR while the object lives.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const;
    QString localDatabasePath() const { return filePath(QStringLiteral("Dane/BRXReports.FDB")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousEnv;
    QString m_previousCurrentDir;
    bool m_hadEnv = false;
    bool m_valid = false;
};

} // namespace brx::testing
