/*
 * Checks the helpers that turn a Message into mail text: splitting and vetting address lists,
 * encoding header text as UTF-8 base64 encoded words, writing the Date header and building whole
 * messages with buildMessage. Three local helpers read the output without relying on the code
 * under test. decodeWords and encodedWords undo the encoded words with a regular expression.
 * parsedHeaders pipes a complete message through Python's mail parser via smtp_sink.summary, so
 * the result is checked by a second, independent reader. Only parsedHeaders needs BRX_SOURCE_DIR
 * and a system Python.
 */
#include "mail/MailMessage.h"
#include "mail/tests/Loopback.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace brx::mail;

namespace {

// Decodes "=?UTF-8?B?...?=" words as a mail reader does; our folds ("CR LF blank") sit only between words.
QString decodeWords(const QByteArray &header)
{
    // Only UTF-8 words in B (base64) form are recognised; a Q-encoded word or one in another
    // charset stays as literal text, so the later comparison fails instead of decoding it.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QString text = QString::fromLatin1(header);
    // Folds are removed before matching, so the decoded texts of two folded words join with
    // nothing between them. This only rebuilds the original text because the encoder never folds
    // inside a word.
    text.remove(QLatin1String("\r\n "));
    QString out;
    qsizetype pos = 0;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between two matches, and before the first, is copied unchanged.
        out += text.mid(pos, m.capturedStart() - pos);
        // Each word is decoded on its own. A character split across two words would therefore not
        // come back whole, and the comparison with the original text would fail.
        out += QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1()));
        pos = m.capturedEnd();
    }
    // What follows the last word is appended; when nothing matched, this is the whole header.
    return out + text.mid(pos);
}

// The headers of a whole message as Python's own mail parser reads them (policy "default", as mail/tests/
// smtp_sink.py reads what the test server receives).
QJsonObject parsedHeaders(const QByteArray &message)
{
    QProcess python;
    const QString folder = qEnvironmentVariable("BRX_SOURCE_DIR") + QStringLiteral("/mail/tests");
    // argv[1] is the mail/tests folder, put first on sys.path so smtp_sink can be imported. The
    // message arrives on stdin and the summary goes to stdout as JSON, with non-ASCII letters left
    // as UTF-8.
    python.start(brx::mail::testing::systemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, json; sys.path.insert(0, sys.argv[1]); import smtp_sink; "
                                 "print(json.dumps(smtp_sink.summary(sys.stdin.buffer.read()), ensure_ascii=False))"),
                  folder});
    python.write(message);
    // Closing stdin lets the script's read() end; without it Python would wait for input until the
    // 20 s limit.
    python.closeWriteChannel();
    // A timeout, a failing script or an import error all give an empty object, which the caller's
    // ASSERT_FALSE(parsed.isEmpty()) reports.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The encoded words of a header, each as the text it decodes to by itself.
QStringList encodedWords(const QByteArray &header)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QStringList words;
    auto it = word.globalMatch(QString::fromLatin1(header));
    while (it.hasNext()) {
        const QByteArray bytes = QByteArray::fromBase64(it.next().captured(1).toLatin1());
        // Example: a two-byte Polish letter cut after its first byte decodes to a replacement
        // character, whose UTF-8 form differs from that one byte, so the word is reported as the
        // marker.
        const QString text = QString::fromUtf8(bytes);
        // A word that ends inside a character does not come back to the same bytes.
        words << (text.toUtf8() == bytes ? text : QStringLiteral("<cut character>"));
    }
    return words;
}

// The date of a message whose date header the case does not read.
QDateTime anyDate()
{
    // No zone is given, so this is local time; tests that use it never compare the Date header.
    return QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9));
}

} // namespace

TEST(MailAddressList, SplitsAtSemicolonsAndKeepsAddressesAfterEmptyEntries)
{
    const struct
    {
        const char *name;
        const char *list;
        QStringList expected;
    } cases[] = {
        {"three addresses", "a@x.pl;b@x.pl;c@x.pl", {QStringLiteral("a@x.pl"), QStringLiteral("b@x.pl"), QStringLiteral("c@x.pl")}},
        {"blanks around separators", " a@x.pl ; b@x.pl ;c@x.pl ", {QStringLiteral("a@x.pl"), QStringLiteral("b@x.pl"), QStringLiteral("c@x.pl")}},
        {"two separators in a row do not stop the list", "a@x.pl;;b@x.pl", {QStringLiteral("a@x.pl"), QStringLiteral("b@x.pl")}},
        {"blank entry in the middle", "a@x.pl; ;b@x.pl", {QStringLiteral("a@x.pl"), QStringLiteral("b@x.pl")}},
        {"leading and trailing separators", ";a@x.pl;", {QStringLiteral("a@x.pl")}},
        {"empty list", "", QStringList()},
        {"only separators", " ; ;", QStringList()},
    };
    for (const auto &c : cases) {
        // The expected lists show that blanks around entries are trimmed, and that empty entries
        // are dropped without ending the list.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitAddressList(QString::fromUtf8(c.list)), c.expected);
    }
}

// Accepted forms are a bare address, or a display name, quoted or not, followed by one address in
// angle brackets. The rejected cases cover a missing or doubled at sign, a CR LF that would add a
// Bcc header, a blank inside the address, a bracket pair that would slip in a second address, and
// an empty local part.
TEST(MailAddressList, AcceptsOnlyAddressesThatCannotAlterTheEnvelopeOrHeaders)
{
    const struct
    {
        const char *address;
        bool usable;
    } cases[] = {
        {"a@x.pl", true},
        {"Jan Kowalski <jan@x.pl>", true},
        {"\"Kowalski, Jan\" <jan@x.pl>", true},
        {"no-at-sign", false},
        {"a@b@c", false},
        {"a@x.pl\r\nBcc: evil@y.pl", false},
        {"a b@x.pl", false},
        {"a@x.pl>, <evil@y.pl", false},
        {"@x.pl", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(isUsableAddress(QString::fromUtf8(c.address)), c.usable);
    }
    // The outer blanks go and only the address inside the angle brackets is kept, which is the
    // form the SMTP envelope needs.
    EXPECT_EQ(envelopeAddress(QStringLiteral(" Jan <jan@x.pl> ")), QStringLiteral("jan@x.pl"));
}

TEST(MailHeaderEncoding, PolishAndLongTextsComeBackWholeAndLinesStayShort)
{
    // The cases are plain ASCII, Polish letters, a long text repeated four times, a long run of
    // one two-byte letter that must be split on whole characters, and a text that already looks
    // like an encoded word.
    const QString cases[] = {
        QStringLiteral("Stan magazynu na dzien: 2026-12-14"),
        QStringLiteral("Zażółć gęślą jaźń – ŻÓŁW"),
        QString(QStringLiteral("Raport sprzedaży części za okres od: 2026-11-01 do: 2026-11-30 ")).repeated(4),
        QStringLiteral("ąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąąą"),
        QStringLiteral("=?UTF-8?B?dGVzdA==?= looks encoded"),
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray encoded = encodeHeaderText(text, 7);
        // Lines are measured with "Subject: " in front, because the first line of a real header
        // carries that name; the later lines start after a CR LF fold.
        const QStringList lines = QString::fromLatin1("Subject: " + encoded).split(QStringLiteral("\r\n"));
        for (const QString &line : lines)
            EXPECT_LE(line.size(), 78) << line.toStdString();
        for (const char ch : encoded)
            EXPECT_TRUE(uchar(ch) < 0x80) << "raw non-ASCII byte in a header";
        // For the text that already looks like an encoded word, output left plain would contain
        // the marker and decode to something else. Only an encoding of it passes.
        if (encoded.contains("=?UTF-8?B?"))
            EXPECT_EQ(decodeWords(encoded), text);
        else
            EXPECT_EQ(QString::fromLatin1(encoded).replace(QLatin1String("\r\n"), QString()), text);
    }
    // A line break in a subject cannot start a new header.
    EXPECT_FALSE(encodeHeaderText(QStringLiteral("a\r\nBcc: x@y.pl")).contains("\nBcc"));
}

// A display name with Polish letters that fits its line is one encoded word, which mail readers (here Python's
// parser) give back as it was; a name too long for one line is split between words on whole characters,
// and the address follows on the line that has room for it.
TEST(MailMessageBuild, DisplayNamesWithPolishLettersReadBackAsTheyWere)
{
    const QString shortName = QStringLiteral("Łukasz Żółć");
    const QString fullLine = QStringLiteral("Księgowość Oddziału Wrocław – Żółć"); // 45 bytes: still one word
    const QString longName = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żółć” Spółka z o.o. – Dział Części");
    Message m;
    m.sender = QStringLiteral("Raporty Świętochłowice <brx@x.pl>");
    m.to = {shortName + QStringLiteral(" <lukasz@x.pl>"), fullLine + QStringLiteral(" <ksiegowosc.wroclaw@dealer.example.pl>"),
            longName + QStringLiteral(" <czesci@x.pl>")};
    m.cc = {QStringLiteral("\"Zażółć\" <zolc@x.pl>")};
    m.subject = QStringLiteral("Test");
    QByteArray out;
    QString error;
    ASSERT_TRUE(buildMessage(m, anyDate(), &out, &error)) << error.toStdString();
    // Headers end at the first empty line; the +2 keeps the last header's CR LF, so every line of
    // the slice ends the same way.
    const QByteArray headers = out.left(out.indexOf("\r\n\r\n") + 2);
    for (const QByteArray &line : headers.split('\n'))
        EXPECT_LE(line.size(), 79) << line.toStdString(); // 78 and the CR
    // A header is found by its "\r\nName: " prefix and extended over each following line that
    // starts with a blank, which marks a fold. The slice begins at the header's name, which the
    // startsWith check below relies on.
    auto header = [&headers](const char *name) {
        const qsizetype start = headers.indexOf(QByteArray("\r\n" + QByteArray(name) + ": ")) + 2;
        qsizetype end = headers.indexOf("\r\n", start);
        while (end >= 0 && headers.mid(end + 2, 1) == " ")
            end = headers.indexOf("\r\n", end + 2);
        return headers.mid(start, end - start);
    };

    // From and Cc each give exactly one encoded word holding the display name; the quotes around
    // the Cc name are not part of the encoded text.
    EXPECT_EQ(encodedWords(header("From")), QStringList{QStringLiteral("Raporty Świętochłowice")});
    EXPECT_EQ(encodedWords(header("Cc")), QStringList{QStringLiteral("Zażółć")});
    // The first two names fit a line, so each must be a single word. The long name must be split
    // into at least two words that join back to it, and no word may end inside a character.
    const QStringList to = encodedWords(header("To"));
    ASSERT_GE(to.size(), 4);
    EXPECT_EQ(to.at(0), shortName);
    EXPECT_EQ(to.at(1), fullLine);
    EXPECT_EQ(to.mid(2).join(QString()), longName);
    EXPECT_FALSE(to.contains(QStringLiteral("<cut character>")));
    // The short name is the base64 of its UTF-8 bytes in one word, followed on the same line by
    // its address and a comma before the fold.
    EXPECT_TRUE(header("To").startsWith(QByteArray("To: =?UTF-8?B?" + shortName.toUtf8().toBase64() + "?= <lukasz@x.pl>,\r\n")));

    // Python's parser must find no defects and must give each name back decoded, with the quotes
    // gone.
    const QJsonObject parsed = parsedHeaders(out);
    ASSERT_FALSE(parsed.isEmpty());
    EXPECT_EQ(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    const QJsonObject fields = parsed.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(fields.value(QStringLiteral("From")).toString(), QStringLiteral("Raporty Świętochłowice <brx@x.pl>"));
    EXPECT_EQ(fields.value(QStringLiteral("Cc")).toString(), QStringLiteral("Zażółć <zolc@x.pl>"));
    // Only the first two entries of To are compared exactly; the long name's entry is covered by
    // the word checks above.
    EXPECT_TRUE(fields.value(QStringLiteral("To")).toString().startsWith(
        shortName + QStringLiteral(" <lukasz@x.pl>, ") + fullLine + QStringLiteral(" <ksiegowosc.wroclaw@dealer.example.pl>, ")))
        << fields.value(QStringLiteral("To")).toString().toStdString();
}

TEST(MailMessageBuild, DateHeaderUsesEnglishNamesAndTheZoneOffset)
{
    // QTimeZone(3600) is a fixed offset given in seconds. The second case uses -4 * 3600 - 1800 =
    // -16200 s, which the header must write as -0430, and its day and month names are English.
    const QDateTime date(QDate(2026, 12, 14), QTime(8, 5, 9), QTimeZone(3600));
    EXPECT_EQ(rfc5322Date(date), QByteArray("Mon, 14 Dec 2026 08:05:09 +0100"));
    const QDateTime west(QDate(2026, 7, 1), QTime(23, 0, 0), QTimeZone(-4 * 3600 - 1800));
    EXPECT_EQ(rfc5322Date(west), QByteArray("Wed, 01 Jul 2026 23:00:00 -0430"));
}

TEST(MailMessageBuild, MissingAttachmentIsAnErrorNotASilentOmission)
{
    QTemporaryDir dir;
    Message m;
    m.sender = QStringLiteral("brx@x.pl");
    m.to = {QStringLiteral("a@x.pl")};
    m.subject = QStringLiteral("Test");
    m.attachments = {dir.filePath(QStringLiteral("brak.pdf"))};
    QByteArray out;
    QString error;
    // buildMessage fails before writing anything, so out stays empty and the error names the
    // missing path.
    EXPECT_FALSE(buildMessage(m, anyDate(), &out, &error));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(error, QStringLiteral("Brak pliku załącznika: ") + dir.filePath(QStringLiteral("brak.pdf")));
}

TEST(MailMessageBuild, CcHeaderOnlyWhenThereIsACopyRecipient)
{
    Message m;
    m.sender = QStringLiteral("brx@x.pl");
    m.to = {QStringLiteral("a@x.pl"), QStringLiteral("b@x.pl")};
    QByteArray out;
    QString error;
    ASSERT_TRUE(buildMessage(m, anyDate(), &out, &error)) << error.toStdString();
    const QByteArray headers = out.left(out.indexOf("\r\n\r\n"));
    EXPECT_FALSE(headers.contains("\r\nCc:"));
    // Without a cc list there is no Cc header at all, and the two To addresses are separated by a
    // comma and a fold, so each starts its own line.
    EXPECT_TRUE(headers.contains("\r\nTo: a@x.pl,\r\n b@x.pl\r\n"));
    EXPECT_TRUE(headers.contains("\r\nMessage-ID: <"));
    // No address in this message has angle brackets, so a line ending in "@x.pl>" can only be the
    // Message-ID, built with the sender's domain.
    EXPECT_TRUE(headers.contains("@x.pl>\r\n"));
}
