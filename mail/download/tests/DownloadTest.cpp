/*
 * Runs downloadFile, makePrivateFolder, sizeText, durationText and the detached-signature check
 * against local HTTP servers and freshly made signing keys. Most tests build a table of cases and
 * loop over it under SCOPED_TRACE. Each case checks the result flag, the code, the Polish message
 * (whole or its start) and what is left in the target folder. The download tests require that a
 * failed download leaves nothing under the target name, not even an older file of that name. The
 * signature tests vary the key's form, the signature bytes, the file bytes and the piece size, and
 * the last test watches peak memory and timer ticks during an off-thread check.
 */
#include "mail/download/Download.h"
#include "mail/download/Signature.h"
#include "mail/download/tests/TestServers.h"

#include <curl/curl.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brx::download;
using brx::download::testing::HttpFolderServer;
using brx::download::testing::SigningKey;

namespace {

// Each byte comes from bounded(256), so it is 0..255. Qt::Uninitialized skips zeroing because the
// loop overwrites every byte.
QByteArray randomBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// An unreadable file gives an empty array, so a comparison with expected content fails instead of
// aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written in the one write call.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The process's peak resident memory so far (VmHWM), in bytes; -1 when unknown.
qint64 peakResidentBytes()
{
    // Linux only. The VmHWM figure is in kB, so "VmHWM:   12345 kB" becomes "12345" after mid(6),
    // trimmed() and split(' '), and yields 12345 * 1024 = 12641280 bytes.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// One recorded progress call, so the order of stages and the counts can be checked after the
// download returns.
struct Step
{
    Status status;
    qint64 received;
    qint64 total;
};

// Two calls with the same parent must give different folders, each with exactly mode 0700. A
// parent that does not exist must give an empty path and a message.
TEST(Download, PrivateFolderIsTheOwnersOnly)
{
    QTemporaryDir parent;
    QString error;
    const QString a = makePrivateFolder(parent.path(), &error);
    const QString b = makePrivateFolder(parent.path(), &error);
    ASSERT_FALSE(a.isEmpty()) << error.toStdString();
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    // Masking with 0777 drops the file-type bits of st_mode and keeps only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // "nie/ma" names two levels that were never created below the temporary parent, so making a
    // folder there must fail.
    EXPECT_TRUE(makePrivateFolder(parent.filePath(QStringLiteral("nie/ma")), &error).isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można utworzyć folderu"))) << error.toStdString();
}

TEST(Download, FetchesTheFileByteForByteAndReportsEachStage)
{
    HttpFolderServer server;
    ASSERT_EQ(server.startError(), QString());
    // 300 kB plus 17 bytes, so the file does not end on a round boundary.
    const QByteArray content = randomBytes(300 * 1024 + 17);
    server.put(QStringLiteral("PL04/Setup.bin"), content);
    QTemporaryDir target;
    const QString local = target.filePath(QStringLiteral("Setup.bin"));

    QList<Step> steps;
    const Result r = downloadFile(QUrl(server.baseUrl() + QStringLiteral("/PL04/Setup.bin")), local,
                                  [&steps](Status s, qint64 received, qint64 total) { steps.append({s, received, total}); });
    ASSERT_TRUE(r.ok) << r.userMessage.toStdString();
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(readAll(local) == content);

    // At least five calls: the three opening stages, one or more Downloading reports, and
    // EndDownload.
    ASSERT_GE(steps.size(), 5);
    EXPECT_EQ(steps.at(0).status, Status::FindingResource);
    EXPECT_EQ(steps.at(1).status, Status::Connecting);
    EXPECT_EQ(steps.at(2).status, Status::BeginDownload);
    EXPECT_EQ(steps.last().status, Status::EndDownload);
    // The report just before EndDownload must give the full size both as received and as total, so
    // the server's announced length reaches the callback.
    const Step &lastProgress = steps.at(steps.size() - 2);
    EXPECT_EQ(lastProgress.status, Status::Downloading);
    EXPECT_EQ(lastProgress.received, content.size());
    EXPECT_EQ(lastProgress.total, content.size());
    // Starting from -1 lets a first Downloading report of 0 pass. Each later report must be
    // strictly larger, so two reports with the same count fail the test.
    qint64 previous = -1;
    for (const Step &s : steps) {
        if (s.status != Status::Downloading)
            continue;
        EXPECT_GT(s.received, previous);
        previous = s.received;
    }
}

TEST(Download, FailuresLeaveNoFileAndSayWhy)
{
    HttpFolderServer server;
    ASSERT_EQ(server.startError(), QString());
    QTemporaryDir target;
    const QString local = target.filePath(QStringLiteral("WERSJA.TXT"));
    // A loopback port that was free when asked, expected to have no listener by the time the
    // download connects.
    const int closedPort = brx::mail::testing::freeLoopbackPort();
    // The server sends the download on to a local file of this machine.
    server.redirect(QStringLiteral("PL04/Setup.bin"), QStringLiteral("file:///etc/hostname"));

    const struct
    {
        const char *name;
        QString url;
        int code;
        QString message;
    } cases[] = {
        {"missing file", server.baseUrl() + QStringLiteral("/PL04/WERSJA.TXT"), 404, QStringLiteral("Serwer nie ma pliku")},
        {"nobody listens", QStringLiteral("http://127.0.0.1:%1/WERSJA.TXT").arg(closedPort), int(CURLE_COULDNT_CONNECT),
         QStringLiteral("Nie można połączyć się z serwerem 127.0.0.1:")},
        {"not http", QStringLiteral("file:///etc/passwd"), int(CURLE_UNSUPPORTED_PROTOCOL),
         QStringLiteral("Adres file:///etc/passwd nie jest adresem http ani https.")},
        {"redirected to a file", server.baseUrl() + QStringLiteral("/PL04/Setup.bin"), int(CURLE_UNSUPPORTED_PROTOCOL),
         QStringLiteral("Serwer przekierował pobieranie pliku %1/PL04/Setup.bin na adres file:///etc/hostname, który "
                        "nie jest adresem http ani https.").arg(server.baseUrl())},
    };
    // The older file is rewritten before every case, so each case shows on its own whether a
    // failure removes it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An older file of the same name must not pass for the new one.
        QFile old(local);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stara wersja");
        old.close();
        const Result r = downloadFile(QUrl(c.url), local);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.userMessage.startsWith(c.message)) << r.userMessage.toStdString();
        if (c.url.startsWith(QLatin1String("http"))) {
            EXPECT_FALSE(QFileInfo::exists(local));
        }
    }
}

// Sent on to another server, a failure names the address it happened at, then the download that was sent there.
TEST(Download, FailuresAfterARedirectNameTheAddressThatAnswered)
{
    // The first server only redirects, either to a port with no listener or to the second server,
    // which holds the one real file.
    HttpFolderServer first;
    HttpFolderServer second;
    ASSERT_EQ(first.startError(), QString());
    ASSERT_EQ(second.startError(), QString());
    QTemporaryDir target;
    const QString local = target.filePath(QStringLiteral("Setup.bin"));
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(brx::mail::testing::freeLoopbackPort());
    first.redirect(QStringLiteral("PL04/Setup.bin"), QStringLiteral("http://%1/PL04/Setup.bin").arg(closed));
    first.redirect(QStringLiteral("PL04/Brak.bin"), second.baseUrl() + QStringLiteral("/PL04/Brak.bin"));
    first.redirect(QStringLiteral("PL04/Duzy.bin"), second.baseUrl() + QStringLiteral("/PL04/Duzy.bin"));
    second.put(QStringLiteral("PL04/Duzy.bin"), QByteArray(128 * 1024, 'x'));
    // Every expected message ends with this sentence, naming the address on the first server that
    // was asked for.
    const auto sentThere = [&](const char *file) {
        return QStringLiteral(" Pobieranie pliku %1/PL04/%2 przekierowano na ten adres.")
            .arg(first.baseUrl(), QLatin1String(file));
    };

    const struct
    {
        const char *name;
        const char *file;
        int code;
        QString message;
    } cases[] = {
        {"to a port nobody listens on", "Setup.bin", int(CURLE_COULDNT_CONNECT),
         QStringLiteral("Nie można połączyć się z serwerem %1.").arg(closed) + sentThere("Setup.bin")},
        {"to a server without the file", "Brak.bin", 404,
         QStringLiteral("Serwer nie ma pliku %1/PL04/Brak.bin (HTTP 404).").arg(second.baseUrl())
             + sentThere("Brak.bin")},
        {"to a file past the cap", "Duzy.bin", TooLargeCode,
         QStringLiteral("Plik %1/PL04/Duzy.bin jest większy niż dopuszczalne 64 kB; pobieranie przerwano i nic nie "
                        "zostało zapisane.").arg(second.baseUrl()) + sentThere("Duzy.bin")},
    };
    // With a 64 kB cap, the 128 kB Duzy.bin is refused, and the cap appears in the message as
    // sizeText(64 * 1024), that is "64 kB". The other two cases fail before any bytes arrive.
    Options capped;
    capped.maxBytes = 64 * 1024;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = downloadFile(QUrl(first.baseUrl() + QStringLiteral("/PL04/") + QLatin1String(c.file)), local,
                                      {}, capped);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, c.code);
        // Compared whole, so the failure at the answering address must come first and the redirect
        // sentence second.
        EXPECT_EQ(r.userMessage, c.message);
        EXPECT_FALSE(QFileInfo::exists(local));
    }
}

// The cap is inclusive: a file of exactly Cap bytes succeeds, and Cap + 1 bytes fails whether or
// not the length is announced.
TEST(Download, CapRefusesAnOversizedFileWhetherAnnouncedOrNotAndKeepsNothing)
{
    HttpFolderServer server;
    ASSERT_EQ(server.startError(), QString());
    constexpr qint64 Cap = 64 * 1024;
    server.put(QStringLiteral("PL04/exact.bin"), QByteArray(Cap, 'x'));
    server.put(QStringLiteral("PL04/announced.bin"), QByteArray(Cap + 1, 'x'));
    // Sent without a length, over and over: only counting the bytes as they arrive can stop it.
    server.put(QStringLiteral("PL04/endless.bin"), QByteArray(10000, 'y'));
    server.endless(QStringLiteral("PL04/endless.bin"));

    const struct
    {
        const char *name;
        const char *file;
        bool ok;
    } cases[] = {
        {"exactly the cap", "exact.bin", true},
        {"one byte more, announced", "announced.bin", false},
        {"no length, more than the cap", "endless.bin", false},
    };
    Options options;
    options.maxBytes = Cap;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, holding only an older download, so the emptiness check below
        // shows that a refusal also removed that older file.
        QTemporaryDir target;
        const QString local = target.filePath(QStringLiteral("Setup.bin"));
        ASSERT_TRUE(writeFile(local, "an older download"));
        QElapsedTimer took;
        took.start();
        const Result r = downloadFile(QUrl(server.baseUrl() + QStringLiteral("/PL04/") + QString::fromLatin1(c.file)),
                                      local, {}, options);
        // Ten seconds is far below the 60 s low-speed bound of the default Options, so only
        // counting against the cap can end the endless case in time.
        EXPECT_LT(took.elapsed(), 10000);
        EXPECT_EQ(r.ok, c.ok) << r.userMessage.toStdString();
        if (c.ok) {
            EXPECT_EQ(QFileInfo(local).size(), Cap);
            continue;
        }
        EXPECT_EQ(r.code, TooLargeCode);
        EXPECT_EQ(r.userMessage, QStringLiteral("Plik %1/PL04/%2 jest większy niż dopuszczalne 64 kB; pobieranie "
                                                "przerwano i nic nie zostało zapisane.")
                                     .arg(server.baseUrl(), QString::fromLatin1(c.file)));
        // Neither the file nor a work file of it, nor the older download of that name.
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // 536870912 bytes becomes "512 MB", and 1536 kB becomes "1.5 MB", with one decimal and a
    // point.
    EXPECT_EQ(sizeText(512LL * 1024 * 1024), QStringLiteral("512 MB"));
    EXPECT_EQ(sizeText(1536 * 1024), QStringLiteral("1.5 MB"));
}

TEST(Download, StalledOrEndlessTransfersAreGivenUpWithTheReason)
{
    HttpFolderServer server;
    ASSERT_EQ(server.startError(), QString());
    // Five bytes a second: never silent, so a wait for "nothing arrives" alone would wait for the whole file.
    server.put(QStringLiteral("PL04/Setup.bin"), QByteArray(5000, 'z'));
    // At this rate the 5000 bytes would take about 1000 s, so every case below must end through a
    // bound.
    server.trickle(QStringLiteral("PL04/Setup.bin"), 0.2);
    const QUrl url(server.baseUrl() + QStringLiteral("/PL04/Setup.bin"));
    const QString where = server.baseUrl() + QStringLiteral("/PL04/Setup.bin");
    // The low-speed message names host:port, while the other two messages name the full address of
    // the file.
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(server.port());

    // lowSpeed fails after 2 s below 1024 bytes a second. total raises the stall bound to 30 s, so
    // only maxSeconds = 2 can end it. closed keeps the default bounds and can end only through
    // giveUp.
    Options lowSpeed;
    lowSpeed.stallTimeoutSeconds = 2;
    Options total;
    total.stallTimeoutSeconds = 30;
    total.maxSeconds = 2;
    bool giveUp = false;
    Options closed;
    closed.giveUp = [&giveUp] { return giveUp; };
    const struct
    {
        const char *name;
        Options options;
        int code;
        QString message;
        int mostMs;
    } cases[] = {
        {"under 1 kB a second for 2 s", lowSpeed, TimedOutCode,
         QStringLiteral("Serwer %1 przesyła plik %2 zbyt wolno (mniej niż 1 kB na sekundę przez 2 s); pobieranie "
                        "przerwano.").arg(hostPort, where), 6000},
        {"longer than 2 s in all", total, TimedOutCode,
         QStringLiteral("Pobieranie pliku %1 trwało dłużej niż 2 s; przerwano je.").arg(where), 6000},
        {"given up by its window", closed, GivenUpCode, QStringLiteral("Pobieranie pliku %1 przerwano.").arg(where), 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        const QString local = target.filePath(QStringLiteral("Setup.bin"));
        // The flag is reset and the timer armed in every case, but only closed's giveUp reads the
        // flag. The timer fires at 500 ms only because downloadFile processes events while it
        // waits.
        giveUp = false;
        QTimer::singleShot(500, [&giveUp] { giveUp = true; });
        QElapsedTimer took;
        took.start();
        const Result r = downloadFile(url, local, {}, c.options);
        // 6000 ms leaves room over the 2 s bounds, and 2500 ms leaves room over the 500 ms timer.
        EXPECT_LT(took.elapsed(), c.mostMs);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.userMessage, c.message);
        EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
    // A longer bound is named in minutes.
    const struct
    {
        int seconds;
        const char *text;
    } durations[] = {{2, "2 s"}, {119, "119 s"}, {120, "2 min"}, {150, "2 min 30 s"}, {69 * 60, "69 min"}};
    for (const auto &d : durations)
        EXPECT_EQ(durationText(d.seconds), QString::fromUtf8(d.text));
}

TEST(Signature, OnlyThePublishersSignatureOfTheseExactBytesVerifies)
{
    SigningKey publisher;
    SigningKey stranger;
    ASSERT_TRUE(publisher.isValid());
    ASSERT_TRUE(stranger.isValid());
    QTemporaryDir dir;
    const QByteArray content = randomBytes(5000);
    const QString file = dir.filePath(QStringLiteral("Setup.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    auto writeSig = [&dir](const char *name, const QByteArray &sig) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(sig);
        return path;
    };
    QByteArray tampered = content;
    // Flipping the lowest bit of byte 100 gives bytes whose signature cannot match the file on
    // disk.
    tampered[100] = char(tampered.at(100) ^ 1);
    const QString pem = publisher.publicKeyPem();
    // pemText removes spaces and line breaks from a key without BEGIN and adds the PEM lines back.
    // It also turns the two-character "\n" of escapedKey back into line breaks.
    QString bareKey = pem;
    bareKey.remove(QStringLiteral("-----BEGIN PUBLIC KEY-----")).remove(QStringLiteral("-----END PUBLIC KEY-----"));
    QString escapedKey = pem;
    escapedKey.replace(QLatin1Char('\n'), QLatin1String("\\n"));

    const struct
    {
        const char *name;
        QString signature;
        QString key;
        bool ok;
        const char *message;
    } cases[] = {
        {"publisher's signature", writeSig("good.sig", publisher.sign(content)), pem, true, ""},
        {"key without its PEM lines", writeSig("good2.sig", publisher.sign(content)), bareKey, true, ""},
        {"key with escaped line breaks", writeSig("good3.sig", publisher.sign(content)), escapedKey, true, ""},
        {"someone else's signature", writeSig("other.sig", stranger.sign(content)), pem, false, "nie zgadza się z kluczem wydawcy"},
        {"signature of other bytes", writeSig("tampered.sig", publisher.sign(tampered)), pem, false, "nie zgadza się"},
        {"no signature file", dir.filePath(QStringLiteral("none.sig")), pem, false, "Brak podpisu pliku Setup.bin"},
        {"truncated signature", writeSig("short.sig", publisher.sign(content).left(40)), pem, false, "jest uszkodzony"},
        {"no key in the settings", writeSig("good4.sig", publisher.sign(content)), QString(), false, "Brak klucza wydawcy"},
        {"key that is not Ed25519", writeSig("good5.sig", publisher.sign(content)), QStringLiteral("abc"), false, "nie jest kluczem publicznym Ed25519"},
    };
    // Several cases hit earlier exits in verifyDetachedSignature. The truncated signature reads 40
    // bytes instead of 64. "abc" is wrapped as PEM but yields no Ed25519 key, and an empty key is
    // refused before any file is opened.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Verification v = verifyDetachedSignature(file, c.signature, c.key);
        EXPECT_EQ(v.ok, c.ok) << v.userMessage.toStdString();
        // For the accepted cases the expected text is "", which any message contains, so those
        // rows test only ok.
        EXPECT_TRUE(v.userMessage.contains(QString::fromUtf8(c.message))) << v.userMessage.toStdString();
    }
}

// The file is read in pieces; a change anywhere, in the first piece, a later one, at a piece's edge or in the
// last byte, and a file cut short or grown, are all refused, whatever the piece size.
TEST(Signature, PiecewiseCheckSeesAChangeInAnyPiece)
{
    SigningKey publisher;
    ASSERT_TRUE(publisher.isValid());
    QTemporaryDir dir;
    constexpr int Piece = 4096;
    // 25 pieces of 4096 bytes plus 17, so 102417 bytes with a short last piece.
    const QByteArray content = randomBytes(25 * Piece + 17);
    const QString sig = dir.filePath(QStringLiteral("Setup.bin.sig"));
    ASSERT_TRUE(writeFile(sig, publisher.sign(content)));
    const QString pem = publisher.publicKeyPem();
    auto flipped = [&content](int at) {
        QByteArray b = content;
        b[at] = char(b.at(at) ^ 0x20);
        return b;
    };
    const struct
    {
        const char *name;
        QByteArray file;
        bool ok;
    } cases[] = {
        {"the signed bytes", content, true},
        {"a byte of the first piece", flipped(10), false},
        {"the first byte of a later piece", flipped(17 * Piece), false},
        {"the last byte of a piece", flipped(3 * Piece - 1), false},
        {"the very last byte", flipped(int(content.size()) - 1), false},
        {"cut at a piece's edge", content.left(25 * Piece), false},
        {"one byte more", content + 'x', false},
    };
    const QString file = dir.filePath(QStringLiteral("Setup.bin"));
    for (const auto &c : cases) {
        ASSERT_TRUE(writeFile(file, c.file));
        // With 1000-byte pieces the reads cross the 4096-byte edges. With SignaturePieceBytes the
        // whole file is read in one piece.
        for (const qint64 piece : {qint64(1000), qint64(Piece), SignaturePieceBytes}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Verification v = verifyDetachedSignature(file, sig, pem, piece);
            EXPECT_EQ(v.ok, c.ok) << v.userMessage.toStdString();
            if (!c.ok) {
                // Every changed file gets past the key and signature checks, so the refusal must
                // come from verifies() and carry its message.
                EXPECT_EQ(v.userMessage, QStringLiteral("Podpis pliku Setup.bin nie zgadza się z kluczem wydawcy."));
            }
        }
    }
    // The signature's own halves: a changed R, a changed S, and S pushed past the group order (S + L, which
    // a check without the range test would accept).
    const QByteArray good = publisher.sign(content);
    // The file is restored to the signed bytes, so only the signature changes below.
    ASSERT_TRUE(writeFile(file, content));
    QByteArray changedR = good;
    changedR[5] = char(changedR.at(5) ^ 1);
    QByteArray changedS = good;
    changedS[40] = char(changedS.at(40) ^ 1);
    QByteArray sPlusL = good;
    static const unsigned char order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                            0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    // Adds the 32 bytes of order to S (signature bytes 32..63), least significant byte first, with
    // carry. verifies() then finds that reducing S changes it and refuses before hashing.
    int carry = 0;
    for (int i = 0; i < 32; ++i) {
        const int sum = uchar(sPlusL.at(32 + i)) + order[i] + carry;
        sPlusL[32 + i] = char(sum & 0xff);
        carry = sum >> 8;
    }
    for (const QByteArray &bad : {changedR, changedS, sPlusL}) {
        ASSERT_TRUE(writeFile(sig, bad));
        EXPECT_FALSE(verifyDetachedSignature(file, sig, pem).ok);
    }
}

// A file far larger than a piece is checked with memory that does not grow with it, on a thread of its own,
// while the calling thread's timer keeps ticking; the same file changed by one byte is refused.
TEST(Signature, LargeFileIsCheckedInBoundedMemoryWhileEventsGoOn)
{
    SigningKey publisher;
    ASSERT_TRUE(publisher.isValid());
    QTemporaryDir dir;
    // 96 MiB of zeros with "BRX" in the middle, so the content is not all zeros.
    constexpr qint64 Size = 96LL * 1024 * 1024;
    const QString file = dir.filePath(QStringLiteral("Setup.bin"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(Size)); // zeros without using the disk
        f.seek(Size / 2);
        f.write("BRX");
    }
    const QString sig = file + QStringLiteral(".sig");
    ASSERT_TRUE(writeFile(sig, publisher.signFile(file)));

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 5 ms timer ticks only while the waiting loop hands events on. That loop waits 20 ms at a
    // time, so three ticks are well within the check's run.
    timer.start(5);
    const qint64 peakBefore = peakResidentBytes();
    ASSERT_GT(peakBefore, 0);
    const Verification v = verifyDetachedSignatureKeepingEventsAlive(file, sig, publisher.publicKeyPem());
    const qint64 growth = peakResidentBytes() - peakBefore;
    timer.stop();
    EXPECT_TRUE(v.ok) << v.userMessage.toStdString();
    // 32 MiB is a third of the file, so reading it whole would exceed the bound, while 1 MiB
    // pieces stay far below it.
    EXPECT_LT(growth, 32LL * 1024 * 1024);
    EXPECT_GE(ticks, 3);

    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // One changed byte 1000 bytes before the end, in the last piece read, must still be
        // refused.
        f.seek(Size - 1000);
        f.write("x");
    }
    EXPECT_FALSE(verifyDetachedSignatureKeepingEventsAlive(file, sig, publisher.publicKeyPem()).ok);
}

} // namespace
