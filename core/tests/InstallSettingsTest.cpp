/*
 * Tests how InstallSettings reads the installation settings file. It covers the defaults when the
 * file is absent, values written by InstallSettings::write and read back, a port out of range, and
 * the same letters read from files in several encodings. Each test builds its own file in a
 * temporary folder and reads it through a fresh InstallSettings.
 */
#include "core/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::InstallSettings;

TEST(InstallSettings, MissingFileGivesDefaults)
{
    QTemporaryDir dir;
    // The folder is empty, so the file does not exist and every getter below gives its default.
    const InstallSettings s(dir.filePath(QStringLiteral("ReportsBRX.ini")));
    EXPECT_FALSE(s.isReadable());
    EXPECT_EQ(s.smtpPort(), 25);
    EXPECT_EQ(s.smtpTls(), InstallSettings::SmtpTlsMode::Try);
    // Only the key's length is pinned down, not its contents.
    EXPECT_EQ(s.passwordCipherKey().size(), 7);
    EXPECT_TRUE(s.privilegedUserIds().isEmpty());
}

TEST(InstallSettings, WrittenValuesReadBackAndFileIsPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    InstallSettings::Values v;
    // The list is split on commas, trimmed and stripped of empty entries, so " ADMBRX1 , ADMBRX2,"
    // reads back as two ids. The cipher key mixes commas, a semicolon, a quote and a backslash,
    // all of which must come back unchanged.
    v << qMakePair(QStringLiteral("PrivilegedUserIds"), QStringLiteral(" ADMBRX1 , ADMBRX2,"))
      << qMakePair(QStringLiteral("PasswordCipherKey"), QStringLiteral("a,b;c\"d\\e"))
      << qMakePair(QStringLiteral("SmtpPort"), QStringLiteral("2525"))
      << qMakePair(QStringLiteral("SmtpTls"), QStringLiteral("Required"))
      << qMakePair(QStringLiteral("BatchPassword"), QString());
    QString error;
    ASSERT_TRUE(InstallSettings::write(path, v, &error)) << error.toStdString();

    // No read or write bit for group or others may remain on the written file.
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
    // 70000 lies past the highest port, 65535, so the default 25 is used.
    ASSERT_TRUE(InstallSettings::write(path, {qMakePair(QStringLiteral("SmtpPort"), QStringLiteral("70000"))}));
    EXPECT_EQ(InstallSettings(path).smtpPort(), 25);
}

// A file carried over from the Windows installation is in Windows-1250; one saved here is UTF-8 (with or
// without a byte order mark); one saved as "Unicode" by an editor on Windows is UTF-16 (with or without its
// mark). Either way the letters arrive as written, whatever key holds them.
namespace {

// `utf8` text in UTF-16, with or without its byte order mark.
QByteArray utf16(QStringEncoder::Encoding encoding, bool mark, const QByteArray &utf8)
{
    // WriteBom makes the encoder put the byte order mark first; the default flag writes the text
    // alone.
    QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(QString::fromUtf8(utf8));
}

} // namespace

TEST(InstallSettings, PolishLettersReadFromWindows1250AndFromUtf8)
{
    const QString contact = QString::fromUtf8("Biuro Łódź Żółć <biuro@dealer.example.pl>");
    const QString password = QString::fromUtf8("Zażółć-gęślą");
    const QString library = QString::fromUtf8("/opt/gus/rejestr_śląsk.so");
    // The file uses CRLF line ends. A string literal is split after a hex escape because the
    // escape would otherwise run on into the following letter d, which is a hex digit.
    const QByteArray windows1250 = "[General]\r\n"
                                   "MailContactAddresses = \"Biuro \xa3\xf3" "d\x9f \xaf\xf3\xb3\xe6 <biuro@dealer.example.pl>\"\r\n"
                                   "SmtpPassword=Za\xbf\xf3\xb3\xe6-g\xea\x9cl\xb9\r\n"
                                   "GusLibraryPath=/opt/gus/rejestr_\x9cl\xb9sk.so\r\n";
    const QByteArray utf8 = "[General]\n"
                            "MailContactAddresses = \"" + contact.toUtf8() + "\"\n"
                            "SmtpPassword=" + password.toUtf8() + "\n"
                            "GusLibraryPath=" + library.toUtf8() + "\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"Windows-1250", windows1250},
        {"UTF-8", utf8},
        {"UTF-8 with a byte order mark", "\xef\xbb\xbf" + utf8},
        {"UTF-16 LE with a byte order mark", utf16(QStringEncoder::Utf16LE, true, utf8)},
        {"UTF-16 BE with a byte order mark", utf16(QStringEncoder::Utf16BE, true, utf8)},
        {"UTF-16 LE without a byte order mark", utf16(QStringEncoder::Utf16LE, false, utf8)},
    };
    // Each case writes the bytes as they are and expects the same three strings, so the reader
    // must tell the encoding from the bytes alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ReportsBRX.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        f.close();
        const InstallSettings s(path);
        EXPECT_TRUE(s.isReadable());
        EXPECT_EQ(s.mailContactAddresses().toStdString(), contact.toStdString());
        EXPECT_EQ(s.smtpPassword().toStdString(), password.toStdString());
        EXPECT_EQ(s.gusLibraryPath().toStdString(), library.toStdString());
        // The UTF-8 copy of a Windows-1250 file, which holds the secrets, is gone.
        EXPECT_EQ(QDir::temp().entryList({QStringLiteral("brx-ustawienia-*")}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}
