/*
 * Tests the start-up check of the installation settings file. checkInstallSettingsFile returns
 * findings, each with a kind and a Polish message. reportInstallSettingsFile passes them to the
 * log and, through ScriptedDialogs, to message boxes whose texts the test scripts and records.
 * Files are built byte by byte or through InstallSettings::write, then read back through a fresh
 * InstallSettings object. Expected messages are compared in full and joined by newlines, so a
 * missing, extra or reordered finding shows up in one diff.
 */
#include "core/InstallSettingsCheck.h"

#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;
using Kind = InstallSettingsFinding::Kind;

namespace {

// Reads the whole log under the temporary program folder as UTF-8. A log that is absent or cannot
// be opened reads as an empty string, so counts on it come out 0 rather than failing here.
QString logText(const brx::testing::TempProgramFolder &folder)
{
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Walks one path through four states: absent, a folder in its place, written by
// InstallSettings::write, and widened to group and other read. Each state gives at most one
// finding, and its message names the path so the user can find the file.
TEST(InstallSettingsCheck, MissingUnreadableAndOpenFilesAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    // Nothing exists at the path yet, so the only finding is Missing.
    auto findings = checkInstallSettingsFile(InstallSettings(path));
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, Kind::Missing);
    EXPECT_TRUE(findings[0].message.contains(path)) << findings[0].message.toStdString();

    // A folder where the file should be cannot be read as one (the tests may run as root, who reads any file).
    ASSERT_TRUE(QDir().mkpath(path));
    findings = checkInstallSettingsFile(InstallSettings(path));
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, Kind::Unreadable);
    EXPECT_TRUE(findings[0].message.contains(path));
    // The folder has to go before the write below, which needs the path free for a plain file.
    ASSERT_TRUE(QDir(path).removeRecursively());

    ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")}}));
    // The file that InstallSettings::write creates draws no finding at all, so write leaves no
    // group or other bits set.
    EXPECT_TRUE(checkInstallSettingsFile(InstallSettings(path)).isEmpty()) << "0600 is right";

    // Adding read for group and others (0644) is what the check treats as too open.
    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    findings = checkInstallSettingsFile(InstallSettings(path));
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, Kind::Tightened);
    // The check changes the file's permissions itself rather than only reporting them. Qt's
    // ReadUser and WriteUser describe the current user's access, which depends on who runs the
    // test, so they are masked out before the comparison with the owner bits alone.
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    EXPECT_FALSE(findings[0].message.contains(QStringLiteral("poczta"))) << "no value in the message";
}

// A missing file draws the scripted dialog and one log line; a widened file is only logged. The
// log is read back from the temporary program folder after each call.
TEST(InstallSettingsCheck, StartUpTellsOnceThroughTheLogAndTheSeam)
{
    brx::testing::TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
    // The remove must succeed, so the program folder comes with a settings file; taking it away
    // gives the Missing case.
    ASSERT_TRUE(QFile::remove(path));
    {
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Brak pliku ustawień instalacji"));
        reportInstallSettingsFile(InstallSettings(path), false);
        // Requiring exactly 1 catches a report that is logged twice.
        EXPECT_EQ(logText(folder).count(QStringLiteral("Brak pliku ustawień instalacji")), 1);
    }
    ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")}}));
    // Read for others alone (0604) is enough to draw a Tightened finding.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    {
        brx::testing::ScriptedDialogs dialogs; // a tightened file is only logged
        reportInstallSettingsFile(InstallSettings(path), true);
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(logText(folder).contains(QStringLiteral("zmieniono jego uprawnienia na 0600")));
    }
}

// A file that holds no settings is told at start-up, text or binary, and none of its bytes becomes a value. A
// hand-edited file with a value in another encoding is still read.
TEST(InstallSettingsCheck, GarbageTextOrBinaryIsUnreadableAndGivesTheDefaults)
{
    // Each case gives the bytes to write and whether InstallSettings should count the file as
    // readable; only the last case holds real settings.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"text garbage", "[General\nto nie są ustawienia\n", false},
        {"an empty file", "", false},
        {"ordinary words", "Ala ma kota,\na kot ma Alę.\n", false},
        {"only the section", "[General]\n", false},
        // QSettings itself takes binary bytes without a line break but with a "=" for one key.
        {"binary garbage", QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03\x9c\x01=\xfe\x02\xa7\0\x11", 18), false},
        {"binary after a key", QByteArray("SmtpHost=zly.example.pl\0\x01\x02\xff", 27), false},
        {"a Windows-1250 value", "[General]\nSmtpHost=\"poczta.example.pl\"\nSmtpUser=\"ma\xb3gorzata\"\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh program folder for each case keeps the log and settings of earlier cases out.
        brx::testing::TempProgramFolder folder;
        const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
        QFile f(path);
        // Truncate and a full-length write make the file hold exactly these bytes, the empty case
        // included.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(c.bytes) == c.bytes.size());
        f.close();
        // Owner-only permissions keep a Tightened finding out, so the only possible dialog is the
        // unreadable one.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const InstallSettings settings(path);
        EXPECT_EQ(settings.isReadable(), c.readable);
        brx::testing::ScriptedDialogs dialogs;
        // Only an unreadable file scripts a dialog, and its message ends with the path.
        if (!c.readable)
            dialogs.expectMessage(QStringLiteral("Nie można odczytać pliku ustawień instalacji ") + path);
        reportInstallSettingsFile(settings, false);
        // Zero pending together with the shown count requires exactly one dialog for an unreadable
        // file and none otherwise.
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(dialogs.shown().size(), c.readable ? 0 : 1);
        // The fallback host comes from a settings object on a file that does not exist. The test
        // therefore does not fix the default itself, and it shows that no byte of the damaged file
        // became the host.
        EXPECT_EQ(settings.smtpHost(), c.readable ? QStringLiteral("poczta.example.pl")
                                                  : InstallSettings(folder.filePath(QStringLiteral("brak.ini"))).smtpHost());
    }
}

// A typed setting that does not parse, or lies outside its range, is named at start-up with its value and the
// default that serves in its place; a value the key takes is used as written, with no warning.
TEST(InstallSettingsCheck, TypedValuesThatDoNotParseAreNamedWithTheDefaultInUse)
{
    using Tls = InstallSettings::SmtpTlsMode;
    // Each reader turns one typed getter back into text, so a single table can compare any key's
    // value in use with the default named in the message.
    const auto port = [](const InstallSettings &s) { return QString::number(s.smtpPort()); };
    const auto tls = [](const InstallSettings &s) {
        switch (s.smtpTls()) {
        case Tls::Try: return QStringLiteral("try");
        case Tls::Required: return QStringLiteral("required");
        case Tls::Off: return QStringLiteral("off");
        }
        // Reached only by a value outside the three enumerators; the empty text then fails the
        // comparison.
        return QString();
    };
    const auto megabytes = [](const InstallSettings &s) {
        // The getter gives bytes, and dividing by 1024 * 1024 brings it back to megabytes: the
        // default reads as 536870912 / 1048576 = 512.
        return QString::number(s.updateMaxDownloadBytes() / (1024 * 1024));
    };
    const auto seconds = [](const InstallSettings &s) { return QString::number(s.gusLookupTimeoutSeconds()); };
    const auto logSql = [](const InstallSettings &s) {
        return s.logStatementSql() ? QStringLiteral("1") : QStringLiteral("0");
    };
    // These texts form the allowed part of the expected message and must match the program's
    // wording exactly.
    const QString portRange = QStringLiteral("numer portu od 1 do 65535");
    const QString modes = QStringLiteral("try, required lub off");
    const QString sizes = QStringLiteral("liczba megabajtów od 1 do 16384");
    const QString timeouts = QStringLiteral("liczba sekund od 1 do 600");
    const QString flags = QStringLiteral("1, true lub tak (włączone) albo 0, false lub nie (wyłączone)");

    const struct
    {
        const char *name;
        const char *key;
        QString value;
        std::function<QString(const InstallSettings &)> read;
        QString inUse;
        QString allowed; // empty: the value is taken, no warning
    } cases[] = {
        {"a port that is a word", "SmtpPort", QStringLiteral("abc"), port, QStringLiteral("25"), portRange},
        {"port 0", "SmtpPort", QStringLiteral("0"), port, QStringLiteral("25"), portRange},
        {"a port past 65535", "SmtpPort", QStringLiteral("65536"), port, QStringLiteral("25"), portRange},
        {"a negative port", "SmtpPort", QStringLiteral("-587"), port, QStringLiteral("25"), portRange},
        {"a port with a fraction", "SmtpPort", QStringLiteral("587.5"), port, QStringLiteral("25"), portRange},
        {"the highest port, spaced", "SmtpPort", QStringLiteral(" 65535 "), port, QStringLiteral("65535"), QString()},
        {"an unknown TLS mode", "SmtpTls", QStringLiteral("starttls"), tls, QStringLiteral("try"), modes},
        {"a TLS mode in capitals", "SmtpTls", QStringLiteral("Required"), tls, QStringLiteral("required"), QString()},
        {"a size that is a word", "UpdateMaxDownloadMB", QStringLiteral("dużo"), megabytes, QStringLiteral("512"),
         sizes},
        {"size 0", "UpdateMaxDownloadMB", QStringLiteral("0"), megabytes, QStringLiteral("512"), sizes},
        {"a size past 16384", "UpdateMaxDownloadMB", QStringLiteral("16385"), megabytes, QStringLiteral("512"), sizes},
        {"a size no integer holds", "UpdateMaxDownloadMB", QStringLiteral("99999999999999999999"), megabytes,
         QStringLiteral("512"), sizes},
        {"the largest size", "UpdateMaxDownloadMB", QStringLiteral("16384"), megabytes, QStringLiteral("16384"),
         QString()},
        {"a timeout that is a word", "GusLookupTimeoutSeconds", QStringLiteral("pół minuty"), seconds,
         QStringLiteral("30"), timeouts},
        {"timeout 0", "GusLookupTimeoutSeconds", QStringLiteral("0"), seconds, QStringLiteral("30"), timeouts},
        {"a timeout past 600", "GusLookupTimeoutSeconds", QStringLiteral("601"), seconds, QStringLiteral("30"),
         timeouts},
        {"a switch in English", "LogStatementSql", QStringLiteral("yes"), logSql, QStringLiteral("0"), flags},
        {"a switch as a number", "LogStatementSql", QStringLiteral("2"), logSql, QStringLiteral("0"), flags},
        {"a switch in capitals", "LogStatementSql", QStringLiteral("TAK"), logSql, QStringLiteral("1"), QString()},
        {"an empty value counts as none", "SmtpPort", QString(), port, QStringLiteral("25"), QString()},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int number = 0;
    // For example, SmtpPort "abc" reads as port 25 and draws one BadValue finding naming abc, the
    // port range and 25. By contrast, " 65535 " is trimmed and taken, "Required" and "TAK" match
    // without regard to case, and an empty value counts as absent, giving 25 with no finding.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own each: QSettings takes a file of the same size and time for the one it read before.
        const QString path = dir.filePath(QStringLiteral("%1/ReportsBRX.ini").arg(++number));
        // The numbered subfolder is made first so each case's file has a folder of its own.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // Every case also writes SmtpHost, so the file holds more than the key under test and any
        // extra finding would show.
        ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")},
                                                  {QString::fromLatin1(c.key), c.value}}));
        const InstallSettings settings(path);
        // Comparing as std::string makes gtest print both texts on a failure.
        EXPECT_EQ(c.read(settings).toStdString(), c.inUse.toStdString());
        QStringList messages;
        // Every finding here must be BadValue; messages are collected in the order the check
        // returns them.
        for (const InstallSettingsFinding &f : checkInstallSettingsFile(settings)) {
            EXPECT_EQ(f.kind, Kind::BadValue);
            messages << f.message;
        }
        QStringList expected;
        // An empty allowed text means the value is taken and no message is expected. Otherwise
        // exactly one is expected, quoting the value as written, e.g. 16385 for
        // UpdateMaxDownloadMB with 512 in use.
        if (!c.allowed.isEmpty())
            expected << QStringLiteral("Plik ustawień instalacji %1: wartość „%2” klucza %3 jest błędna (dozwolone: "
                                       "%4); program używa wartości domyślnej %5.")
                            .arg(path, c.value, QString::fromLatin1(c.key), c.allowed, c.inUse);
        // Joining both lists compares count, order and wording in one assertion.
        EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

// At start-up every value that serves as its default is told: in the log and through the dialog seam, one
// message a key.
TEST(InstallSettingsCheck, StartUpTellsEachValueThatServesAsItsDefault)
{
    brx::testing::TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
    // Three bad values sit in one file; the exponent form 1e3 is not accepted as a size.
    ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")},
                                              {QStringLiteral("SmtpPort"), QStringLiteral("abc")},
                                              {QStringLiteral("SmtpTls"), QStringLiteral("zawsze")},
                                              {QStringLiteral("UpdateMaxDownloadMB"), QStringLiteral("1e3")}}));
    brx::testing::ScriptedDialogs dialogs;
    // The expectations are fragments of the full messages, scripted in the order the keys appear
    // in the file.
    dialogs.expectMessage(QStringLiteral("wartość „abc” klucza SmtpPort"))
        .expectMessage(QStringLiteral("wartość „zawsze” klucza SmtpTls"))
        .expectMessage(QStringLiteral("wartość „1e3” klucza UpdateMaxDownloadMB"));
    reportInstallSettingsFile(InstallSettings(path), false);
    // Zero pending requires each of the three warnings to have been shown.
    EXPECT_EQ(dialogs.pending(), 0);
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.message.icon, DialogSeam::Icon::Warning);
    const QString log = logText(folder);
    // Each key's sentence appears exactly once in the log, so each finding is logged once.
    for (const char *key : {"SmtpPort", "SmtpTls", "UpdateMaxDownloadMB"})
        EXPECT_EQ(log.count(QStringLiteral(" klucza %1 jest błędna").arg(QLatin1String(key))), 1) << log.toStdString();
    // The host value appears nowhere, so messages and log carry only the bad values.
    EXPECT_FALSE(log.contains(QStringLiteral("poczta"))) << "no other value is named";
}

// A key the program does not know is named with its line and the known key it most likely means, a line that
// cannot be read with its line; the keys the program knows are still read, and a file with one damaged line
// keeps every other setting (the privileged users keep their rights).
TEST(InstallSettingsCheck, UnknownKeysAndUnreadableLinesAreNamedAndTheRestIsRead)
{
    const struct
    {
        const char *name;
        const char *text;
        QStringList findings; // after "Plik ustawień instalacji <file>, "
    } cases[] = {
        {"a misspelt key", "[General]\nSmtpHost=poczta.example.pl\nSmptPort=2525\n",
         {QStringLiteral("wiersz 3: nieznany klucz (SmptPort: czy chodziło o SmtpPort?); program go pomija.")}},
        {"a key in other letters", "[General]\nSmtpHost=poczta.example.pl\nsmtpport=2525\n",
         {QStringLiteral("wiersz 3: nieznany klucz (smtpport: czy chodziło o SmtpPort?); program go pomija.")}},
        {"a key with a letter left out", "[General]\nSmtpHost=poczta.example.pl\nPrivilegedUserId=ADMBRX1\n",
         {QStringLiteral("wiersz 3: nieznany klucz (PrivilegedUserId: czy chodziło o PrivilegedUserIds?); program go "
                         "pomija.")}},
        {"a known key in another section", "[General]\nSmtpHost=poczta.example.pl\n[Poczta]\nSmtpPort=2525\n",
         {QStringLiteral("wiersz 4: nieznany klucz (Poczta/SmtpPort: czy chodziło o SmtpPort?); program go "
                         "pomija.")}},
        {"a key near none", "[General]\nSmtpHost=poczta.example.pl\nKolorOkna=niebieski\n",
         {QStringLiteral("wiersz 3: nieznany klucz KolorOkna; program go pomija.")}},
        {"a header without its bracket", "[General\nSmtpHost=poczta.example.pl\nSmtpPort=2525\n",
         {QStringLiteral("wiersz 1: nagłówek sekcji nie ma zamykającego nawiasu „]”; program przyjmuje sekcję "
                         "[General] i czyta dalsze wiersze.")}},
        {"a damaged line and a misspelt key",
         "[General]\nSmtpHost=poczta.example.pl\nSmtpPort 2525\nSmtpTsl=off\n",
         {QStringLiteral("wiersz 3: wiersz nie jest ani nagłówkiem sekcji, ani parą klucz=wartość; program go "
                         "pomija."),
          QStringLiteral("wiersz 4: nieznany klucz (SmtpTsl: czy chodziło o SmtpTls?); program go pomija.")}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own numbered file in one temporary folder.
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(++number));
        QFile f(path);
        // Written as raw text so misspelt keys, stray sections and broken lines reach the reader
        // exactly as they are.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.text) > 0);
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const InstallSettings settings(path);
        // Damage in single lines leaves the file readable and the host still read. This holds even
        // when the header lacks its bracket and the program assumes [General].
        EXPECT_TRUE(settings.isReadable());
        EXPECT_EQ(settings.smtpHost(), QStringLiteral("poczta.example.pl"));
        QStringList messages;
        for (const InstallSettingsFinding &finding : checkInstallSettingsFile(settings)) {
            // Only the two line-level kinds may appear in these files.
            EXPECT_TRUE(finding.kind == Kind::UnknownKey || finding.kind == Kind::BadLine);
            messages << finding.message;
        }
        QStringList expected;
        // For instance, the key under [Poczta] is named with its section as Poczta/SmtpPort, and a
        // key close to no known key gets no suggestion.
        for (const QString &finding : c.findings)
            expected << QStringLiteral("Plik ustawień instalacji %1, ").arg(path) + finding;
        EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    }
}

// At start-up the window shows each of them as a warning and logs it; an unattended job logs them and goes on.
TEST(InstallSettingsCheck, StartUpTellsEachUnknownKeyAndUnreadableLine)
{
    // One file carries both a header without its bracket and a misspelt key, so start-up must
    // report two separate findings.
    brx::testing::TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[General\nSmtpHost=poczta.example.pl\nSmptPort=2525\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("wiersz 1: nagłówek sekcji nie ma zamykającego nawiasu"))
        .expectMessage(QStringLiteral("SmptPort: czy chodziło o SmtpPort?"));
    reportInstallSettingsFile(InstallSettings(path), false);
    EXPECT_EQ(dialogs.pending(), 0);
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.message.icon, DialogSeam::Icon::Warning);
    // Each finding is logged exactly once.
    const QString log = logText(folder);
    EXPECT_EQ(log.count(QStringLiteral("SmptPort: czy chodziło o SmtpPort?")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("wiersz 1: nagłówek sekcji")), 1) << log.toStdString();
}
