/*
 * Tests SendMail against a local SMTP sink. Each fixture writes install settings into a temporary
 * program folder that point the mail server at the sink's port. The tests cover a good send,
 * checked through the sink's parsed message; three ways a mail is refused, each of which shows one
 * error dialog and writes a log line; and a blank sender, which opens the mail form instead of
 * sending. ScriptedDialogs stands in for the message boxes, and readLog reads the program folder's
 * log.
 */
#include "reportframe/fMyMail.h"

#include "core/InstallSettings.h"
#include "mail/tests/SmtpSink.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

using brx::MailResult;
using brx::mail::testing::SmtpSink;
using brx::testing::ScriptedDialogs;

namespace {

// A missing log reads as empty text, so a check for a reason then fails as an assertion rather
// than an error.
QString readLog(const brx::testing::TempProgramFolder &folder)
{
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SendMailTest : public ::testing::Test
{
protected:
    // A sink that failed to start stops the test here. SMTP TLS is set to 'try' against the plain
    // local sink.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_EQ(sink.startError(), QString());
        // The installation's mail server is the test's own.
        ASSERT_TRUE(brx::InstallSettings::write(program.filePath(brx::InstallSettings::fileName()),
                                                {{QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1")},
                                                 {QStringLiteral("SmtpPort"), QString::number(sink.port())},
                                                 {QStringLiteral("SmtpTls"), QStringLiteral("try")}}));
    }

    QString attachment(const QString &name, const QByteArray &content)
    {
        // Attachments go under tmp/ of the program folder, and the returned path is what SendMail
        // receives.
        const QString path = program.filePath(QStringLiteral("tmp/") + name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    brx::testing::TempProgramFolder program;
    SmtpSink sink;
};

TEST_F(SendMailTest, SendsToEveryAddressOfTheListsWithTheBodyLinesAsHtml)
{
    // The attachment bytes include a zero byte, so the array is built with an explicit length, the
    // size less the terminator. It is compared whole after base64 decoding.
    static const char raw[] = "%PDF-1.4\n\x00\x01\x02\xff binary";
    const QByteArray pdf(raw, sizeof raw - 1);
    const QStringList body{QStringLiteral("Dzień dobry,<br>"), QStringLiteral("<br>"),
                           QStringLiteral("W załączeniu przesyłam stan magazynu.<br>")};
    ScriptedDialogs dialogs;
    // The To list has an empty entry between two semicolons, which is dropped. Three To addresses
    // and one Cc give four RCPT commands, and the To header rejoins them with commas.
    const MailResult r = brx::SendMail(QStringLiteral("brxraporty@dealer.example.pl"),
                                       QStringLiteral("a@importer.example.pl; b@importer.example.pl;;c@importer.example.pl"),
                                       QStringLiteral("szef@dealer.example.pl"), QStringLiteral("Stan magazynu – Łódź"), body,
                                       {attachment(QStringLiteral("PL04_StanMag.pdf"), pdf)});
    ASSERT_TRUE(r.sent()) << r.userMessage.toStdString();

    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().rcptTo.size(), 4);
    const QJsonObject headers = received.first().parsed.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("To")).toString(),
              QStringLiteral("a@importer.example.pl, b@importer.example.pl, c@importer.example.pl"));
    EXPECT_EQ(headers.value(QStringLiteral("Cc")).toString(), QStringLiteral("szef@dealer.example.pl"));
    EXPECT_EQ(headers.value(QStringLiteral("Subject")).toString(), QStringLiteral("Stan magazynu – Łódź"));
    const QJsonArray parts = received.first().parsed.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 2);
    // The HTML part is the body lines joined with CRLF, with their <br> tags kept as written.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(parts.at(0).toObject().value(QStringLiteral("data")).toString().toLatin1())),
              body.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(QByteArray::fromBase64(parts.at(1).toObject().value(QStringLiteral("data")).toString().toLatin1()) == pdf);
}

TEST_F(SendMailTest, MailThatWasNotSentIsReportedShownAndLogged)
{
    const struct
    {
        const char *name;
        QString recipients;
        QStringList attachments;
        const char *reason;
    } cases[] = {
        {"refused recipient", QStringLiteral("a@importer.example.pl;odrzucony@importer.example.pl"), {},
         "Odpowiedź serwera: 550"},
        {"missing attachment", QStringLiteral("a@importer.example.pl"), {QStringLiteral("/brak/StanMag.pdf")},
         "Brak pliku załącznika: /brak/StanMag.pdf"},
        {"no recipient at all", QStringLiteral(" ; "), {}, "Nie podano adresata."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog script for each case, so every case must show exactly one message of its
        // own.
        ScriptedDialogs dialogs;
        dialogs.expectMessage(QString::fromUtf8(c.reason));
        // No Cc and a one-line body. Only the recipients and attachments vary.
        const MailResult r = brx::SendMail(QStringLiteral("brx@dealer.example.pl"), c.recipients, QString(),
                                           QStringLiteral("Temat"), {QStringLiteral("x")}, c.attachments);
        EXPECT_FALSE(r.sent());
        EXPECT_EQ(r.status, MailResult::Status::NotSent);
        EXPECT_TRUE(r.userMessage.startsWith(QStringLiteral("Mail nie został wysłany.")));
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().message.title, QStringLiteral("BŁĄD !"));
        EXPECT_TRUE(readLog(program).contains(QString::fromUtf8(c.reason))) << readLog(program).toStdString();
    }
    // No case reaches the sink. The refused recipient stops the whole message even though another
    // address was given.
    EXPECT_TRUE(sink.received().isEmpty());
}

TEST_F(SendMailTest, BlankSenderShowsTheFormAndSendsNothing)
{
    QString dns;
    // The timer fires once the form's modal loop runs. It reads the server edit, which shows the
    // host from the install settings, then rejects the form. An ASSERT inside the lambda only
    // leaves the lambda.
    QTimer::singleShot(0, [&dns] {
        auto *form = qobject_cast<brx::TfrmMyMail *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        dns = form->edtDNS()->text();
        form->reject();
    });
    // A sender of blanks counts as none, so SendMail shows the form and returns its modal result
    // instead of sending.
    const MailResult r = brx::SendMail(QStringLiteral("  "), QStringLiteral("a@x.pl"), QString(), QStringLiteral("t"),
                                       {}, {});
    EXPECT_EQ(r.status, MailResult::Status::FormShown);
    EXPECT_EQ(r.modalResult, int(QDialog::Rejected));
    EXPECT_EQ(dns, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(sink.received().isEmpty());
}

} // namespace
