/*
 * Tests the settings store, which keeps the installation's one comma-separated record in the
 * program folder with its password field enciphered by a cyclic byte-adding key, and the dealer
 * list read from the same folder. Each test first makes a temporary program folder holding the
 * shipped files and a scripted-dialogs object, so that any message the store shows on opening is
 * caught and checked. The file helpers work on raw bytes, so tests can compare what the store
 * writes byte for byte. passwordEncipheringTo runs the cipher backwards to pick passwords whose
 * stored bytes are chosen in advance.
 */
#include "core/Windows1250.h"
#include "data/DealerList.h"
#include "data/SettingsStore.h"
#include "data/SettingsValues.h"
#include "data/VigenereCipher.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace brx;

namespace {

const QString Key = QStringLiteral("BRXKLUC"); // the demo installation's key
// The same key as bytes, for calling the cipher directly; it must match Key, or the bytes a test
// expects would differ from what the store writes.
const QByteArray KeyBytes("BRXKLUC");

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// equal here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE inside a void helper only returns from the helper, and the calling test goes on.
    // Truncate lets shorter contents replace a longer file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The password whose enciphered form is `enciphered`.
QString passwordEncipheringTo(const QByteArray &enciphered)
{
    // Deciphering the wanted bytes gives the plain bytes that encipher to them, and decoding those
    // as Windows-1250 gives the password. This holds only if the store's encoding gives the same
    // bytes back, which AnUnquotedPasswordKeepsItsBlanks checks with ASSERT_EQ.
    return cp1250::decode(VigenereDecipher(enciphered, KeyBytes));
}

// The header line with the file's 27 column names, ended by CR LF; tests put handwritten records
// after it.
const QByteArray Header("NAZWA_SK,NAZWA,MIASTO,KOD_POCZTOWY,ULICA,NIP,PATH_EXP,PATH_IMP,UZ,PA,ONLINE,LIBRARY,DNS,"
                        "ODDZIAL,DEALER,DEALERCODE,TETA_MAIL,TETA_FOLDER_OT_50,TETA_FOLDER_OT_100,TETA_FOLDER_OT_N,"
                        "TETA_FOLDER_OR,TETA_FOLDER_IH,TETA_FOLDER_SP,TETA_KLASA_MECH,RCP_REPMONTH_DAY,SOFT_MAIL_ODB,"
                        "SOFT_MAIL_CC\r\n");

} // namespace

// Worked cases: 'a' (0x61) plus 0x01 gives 'b'; 0xFF plus 0x02 is 0x101, kept as 0x01; with key
// bytes 1 and 2, "AAAAA" alternates to "BCBCB". An empty key or empty text leaves the bytes as
// they are.
TEST(Vigenere, AddsTheKeyCyclicallyModulo256)
{
    struct Case
    {
        const char *name;
        QByteArray plain, key, enciphered;
    };
    const Case cases[] = {
        {"one", "ab", "\x01", "bc"},
        {"wraps past 255", "\xFF\xFE", "\x02\x03", "\x01\x01"},
        {"key reused from its first byte", "AAAAA", "\x01\x02", "BCBCB"},
        {"empty key", "abc", "", "abc"},
        {"empty text", "", "key", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VigenereEncipher(c.plain, c.key), c.enciphered);
        EXPECT_EQ(VigenereDecipher(c.enciphered, c.key), c.plain);
    }
    // All 256 byte values under the real key: deciphering must undo enciphering for every byte,
    // not only for letters.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(VigenereDecipher(VigenereEncipher(all, KeyBytes), KeyBytes), all);
}

TEST(SettingsStore, ReadsTheShippedDemoRecord)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs; // no dialog expected
    SettingsStore store; // the key of the program folder's installation settings
    int opened = 0;
    // The connection is made after construction, yet opened counts one after the first value().
    // The file is therefore read on first use, and the later reads do not open it again.
    QObject::connect(&store, &SettingsStore::opened, [&opened] { ++opened; });
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(store.value(ust::NAZWA_SK), QStringLiteral("Tir-Mar Wrocław"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(store.value(ust::DEALER), QStringLiteral("04"));
    EXPECT_EQ(store.value(ust::DNS), QStringLiteral("KW19"));
    EXPECT_EQ(store.value(ust::UZ), QStringLiteral("JKOWAL"));
    EXPECT_EQ(store.value(ust::ODDZIAL), 1);
    EXPECT_EQ(store.text(QStringLiteral("oddzial")), QStringLiteral("1"));
    EXPECT_EQ(store.value(ust::MIASTO), QStringLiteral("Wrocław"));
    EXPECT_FALSE(store.value(ust::ONLINE));
    // FPassword gives the deciphered password, while text("PA") gives the stored field, which must
    // not contain it. Field names given to text() match without regard to case ("oddzial").
    EXPECT_EQ(store.FPassword(), QStringLiteral("haslo04"));
    EXPECT_FALSE(store.text(QStringLiteral("PA")).contains(QStringLiteral("haslo")));

    // The shipped files are in the form the program writes.
    csv::CsvDataSet settings(SettingsStore::FieldDefinition());
    const QByteArray bytes = readFile(folder.filePath(QStringLiteral("ReportsBRX.bin")));
    settings.parse(bytes);
    // Parsing and serializing give back the same bytes, so posting an unchanged record leaves the
    // shipped file as it was.
    EXPECT_EQ(settings.serialize(), bytes);
}

TEST(SettingsStore, UsesTheProgramFolderWhateverTheCurrentFolder)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    QTemporaryDir elsewhere;
    // A decoy settings file in the current folder; the store must ignore it and keep reading and
    // writing the program folder's file.
    writeFile(elsewhere.filePath(QStringLiteral("ReportsBRX.bin")), Header + "Obcy,,,,,,,,OBCY\r\n");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    SettingsStore store(Key);
    EXPECT_EQ(store.value(ust::UZ), QStringLiteral("JKOWAL"));
    store.setValue(ust::UZ, QStringLiteral("ANOWAK"));
    EXPECT_TRUE(store.post());
    DealerList dealers;
    EXPECT_TRUE(dealers.open());
    QDir::setCurrent(previous);
    EXPECT_TRUE(readFile(folder.filePath(QStringLiteral("ReportsBRX.bin"))).contains("ANOWAK"));
    EXPECT_TRUE(readFile(elsewhere.filePath(QStringLiteral("ReportsBRX.bin"))).contains("OBCY"));
    EXPECT_EQ(dealers.count(), 4);
}

TEST(SettingsStore, EveryPasswordSurvivesARestart)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    // The empty QString is in the list, so an empty password must also survive a restart.
    QStringList passwords = {QStringLiteral(" spacja z przodu"), QStringLiteral("spacja z tyłu "),
                             QStringLiteral("\tTAB\t"), QStringLiteral("przecinek,\"cudzysłów\""),
                             QStringLiteral("Zażółć!@#$%^&*()"), QStringLiteral("dłuższe od klucza 1234567890"),
                             QString()};
    // Passwords whose enciphered form holds each byte at the start, inside and at the end: among them the
    // control bytes, CR, LF, the zero byte, blanks, commas and quotes that the old file form lost.
    for (int b = 0; b < 256; ++b) {
        const QByteArray c(1, char(b));
        // Each byte value lands at the start, in the middle and at the end of the enciphered
        // field, where a quoting or trimming slip would show first.
        passwords << passwordEncipheringTo(c + "xy" + c + "z" + c);
    }
    for (const QString &password : passwords) {
        // Hex of the UTF-8 form, so a failing password with control characters still prints
        // readably.
        SCOPED_TRACE(password.toUtf8().toHex().toStdString());
        {
            SettingsStore store(Key);
            store.open();
            store.setFPassword(password);
            store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD04"));
            QString error;
            ASSERT_TRUE(store.post(&error)) << error.toStdString();
        }
        SettingsStore restarted(Key);
        restarted.open();
        EXPECT_EQ(restarted.FPassword(), password);
        EXPECT_EQ(restarted.value(ust::UZ), QStringLiteral("JKOWAL")); // the rest of the record is intact
        EXPECT_EQ(restarted.value(ust::RCP_REPMONTH_DAY), 1);
    }
}

TEST(SettingsStore, ReadsAndRewritesACommaSeparatedWindows1250FileByteForByte)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    // The password's stored bytes, spliced raw into the record below.
    const QByteArray pa = VigenereEncipher("Tajne1", KeyBytes);
    // The settings file's format: one comma-separated record, quotes only where a comma or a quote stands,
    // backslashes as they are, a boolean as -1, Windows-1250 letters.
    const QByteArray record = "\"Auto \"\"Tir\"\", Krak\xF3w\",Firma,Krak\xF3w,31-000,ul. D\xB3uga 1,123,"
                              "\"C:\\Eksport\\r, 2024\",C:\\Import,JKOWAL," + pa + ",-1,PLQK0PD04,KW19,2,04,A04,"
                              "a@b.pl,,,,,,,,26,\"x@a.pl,y@a.pl\",\r\n";
    writeFile(folder.filePath(QStringLiteral("ReportsBRX.bin")), Header + record);

    SettingsStore store(Key);
    EXPECT_EQ(store.value(ust::NAZWA_SK), QStringLiteral("Auto \"Tir\", Kraków"));
    EXPECT_EQ(store.value(ust::PATH_EXP), QStringLiteral("C:\\Eksport\\r, 2024"));
    EXPECT_EQ(store.value(ust::ULICA), QStringLiteral("ul. Długa 1"));
    EXPECT_TRUE(store.value(ust::ONLINE));
    EXPECT_EQ(store.value(ust::ODDZIAL), 2);
    EXPECT_EQ(store.value(ust::RCP_REPMONTH_DAY), 26);
    EXPECT_EQ(store.value(ust::SOFT_MAIL_ODB), QStringLiteral("x@a.pl,y@a.pl"));
    EXPECT_EQ(store.FPassword(), QStringLiteral("Tajne1"));

    // Changing one field rewrites that field only; PA is enciphered again to the same bytes.
    store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD11"));
    ASSERT_TRUE(store.post());
    // The expected file is the original bytes with only the library field replaced, so any
    // requoting or re-enciphering of other fields fails the comparison.
    QByteArray expected = Header + record;
    expected.replace(",PLQK0PD04,", ",PLQK0PD11,");
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("ReportsBRX.bin"))), expected);
}

TEST(SettingsStore, AnUnquotedPasswordKeepsItsBlanks)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    // A password field is enciphered text without quotes, so it may begin or end with a blank or a tab;
    // every byte of the field is part of the password.
    const QString password = passwordEncipheringTo(" abc\t");
    // Encoding and enciphering the chosen password must give back exactly a blank, "abc" and a
    // tab, or the test would not be testing blanks.
    const QByteArray pa = VigenereEncipher(cp1250::encode(password), KeyBytes);
    ASSERT_EQ(pa, QByteArray(" abc\t"));
    // PA is the tenth column and stays unquoted; LIB in the twelfth shows the fields after it
    // still line up.
    writeFile(folder.filePath(QStringLiteral("ReportsBRX.bin")), Header + ",,,,,,,,U," + pa + ",,LIB,,,,,,,,,,,,,,,\r\n");
    SettingsStore store(Key);
    store.open();
    EXPECT_EQ(store.FPassword(), password);
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("LIB"));
}

// A refused password leaves nothing behind: neither the file, nor the record, nor FPassword keeps the refused
// value, and the next post (the login's next attempt) goes through.
TEST(SettingsStore, ARefusedPasswordLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        QString password;
        const char *message;
    };
    // 51 characters is one over the limit; the Cyrillic text has no Windows-1250 form. Only the
    // start of each message is compared.
    const Case cases[] = {
        {"51 characters", QString(51, QLatin1Char('x')), "Hasło może mieć najwyżej 50 znaków."},
        {"outside Windows-1250", QStringLiteral("пароль"), "Hasło zawiera znaki, których nie można zapisać"},
    };
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.bin"));
    SettingsStore store(Key);
    store.open();
    const QString storedPassword = store.FPassword();
    const QString storedUser = store.value(ust::UZ);
    // A non-empty stored password makes the checks that it was kept meaningful.
    ASSERT_FALSE(storedPassword.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = readFile(path);
        // The user field changes as well, to show the whole edit is dropped, not just the
        // password.
        store.setValue(ust::UZ, QStringLiteral("NOWY"));
        store.setFPassword(c.password);
        QString error;
        EXPECT_FALSE(store.post(&error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_EQ(readFile(path), before);
        EXPECT_FALSE(store.isEditing());
        EXPECT_EQ(store.FPassword(), storedPassword);
        EXPECT_EQ(store.value(ust::UZ), storedUser);
        // The next change is written, with the password as it was stored.
        store.setValue(ust::ODDZIAL, 2);
        EXPECT_TRUE(store.post(&error)) << error.toStdString();
        SettingsStore again(Key);
        again.open();
        EXPECT_EQ(again.FPassword(), storedPassword);
        EXPECT_EQ(again.value(ust::ODDZIAL), 2);
    }
    // The longest password that fits is stored.
    QString error;
    store.setValue(ust::UZ, QStringLiteral("NOWY"));
    // Fifty characters, the largest length accepted.
    store.setFPassword(QString(50, QLatin1Char('x')));
    ASSERT_TRUE(store.post(&error)) << error.toStdString();
    SettingsStore again(Key);
    again.open();
    EXPECT_EQ(again.FPassword(), QString(50, QLatin1Char('x')));
    EXPECT_EQ(again.value(ust::UZ), QStringLiteral("NOWY"));
}

TEST(SettingsStore, EditPostAndCancel)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.bin"));
    const QByteArray before = readFile(path);
    SettingsStore store(Key);
    // setValue works without a prior open and starts an edit on the record read from the file.
    store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD01"));
    store.setValue(ust::ODDZIAL, 3);
    // Set but not posted: this run reads the new values, the file keeps the old ones.
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("PLQK0PD01"));
    EXPECT_EQ(readFile(path), before);
    // cancel drops every unposted value and restores those read from the file.
    store.cancel();
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(store.value(ust::ODDZIAL), 1);

    store.setText(QStringLiteral("tetA_mail"), QStringLiteral("kadry@x.pl"));
    // Setting PA through setText changes nothing; the password afterwards is still the shipped
    // one.
    store.setText(QStringLiteral("PA"), QStringLiteral("nie tak")); // the password goes only through FPassword
    store.setText(QStringLiteral("RCP_REPMONTH_DAY"), QStringLiteral("26"));
    ASSERT_TRUE(store.post());
    // After close, the next value() reads the file again, so the checks below show what post
    // wrote.
    store.close();
    EXPECT_EQ(store.value(ust::TETA_MAIL), QStringLiteral("kadry@x.pl"));
    EXPECT_EQ(store.value(ust::RCP_REPMONTH_DAY), 26);
    EXPECT_EQ(store.FPassword(), QStringLiteral("haslo04"));
}

TEST(SettingsStore, BadFilesGiveAMessageAndAUsableRecord)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> prepare;
        const char *message;
    };
    // Each case prepares one kind of bad file. The store must show the message, once, and still
    // give a record: DNS and RCP_REPMONTH_DAY keep default values, while the library and password
    // are empty.
    const Case cases[] = {
        {"missing", [](const QString &path) { QFile::remove(path); }, "Brak pliku ustawień"},
        {"empty", [](const QString &path) { writeFile(path, QByteArray()); }, "jest pusty"},
        {"header only", [](const QString &path) { writeFile(path, Header); }, "nie zawiera ustawień"},
        {"unreadable",
         [](const QString &path) {
             QFile::remove(path);
             // A folder in the file's place makes reading fail, and writing fail as well.
             QDir().mkpath(path); // a folder where the file should be
         },
         "Nie można odczytać pliku ustawień"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::TempProgramFolder folder;
        const QString path = folder.filePath(QStringLiteral("ReportsBRX.bin"));
        c.prepare(path);
        // The dialogs are set up after the file is spoiled and before the store, which shows its
        // message on first use.
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(QString::fromUtf8(c.message));
        SettingsStore store(Key);
        EXPECT_EQ(store.value(ust::DNS), QStringLiteral("KW19"));
        EXPECT_EQ(store.value(ust::RCP_REPMONTH_DAY), 1);
        EXPECT_EQ(store.value(ust::LIBRARY), QString());
        EXPECT_EQ(store.FPassword(), QString());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().at(0).message.title, QStringLiteral("BŁĄD !"));
        // The login's post writes the record.
        store.setFPassword(QStringLiteral("nowe"));
        store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD04"));
        const bool written = store.post();
        // Only the unreadable case cannot be written; every other bad file is replaced by the
        // posted record.
        EXPECT_EQ(written, QString::fromUtf8(c.name) != QStringLiteral("unreadable"));
        if (written) {
            SettingsStore again(Key);
            EXPECT_EQ(again.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
            EXPECT_EQ(again.FPassword(), QStringLiteral("nowe"));
        }
    }
}

TEST(SettingsStore, ABrokenLineKeepsTheOtherFields)
{
    brx::testing::TempProgramFolder folder;
    writeFile(folder.filePath(QStringLiteral("ReportsBRX.bin")),
              Header + "\"Niedomkni\xEAty,Firma,Miasto,,,,,,JKOWAL,,,PLQK0PD04,KW19,x,04\r\n");
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("częściowo uszkodzony"));
    SettingsStore store(Key);
    EXPECT_EQ(store.value(ust::UZ), QStringLiteral("JKOWAL"));
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(store.value(ust::DEALER), QStringLiteral("04"));
    EXPECT_EQ(store.value(ust::ODDZIAL), 0); // "x" is no number
    // The message must not quote the record's content.
    EXPECT_FALSE(dialogs.lastText().contains(QStringLiteral("Firma")));
}

TEST(SettingsStore, ARowCutOffInTheMiddleIsReportedAsDamaged)
{
    brx::testing::TempProgramFolder folder;
    // The record stops after LIBRARY: DNS and the fields after it are missing.
    writeFile(folder.filePath(QStringLiteral("ReportsBRX.bin")),
              Header + "Tir-Mar,Firma,Miasto,,,,,,JKOWAL,,,PLQK0PD04\r\n");
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("częściowo uszkodzony"));
    SettingsStore store(Key);
    EXPECT_EQ(store.value(ust::UZ), QStringLiteral("JKOWAL"));
    EXPECT_EQ(store.value(ust::LIBRARY), QStringLiteral("PLQK0PD04"));
    // The record is the file's second line, after the header, and the message names that line.
    EXPECT_TRUE(dialogs.lastText().contains(QStringLiteral("wiersz 2"))) << dialogs.lastText().toStdString();
}

// The file holds the enciphered host password: only its owner may read it, also after an older, wider file.
TEST(SettingsStore, TheFileIsWrittenForItsOwnerOnly)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    const QString path = folder.filePath(QStringLiteral("ReportsBRX.bin"));
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The existing file comes first and is then removed, so the second pass checks a file the
    // store creates, after the message for a missing file.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "a world-readable file is tightened" : "a new file");
        if (existing) {
            ASSERT_TRUE(QFile::setPermissions(path, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        } else {
            ASSERT_TRUE(QFile::remove(path));
            dialogs.expectMessage(QStringLiteral("Brak pliku ustawień"));
        }
        SettingsStore store(Key);
        store.setValue(ust::LIBRARY, QStringLiteral("PLQK0PD04"));
        store.setFPassword(QStringLiteral("tajne"));
        ASSERT_TRUE(store.post());
        // ReadUser and WriteUser are masked out, since Qt reports them for the current user on top
        // of the owner, group and other bits compared here.
        EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
    }
}

TEST(DealerList, ReadsTheShippedListAndLooksUpNumbers)
{
    brx::testing::TempProgramFolder folder;
    DealerList list;
    ASSERT_TRUE(list.open());
    ASSERT_EQ(list.count(), 4);
    // Dealer numbers are looked up as text: "04" is found, "4" and an unknown number give -1.
    const int row = list.locate(QStringLiteral("04"));
    ASSERT_EQ(row, 1);
    const Dealer d = list.dealer(row);
    EXPECT_EQ(d.NAZWADEALERA, QStringLiteral("Tir-Mar Wrocław"));
    EXPECT_EQ(d.LIBRARY, QStringLiteral("PLQK0PD04"));
    EXPECT_EQ(d.ODDZIAL, 1);
    EXPECT_EQ(d.COUNTRY_CODE, QStringLiteral("PL"));
    EXPECT_EQ(d.NAZWA_NADRZEDNA, QStringLiteral("Grupa Północ"));
    EXPECT_EQ(list.locate(QStringLiteral("4")), -1);
    EXPECT_EQ(list.locate(QStringLiteral("99")), -1);
    for (const Dealer &each : list.dealers())
        EXPECT_EQ(each.NAZWA_NADRZEDNA, QStringLiteral("Grupa Północ"));
    // Field names given to text() match without regard to case.
    EXPECT_EQ(list.text(2, QStringLiteral("numerdealera")), QStringLiteral("11"));

    csv::CsvDataSet shipped(DealerList::FieldDefinition());
    const QByteArray bytes = readFile(folder.filePath(QStringLiteral("Dealer.bin")));
    shipped.parse(bytes);
    EXPECT_EQ(shipped.serialize(), bytes);

    // Without the file, open fails and the list stays empty instead of keeping stale rows.
    QFile::remove(folder.filePath(QStringLiteral("Dealer.bin")));
    DealerList missing;
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.count(), 0);
}

// A run reads the record as it was when the run started, an unposted edit included (the stock job sets the
// branch for its own run), and its copy never holds the password.
TEST(SettingsStore, ARunsCopyHoldsTheTextsAsTheyWereAndNoPassword)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::ScriptedDialogs dialogs;
    SettingsStore store(Key);
    store.setValue(ust::TETA_FOLDER_IH, QStringLiteral("/srv/teta/ih"));
    // The copy takes the record as it stands, the unposted edit included; the later setValue does
    // not reach it, and PA reads empty in it.
    const SettingsValues run = SettingsValues::of(store);
    store.setValue(ust::TETA_FOLDER_IH, QStringLiteral("/srv/inny"));

    EXPECT_EQ(run.value(ust::TETA_FOLDER_IH), QStringLiteral("/srv/teta/ih"));
    EXPECT_EQ(run.value(ust::DEALER), QStringLiteral("04"));
    EXPECT_EQ(run.value(ust::UZ), QStringLiteral("JKOWAL"));
    EXPECT_EQ(run.value(SettingsTextField{"PA"}), QString());
}
