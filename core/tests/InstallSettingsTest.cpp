#include "core/InstallSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::InstallSettings;

TEST(InstallSettings, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    const InstallSettings s(dir.filePath(QStringLiteral("ReportsBRX.ini")));
    EXPECT_FALSE(s.isReadable());
    EXPECT_EQ(s.smtpPort(), 25);
    EXPECT_EQ(s.smtpTls(), InstallSettings::SmtpTlsMode::Try);
    EXPECT_EQ(s.passwordCipherKey().size(), 7);
    EXPECT_TRUE(s.privilegedUserIds().isEmpty());
}

TEST(InstallSettings, WrittenValuesReadBackAndFileIsPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    InstallSettings::Values v;
    v << qMakePair(QStringLiteral("PrivilegedUserIds"), QStringLiteral(" ADMBRX1 , ADMBRX2,"))
      << qMakePair(QStringLiteral("PasswordCipherKey"), QStringLiteral("a,b;c\"d\\e"))
      << qMakePair(QStringLiteral("SmtpPort"), QStringLiteral("2525"))
      << qMakePair(QStringLiteral("SmtpTls"), QStringLiteral("Required"))
      << qMakePair(QStringLiteral("BatchPassword"), QString());
    QString error;
    ASSERT_TRUE(InstallSettings::write(path, v, &error)) << error.toStdString();

    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const InstallSettings s(path);
    EXPECT_TRUE(s.isReadable());
    EXPECT_EQ(s.privilegedUserIds(), (QStringList{QStringLiteral("ADMBRX1"), QStringLiteral("ADMBRX2")}));
    EXPECT_EQ(s.passwordCipherKey(), QStringLiteral("a,b;c\"d\\e"));
    EXPECT_EQ(s.smtpPort(), 2525);
    EXPECT_EQ(s.smtpTls(), InstallSettings::SmtpTlsMode::Required);
    EXPECT_EQ(s.batchPassword(), QString()); // present but empty stays empty
}

TEST(InstallSettings, BadPortFallsBackTo25)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    ASSERT_TRUE(InstallSettings::write(path, {qMakePair(QStringLiteral("SmtpPort"), QStringLiteral("70000"))}));
    EXPECT_EQ(InstallSettings(path).smtpPort(), 25);
}
