/*
 * Exercises the self-update check against a local HTTP folder server: version parsing and
 * comparison, the dealer folder, plain file names, the publisher signature, the download cap and
 * time bounds, and what happens when a check is already running or its window closes. SelfUpdate
 * asks the user through ScriptedDialogs, which check each message and supply its answer, and
 * reports progress through an UpdateView. RecordingView records those calls, while the last tests
 * drive the real main and login windows. Each test gets a fresh program folder, server, keys and
 * temporary folders from the fixture.
 */
#include "app/SelfUpdate.h"

#include "app/CloseDuringRun.h"
#include "app/ProgramServices.h"
#include "app/Startup.h"
#include "app/fMain.h"
#include "app/fMyLogin.h"
#include "core/InstallSettings.h"
#include "data/SettingsStore.h"
#include "run/ReportRegistry.h"

#include "mail/download/tests/TestServers.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using brx::SelfUpdate;
using brx::download::testing::HttpFolderServer;
using brx::download::testing::SigningKey;
using brx::testing::ScriptedDialogs;
using Answer = brx::DialogSeam::Answer;

namespace {

// The digits of a version read as one number, so 6.1 ranks below 6.03o and 6.10 above it; a
// trailing letter ranks 6.03p just above 6.03o, case is ignored, a comma counts as the dot, a
// trailing blank is dropped, and anything else gives -1.
TEST(SelfUpdateVersion, NumbersCompareAsTheUpdateServerWritesThem)
{
    const struct
    {
        const char *text;
        qint64 number;
    } cases[] = {
        {"6.03o", 603111}, {"6.04", 604000}, {"6.03p", 603112}, {"6.1", 61000}, {"6.10", 610000},
        {"6,04 ", 604000}, {"6.03O", 603111}, {"", -1}, {"abc", -1}, {"6.0x3", -1}, {"wersja", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(brx::versionNumber(QString::fromUtf8(c.text)), c.number);
    }
}

// Only the second line is read, as version, TAB, setup file; the first is a header, so a one-line
// or empty file offers nothing.
TEST(SelfUpdateVersion, OfferComesFromTheSecondLineOnlyWhenNewer)
{
    const struct
    {
        const char *name;
        const char *file;
        const char *version;
        const char *setup;
        bool newer;
    } cases[] = {
        {"same version", "BRX\r\n6.03o\tSetup_603o.sh\r\n", "6.03o", "Setup_603o.sh", false},
        {"next letter", "BRX\r\n6.03p\tSetup_603p.sh\r\n", "6.03p", "Setup_603p.sh", true},
        {"6.1 is below 6.03o", "BRX\n6.1\tSetup_61.sh\n", "6.1", "Setup_61.sh", false},
        {"6.10 is above", "BRX\n6.10\tSetup_610.sh\n", "6.10", "Setup_610.sh", true},
        {"comma and trailing blank", "BRX\n6,04 \tSetup.sh\n", "6,04", "Setup.sh", true},
        {"upper-case version", "BRX\n6.03P\tSetup.sh\n", "6.03p", "Setup.sh", true},
        {"no TAB: the whole line is version and file", "BRX\n6.04\n", "6.04", "6.04", true},
        {"only one line", "6.04\tSetup.sh\n", "", "", false},
        {"version that is no number", "BRX\nnowa\tSetup.sh\n", "nowa", "Setup.sh", false},
        {"empty file", "", "", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The running version is 6.03o; newer uses versionNumber, so a version that gives -1 is
        // never newer, and the server's version comes back trimmed and lower-cased (6.03P becomes
        // 6.03p).
        const brx::VersionOffer offer = brx::parseVersionFile(QByteArray(c.file), QStringLiteral("6.03o"));
        EXPECT_EQ(offer.serverVersion, QString::fromUtf8(c.version));
        EXPECT_EQ(offer.setupFile, QString::fromUtf8(c.setup));
        EXPECT_EQ(offer.newer, c.newer);
    }
}

TEST(SelfUpdateVersion, DealerFolderAndPlainFileNames)
{
    // The library is trimmed and case-folded before the dealer number is taken, so both PLQK0PD04
    // and " plqk0pd11 " map to a /PLnn folder.
    EXPECT_EQ(brx::dealerFolder(QStringLiteral("PLQK0PD04")), QStringLiteral("/PL04"));
    EXPECT_EQ(brx::dealerFolder(QStringLiteral(" plqk0pd11 ")), QStringLiteral("/PL11"));
    const struct
    {
        const char *name;
        bool plain;
    } cases[] = {
        {"BRXSetup_604.exe", true}, {"Setup 6.04.sh", true}, {"", false},       {".", false},
        {"..", false},              {"../Setup.sh", false},  {"a/b.sh", false}, {"a\\b.exe", false},
        {"http://x.pl/s.exe", false}, {"C:Setup.exe", false}, {"s..h", false},  {"x\n.sh", false},
    };
    // A plain name has no slash or backslash, no colon, no "..", no control character, and is
    // neither empty nor a lone dot.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brx::isPlainFileName(QString::fromUtf8(c.name)), c.plain);
    }
}

TEST(SelfUpdateVersion, StartErrorsCarryTheirDescriptions)
{
    EXPECT_EQ(brx::startErrorDescription(2), QStringLiteral(" The specified file was not found."));
    EXPECT_EQ(brx::startErrorDescription(32), QStringLiteral(" The specified DLL was not found."));
    // Codes without a known text fall back to " Unknown error.", and every description keeps its
    // leading space.
    EXPECT_EQ(brx::startErrorDescription(1), QStringLiteral(" Unknown error."));
}

// Records what the main window would show.
class RecordingView final : public brx::UpdateView
{
public:
    QString caption() const override { return m_caption; }
    // Every caption is appended in order so a test can check the sequence of download captions,
    // while caption() returns only the latest.
    void setCaption(const QString &caption) override
    {
        m_caption = caption;
        captions << caption;
    }
    // panelShown stays true once the panel has been visible, while panelVisible holds the last
    // state, so a test can tell the panel appeared and was hidden again.
    void showUpdatePanel(bool visible) override { panelVisible = visible; panelShown = panelShown || visible; }
    void setUpdateLabel(const QString &text) override { labels << text; }
    // Only the last report is kept; a finished download should leave both values at the setup
    // size.
    void setUpdateProgress(qint64 position, qint64 maximum) override
    {
        lastPosition = position;
        lastMaximum = maximum;
    }
    void setCheckButtonVisible(bool visible) override { buttonVisible = visible; }

    // Starts as the window's own title, which the tests expect back once a download ends or fails.
    QString m_caption = QStringLiteral("BRX - Raporty 6.03o");
    QStringList captions;
    QStringList labels;
    bool panelVisible = false;
    bool panelShown = false;
    // Starts true so a test can see the update hide the button.
    bool buttonVisible = true;
    // -1 means no progress was ever reported.
    qint64 lastPosition = -1;
    qint64 lastMaximum = -1;
};

class SelfUpdateTest : public ::testing::Test
{
protected:
    // Asserting here stops the test before its body if the server could not start or either key is
    // not valid.
    void SetUp() override
    {
        ASSERT_EQ(server.startError(), QString());
        ASSERT_TRUE(publisher.isValid());
        ASSERT_TRUE(stranger.isValid());
        // The marker sits in the work folder, not the download folder, so checks that the download
        // folder ends empty are not disturbed by it.
        marker = work.filePath(QStringLiteral("setup-started"));
        // A setup program that only leaves a marker behind.
        setup = QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8();
        // 200 kB of filler after the script makes the download span several progress reports and
        // exceed the 100 kB cap used in the oversize case.
        setup += QByteArray(200 * 1024, '#');
        setup += '\n';
    }

    // Writes the version file in the PL04 folder with a header line and the offer as the second
    // line, CRLF-ended, as parseVersionFile reads it.
    void offer(const QString &line) { server.put(dealerPath(QStringLiteral("WERSJA.TXT")), QString(QStringLiteral("BRXRaporty\r\n") + line + QStringLiteral("\r\n")).toUtf8()); }
    QString dealerPath(const QString &name) const { return QStringLiteral("Halvet/BRXRaporty/PL04/") + name; }

    // Pauses are zero so tests do not wait, requestQuit only counts, and downloads go to the
    // test's temporary folder.
    brx::UpdateContext context()
    {
        brx::UpdateContext c;
        c.library = QStringLiteral("PLQK0PD04");
        c.baseUrl = server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty");
        c.publisherKeyPem = publisher.publicKeyPem();
        c.downloadParent = downloads.path();
        c.pauseAfterDownloadMs = 0;
        c.pauseBeforeQuitMs = 0;
        c.requestQuit = [this] { ++quitRequests; };
        return c;
    }

    // Polls for up to 10 s because the setup script writes its marker some time after it is
    // started; false fails the caller's assertion.
    bool markerAppears() const
    {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(marker))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    brx::testing::TempProgramFolder program;
    HttpFolderServer server;
    SigningKey publisher;
    SigningKey stranger;
    QTemporaryDir downloads;
    QTemporaryDir work;
    QString marker;
    QByteArray setup;
    RecordingView view;
    int quitRequests = 0;
};

TEST_F(SelfUpdateTest, SignedSetupIsOfferedDownloadedWithProgressAndStarted)
{
    offer(QStringLiteral("6.04\tBRXSetup_604.sh"));
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), publisher.sign(setup));

    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Dotępna jest nowa wersja programu BRXRaporty numer: 6.04\nCzy wykonać aktualizację ?"), Answer::Yes)
        .expectMessage(QStringLiteral("Pobrano plik instalacyjny: "), Answer::Yes)
        .expectMessage(QStringLiteral("Program automatycznie zakończy działanie i uruchomi się instalator BRXRaporty"));
    SelfUpdate update(context(), view);
    // false is the automatic check; it still asks when the offer is newer, and Yes to all three
    // messages ends in Started with one quit request.
    EXPECT_EQ(update.btnSprawdzWersjeClick(false), SelfUpdate::Outcome::Started);

    ASSERT_TRUE(markerAppears());
    EXPECT_EQ(quitRequests, 1);
    // The question names the file in the private download folder, and every message has the window's title.
    ASSERT_EQ(dialogs.shown().size(), 3);
    const QString question = dialogs.shown().at(1).message.text;
    // The setup is saved under a per-download folder whose name starts with brx-BRXRaporty-,
    // keeping the server's file name.
    EXPECT_TRUE(question.startsWith(QStringLiteral("Pobrano plik instalacyjny: ") + downloads.path() + QStringLiteral("/brx-BRXRaporty-")));
    EXPECT_TRUE(question.endsWith(QStringLiteral("/BRXSetup_604.sh\n\nCzy uruchomić ?"))) << question.toStdString();
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.message.title, QStringLiteral("BRX - Raporty 6.03o"));

    // The captions of the download, then the window's own caption again.
    ASSERT_GE(view.captions.size(), 5);
    EXPECT_EQ(view.captions.at(0), QStringLiteral("Nawiązywanie połączenia"));
    EXPECT_EQ(view.captions.at(1), QStringLiteral("Łączenie.."));
    EXPECT_EQ(view.captions.at(2), QStringLiteral("Rozpoczynam pobieranie.."));
    const QString kb = QString::number(setup.size() / 1024);
    // The progress caption counts whole kilobytes (size / 1024), and its last value shows the full
    // file twice.
    EXPECT_EQ(view.captions.at(view.captions.size() - 3),
              QStringLiteral("Trwa pobieranie ( %1kB / %1kB )").arg(kb));
    EXPECT_EQ(view.captions.at(view.captions.size() - 2), QStringLiteral("Zakończono pobieranie danych"));
    EXPECT_EQ(view.captions.last(), QStringLiteral("BRX - Raporty 6.03o"));
    EXPECT_EQ(view.lastPosition, setup.size());
    EXPECT_EQ(view.lastMaximum, setup.size());
    // The label is set once when the download begins and cleared when it ends.
    EXPECT_EQ(view.labels, (QStringList{QStringLiteral("P o b i e r a n i e ......."), QString()}));
    EXPECT_TRUE(view.panelShown);
    EXPECT_FALSE(view.panelVisible);
    EXPECT_FALSE(view.buttonVisible);
}

TEST_F(SelfUpdateTest, SetupWithoutThePublishersSignatureIsNeverStarted)
{
    QByteArray changed = setup;
    changed.replace("started", "STARTED");
    const struct
    {
        const char *name;
        QByteArray signature; // empty: no signature file on the server
        QString key;
        const char *reason;
    } cases[] = {
        {"no signature on the server", QByteArray(), publisher.publicKeyPem(), "Brak podpisu pliku BRXSetup_604.sh"},
        {"signed by someone else", stranger.sign(setup), publisher.publicKeyPem(), "nie zgadza się z kluczem wydawcy"},
        {"file changed after signing", publisher.sign(changed), publisher.publicKeyPem(), "nie zgadza się z kluczem wydawcy"},
        {"no publisher key in the settings", publisher.sign(setup), QString(), "Brak klucza wydawcy (UpdatePublisherKey)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The download folder is emptied and recreated for each case so the isEmpty check judges
        // only that case.
        QDir(downloads.path()).removeRecursively();
        QDir().mkpath(downloads.path());
        offer(QStringLiteral("6.04\tBRXSetup_604.sh"));
        server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
        // put returns the local path of the written file; removing it leaves the server with no
        // signature file, and a non-empty signature is then put back.
        QFile::remove(server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), c.signature));
        if (!c.signature.isEmpty())
            server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), c.signature);

        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::Yes)
            .expectMessage(QStringLiteral("Czy uruchomić ?"), Answer::Yes)
            .expectMessage(QStringLiteral("nie zostanie uruchomiony"));
        brx::UpdateContext ctx = context();
        ctx.publisherKeyPem = c.key;
        SelfUpdate update(ctx, view);
        // The setup is downloaded and the run question answered Yes, yet it is refused after that,
        // before it is started.
        EXPECT_EQ(update.btnSprawdzWersjeClick(true), SelfUpdate::Outcome::RefusedSignature);
        EXPECT_TRUE(dialogs.lastText().contains(QString::fromUtf8(c.reason))) << dialogs.lastText().toStdString();
        EXPECT_EQ(quitRequests, 0);
        EXPECT_FALSE(view.panelVisible);
        // The refused download does not stay behind.
        EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    }
    // Gives a setup started by any case 300 ms to leave its marker, so its absence means none was
    // started.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(SelfUpdateTest, FileNameWithAPathIsRefusedBeforeAnythingIsDownloaded)
{
    // The file and a valid signature exist one folder above the dealer folder, so only the name
    // check can keep it from being fetched.
    server.put(QStringLiteral("Halvet/BRXRaporty/evil.sh"), setup);
    server.put(QStringLiteral("Halvet/BRXRaporty/evil.sh.sig"), publisher.sign(setup));
    for (const QString &name : {QStringLiteral("../evil.sh"), QStringLiteral("sub/evil.sh"),
                                QStringLiteral("http://127.0.0.1/evil.sh")}) {
        SCOPED_TRACE(name.toStdString());
        offer(QStringLiteral("6.04\t") + name);
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("niedozwolonej nazwie „") + name + QStringLiteral("”"));
        SelfUpdate update(context(), view);
        EXPECT_EQ(update.btnSprawdzWersjeClick(false), SelfUpdate::Outcome::RefusedName);
    }
    // The panel never appeared in any of the three cases, so no download began.
    EXPECT_FALSE(view.panelShown);
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(SelfUpdateTest, NoOfferTellsOnlyTheMenuUser)
{
    const struct
    {
        const char *name;
        const char *line; // nullptr: no version file on the server
    } cases[] = {
        {"same version", "6.03o\tBRXSetup_603o.sh"},
        {"older version", "6.1\tBRXSetup_61.sh"},
        {"no version file", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes any version file left by the previous case, which leaves none for the "no
        // version file" case.
        QFile::remove(server.put(dealerPath(QStringLiteral("WERSJA.TXT")), QByteArray()));
        if (c.line)
            offer(QString::fromUtf8(c.line));
        {
            ScriptedDialogs dialogs; // the automatic check shows nothing
            // No message is scripted here; the menu check that follows (true) is the one that
            // reports no new version.
            EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(false), SelfUpdate::Outcome::NoOffer);
        }
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Nowa wersja programu nie jest dostępna."));
        EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::NoOffer);
        EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    }
}

TEST_F(SelfUpdateTest, DeclinedOfferFailedDownloadAndRunsWithArguments)
{
    // The offered setup file is never put on the server, so the accepted check below fails with
    // HTTP 404.
    offer(QStringLiteral("6.04\tBRXSetup_brak.sh"));
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::No);
        EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::Declined);
        EXPECT_FALSE(view.panelShown);
    }
    {
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::Yes)
            .expectMessage(QStringLiteral("Pobieranie zakończono kodem błędu: 404"));
        EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::DownloadFailed);
        // After the failed download the caption is back to the window's own title and the panel is
        // hidden.
        EXPECT_EQ(view.caption(), QStringLiteral("BRX - Raporty 6.03o"));
        EXPECT_FALSE(view.panelVisible);
    }
    {
        ScriptedDialogs dialogs;
        brx::UpdateContext ctx = context();
        // Started with command-line arguments, the check does nothing, not even a question.
        ctx.startedWithArguments = true;
        EXPECT_EQ(SelfUpdate(ctx, view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::NotRun);
    }
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(SelfUpdateTest, OversizedOrStalledSetupIsRefusedWithTheReasonAndNothingKept)
{
    offer(QStringLiteral("6.04\tBRXSetup_604.sh"));
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), publisher.sign(setup));
    server.put(dealerPath(QStringLiteral("Wolny.sh")), setup);
    // One byte every 0.2 s is five bytes a second, far under 1 kB a second, so the 2 s stall bound
    // ends it.
    server.trickle(dealerPath(QStringLiteral("Wolny.sh")), 0.2);
    const QString url = server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty/PL04/");

    // Just over 1 kB a second, steadily: never slow enough for the low-speed bound, only the whole download's
    // time bound ends it.
    server.put(dealerPath(QStringLiteral("Powolny.sh")), setup);
    // 1100 bytes a second stays above 1 kB (1024) a second, yet the 200 kB file would take about
    // three minutes, far past the 3 s bound.
    server.rate(dealerPath(QStringLiteral("Powolny.sh")), 1100);

    brx::UpdateContext capped = context();
    // A 100 kB cap, under the 200 kB setup.
    capped.download.maxBytes = 100 * 1024;
    brx::UpdateContext slow = context();
    slow.download.stallTimeoutSeconds = 2;
    brx::UpdateContext bounded = context();
    bounded.download.maxSeconds = 3;
    const struct
    {
        const char *name;
        const char *offered;
        brx::UpdateContext context;
        QString message;
    } cases[] = {
        {"larger than the cap", "6.04\tBRXSetup_604.sh", capped,
         QStringLiteral("Pobieranie zakończono kodem błędu: 63\nPlik %1BRXSetup_604.sh jest większy niż dopuszczalne "
                        "100 kB; pobieranie przerwano i nic nie zostało zapisane.\nNajwiększy dopuszczalny plik "
                        "instalacyjny określa ustawienie UpdateMaxDownloadMB w pliku ReportsBRX.ini folderu programu.")
             .arg(url)},
        {"a byte every 0.2 s", "6.04\tWolny.sh", slow,
         QStringLiteral("Pobieranie zakończono kodem błędu: 28\nSerwer 127.0.0.1:%1 przesyła plik %2Wolny.sh zbyt "
                        "wolno (mniej niż 1 kB na sekundę przez 2 s); pobieranie przerwano.")
             .arg(server.port())
             .arg(url)},
        {"just over 1 kB a second, longer than the bound", "6.04\tPowolny.sh", bounded,
         QStringLiteral("Pobieranie zakończono kodem błędu: 28\nPobieranie pliku %1Powolny.sh trwało dłużej niż 3 s; "
                        "przerwano je.").arg(url)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        offer(QString::fromUtf8(c.offered));
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::Yes).expectMessage(c.message);
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(SelfUpdate(c.context, view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::DownloadFailed);
        // Under 8 s shows that each bound ends the download promptly rather than after the whole
        // file arrives.
        EXPECT_LT(took.elapsed(), 8000);
        EXPECT_EQ(dialogs.lastText(), c.message);
        EXPECT_EQ(view.caption(), QStringLiteral("BRX - Raporty 6.03o"));
        // Nothing of the refused download stays in the download folder.
        EXPECT_TRUE(QDir(downloads.path()).isEmpty());
    }
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(SelfUpdateTest, DownloadCapAndTimeBoundComeFromTheInstallationSettings)
{
    // The whole download may take as long as a file of the cap takes at 128 kB a second, in whole minutes,
    // and at least 10 minutes: 512 MB take 4096 s, so 69 minutes.
    const struct
    {
        const char *value; // nullptr: not in the file
        qint64 megabytes;
        int seconds;
    } cases[] = {{nullptr, 512, 69 * 60}, {"100", 100, 14 * 60}, {" 2048 ", 2048, 274 * 60}, {"1", 1, 10 * 60},
                 {"75", 75, 10 * 60},     {"0", 512, 69 * 60},   {"-5", 512, 69 * 60},      {"sto", 512, 69 * 60},
                 {"99999", 512, 69 * 60}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "absent");
        brx::InstallSettings::Values values;
        if (c.value)
            values << qMakePair(QStringLiteral("UpdateMaxDownloadMB"), QString::fromUtf8(c.value));
        const QString path = work.filePath(QStringLiteral("ReportsBRX.ini"));
        ASSERT_TRUE(brx::InstallSettings::write(path, values));
        const brx::UpdateContext ctx = brx::UpdateContext::fromInstallation(brx::InstallSettings(path), QStringLiteral("PLQK0PD04"), false);
        // 100 MB at 128 kB a second is 800 s, rounded up to 14 minutes; 75 MB is exactly 600 s, so
        // 10; 1 MB is 8 s, raised to 10. Zero, negative, non-numeric or too large values fall back
        // to 512 MB.
        EXPECT_EQ(ctx.download.maxBytes, c.megabytes * 1024 * 1024);
        EXPECT_EQ(ctx.download.maxSeconds, c.seconds);
    }
}

TEST_F(SelfUpdateTest, CheckChosenWhileOneRunsStartsNoSecondCheck)
{
    offer(QStringLiteral("6.03o\tBRXSetup_603o.sh"));
    // A byte every 0.03 s keeps the first check waiting long enough for the 300 ms timer below to
    // fire.
    server.trickle(dealerPath(QStringLiteral("WERSJA.TXT")), 0.03); // about a second for the whole file
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Nowa wersja programu nie jest dostępna."));
    SelfUpdate::Outcome second = SelfUpdate::Outcome::NotRun;
    // As "Szukaj aktualizacji" chosen from the menu while the first check waits for the server.
    QTimer::singleShot(300, [&] { second = SelfUpdate(context(), view).btnSprawdzWersjeClick(true); });
    // The first check's wait lets events through, so the timer's second SelfUpdate runs inside it,
    // sees a check in progress and returns AlreadyRunning without a request or dialog.
    EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(true), SelfUpdate::Outcome::NoOffer);
    EXPECT_EQ(second, SelfUpdate::Outcome::AlreadyRunning);
    // One request in all shows the second check never reached the server.
    EXPECT_EQ(server.requests(QStringLiteral("/") + dealerPath(QStringLiteral("WERSJA.TXT"))), 1);
    EXPECT_EQ(dialogs.shown().size(), 1);
    // Once it has ended, the next check runs.
    EXPECT_EQ(SelfUpdate(context(), view).btnSprawdzWersjeClick(false), SelfUpdate::Outcome::NoOffer);
    // Once the first check has ended, a new one asks the server again.
    EXPECT_EQ(server.requests(QStringLiteral("/") + dealerPath(QStringLiteral("WERSJA.TXT"))), 2);
}

TEST_F(SelfUpdateTest, ClosingTheMainWindowDuringADownloadGivesItUpAndTheProgramEnds)
{
    // runUpdateCheck gets only the window and library, so the update URL and publisher key are
    // written to the installation settings file.
    ASSERT_TRUE(brx::InstallSettings::write(program.filePath(brx::InstallSettings::fileName()),
                                            {{QStringLiteral("UpdateBaseUrl"), server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty")},
                                             {QStringLiteral("UpdatePublisherKey"), publisher.publicKeyPem()}}));
    offer(QStringLiteral("6.04\tBRXSetup_604.sh"));
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), publisher.sign(setup));
    // A byte a second: the download would take days, and the low-speed bound a minute.
    server.trickle(dealerPath(QStringLiteral("BRXSetup_604.sh")), 1.0);

    brx::ReportRegistry registry;
    brx::TfrmMain window(registry);
    window.show();
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::Yes);
    SelfUpdate::Outcome outcome = SelfUpdate::Outcome::NotRun;
    // Queued so the check starts inside QApplication::exec, whose loop also runs the watch timer
    // and the 20 s fallback.
    QTimer::singleShot(0, &window, [&] {
        outcome = brx::runUpdateCheck(window, window.btnSprawdzWersje(), QStringLiteral("PLQK0PD04"), false);
    });
    QElapsedTimer sinceClose;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Closes the window once, as soon as the caption shows the download under way.
        if (!sinceClose.isValid() && window.windowTitle().startsWith(QStringLiteral("Trwa pobieranie"))) {
            window.close();
            sinceClose.start();
        }
    });
    watch.start(50);
    // Exit code 99 marks the fallback; the close itself must end the loop with 0.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int code = QApplication::exec();
    watch.stop();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(sinceClose.isValid());
    // Closing must give up the byte-a-second download within 2 s instead of waiting for its
    // bounds.
    EXPECT_LT(sinceClose.elapsed(), 2000);
    EXPECT_EQ(outcome, SelfUpdate::Outcome::GivenUp);
    // Nothing was shown to a window that is gone, and nothing of the download stays.
    EXPECT_EQ(dialogs.shown().size(), 1);
    // No brx-BRXRaporty-* entry may stay in the system temp folder, hidden ones included.
    EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("brx-BRXRaporty-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The login window's close (or Cancel) during its check asks whether to stop it and end the program; Yes ends
// the program as the main window's Yes does. The program's end takes the window down (a SIGTERM's end also ends
// its event loop): the test's end of the program does that alone, and the check, whose window is gone, gives up
// at once with nothing asked or started afterwards.
TEST_F(SelfUpdateTest, ClosingTheLoginWindowDuringACheckOrADownloadAsksThenGivesItUpAndEndsTheProgram)
{
    ASSERT_TRUE(brx::InstallSettings::write(program.filePath(brx::InstallSettings::fileName()),
                                            {{QStringLiteral("UpdateBaseUrl"), server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty")},
                                             {QStringLiteral("UpdatePublisherKey"), publisher.publicKeyPem()}}));
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), publisher.sign(setup));
    // Both files would be there within seconds: what the user would be asked then must not come after the
    // window is gone.
    server.rate(dealerPath(QStringLiteral("BRXSetup_604.sh")), 40 * 1024);

    offer(QStringLiteral("6.04\tBRXSetup_604.sh"));

    const struct
    {
        const char *name;
        bool stallVersionFile; // from this case on, the version file comes a byte every 0.2 s
        bool cancelButton;     // Cancel, else the window's own close
        QStringList asked;
    } cases[] = {
        {"the setup file is on its way, the window closed", false, false, {QStringLiteral("Czy wykonać aktualizację ?")}},
        {"the version file is on its way, Cancel", true, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stallVersionFile)
            server.trickle(dealerPath(QStringLiteral("WERSJA.TXT")), 0.2);
        // Setup requests are counted before the case so the stalled-version case can show that no
        // setup file was fetched.
        const int setupRequests = server.requests(QStringLiteral("/") + dealerPath(QStringLiteral("BRXSetup_604.sh")));

        ScriptedDialogs dialogs;
        for (const QString &question : c.asked)
            dialogs.expectMessage(question, Answer::Yes);
        dialogs.expectMessage(brx::closeDuringRunQuestion(QStringLiteral("Szukaj aktualizacji")), Answer::Yes);
        const brx::StartupArguments arguments = brx::StartupArguments::recognise({});
        const brx::InstallSettings installation = brx::InstallSettings::load();
        brx::ProgramServices services(arguments, installation);
        brx::ReportRegistry registry;
        QPointer<brx::TfrmMyLogin> login;
        brx::Startup::Services startupServices = services.startupServices();
        int programEnds = 0;
        // Counts program ends and rejects the login dialog, taking the window down as the
        // program's end does; the QPointer is null once the dialog is deleted.
        startupServices.endProgram = [&] {
            ++programEnds;
            if (login)
                login->done(QDialog::Rejected);
        };
        brx::Startup startup(arguments, registry, installation.privilegedUserIds(), startupServices);

        // "O programie" → "Szukaj aktualizacji" once the login window is up; the window is closed once the
        // server has been asked for the version file, or once the setup file is arriving.
        const QString versionFile = QStringLiteral("/") + dealerPath(QStringLiteral("WERSJA.TXT"));
        const int versionRequestsBefore = server.requests(versionFile);
        // With the version file stalled, the check is on its way once the server sees a new
        // request for it; otherwise once the main window's caption shows the setup download.
        const auto onItsWay = [&] {
            if (c.stallVersionFile)
                return server.requests(versionFile) > versionRequestsBefore;
            return startup.mainWindow()->windowTitle().startsWith(QStringLiteral("Trwa pobieranie"));
        };
        QElapsedTimer sinceStart;
        sinceStart.start();
        QElapsedTimer sinceClose;
        bool closedOnItsWay = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Until the login dialog is found the timer only looks for it; the menu action is then
            // queued on the dialog so it runs from the dialog's loop, not inside this slot.
            if (!login) {
                login = qobject_cast<brx::TfrmMyLogin *>(QApplication::activeModalWidget());
                if (login) {
                    EXPECT_EQ(services.settings().value(brx::ust::LIBRARY), QStringLiteral("PLQK0PD04"));
                    QTimer::singleShot(0, login, [&] {
                        login->findChild<QAction *>(QStringLiteral("Szukajaktualizacj1"))->trigger();
                    });
                }
                return;
            }
            // After 20 s the window is closed anyway, with closedOnItsWay false, so the test fails
            // instead of hanging.
            if (!sinceClose.isValid() && (onItsWay() || sinceStart.elapsed() > 20000)) {
                closedOnItsWay = onItsWay();
                sinceClose.start();
                if (c.cancelButton)
                    login->BtnCancel()->click();
                else
                    login->close();
            }
        });
        watch.start(50);
        // prepare runs the login's modal loop and returns false when the login ends without
        // signing in.
        EXPECT_FALSE(startup.prepare());
        watch.stop();

        // The program ends as a cancelled login ends, at once, and nothing is asked or started afterwards.
        EXPECT_EQ(startup.exitCode(), 0);
        ASSERT_TRUE(sinceClose.isValid());
        EXPECT_TRUE(closedOnItsWay);
        EXPECT_LT(sinceClose.elapsed(), 2000);
        EXPECT_EQ(programEnds, 1);
        // Only the scripted questions plus the close question were shown, so nothing was asked
        // after the window went.
        EXPECT_EQ(dialogs.shown().size(), c.asked.size() + 1);
        EXPECT_FALSE(QFileInfo::exists(marker));
        if (c.stallVersionFile) {
            // With the version file stalled, the setup file was never requested.
            EXPECT_EQ(server.requests(QStringLiteral("/") + dealerPath(QStringLiteral("BRXSetup_604.sh"))), setupRequests);
        }
        EXPECT_TRUE(QDir::temp().entryList({QStringLiteral("brx-BRXRaporty-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}

TEST_F(SelfUpdateTest, MainWindowShowsTheDownloadInItsOwnWidgets)
{
    ASSERT_TRUE(brx::InstallSettings::write(program.filePath(brx::InstallSettings::fileName()),
                                            {{QStringLiteral("UpdateBaseUrl"), server.baseUrl() + QStringLiteral("/Halvet/BRXRaporty")},
                                             {QStringLiteral("UpdatePublisherKey"), publisher.publicKeyPem()}}));
    offer(QStringLiteral("6.04\tBRXSetup_604.sh"));
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh")), setup);
    server.put(dealerPath(QStringLiteral("BRXSetup_604.sh.sig")), publisher.sign(setup));

    brx::ReportRegistry registry;
    brx::TfrmMain window(registry);
    window.show();
    const QString caption = window.windowTitle();
    ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Czy wykonać aktualizację ?"), Answer::Yes)
        .expectMessage(QStringLiteral("Czy uruchomić ?"), Answer::No);
    // Declining to run the setup after a full download gives Declined and leaves the progress bar
    // at its end values.
    EXPECT_EQ(brx::runUpdateCheck(window, window.btnSprawdzWersje(), QStringLiteral("PLQK0PD04"), false),
              SelfUpdate::Outcome::Declined);
    EXPECT_EQ(window.ProgressBarUpdate()->maximum(), setup.size());
    EXPECT_EQ(window.ProgressBarUpdate()->value(), setup.size());
    // Caption and label are restored and the panel hidden.
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_TRUE(window.lbUpdProgram()->text().isEmpty());
    EXPECT_FALSE(window.pnlUpdate()->isVisible());
    // The check button stays visible only under a debugger.
    EXPECT_EQ(window.btnSprawdzWersje()->isVisible(), brx::TfrmMain::isDebuggerAttached());
    for (const auto &shown : dialogs.shown())
        EXPECT_EQ(shown.message.title, caption);

    // The automatic check with an argument on the command line does nothing.
    ScriptedDialogs none;
    // No button and true for command-line arguments: nothing runs and no dialog appears.
    EXPECT_EQ(brx::runUpdateCheck(window, nullptr, QStringLiteral("PLQK0PD04"), true), SelfUpdate::Outcome::NotRun);
    EXPECT_EQ(quitRequests, 0);
}

} // namespace
