// One reading of the installation settings for the window and the unattended jobs: from one damaged file the
// window's start-up (the privileged users' rights) and a job's mail (the server and its port) see the same
// values, and the damage is named by its lines.
#include "core/InstallSettings.h"
#include "core/InstallSettingsCheck.h"
#include "mail/SmtpClient.h"
#include "run/MenuRules.h"
#include "testing/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace brx;

TEST(InstallSettingsReaders, TheWindowAndTheJobsSeeTheSameValuesOfADamagedFile)
{
    brx::testing::TempProgramFolder folder;
    const QString path = folder.filePath(InstallSettings::fileName());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[General\r\n"
            "PrivilegedUserIds=\"ADMBRX1\"\r\n"
            "SmtpHost=\"poczta.example.pl\"\r\n"
            "SmtpPort=\"2525\"\r\n"
            "to nie jest ustawienie\r\n"
            "SmptTls=\"off\"\r\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // The window: start-up reads the file once and gives the privileged users to the menu rules.
    const InstallSettings atStartUp = InstallSettings::load();
    EXPECT_EQ(atStartUp.privilegedUserIds(), QStringList{QStringLiteral("ADMBRX1")});
    EXPECT_EQ(menuStateFor(QStringLiteral("PLQK0PD04"), QStringLiteral("ADMBRX1"), atStartUp.privilegedUserIds()),
              definedMenuState())
        << "ADMBRX1 keeps every right";
    // A job: its mail reads the file when it is sent.
    const mail::SmtpSettings jobMail = mail::SmtpSettings::fromInstallation(InstallSettings::load());
    EXPECT_EQ(jobMail.host, QStringLiteral("poczta.example.pl"));
    EXPECT_EQ(jobMail.port, 2525);
    EXPECT_EQ(jobMail.port, atStartUp.smtpPort());
    EXPECT_EQ(jobMail.tls, InstallSettings::SmtpTlsMode::Try) << "the misspelt key is left out";

    QStringList lines;
    for (const InstallSettingsFinding &finding : checkInstallSettingsFile(atStartUp))
        lines << finding.message;
    const QString file = QStringLiteral("Plik ustawień instalacji %1, ").arg(path);
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
              (QStringList{file + QStringLiteral("wiersz 1: nagłówek sekcji nie ma zamykającego nawiasu „]”; program "
                                                 "przyjmuje sekcję [General] i czyta dalsze wiersze."),
                           file + QStringLiteral("wiersz 5: wiersz nie jest ani nagłówkiem sekcji, ani parą "
                                                 "klucz=wartość; program go pomija."),
                           file + QStringLiteral("wiersz 6: nieznany klucz (SmptTls: czy chodziło o SmtpTls?); "
                                                 "program go pomija.")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
}
