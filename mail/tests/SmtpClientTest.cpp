/*
 * Drives sendMail against real servers on loopback. SmtpSink receives and parses mail and can
 * offer STARTTLS and a login; SlowSmtpServer delays chosen answers; the silent and unreachable
 * servers never greet, or never finish the connection. Each test builds a Message and
 * SmtpSettings, calls sendMail, and checks the SendResult, the events passed to the callback, what
 * the server kept and the program's log. The fixture's TempProgramFolder is where readLog looks
 * for the log file, and m_files holds attachments and certificates while the test runs. The last
 * test reads the settings from an installation ini file instead.
 */
#include "mail/SmtpClient.h"
#include "mail/tests/SlowSmtpServer.h"
#include "mail/tests/SmtpSink.h"
#include "testing/PinnedToday.h"

#include "testing/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace brx::mail;
using brx::mail::testing::SmtpSink;
using brx::InstallSettings;

namespace {

// Reads the log the program wrote inside the temporary program folder; the result is empty when no
// log exists yet.
QString readLog(const brx::testing::TempProgramFolder &folder)
{
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Random content covers every byte value, so an attachment round trip that changed even one byte
// is caught.
QByteArray randomBytes(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (char &c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

// Every step of a conversation within `ms`.
SmtpLimits everyStepWithin(int ms)
{
    // All seven limits get one value, so a case can make a single step late and check that only
    // that step's limit ends the send.
    SmtpLimits limits;
    limits.connectMs = limits.greetingMs = limits.commandMs = limits.dataMs = limits.textMs = limits.dataEndMs =
        limits.quitMs = ms;
    return limits;
}

// A minimal message for the tests that are about timing rather than content.
Message shortMail()
{
    Message m;
    m.sender = QStringLiteral("brx@dealer.example.pl");
    m.to = {QStringLiteral("a@importer.example.pl")};
    m.subject = QStringLiteral("Stan magazynu");
    m.htmlBody = QStringLiteral("x");
    return m;
}

class SmtpClientTest : public ::testing::Test
{
protected:
    // Each step gets 20 s, far more than a loopback exchange needs, so only a real failure stops a
    // send, not a busy test machine.
    SmtpSettings settingsFor(const SmtpSink &sink, InstallSettings::SmtpTlsMode tls = InstallSettings::SmtpTlsMode::Try)
    {
        SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = sink.port();
        s.tls = tls;
        s.limits = everyStepWithin(20000);
        return s;
    }

    // A failed open is reported by EXPECT_TRUE, but the path is still returned and the test goes
    // on.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    brx::testing::TempProgramFolder m_program;
    QTemporaryDir m_files;
};

TEST_F(SmtpClientTest, SendsHtmlWithAttachmentsCcAndPolishSubject)
{
    // Pins the day of the program's clock; the Date header is checked against that day below.
    brx::testing::PinnedToday today(QDate(2027, 7, 1));
    SmtpSink sink;
    ASSERT_EQ(sink.startError(), QString());

    // 70000 bytes become 93,336 base64 characters, which the message must spread over many lines,
    // each under the SMTP line limit checked at the end.
    const QByteArray pdf = randomBytes(70000);
    // The CSV contains a line that is a single dot and a line that starts with a dot. Either would
    // cut or change the data if sent unencoded, so the byte-exact comparison below would catch it.
    const QByteArray csv = QByteArray("a;b\r\n1;2\r\n.\r\n.starts with a dot\r\n");
    Message m;
    m.sender = QStringLiteral("brxraporty@dealer.example.pl");
    // The empty entry and the trailing blank are dropped, which leaves two To addresses.
    m.to = splitAddressList(QStringLiteral("jan@importer.example.pl;;ewa@importer.example.pl "));
    m.cc = splitAddressList(QStringLiteral("szef@dealer.example.pl"));
    m.subject = QStringLiteral("Raport sprzedaży części – Łódź, 2026-11-01 do: 2026-11-30, ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
    m.htmlBody = QStringLiteral("Dzień dobry,<br>\r\n<br>\r\nW załączeniu przesyłam zestawienie.<br>");
    const QString longName =
        QStringLiteral("Zestawienie_sprzedaży_części_zamiennych_dla_oddziału_Łódź_Śródmieście_listopad_2026.xlsx");
    m.attachments = {writeFile(QStringLiteral("StanMag.pdf"), pdf),
                     writeFile(QStringLiteral("Zestawienie_żółć.csv"), csv),
                     writeFile(longName, csv + csv)};

    QStringList events;
    // The callback collects the progress events in order; they are compared in full at the end.
    const SendResult r = sendMail(m, settingsFor(sink), [&events](const QString &e) { events << e; });
    ASSERT_TRUE(r.sent) << r.userMessage.toStdString() << " / " << r.detail.toStdString();

    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1);
    const auto &mail = received.first();
    EXPECT_EQ(mail.mailFrom, QStringLiteral("brxraporty@dealer.example.pl"));
    // The envelope lists the To addresses first, in their given order, and then the Cc address.
    EXPECT_EQ(mail.rcptTo, (QStringList{QStringLiteral("jan@importer.example.pl"), QStringLiteral("ewa@importer.example.pl"),
                                        QStringLiteral("szef@dealer.example.pl")}));

    const QJsonObject parsed = mail.parsed;
    // The parser lists any defects it finds; on failure, the first 2000 raw bytes are printed to
    // help.
    EXPECT_EQ(parsed.value(QStringLiteral("defects")).toArray().size(), 0) << mail.raw.left(2000).constData();
    const QJsonObject headers = parsed.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), m.subject);
    EXPECT_EQ(headers.value(QStringLiteral("From")).toString(), QStringLiteral("brxraporty@dealer.example.pl"));
    EXPECT_EQ(headers.value(QStringLiteral("To")).toString(),
              QStringLiteral("jan@importer.example.pl, ewa@importer.example.pl"));
    EXPECT_EQ(headers.value(QStringLiteral("Cc")).toString(), QStringLiteral("szef@dealer.example.pl"));
    EXPECT_TRUE(headers.value(QStringLiteral("Message-ID")).toString().endsWith(QStringLiteral("@dealer.example.pl>")));
    EXPECT_EQ(headers.value(QStringLiteral("MIME-Version")).toString(), QStringLiteral("1.0"));
    // Dated by the program's clock, whose day the test pinned; the time of day runs on.
    const QDateTime date = QDateTime::fromString(parsed.value(QStringLiteral("date_parsed")).toString(), Qt::ISODate);
    // The parsed date must fall on the pinned day in local time and lie within 120 s of
    // brx::Clock::now(), which keeps that day while the time of day runs on.
    EXPECT_EQ(date.toLocalTime().date(), QDate(2027, 7, 1)) << date.toString(Qt::ISODate).toStdString();
    EXPECT_LT(qAbs(date.secsTo(brx::Clock::now())), 120);
    EXPECT_EQ(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("multipart/mixed"));

    const QJsonArray parts = parsed.value(QStringLiteral("parts")).toArray();
    // The HTML body comes first, then one part for each attachment, in the order they were given.
    ASSERT_EQ(parts.size(), 4);
    const QJsonObject html = parts.at(0).toObject();
    EXPECT_EQ(html.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(html.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    // The HTML part comes back base64; decoded as UTF-8, it must equal the body, CR LF pairs
    // included.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(html.value(QStringLiteral("data")).toString().toLatin1())),
              m.htmlBody);

    const QJsonObject first = parts.at(1).toObject();
    EXPECT_EQ(first.value(QStringLiteral("disposition")).toString(), QStringLiteral("attachment"));
    EXPECT_EQ(first.value(QStringLiteral("filename")).toString(), QStringLiteral("StanMag.pdf"));
    EXPECT_EQ(first.value(QStringLiteral("content_type")).toString(), QStringLiteral("application/pdf"));
    EXPECT_TRUE(QByteArray::fromBase64(first.value(QStringLiteral("data")).toString().toLatin1()) == pdf);
    const QJsonObject second = parts.at(2).toObject();
    EXPECT_EQ(second.value(QStringLiteral("filename")).toString(), QStringLiteral("Zestawienie_żółć.csv"));
    EXPECT_TRUE(QByteArray::fromBase64(second.value(QStringLiteral("data")).toString().toLatin1()) == csv);
    const QJsonObject third = parts.at(3).toObject();
    // The long Polish file name must come back whole through Python's parser.
    EXPECT_EQ(third.value(QStringLiteral("filename")).toString(), longName);
    EXPECT_TRUE(QByteArray::fromBase64(third.value(QStringLiteral("data")).toString().toLatin1()) == csv + csv);
    // Each line from the split still ends with its CR, so 999 bytes plus the LF removed by the
    // split make up the 1000-character SMTP line limit.
    for (const QByteArray &line : mail.raw.split('\n'))
        EXPECT_LE(line.size(), 999) << "an SMTP line may not be longer than 1000 characters";

    // The exact sequence, with no extra events: setup, connect, send, and a clean disconnect.
    EXPECT_EQ(events, (QStringList{QStringLiteral("Assigning mail message properties"),
                                   QStringLiteral("Trying to sendmail via: 127.0.0.1"),
                                   QStringLiteral("Attempting connect"),
                                   QStringLiteral("Successful connect ... sending message"),
                                   QStringLiteral("Attempting disconnect"), QStringLiteral("Successful disconnect")}));
}

TEST_F(SmtpClientTest, RefusedRecipientMeansNothingIsSentAndTheReplyIsReportedAndLogged)
{
    SmtpSink sink;
    ASSERT_EQ(sink.startError(), QString());
    Message m;
    m.sender = QStringLiteral("brxraporty@dealer.example.pl");
    // The second recipient is the one the sink refuses; the expected 550 reply below quotes this
    // address.
    m.to = {QStringLiteral("jan@importer.example.pl"), QStringLiteral("odrzucony@importer.example.pl")};
    m.subject = QStringLiteral("Stan magazynu");
    m.htmlBody = QStringLiteral("x");

    QStringList events;
    const SendResult r = sendMail(m, settingsFor(sink), [&events](const QString &e) { events << e; });
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.userMessage.startsWith(QStringLiteral("Mail nie został wysłany.\n"))) << r.userMessage.toStdString();
    EXPECT_TRUE(r.serverReply.contains(QStringLiteral("550"))) << r.serverReply.toStdString();
    EXPECT_TRUE(r.userMessage.contains(QStringLiteral("Odpowiedź serwera: 550 5.1.1 <odrzucony@importer.example.pl>")))
        << r.userMessage.toStdString();
    // One refused recipient stops the whole send, so the recipient that was accepted gets nothing
    // either.
    EXPECT_TRUE(sink.received().isEmpty());
    EXPECT_TRUE(events.contains(QStringLiteral("Error sending message")));
    // A failed send never reports a successful disconnect.
    EXPECT_FALSE(events.contains(QStringLiteral("Successful disconnect")));
    const QString log = readLog(m_program);
    // The log lists the recipients joined by a comma with no space, followed by a semicolon.
    EXPECT_TRUE(log.contains(QStringLiteral("Mail nie został wysłany (do: jan@importer.example.pl,odrzucony@importer.example.pl;")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("550"))) << log.toStdString();
}

TEST_F(SmtpClientTest, FailuresBeforeAndWithoutTheServerAreReportedInPolish)
{
    // This port was free a moment ago, so a connection to it is expected to be refused.
    const int closedPort = SmtpSink::freePort();
    Message base;
    base.sender = QStringLiteral("brx@x.pl");
    base.to = {QStringLiteral("a@x.pl")};
    base.subject = QStringLiteral("t");

    const struct
    {
        const char *name;
        QString host;
        QStringList to;
        QStringList attachments;
        const char *expected;
    } cases[] = {
        {"nobody listens", QStringLiteral("127.0.0.1"), base.to, {}, "Nie można połączyć się z serwerem poczty 127.0.0.1:"},
        {"no recipient", QStringLiteral("127.0.0.1"), {}, {}, "Nie podano adresata."},
        {"host that would change the URL", QStringLiteral("evil.pl/x?"), base.to, {},
         "Serwer poczty (SmtpHost) w ustawieniach instalacji jest pusty lub nieprawidłowy"},
        {"empty host", QString(), base.to, {}, "Serwer poczty (SmtpHost)"},
        {"missing attachment", QStringLiteral("127.0.0.1"), base.to, {QStringLiteral("/nie/ma/takiego.pdf")},
         "Brak pliku załącznika: /nie/ma/takiego.pdf"},
        {"header injection in an address", QStringLiteral("127.0.0.1"), {QStringLiteral("a@x.pl\r\nBcc: b@y.pl")}, {},
         "Nieprawidłowy adres odbiorcy"},
    };
    // Every case except the first fails before any connection is made. The port is closed in all
    // of them, so a case that went to the network by mistake would get the connect message and
    // fail its check.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Message m = base;
        m.to = c.to;
        m.attachments = c.attachments;
        SmtpSettings s;
        s.host = c.host;
        s.port = closedPort;
        const SendResult r = sendMail(m, s);
        EXPECT_FALSE(r.sent);
        EXPECT_TRUE(r.userMessage.startsWith(QStringLiteral("Mail nie został wysłany.\n")));
        EXPECT_TRUE(r.userMessage.contains(QString::fromUtf8(c.expected))) << r.userMessage.toStdString();
    }
}

TEST_F(SmtpClientTest, StartTlsAndLoginWhenTheServerOffersThem)
{
    QString cert, key;
    // Writes a certificate and key under m_files; the sink offers STARTTLS with them and requires
    // the given login.
    ASSERT_TRUE(brx::mail::testing::makeLoopbackCertificate(m_files.path(), &cert, &key));
    SmtpSink sink({cert, key, QStringLiteral("raporty"), QStringLiteral("tajne-Hasło1")});
    ASSERT_EQ(sink.startError(), QString());
    Message m;
    m.sender = QStringLiteral("brx@dealer.example.pl");
    m.to = {QStringLiteral("a@importer.example.pl")};
    m.subject = QStringLiteral("Szyfrowany");
    m.htmlBody = QStringLiteral("<b>tak</b>");

    SmtpSettings s = settingsFor(sink);
    // The client trusts the sink's own certificate as its CA, which is what lets the TLS handshake
    // succeed.
    s.caFile = cert;
    s.user = QStringLiteral("raporty");
    s.password = QStringLiteral("tajne-Hasło1");
    // Both Try and Required must upgrade to TLS and log in, so the sink ends up holding two
    // messages.
    for (const auto tls : {InstallSettings::SmtpTlsMode::Try, InstallSettings::SmtpTlsMode::Required}) {
        SCOPED_TRACE(int(tls));
        s.tls = tls;
        const SendResult r = sendMail(m, s);
        EXPECT_TRUE(r.sent) << r.userMessage.toStdString() << " / " << r.detail.toStdString();
    }
    EXPECT_EQ(sink.received().size(), 2);

    // Without STARTTLS this server offers no login, so the mail cannot go out in the clear.
    s.tls = InstallSettings::SmtpTlsMode::Off;
    EXPECT_FALSE(sendMail(m, s).sent);

    // A wrong password is refused, and the password appears in neither the message nor the log.
    s.tls = InstallSettings::SmtpTlsMode::Try;
    s.password = QStringLiteral("zle-haslo-XYZ");
    // After the refusal, neither the message nor the log may contain the wrong password or the
    // right one used earlier, and the received count stays at 2.
    const SendResult wrong = sendMail(m, s);
    EXPECT_FALSE(wrong.sent);
    EXPECT_TRUE(wrong.userMessage.contains(QStringLiteral("odrzucił logowanie"))) << wrong.userMessage.toStdString();
    EXPECT_FALSE(wrong.userMessage.contains(QStringLiteral("zle-haslo-XYZ")));
    EXPECT_FALSE(readLog(m_program).contains(QStringLiteral("zle-haslo-XYZ")));
    EXPECT_FALSE(readLog(m_program).contains(QStringLiteral("tajne-Hasło1")));
    EXPECT_EQ(sink.received().size(), 2);
}

TEST_F(SmtpClientTest, TryModeUsesStartTlsWhenOfferedAndNeverFallsBackToClearText)
{
    QString cert, key;
    ASSERT_TRUE(brx::mail::testing::makeLoopbackCertificate(m_files.path(), &cert, &key));
    SmtpSink tlsSink({cert, key, QString(), QString()});
    ASSERT_EQ(tlsSink.startError(), QString());
    Message m;
    m.sender = QStringLiteral("brx@dealer.example.pl");
    m.to = {QStringLiteral("a@importer.example.pl")};
    m.subject = QStringLiteral("x");

    // The server offers STARTTLS with a certificate we do not trust: "try" must not quietly send in the clear.
    SmtpSettings s = settingsFor(tlsSink, InstallSettings::SmtpTlsMode::Try);
    // Without caFile the sink's certificate is not trusted, so the upgrade fails, the message
    // speaks of the encrypted connection, and nothing is delivered.
    const SendResult untrusted = sendMail(m, s);
    EXPECT_FALSE(untrusted.sent);
    EXPECT_TRUE(untrusted.userMessage.contains(QStringLiteral("szyfrowanego połączenia"))) << untrusted.userMessage.toStdString();
    EXPECT_TRUE(tlsSink.received().isEmpty());

    // A server without STARTTLS: "try" sends in the clear, "required" refuses.
    SmtpSink plain;
    ASSERT_EQ(plain.startError(), QString());
    // Only the Try send reaches this plain sink, which is why it holds exactly one message
    // afterwards.
    EXPECT_TRUE(sendMail(m, settingsFor(plain, InstallSettings::SmtpTlsMode::Try)).sent);
    const SendResult required = sendMail(m, settingsFor(plain, InstallSettings::SmtpTlsMode::Required));
    EXPECT_FALSE(required.sent);
    EXPECT_TRUE(required.userMessage.contains(QStringLiteral("nie oferuje szyfrowania (STARTTLS)"))) << required.userMessage.toStdString();
    EXPECT_EQ(plain.received().size(), 1);
}

// A server that offers a login but no STARTTLS: with a login configured, "try" refuses before the password
// goes out; "off" is the explicit choice to log in without encryption.
TEST_F(SmtpClientTest, TryModeWithALoginNeverSendsThePasswordInTheClear)
{
    // sawLoginInTheClear tells whether credentials arrived unencrypted. It stays false after the
    // Try refusal and becomes true only after the send with Off.
    SmtpSink sink({QString(), QString(), QStringLiteral("raporty"), QStringLiteral("tajne-Hasło1"), true});
    ASSERT_EQ(sink.startError(), QString());
    Message m;
    m.sender = QStringLiteral("brx@dealer.example.pl");
    m.to = {QStringLiteral("a@importer.example.pl")};
    m.subject = QStringLiteral("x");
    SmtpSettings s = settingsFor(sink, InstallSettings::SmtpTlsMode::Try);
    s.user = QStringLiteral("raporty");
    s.password = QStringLiteral("tajne-Hasło1");

    const SendResult refused = sendMail(m, s);
    EXPECT_FALSE(refused.sent);
    EXPECT_TRUE(refused.userMessage.contains(QStringLiteral("nie oferuje szyfrowania (STARTTLS)")))
        << refused.userMessage.toStdString();
    // The refusal points the user to the SmtpTls=off setting as the way to allow a login without
    // encryption.
    EXPECT_TRUE(refused.userMessage.contains(QStringLiteral("SmtpTls=off"))) << refused.userMessage.toStdString();
    EXPECT_FALSE(sink.sawLoginInTheClear());
    EXPECT_TRUE(sink.received().isEmpty());

    s.tls = InstallSettings::SmtpTlsMode::Off;
    const SendResult chosen = sendMail(m, s);
    EXPECT_TRUE(chosen.sent) << chosen.userMessage.toStdString() << " / " << chosen.detail.toStdString();
    EXPECT_TRUE(sink.sawLoginInTheClear());
    EXPECT_EQ(sink.received().size(), 1);
}

TEST_F(SmtpClientTest, WindowStaysResponsiveWhileTheServerIsSilentAndTheWaitEnds)
{
    // A server that accepts the connection but never greets.
    auto silent = std::make_unique<brx::mail::testing::SilentLoopbackServer>();
    ASSERT_NE(silent->port(), 0);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 20 ms timer counts turns of the event loop. A wait of about 2 s gives room for up to 100
    // ticks, so more than 30 shows that sendMail keeps the loop running while it waits.
    timer.start(20);

    Message m;
    m.sender = QStringLiteral("brx@x.pl");
    m.to = {QStringLiteral("a@x.pl")};
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = silent->port();
    // The 2000 ms greeting limit is what ends the wait; the 15 s bound leaves room for a slow
    // machine.
    s.limits = everyStepWithin(2000);
    QElapsedTimer clock;
    clock.start();
    const SendResult r = sendMail(m, s);
    // The server is destroyed right away, which closes the connection it accepted before the
    // checks run.
    silent.reset();
    EXPECT_FALSE(r.sent);
    EXPECT_TRUE(r.userMessage.contains(QStringLiteral("nie odpowiada"))) << r.userMessage.toStdString();
    EXPECT_LT(clock.elapsed(), 15000);
    // Timers kept firing during the wait: the event loop was not blocked.
    EXPECT_GT(ticks, 30);
}

// A server that takes its time over every answer, each within its step's limit, gets its mail: the limits are
// each step's own, never one for the whole conversation or for the greeting and EHLO together.
TEST_F(SmtpClientTest, ASlowServerWithinEachStepsLimitGetsItsMail)
{
    // Every answer is 0.8 s late and each step allows 1.5 s, so every step is in time, yet the
    // whole conversation takes several seconds. A single limit for everything, or one for greeting
    // and EHLO together (1.6 s), would fail.
    brx::mail::testing::SlowSmtpServer slow(QStringLiteral("*=0.8"));
    ASSERT_EQ(slow.startError(), QString());
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = slow.port();
    s.tls = InstallSettings::SmtpTlsMode::Off;
    s.limits = everyStepWithin(1500);
    const SendResult r = sendMail(shortMail(), s);
    EXPECT_TRUE(r.sent) << r.userMessage.toStdString() << " / " << r.detail.toStdString();
    EXPECT_EQ(slow.received(), 1);
}

// A step past its limit ends the send at once, and the message names the step. A server whose earlier answer
// is quoted is never said not to answer: the quote is its last answer, before the step that took too long.
TEST_F(SmtpClientTest, AStepPastItsLimitIsNamedWithTheLastAnswerBeforeIt)
{
    const struct
    {
        const char *lateStep;
        const char *reason;
        const char *lastAnswer; // empty: none quoted
        int received;
    } cases[] = {
        {"greeting", "nie odpowiada: przyjął połączenie, ale nie przysłał powitania w ciągu 1 s.", "", 0},
        {"EHLO", "nie przysłał w ciągu 1 s odpowiedzi na polecenie EHLO.", "220 wolny.example.pl ESMTP", 0},
        {"MAIL", "nie przysłał w ciągu 1 s odpowiedzi na polecenie MAIL FROM.",
         "250-wolny.example.pl 250 8BITMIME", 0},
        {"RCPT", "nie przysłał w ciągu 1 s odpowiedzi na polecenie RCPT TO.", "250 OK", 0},
        {"DATA", "nie przysłał w ciągu 1 s odpowiedzi na polecenie DATA.", "250 OK", 0},
        {"end", "nie potwierdził w ciągu 1 s przyjęcia wysłanej treści wiadomości (odpowiedź na koniec danych).",
         "354 End data with <CR><LF>.<CR><LF>", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lateStep);
        // Every answer is 0.1 s late and the named step 6 s late, far past its 1 s limit; the send
        // must give up within 5 s.
        brx::mail::testing::SlowSmtpServer slow(QStringLiteral("*=0.1,%1=6").arg(QLatin1String(c.lateStep)));
        ASSERT_EQ(slow.startError(), QString());
        SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = slow.port();
        s.tls = InstallSettings::SmtpTlsMode::Off;
        s.limits = everyStepWithin(1000);
        QElapsedTimer clock;
        clock.start();
        const SendResult r = sendMail(shortMail(), s);
        EXPECT_LT(clock.elapsed(), 5000) << "not given up when the step's limit passed";
        EXPECT_FALSE(r.sent);
        // The whole message is compared: the server and the late step, then the last answer
        // received before it, when there was one.
        QString expected = QStringLiteral("Mail nie został wysłany.\nSerwer poczty 127.0.0.1:%1 ").arg(slow.port())
            + QString::fromUtf8(c.reason);
        // Only the greeting case quotes no answer and says the server does not answer; every other
        // case quotes a reply and must not say that.
        if (*c.lastAnswer)
            expected += QStringLiteral("\nOstatnia odpowiedź serwera: ") + QString::fromUtf8(c.lastAnswer);
        EXPECT_EQ(r.userMessage, expected);
        if (*c.lastAnswer) {
            EXPECT_FALSE(r.userMessage.contains(QStringLiteral("nie odpowiada")));
        }
        // Only a late reply to the end of data leaves the server with a stored message, because
        // the whole text had already arrived.
        EXPECT_EQ(slow.received(), c.received);
        EXPECT_TRUE(readLog(m_program).contains(QString::fromUtf8(c.reason))) << readLog(m_program).toStdString();
    }
}

// The mail is accepted before QUIT: a server slow to say goodbye holds the send no longer than QUIT's limit,
// and the mail counts as sent.
TEST_F(SmtpClientTest, ASlowGoodbyeAfterAnAcceptedMailIsNoFailure)
{
    brx::mail::testing::SlowSmtpServer slow(QStringLiteral("*=0.1,QUIT=30"));
    ASSERT_EQ(slow.startError(), QString());
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = slow.port();
    s.tls = InstallSettings::SmtpTlsMode::Off;
    s.limits = everyStepWithin(20000);
    // QUIT comes 30 s late but may take only 1 s. The mail was accepted before QUIT, so the send
    // ends within 6 s and still counts as sent.
    s.limits.quitMs = 1000;
    QElapsedTimer clock;
    clock.start();
    const SendResult r = sendMail(shortMail(), s);
    EXPECT_TRUE(r.sent) << r.userMessage.toStdString() << " / " << r.detail.toStdString();
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(slow.received(), 1);
}

// A server that cannot be reached at all (its connections never complete) is told within the connect limit,
// not after the greeting's five minutes.
TEST_F(SmtpClientTest, AnUnreachableServerIsToldWithinTheConnectLimit)
{
    // The server's connection queue is full, so each connection attempt is dropped rather than
    // refused, and only the connect limit can end the wait.
    brx::mail::testing::UnreachableLoopbackServer unreachable;
    ASSERT_NE(unreachable.port(), 0);
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = unreachable.port();
    // Only connectMs is set and the other limits stay at their defaults, so a client waiting for
    // the greeting instead would take minutes.
    s.limits.connectMs = 1500;
    QElapsedTimer clock;
    clock.start();
    const SendResult r = sendMail(shortMail(), s);
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(r.userMessage,
              QStringLiteral("Mail nie został wysłany.\nNie można połączyć się z serwerem poczty 127.0.0.1:%1: połączenie "
                             "nie powstało w ciągu 1500 ms (serwer nieosiągalny lub nie przyjmuje połączeń).")
                  .arg(unreachable.port()));
    // At least 1400 ms shows that the 1500 ms connect limit was really waited out, with 100 ms of
    // leeway for timer precision; under 6000 ms shows that the wait ended there.
    EXPECT_GE(elapsed, 1400);
    EXPECT_LT(elapsed, 6000);
}

TEST(SmtpSettingsTest, ComeFromTheInstallationSettings)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("ReportsBRX.ini"));
    // The host is written with blanks around it, which the reading code must trim.
    ASSERT_TRUE(brx::InstallSettings::write(ini, {{QStringLiteral("SmtpHost"), QStringLiteral(" poczta.example.pl ")},
                                                  {QStringLiteral("SmtpPort"), QStringLiteral("587")},
                                                  {QStringLiteral("SmtpTls"), QStringLiteral("required")},
                                                  {QStringLiteral("SmtpUser"), QStringLiteral("u")},
                                                  {QStringLiteral("SmtpPassword"), QStringLiteral("p")}}));
    const SmtpSettings s = SmtpSettings::fromInstallation(brx::InstallSettings(ini));
    EXPECT_EQ(s.host, QStringLiteral("poczta.example.pl"));
    EXPECT_EQ(s.port, 587);
    EXPECT_EQ(s.tls, brx::InstallSettings::SmtpTlsMode::Required);
    EXPECT_EQ(s.user, QStringLiteral("u"));
    EXPECT_EQ(s.password, QStringLiteral("p"));
    // The program waits as RFC 5321 (4.5.3.2) asks of a client, and 30 s for a server to be reached at all.
    EXPECT_EQ(s.limits.connectMs, 30 * 1000);
    EXPECT_EQ(s.limits.greetingMs, 5 * 60 * 1000);
    EXPECT_EQ(s.limits.commandMs, 5 * 60 * 1000);
    EXPECT_EQ(s.limits.dataMs, 2 * 60 * 1000);
    EXPECT_EQ(s.limits.textMs, 3 * 60 * 1000);
    EXPECT_EQ(s.limits.dataEndMs, 10 * 60 * 1000);
    // Reading a missing ini file gives the defaults: port 25, Try mode and no login.
    const SmtpSettings defaults = SmtpSettings::fromInstallation(brx::InstallSettings(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_EQ(defaults.port, 25);
    EXPECT_EQ(defaults.tls, brx::InstallSettings::SmtpTlsMode::Try);
    EXPECT_TRUE(defaults.user.isEmpty());
}

} // namespace
