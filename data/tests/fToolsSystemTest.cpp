/*
 * Exercises the helpers that touch the system: the log file under the program folder, error and
 * question boxes routed through a scripted dialog seam, the documents, temp and special folders,
 * URL and virtual-store paths, UTF-8 output into caller buffers, folding of Polish letters, and
 * reading unixODBC ini files. TempProgramFolder supplies a throwaway program folder for the log
 * tests. The folder and probe tests change HOME, XDG_CONFIG_HOME or ODBCINI, then restore or unset
 * them.
 */
#include "data/fTools.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;

TEST(fToolsLog, LineHasTheFixedForm)
{
    brx::testing::TempProgramFolder folder;
    QFile::remove(folder.filePath(QStringLiteral("log/log_txt.log")));
    QDir(folder.filePath(QStringLiteral("log"))).removeRecursively(); // the folder is made when missing
    // Blanks at both ends are trimmed, and each CR LF or LF CR pair becomes one space. The lone LF
    // before "x" is kept, as the pattern below expects.
    ASSERT_TRUE(WriteLog(QStringLiteral("  Błąd\r\nodczytu\n\rpliku\nx  ")));
    ASSERT_TRUE(WriteLog(QStringLiteral("druga")));
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    const QStringList args = QCoreApplication::arguments();
    // Each line ends with a blank, the program path, the first two command-line arguments (empty
    // when absent) and CR LF.
    const QString tail = QLatin1Char(' ') + QCoreApplication::applicationFilePath() + QLatin1Char(' ')
                         + args.value(1) + QLatin1Char(' ') + args.value(2) + QStringLiteral("\r\n");
    // Each line starts with a yyyy-MM-dd HH:mm:ss timestamp and ": ", followed by the message. The
    // whole file must consist of exactly these two lines.
    const QRegularExpression form(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d): Błąd odczytu pliku\nx")
                                  + QRegularExpression::escape(tail)
                                  + QStringLiteral("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d): druga")
                                  + QRegularExpression::escape(tail) + QLatin1Char('$'));
    EXPECT_TRUE(form.match(content).hasMatch()) << content.toStdString();
}

TEST(fToolsLog, AFailedWriteNeverFailsTheCaller)
{
    brx::testing::TempProgramFolder folder;
    QDir(folder.filePath(QStringLiteral("log"))).removeRecursively();
    QFile blocker(folder.filePath(QStringLiteral("log"))); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a plain file named log in the way, the folder cannot be made. WriteLog reports this
    // only by returning false, and any exception would fail the test.
    EXPECT_FALSE(WriteLog(QStringLiteral("nie do zapisania")));
}

TEST(fToolsMessages, FixedTitlesThroughTheSeam)
{
    brx::testing::ScriptedDialogs dialogs;
    // The seam expects the messages in this order. The first gives no answer, and the two
    // questions answer Yes and then No, which AskQuestion turns into true and false.
    dialogs.expectMessage(QStringLiteral("Zły numer"))
        .expectMessage(QStringLiteral("Kontynuować?"), DialogSeam::Answer::Yes)
        .expectMessage(QStringLiteral("Kontynuować?"), DialogSeam::Answer::No);
    ShowError(QStringLiteral("Zły numer"));
    EXPECT_TRUE(AskQuestion(QStringLiteral("Kontynuować?")));
    EXPECT_FALSE(AskQuestion(QStringLiteral("Kontynuować?")));
    // shown() keeps each box with its full settings, so the title, buttons, icon and safe answer
    // can be checked after the calls.
    ASSERT_EQ(dialogs.shown().size(), 3);
    const DialogSeam::Message &error = dialogs.shown().at(0).message;
    EXPECT_EQ(error.title, QStringLiteral("BŁĄD !"));
    EXPECT_EQ(error.buttons, DialogSeam::Buttons::Ok);
    EXPECT_EQ(error.icon, DialogSeam::Icon::None);
    const DialogSeam::Message &question = dialogs.shown().at(1).message;
    EXPECT_EQ(question.title, QStringLiteral("PYTANIE..."));
    EXPECT_EQ(question.buttons, DialogSeam::Buttons::YesNo);
    EXPECT_EQ(question.icon, DialogSeam::Icon::None);
    EXPECT_EQ(question.safeAnswer, DialogSeam::Answer::No);
}

TEST(fToolsFolders, MissingDocumentsFolderIsMade)
{
    QTemporaryDir home;
    // A fresh temporary HOME has no Documents folder, so MyDocumentsFolder must create it.
    // XDG_CONFIG_HOME points inside that home as well, so the user's own settings play no part.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    const QString docs = MyDocumentsFolder();
    // Both variables are restored right after the call, so later tests see the real home.
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(docs, home.filePath(QStringLiteral("Documents")));
    EXPECT_TRUE(QFileInfo(docs).isDir());
}

TEST(fToolsFolders, DocumentsTempAndUrls)
{
    const QString docs = MyDocumentsFolder();
    EXPECT_FALSE(docs.isEmpty());
    // The documents path has no trailing slash unless it is the root "/", whereas TempFolder below
    // ends with one.
    EXPECT_FALSE(docs.size() > 1 && docs.endsWith(QLatin1Char('/')));
    EXPECT_EQ(TempFolder(), QDir::tempPath() + QLatin1Char('/'));
    // CSIDL_PERSONAL gives the same documents folder. An id the helper does not know gives an
    // empty string.
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), docs);
    EXPECT_EQ(SpecialFolderPath(12345), QString());

    // UrlFileName trims the URL and keeps what follows its last slash. A URL ending in a slash, or
    // a text with no slash at all, gives an empty name.
    EXPECT_EQ(UrlFileName(QStringLiteral("http://h/PL04/WERSJA.TXT ")), QStringLiteral("WERSJA.TXT"));
    EXPECT_EQ(UrlFileName(QStringLiteral("http://h/PL04/")), QString());
    EXPECT_EQ(UrlFileName(QStringLiteral("setup.exe")), QString());

    // A path under Program Files (x86) moves below VirtualStore in the local app-data folder, with
    // the drive dropped and backslashes turned into slashes. The Unix path below comes back
    // unchanged.
    EXPECT_EQ(VirtualStorePath(QStringLiteral("c:\\Program Files (x86)\\BRX\\BRX Raporty\\dane\\BRXREPORTS.FDB")),
              SpecialFolderPath(CSIDL_LOCAL_APPDATA)
                  + QStringLiteral("/VirtualStore/Program Files (x86)/BRX/BRX Raporty/dane/BRXREPORTS.FDB"));
    EXPECT_EQ(VirtualStorePath(QStringLiteral("/opt/brx/Dane/x.FDB")), QStringLiteral("/opt/brx/Dane/x.FDB"));
}

TEST(fToolsEncoding, Utf8BufferContract)
{
    const char16_t zl[] = {u'z', u'ł'};
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'X');
    // The return counts the bytes written, including the closing zero: 'z' takes one, 'ł' two, and
    // the zero one.
    EXPECT_EQ(UnicodeToUtf8(buffer, 4, zl, 2), 4);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("z\xC5\x82\0", 4));

    std::fill(std::begin(buffer), std::end(buffer), 'X');
    EXPECT_EQ(UnicodeToUtf8(buffer, 3, zl, 2), 3);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("z\xC5\0X", 4)); // the zero over the last byte of ł

    std::fill(std::begin(buffer), std::end(buffer), 'X');
    EXPECT_EQ(UnicodeToUtf8(buffer, 2, zl, 2), 2); // ł does not fit at all: stops before it
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("z\0X", 3));

    const char16_t euro[] = {u'€'};
    // With a null buffer the call returns the size needed, zero included. The euro sign takes
    // three bytes plus the zero.
    EXPECT_EQ(UnicodeToUtf8(nullptr, 0, zl, 2), 4);
    EXPECT_EQ(UnicodeToUtf8(nullptr, 0, euro, 1), 4);
    // A null source writes nothing and gives 0.
    EXPECT_EQ(UnicodeToUtf8(buffer, 8, nullptr, 2), 0);
    const char16_t pair[] = {0xD83D, 0xDE00}; // one character outside the basic plane
    // The surrogate pair is encoded as one four-byte character, so the size with the zero is 5.
    EXPECT_EQ(UnicodeToUtf8(nullptr, 0, pair, 2), 5);

    EXPECT_EQ(Utf8EncodeWide(QString()), QByteArray());
    const QString mixed = QStringLiteral("Zażółć € 😀 x");
    // The output must match QString::toUtf8 across ASCII, Polish letters, the euro sign and a
    // character outside the basic plane.
    EXPECT_EQ(Utf8EncodeWide(mixed), mixed.toUtf8());
    EXPECT_EQ(AnsiToUtf8(QStringLiteral("Raport sprzedaży")), QByteArray("Raport sprzeda\xC5\xBCy"));
}

TEST(fToolsEncoding, PolishLettersFolded)
{
    EXPECT_EQ(RemovePolishChars(QStringLiteral("Błąd")), QStringLiteral("Blad"));
    // Only the nine Polish letters in each case are folded. Other accented letters, such as ä and
    // é, pass through.
    EXPECT_EQ(RemovePolishChars(QStringLiteral("ąćęśłżźóń ĄĆĘŚŁŻŹÓŃ äé")), QStringLiteral("aceslzzon ACESLZZON äé"));
}

TEST(fToolsProbes, UnixOdbcEntries)
{
    QTemporaryDir dir;
    const QString inst = dir.filePath(QStringLiteral("odbcinst.ini"));
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    // An ASSERT inside the lambda leaves only the lambda, so a failed open lets the test go on.
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // A missing file, or one that lists only other drivers, reports no client.
    EXPECT_FALSE(IsAccessClientInstalled(inst)); // no file
    EXPECT_EQ(DsnSslInfo(ini), QString());
    write(inst, "[SQLite3]\nDriver=/usr/lib/libsqlite3odbc.so\n");
    EXPECT_FALSE(IsAccessClientInstalled(inst));
    write(inst, "; drivers\n[IBM i Access ODBC Driver 64-bit]\nDriver=/opt/ibm/iaccess/lib64/libcwbodbc.so\n");
    EXPECT_TRUE(IsAccessClientInstalled(inst));
    // DsnSslInfo finds the KW19 section in any letter case, trims the SSL key and value, and
    // ignores SSL in other sections such as KW28.
    write(ini, "[KW28]\nSSL=0\n[kw19]\nDriver=IBM i Access ODBC Driver\n SSL = 1 \n");
    EXPECT_EQ(DsnSslInfo(ini), QStringLiteral("SSL=1"));
    // An empty SSL value gives an empty result, just as a missing file does.
    write(ini, "[KW19]\nDriver=IBM i Access ODBC Driver\nSSL=\n");
    EXPECT_EQ(DsnSslInfo(ini), QString());
    EXPECT_EQ(ClientAccessInfo(), QString());

    // Called with no path, DsnSslInfo reads the file named by ODBCINI. The variable is unset
    // afterwards so it does not reach later tests.
    qputenv("ODBCINI", ini.toLocal8Bit());
    write(ini, "[KW19]\nSSL=2\n");
    EXPECT_EQ(DsnSslInfo(), QStringLiteral("SSL=2"));
    qunsetenv("ODBCINI");
}
