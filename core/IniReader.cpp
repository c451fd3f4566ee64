/*
 * Parses INI text into ordered entries and numbered problems. readIni() splits the text on any
 * line ending, skips blank and comment lines, tracks the current section and hands the part after
 * "=" to readValue(), which applies quoting, escape and list rules, with escaped() decoding each
 * backslash sequence. No line stops the reading: a bad line adds a Problem and the next line is
 * read.
 */
#include "core/IniReader.h"

#include <QRegularExpression>
#include <QStringList>

namespace brx {

namespace {

// quoteOpen lets readIni report the unclosed quote while still keeping the text read up to the
// line's end.
struct Value
{
    QString text;
    bool quoteOpen = false; // a quote was opened and never closed
};

// The character of the escape at `raw[i]` (after the backslash); `i` is left on its last character.
QChar escaped(QStringView raw, qsizetype &i)
{
    const QChar e = raw.at(i);
    switch (e.unicode()) {
    case 'n': return QLatin1Char('\n');
    case 'r': return QLatin1Char('\r');
    case 't': return QLatin1Char('\t');
    case 'a': return QLatin1Char('\a');
    case 'b': return QLatin1Char('\b');
    case 'f': return QLatin1Char('\f');
    case 'v': return QLatin1Char('\v');
    // Takes up to four hex digits, so "\x41z" gives 'A' with i left on the '1'; "\x" with no digit
    // gives 'x' itself.
    case 'x': {
        char16_t code = 0;
        int digits = 0;
        while (digits < 4 && i + 1 < raw.size() && QStringLiteral("0123456789abcdefABCDEF").contains(raw.at(i + 1))) {
            code = char16_t(code * 16 + QString(raw.at(++i)).toUInt(nullptr, 16));
            ++digits;
        }
        return digits ? QChar(code) : e;
    }
    default:
        // The first octal digit is e and at most two more follow, so "\101" is 1*64+0*8+1 = 65,
        // 'A'.
        if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
            char16_t code = char16_t(e.unicode() - '0');
            for (int digits = 1; digits < 3 && i + 1 < raw.size() && raw.at(i + 1) >= QLatin1Char('0')
                                 && raw.at(i + 1) <= QLatin1Char('7');
                 ++digits)
                code = char16_t(code * 8 + (raw.at(++i).unicode() - '0'));
            return QChar(code);
        }
        return e; // \\ \" \' \? and any other character stand for themselves
    }
}

// A value after its "=" as QSettings reads it: quotes and escapes, commas outside quotes between the items of
// a list (each item without its blanks outside quotes, `"a" b` is "ab"), ";" outside quotes ending the value.
Value readValue(QStringView raw)
{
    QStringList items;
    QString item;
    // Trailing-blank trimming in endItem stops at kept, so blanks inside quotes or from escapes
    // survive.
    qsizetype kept = 0; // item's characters from quotes or escapes, whose blanks stay
    bool inQuotes = false;
    bool started = false;
    // For `"a " ,` the quoted blank is kept and the item is "a "; for `a  ,` the blanks are
    // dropped and the item is "a".
    const auto endItem = [&] {
        qsizetype end = item.size();
        while (end > kept && item.at(end - 1).isSpace())
            --end;
        items << item.left(end);
        item.clear();
        kept = 0;
        started = false;
    };
    bool afterQuote = false; // blanks right after a closing quote are dropped, as QSettings drops them
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        // Blanks are skipped before an item starts and right after a closing quote, which makes
        // `"a" b` read "ab".
        if (!inQuotes && (!started || afterQuote) && c.isSpace())
            continue;
        started = true;
        afterQuote = false;
        // A backslash that is the value's last character has nothing to escape and is kept as a
        // plain character.
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            ++i;
            item += escaped(raw, i);
            kept = item.size();
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            afterQuote = !inQuotes;
            kept = item.size();
        } else if (!inQuotes && c == QLatin1Char(',')) {
            endItem();
        } else if (!inQuotes && c == QLatin1Char(';')) {
            break;
        } else {
            item += c;
            if (inQuotes)
                kept = item.size();
        }
    }
    endItem();
    // Items are joined with commas, so `a, b` becomes "a,b"; quoteOpen is true when the line ended
    // inside quotes.
    return {items.join(QLatin1Char(',')), inQuotes};
}

} // namespace

IniContent readIni(const QString &text)
{
    IniContent content;
    QString section; // empty: General
    // "\r\n" comes first among the alternatives so that a CRLF ending counts as one line break,
    // not two.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const int number = int(n + 1);
        const QString line = lines.at(n).trimmed();
        // Comment markers count only at the start of the trimmed line; later on a line, ";" is
        // handled by readValue.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Without "]" the rest of the line is the name, so "[Poczta" opens section "Poczta".
            // "General" in any letter case becomes the empty section.
            section = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            if (section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                section.clear();
            if (close < 0)
                content.problems.append(
                    {number, QStringLiteral("nagłówek sekcji nie ma zamykającego nawiasu „]”; program przyjmuje "
                                            "sekcję [%1] i czyta dalsze wiersze.")
                                 .arg(section.isEmpty() ? QStringLiteral("General") : section)});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            content.problems.append({number, QStringLiteral("wiersz nie jest ani nagłówkiem sekcji, ani parą "
                                                            "klucz=wartość; program go pomija.")});
            continue;
        }
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty()) {
            content.problems.append(
                {number, QStringLiteral("brak nazwy klucza przed znakiem „=”; program pomija ten wiersz.")});
            continue;
        }
        const Value value = readValue(QStringView(line).mid(equals + 1));
        // A key read under [Poczta] becomes "Poczta/SmtpPort"; a key before any section, or under
        // [General], keeps its bare name.
        const QString fullKey = section.isEmpty() ? key : section + QLatin1Char('/') + key;
        if (value.quoteOpen)
            content.problems.append({number, QStringLiteral("cudzysłów w wartości klucza %1 nie jest zamknięty; "
                                                            "program przyjmuje wartość do końca wiersza.")
                                                 .arg(fullKey)});
        // The entry is kept even after an unclosed-quote problem, and a repeated key adds a second
        // entry.
        content.entries.append({fullKey, value.text, number});
    }
    return content;
}

} // namespace brx
