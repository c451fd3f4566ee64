/*
 * Tests readIni against QSettings as the reference: for well-formed files the reader's keys and
 * values must equal what QSettings reads from the same bytes on disk, once the General/ prefix is
 * dropped and lists are joined. A second test feeds broken lines and checks the problems listed by
 * line number, the values still read around them, and that no problem text repeats a value.
 */
#include "core/IniReader.h"
#include "core/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// Literal UTF-8 text, needed for the Polish letters, into a QString.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// The values as the reader gives them, by key; a key given twice: the later line.
QMap<QString, QString> valuesOf(const IniContent &content)
{
    QMap<QString, QString> values;
    // QMap::insert replaces an earlier value, so a key given twice keeps the value of its later
    // line, which the "a key given twice" case expects QSettings to agree with.
    for (const IniContent::Entry &e : content.entries)
        values.insert(e.key, e.value);
    return values;
}

// The values as QSettings reads the same file: "General/" dropped, a list joined with commas.
QMap<QString, QString> qsettingsValues(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString &k : ini.allKeys()) {
        const QVariant v = ini.value(k);
        // mid(8) drops the eight characters of "General/"; keys of other sections keep their
        // prefix, as in Poczta/SmtpPort, which is how readIni names them too.
        values.insert(k.startsWith(QLatin1String("General/")) ? k.mid(8) : k,
                      v.userType() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString());
    }
    return values;
}

} // namespace

// What the program writes (InstallSettings::write) and what a person types in the usual INI way read as QSettings
// reads them: the files of earlier versions, read by QSettings, keep every value.
TEST(IniReader, ReadsWellFormedFilesAsQSettingsDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = dir.filePath(S("written.ini"));
    // The values written hold what an INI writer must quote or escape: commas, semicolons, quotes,
    // backslashes, line breaks, leading and trailing blanks, Polish letters, '#', '=', a URL with
    // '?' and '&', and an empty value.
    ASSERT_TRUE(InstallSettings::write(
        written, {{S("PrivilegedUserIds"), S(" ADMBRX1 , ADMBRX2,")},
                  {S("PasswordCipherKey"), S("a,b;c\"d\\e")},
                  {S("UpdatePublisherKey"), S("-----BEGIN PUBLIC KEY-----\nMCowBQYDK2VwAyEA\n-----END PUBLIC KEY-----\n")},
                  {S("SmtpPassword"), S("  Zażółć gęślą; # jaźń=  ")},
                  {S("UpdateBaseUrl"), S("http://aktualizacje.example.pl/brx?a=1&b=2")},
                  {S("BatchPassword"), QString()}}));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray writtenBytes = file.readAll();

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"as the program writes it", writtenBytes},
        {"typed without quotes", "[General]\nSmtpHost = poczta.example.pl \nSmtpPort=25\nPrivilegedUserIds=ADMBRX1, ADMBRX2\n"},
        {"comments and blank lines", "; ustawienia\n\n[General]\n;SmtpPort=26\nSmtpPort=587 ; port z TLS\n\n"},
        {"Windows line ends", "[General]\r\nSmtpHost=poczta.example.pl\r\nSmtpTls=\"required\"\r\n"},
        {"keys before any section", "SmtpHost=poczta.example.pl\n[General]\nSmtpPort=25\n"},
        {"another section", "[General]\nSmtpPort=25\n[Poczta]\nSmtpPort=2525\n"},
        {"an equals sign in the value", "[General]\nUpdateBaseUrl=http://x.example.pl/?a=b\n"},
        {"quotes inside a value", "[General]\nSmtpUser=\"a\" b \"c\"\n"},
        {"escapes", "[General]\nSmtpPassword=\"tab\\there\\x41\\101\\\\\"\n"},
        {"a key given twice", "[General]\nSmtpPort=25\nSmtpPort=26\n"},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own numbered file, because QSettings reads from a path while readIni
        // takes the text decoded as UTF-8.
        const QString path = dir.filePath(QStringLiteral("%1.ini").arg(++number));
        QFile f(path);
        // Every byte must be written, so a short write cannot pass for a difference between the
        // two readers.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        f.close();
        const IniContent content = readIni(QString::fromUtf8(c.bytes));
        // Well-formed input raises no problem at all, including the unquoted, commented, CRLF and
        // duplicate-key forms.
        EXPECT_TRUE(content.problems.isEmpty());
        EXPECT_EQ(valuesOf(content), qsettingsValues(path));
    }
}

// A line that cannot be read is named by its number with what the reader did; every other line is still read.
// No message quotes a value (the file holds passwords).
TEST(IniReader, NamesEachLineItCannotReadAndReadsTheRest)
{
    // `problems` holds each expected problem as "line: text", the form the loop builds from
    // Problem::line and Problem::text.
    const struct
    {
        const char *name;
        const char *text;
        QMap<QString, QString> values;
        QStringList problems; // "line: text"
    } cases[] = {
        {"a section header without its bracket",
         "[General\nPrivilegedUserIds=ADMBRX1\nSmtpPort=2525\n",
         {{S("PrivilegedUserIds"), S("ADMBRX1")}, {S("SmtpPort"), S("2525")}},
         {S("1: nagłówek sekcji nie ma zamykającego nawiasu „]”; program przyjmuje sekcję [General] i czyta dalsze "
            "wiersze.")}},
        {"another section without its bracket",
         "[General]\nSmtpPort=25\n[Poczta\nSmtpHost=x\n",
         {{S("SmtpPort"), S("25")}, {S("Poczta/SmtpHost"), S("x")}},
         {S("3: nagłówek sekcji nie ma zamykającego nawiasu „]”; program przyjmuje sekcję [Poczta] i czyta dalsze "
            "wiersze.")}},
        {"a line without an equals sign",
         "[General]\nSmtpPassword tajne\nSmtpPort=25\n",
         {{S("SmtpPort"), S("25")}},
         {S("2: wiersz nie jest ani nagłówkiem sekcji, ani parą klucz=wartość; program go pomija.")}},
        {"a value without a key",
         "[General]\n=tajne\nSmtpPort=25\n",
         {{S("SmtpPort"), S("25")}},
         {S("2: brak nazwy klucza przed znakiem „=”; program pomija ten wiersz.")}},
        {"a quote left open",
         "[General]\nSmtpPassword=\"tajne, hasło\nSmtpPort=25\n",
         {{S("SmtpPassword"), S("tajne, hasło")}, {S("SmtpPort"), S("25")}},
         {S("2: cudzysłów w wartości klucza SmtpPassword nie jest zamknięty; program przyjmuje wartość do końca "
            "wiersza.")}},
        {"several at once",
         "SmtpPort=25\n[General\ntajne\n=x\nSmtpHost=poczta.example.pl\n",
         {{S("SmtpPort"), S("25")}, {S("SmtpHost"), S("poczta.example.pl")}},
         {S("2: nagłówek sekcji nie ma zamykającego nawiasu „]”; program przyjmuje sekcję [General] i czyta dalsze "
            "wiersze."),
          S("3: wiersz nie jest ani nagłówkiem sekcji, ani parą klucz=wartość; program go pomija."),
          S("4: brak nazwy klucza przed znakiem „=”; program pomija ten wiersz.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const IniContent content = readIni(QString::fromUtf8(c.text));
        EXPECT_EQ(valuesOf(content), c.values);
        QStringList problems;
        for (const IniContent::Problem &p : content.problems) {
            problems << QStringLiteral("%1: %2").arg(p.line).arg(p.text);
            // The secret in these cases is the word "tajne"; no problem text may contain it,
            // whether it stood in a skipped line, a keyless value or an open quote.
            EXPECT_FALSE(p.text.contains(S("tajne")));
        }
        // Compared as joined strings so that a failure prints both whole lists of messages in
        // order.
        EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(), c.problems.join(QLatin1Char('\n')).toStdString());
    }
}
