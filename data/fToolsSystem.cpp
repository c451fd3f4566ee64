/*
 * Reads unixODBC ini files with a small parser and answers the probes for the window caption.
 * readIni turns a file into upper-case section and key maps; the path functions follow the ODBC
 * environment variables with fallbacks, and the probes combine the two. Every call rereads the
 * files and keeps nothing between calls.
 */
#include "data/fTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace brx {

namespace {

// The sections of an ODBC ini file: section name (upper case) -> key (upper case) -> value.
using IniSections = QHash<QString, QHash<QString, QString>>;

IniSections readIni(const QString &path)
{
    IniSections sections;
    QFile file(path);
    // An empty path or a file that cannot be opened gives an empty map, which the probes turn into
    // false or an empty text.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString section;
    while (!file.atEnd()) {
        // Lines are trimmed before the tests, so an indented ";" or "#" comment is skipped as
        // well.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            // operator[] creates the entry, so a section with only a header still counts for
            // contains and for the driver search.
            sections[section];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Pairs before the first header and lines starting with "=" are dropped; keys are
        // upper-cased for lookup and values keep their case; a repeated key overwrites the earlier
        // value, and repeated headers merge.
        if (eq > 0 && !section.isEmpty())
            sections[section].insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
    }
    return sections;
}

} // namespace

QString OdbcInstIniPath()
{
    // An absolute ODBCINSTINI is used as it is; a relative one is joined to ODBCSYSINI or /etc, so
    // with neither set the result is "/etc/odbcinst.ini".
    const QString file = qEnvironmentVariable("ODBCINSTINI", QStringLiteral("odbcinst.ini"));
    if (QFileInfo(file).isAbsolute())
        return file;
    const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
    return QDir(folder).filePath(file);
}

QStringList OdbcIniPaths()
{
    QStringList paths;
    const QString userIni = qEnvironmentVariable("ODBCINI");
    if (!userIni.isEmpty())
        paths << userIni;
    // Search order: ODBCINI when set, then the home folder's .odbc.ini, then the system odbc.ini.
    paths << QDir::home().filePath(QStringLiteral(".odbc.ini"));
    paths << QDir(qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"))).filePath(QStringLiteral("odbc.ini"));
    return paths;
}

bool IsAccessClientInstalled(const QString &odbcinstIniPath)
{
    const IniSections sections = readIni(odbcinstIniPath);
    for (auto it = sections.constBegin(); it != sections.constEnd(); ++it)
        if (it.key().startsWith(QLatin1String("IBM I ACCESS ODBC DRIVER")))
            return true;
    return false;
}

bool IsAccessClientInstalled()
{
    return IsAccessClientInstalled(OdbcInstIniPath());
}

QString ClientAccessInfo()
{
    // The Linux driver keeps no product name beside its driver entry.
    return QString();
}

QString DsnSslInfo(const QString &odbcIniPath)
{
    const IniSections sections = readIni(odbcIniPath);
    const QString ssl = sections.value(QStringLiteral("KW19")).value(QStringLiteral("SSL"));
    return ssl.isEmpty() ? QString() : QStringLiteral("SSL=") + ssl;
}

QString DsnSslInfo()
{
    // The first file that defines KW19 is the one the driver manager uses.
    for (const QString &path : OdbcIniPaths())
        if (readIni(path).contains(QStringLiteral("KW19")))
            return DsnSslInfo(path);
    return QString();
}

} // namespace brx
