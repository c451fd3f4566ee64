#include "mail/download/Download.h"
#include "mail/download/Signature.h"
#include "mail/download/tests/TestServers.h"

#include <curl/curl.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brx::download;
using brx::download::testing::HttpFolderServer;
using brx::download::testing::SigningKey;

namespace {

QByteArray randomBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Step
{
    Status status;
    qint64 received;
    qint64 total;
};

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
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(makePrivateFolder(parent.filePath(QStringLiteral("nie/ma")), &error).isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie można utworzyć folderu"))) << error.toStdString();
}

TEST(Download, FetchesTheFileByteForByteAndReportsEachStage)
{
    HttpFolderServer server;
    ASSERT_EQ(server.startError(), QString());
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

    ASSERT_GE(steps.size(), 5);
    EXPECT_EQ(steps.at(0).status, Status::FindingResource);
    EXPECT_EQ(steps.at(1).status, Status::Connecting);
    EXPECT_EQ(steps.at(2).status, Status::BeginDownload);
    EXPECT_EQ(steps.last().status, Status::EndDownload);
    const Step &lastProgress = steps.at(steps.size() - 2);
    EXPECT_EQ(lastProgress.status, Status::Downloading);
    EXPECT_EQ(lastProgress.received, content.size());
    EXPECT_EQ(lastProgress.total, content.size());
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
    const int closedPort = brx::mail::testing::freeLoopbackPort();

    const struct
    {
        const char *name;
        QString url;
        int code;
        const char *message;
    } cases[] = {
        {"missing file", server.baseUrl() + QStringLiteral("/PL04/WERSJA.TXT"), 404, "Serwer nie ma pliku"},
        {"nobody listens", QStringLiteral("http://127.0.0.1:%1/WERSJA.TXT").arg(closedPort), int(CURLE_COULDNT_CONNECT),
         "Nie można połączyć się z serwerem 127.0.0.1:"},
        {"not http", QStringLiteral("file:///etc/passwd"), int(CURLE_UNSUPPORTED_PROTOCOL), "nie jest adresem http"},
    };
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
        EXPECT_TRUE(r.userMessage.contains(QString::fromUtf8(c.message))) << r.userMessage.toStdString();
        if (c.code != int(CURLE_UNSUPPORTED_PROTOCOL)) {
            EXPECT_FALSE(QFileInfo::exists(local));
        }
    }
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
    tampered[100] = char(tampered.at(100) ^ 1);
    const QString pem = publisher.publicKeyPem();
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
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Verification v = verifyDetachedSignature(file, c.signature, c.key);
        EXPECT_EQ(v.ok, c.ok) << v.userMessage.toStdString();
        EXPECT_TRUE(v.userMessage.contains(QString::fromUtf8(c.message))) << v.userMessage.toStdString();
    }
}

} // namespace
