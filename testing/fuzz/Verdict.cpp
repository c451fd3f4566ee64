/*
 * Names outcomes, turns a verdict into bytes and back, and judges refusal messages. A verdict is
 * encoded as its outcome's number, a newline and the message, and decode treats anything it cannot
 * parse as a crash. judgeRefusal checks that the message exists and names the file before asking
 * looksEnglish.
 */
#include "testing/fuzz/Verdict.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace brx::fuzz {

QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Refused: return QStringLiteral("refused");
    case Outcome::Read: return QStringLiteral("read");
    case Outcome::UnnamedRefusal: return QStringLiteral("unnamed refusal");
    case Outcome::NotReadAgain: return QStringLiteral("output not accepted again");
    case Outcome::AcceptedBad: return QStringLiteral("bad file accepted");
    case Outcome::Crash: return QStringLiteral("crash");
    case Outcome::Hang: return QStringLiteral("hang");
    case Outcome::SanitizerReport: return QStringLiteral("sanitizer report");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

QByteArray Verdict::encode() const
{
    // For example, Read with "3 pages" encodes as 1, a newline, then 3 pages.
    return QByteArray::number(int(outcome)) + '\n' + message.toUtf8();
}

Verdict Verdict::decode(const QByteArray &bytes)
{
    // Only the first newline splits, so the message may span several lines. A missing newline, a
    // non-number, or a number outside Refused..SanitizerReport decodes as Crash, with the first
    // 200 bytes of the answer.
    const qsizetype eol = bytes.indexOf('\n');
    bool ok = false;
    const int outcome = bytes.left(eol).toInt(&ok);
    if (eol < 0 || !ok || outcome < int(Outcome::Refused) || outcome > int(Outcome::SanitizerReport))
        return {Outcome::Crash, QStringLiteral("unreadable answer: ") + QString::fromUtf8(bytes.left(200))};
    return {Outcome(outcome), QString::fromUtf8(bytes.mid(eol + 1))};
}

bool looksEnglish(const QString &message, const QString &path)
{
    static const QRegularExpression words(QStringLiteral(
        "\\b(Error|error|Unexpected|unexpected|Expected|expected|Invalid|invalid|Premature|mismatch|well-formed|"
        "encoded|Extra content|Could not|Unable|Document|document|declaration|parsing|Opening and ending)\\b"));
    QString text = message;
    // The path is removed first so that English words in folder names are not counted.
    if (!path.isEmpty())
        text.remove(path);
    return text.contains(words);
}

Verdict judgeRefusal(const QString &message, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (message.trimmed().isEmpty())
        return {Outcome::UnnamedRefusal, QStringLiteral("refused without a message")};
    if (!message.contains(name))
        return {Outcome::UnnamedRefusal, QStringLiteral("message does not name %1: %2").arg(name, message)};
    QString withoutNames = message;
    // The full path is removed here, then looksEnglish drops the bare file name too. For example,
    // "Nie można odczytać raport.brxr: Premature end of document" names the file but is judged not
    // in Polish.
    withoutNames.remove(path);
    if (looksEnglish(withoutNames, name))
        return {Outcome::UnnamedRefusal, QStringLiteral("message not in Polish: ") + message};
    return {Outcome::Refused, message};
}

} // namespace brx::fuzz
