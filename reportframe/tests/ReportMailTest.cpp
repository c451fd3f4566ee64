/*
 * Checks SendReportMail against a local SMTP sink. The fixture writes install settings that point
 * the mailer at the sink's port and name a sender and a fallback recipient. It also writes a fake
 * PDF attachment. Status lines are collected through the context callback. ScriptedDialogs stands
 * in for message boxes, so a failure case can demand the exact message shown. The checks cover
 * what the sink received, the status lines, the result and the time spent waiting after a send.
 */
#include "reportframe/ReportMail.h"

#include "core/InstallSettings.h"
#include "mail/tests/SmtpSink.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

using brx::mail::testing::SmtpSink;
using brx::testing::ScriptedDialogs;

namespace {

class ReportMailTest : public ::testing::Test
{
protected:
    // Settings need the sink's port, so the sink must have started before writeSettings runs.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_EQ(sink.startError(), QString());
        writeSettings(QStringLiteral("brxraporty@dealer.example.pl"));
        attachment = program.filePath(QStringLiteral("tmp/PL04_StanMag_20261214_070000.pdf"));
        QFile f(attachment);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes are kept in pdf so the received attachment can be compared byte for byte.
        f.write(pdf);
    }

    // Rewrites the whole settings file; the failure cases call it again with their own sender,
    // including an empty one.
    void writeSettings(const QString &sender)
    {
        ASSERT_TRUE(brx::InstallSettings::write(program.filePath(brx::InstallSettings::fileName()),
                                                {{QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1")},
                                                 {QStringLiteral("SmtpPort"), QString::number(sink.port())},
                                                 {QStringLiteral("ReportMailSender"), sender},
                                                 {QStringLiteral("ReportMailFallbackRecipient"),
                                                  QStringLiteral("raporty@importer.example.pl")}}));
    }

    // waitAfterSendMs sets how long the mailer pauses after a send, and every status line is
    // appended to statusLines.
    brx::ReportMailContext context(int waitMs)
    {
        brx::ReportMailContext c;
        c.setStatusLine = [this](const QString &text) { statusLines << text; };
        c.waitAfterSendMs = waitMs;
        return c;
    }

    // The sink returns each mail parsed into JSON, with the headers as an object.
    static QString subjectOf(const SmtpSink::Received &mail)
    {
        return mail.parsed.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Subject")).toString();
    }

    brx::testing::TempProgramFolder program;
    SmtpSink sink;
    QByteArray pdf = QByteArray("%PDF-1.4\n") + QByteArray(5000, '\x7f');
    QString attachment;
    QStringList statusLines;
};

TEST_F(ReportMailTest, SendsTheFileWithAPlainSubjectAndWaitsAfterwards)
{
    const QStringList body{QStringLiteral("Dzień dobry,<br>"), QStringLiteral("W załączeniu stan magazynu.<br>")};
    QElapsedTimer clock;
    clock.start();
    ScriptedDialogs dialogs;
    // The recipients are split on ';' and the copy address is added after them. Polish letters in
    // the subject arrive as plain ASCII, so "Łódź" becomes "Lodz".
    const brx::MailResult r = brx::SendReportMail(
        QStringLiteral("jan@importer.example.pl;ewa@importer.example.pl"), QStringLiteral("szef@dealer.example.pl"),
        attachment, QStringLiteral("Stan magazynu na dzien: 2026-12-14 Oddział Łódź-Śródmieście ŻÓŁĆ"), body,
        context(3000));
    ASSERT_TRUE(r.sent()) << r.userMessage.toStdString();
    // A successful send returns no sooner than the wait requested in the context.
    EXPECT_GE(clock.elapsed(), 3000);

    EXPECT_EQ(statusLines, (QStringList{QStringLiteral("Wysyłanie maila jan@importer.example.pl;ewa@importer.example.pl"),
                                        QStringLiteral("Mail(e) wysłany(e)")}));
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().mailFrom, QStringLiteral("brxraporty@dealer.example.pl"));
    EXPECT_EQ(received.first().rcptTo, (QStringList{QStringLiteral("jan@importer.example.pl"), QStringLiteral("ewa@importer.example.pl"),
                                                    QStringLiteral("szef@dealer.example.pl")}));
    EXPECT_EQ(subjectOf(received.first()), QStringLiteral("Stan magazynu na dzien: 2026-12-14 Oddzial Lodz-Srodmiescie ZOLC"));
    const QJsonArray parts = received.first().parsed.value(QStringLiteral("parts")).toArray();
    ASSERT_EQ(parts.size(), 2);
    // The first part is the body, base64-encoded, with the lines joined by CRLF.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(parts.at(0).toObject().value(QStringLiteral("data")).toString().toLatin1())),
              body.join(QStringLiteral("\r\n")));
    EXPECT_EQ(parts.at(1).toObject().value(QStringLiteral("filename")).toString(),
              QStringLiteral("PL04_StanMag_20261214_070000.pdf"));
    EXPECT_TRUE(QByteArray::fromBase64(parts.at(1).toObject().value(QStringLiteral("data")).toString().toLatin1()) == pdf);
}

TEST_F(ReportMailTest, BlankRecipientGoesToTheFallbackOnlyWithoutTheCopy)
{
    ScriptedDialogs dialogs;
    // A recipient of only spaces counts as blank, so the mail goes only to the fallback from the
    // settings and the copy address is dropped.
    const brx::MailResult r = brx::SendReportMail(QStringLiteral("  "), QStringLiteral("szef@dealer.example.pl"), attachment,
                                                  QStringLiteral("Raport"), {QStringLiteral("x<br>")}, context(0));
    ASSERT_TRUE(r.sent()) << r.userMessage.toStdString();
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().rcptTo, QStringList{QStringLiteral("raporty@importer.example.pl")});
    // Without the copy there is no Cc header at all.
    EXPECT_FALSE(received.first().parsed.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Cc")));
    EXPECT_EQ(statusLines.first(), QStringLiteral("Wysyłanie maila raporty@importer.example.pl"));
}

TEST_F(ReportMailTest, MailThatWasNotSentIsNeverReportedAsSent)
{
    // Each case breaks one thing: the sink refuses the address with a 550 reply, the attachment
    // file does not exist, or the settings have no sender.
    const struct
    {
        const char *name;
        QString recipient;
        QString attachment;
        QString sender;
        const char *reason;
    } cases[] = {
        {"refused recipient", QStringLiteral("odrzucony@importer.example.pl"), attachment,
         QStringLiteral("brxraporty@dealer.example.pl"), "550"},
        {"missing attachment", QStringLiteral("jan@importer.example.pl"), program.filePath(QStringLiteral("tmp/brak.pdf")),
         QStringLiteral("brxraporty@dealer.example.pl"), "Brak pliku załącznika"},
        {"no sender in the settings", QStringLiteral("jan@importer.example.pl"), attachment, QString(),
         "Brak adresu nadawcy raportów (ReportMailSender)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.sender);
        statusLines.clear();
        ScriptedDialogs dialogs;
        // The dialog must show a message containing the same reason that the result carries.
        dialogs.expectMessage(QString::fromUtf8(c.reason));
        QElapsedTimer clock;
        clock.start();
        const brx::MailResult r = brx::SendReportMail(c.recipient, QString(), c.attachment, QStringLiteral("Raport"),
                                                      {QStringLiteral("x<br>")}, context(3000));
        EXPECT_FALSE(r.sent());
        EXPECT_TRUE(r.userMessage.contains(QString::fromUtf8(c.reason))) << r.userMessage.toStdString();
        EXPECT_FALSE(statusLines.contains(QStringLiteral("Mail(e) wysłany(e)")));
        EXPECT_EQ(statusLines.last(), QStringLiteral("Nie wysłano maila do ") + c.recipient);
        // A failed send skips the post-send wait, so it finishes well under the 3000 ms requested.
        EXPECT_LT(clock.elapsed(), 3000);
    }
    // None of the three cases let a message reach the sink.
    EXPECT_TRUE(sink.received().isEmpty());
}

} // namespace
