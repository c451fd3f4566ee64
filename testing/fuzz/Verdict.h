#pragma once

// What became of one input, and how a refusal is judged: it must name the file, in Polish.

#include <QByteArray>
#include <QString>

namespace brx::fuzz {

enum class Outcome {
    Refused,        // refused with a message naming the file
    Read,           // read, and what was made of it accepted again
    UnnamedRefusal, // refused with a message that does not name the file, or not in Polish
    NotReadAgain,   // read, but the output (a saved workbook, a layout written back) is refused or differs
    AcceptedBad,    // read although it holds what Excel or a page cannot take (or an output that does)
    Crash,          // the process died (a signal, an exception, an exit of its own)
    Hang,           // the process did not end within its time
    SanitizerReport,
};

// "refused", "read", "unnamed refusal", ...
QString outcomeName(Outcome outcome);
// Refused and Read pass; everything else is a failure of the run.
inline bool isFailure(Outcome outcome)
{
    return outcome != Outcome::Refused && outcome != Outcome::Read;
}

struct Verdict
{
    Outcome outcome = Outcome::Crash;
    QString message;

    QByteArray encode() const;
    static Verdict decode(const QByteArray &bytes);
};

// A refusal with `message` of the file at `path`: Refused when the message names the file (its name without
// the folder is enough) and says it in Polish, UnnamedRefusal with the reason otherwise.
Verdict judgeRefusal(const QString &message, const QString &path);

// Whether a message is (partly) in English: the words of the XML parsers' own errors ("Error parsing element
// attribute", "Premature end of document"). `path` is left out of the look.
bool looksEnglish(const QString &message, const QString &path = QString());

} // namespace brx::fuzz
