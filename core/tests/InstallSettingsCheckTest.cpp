#include "core/InstallSettingsCheck.h"

#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using Kind = InstallSettingsFinding::Kind;

namespace {

QString logText(const brx::testing::TempProgramFolder &folder)
{
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(InstallSettingsCheck, MissingUnreadableAndOpenFilesAreNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
    ASSERT_TRUE(QDir(path).removeRecursively());

    ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")}}));
    EXPECT_TRUE(checkInstallSettingsFile(InstallSettings(path)).isEmpty()) << "0600 is right";

    ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    findings = checkInstallSettingsFile(InstallSettings(path));
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].kind, Kind::Tightened);
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    EXPECT_FALSE(findings[0].message.contains(QStringLiteral("poczta"))) << "no value in the message";
}

TEST(InstallSettingsCheck, StartUpTellsOnceThroughTheLogAndTheSeam)
{
    brx::testing::TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
    ASSERT_TRUE(QFile::remove(path));
    {
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Brak pliku ustawień instalacji"));
        reportInstallSettingsFile(InstallSettings(path), false);
        EXPECT_EQ(logText(folder).count(QStringLiteral("Brak pliku ustawień instalacji")), 1);
    }
    ASSERT_TRUE(InstallSettings::write(path, {{QStringLiteral("SmtpHost"), QStringLiteral("poczta.example.pl")}}));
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
        brx::testing::TempProgramFolder folder;
        const QString path = folder.filePath(QStringLiteral("ReportsBRX.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(c.bytes) == c.bytes.size());
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        const InstallSettings settings(path);
        EXPECT_EQ(settings.isReadable(), c.readable);
        brx::testing::ScriptedDialogs dialogs;
        if (!c.readable)
            dialogs.expectMessage(QStringLiteral("Nie można odczytać pliku ustawień instalacji ") + path);
        reportInstallSettingsFile(settings, false);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(dialogs.shown().size(), c.readable ? 0 : 1);
        EXPECT_EQ(settings.smtpHost(), c.readable ? QStringLiteral("poczta.example.pl")
                                                  : InstallSettings(folder.filePath(QStringLiteral("brak.ini"))).smtpHost());
    }
}
