/*
 * Handles number format codes and Excel date serials. It looks up built-in format ids and
 * classifies a code as text, number or date. It converts the Polish-locale codes to the invariant
 * form a file stores, and converts between QDate/QDateTime and serial day numbers. The code
 * scanners share one rule set: quoted literals and bracketed sections are skipped whole, and a
 * backslash, underscore or asterisk takes the next character with it.
 */
#include "xlsx/NumberFormat.h"

#include <QHash>
#include <QTimeZone>

#include <cmath>

namespace brx::xlsx {

namespace {

struct Builtin
{
    int id;
    const char *code;
};

// The ids whose codes do not depend on the reader's locale (ECMA-376 part 1, 18.8.30), with the short
// date (14) written in the invariant form files use.
constexpr Builtin kBuiltins[] = {
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"}, {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
    {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
    {49, "@"},
};

} // namespace

QString builtinNumberFormat(int id)
{
    // A linear search over the short table; ids not listed, such as the locale-dependent ones,
    // give an empty text.
    for (const Builtin &b : kBuiltins)
        if (b.id == id)
            return QString::fromLatin1(b.code);
    return QString();
}

int builtinNumberFormatId(const QString &code)
{
    for (const Builtin &b : kBuiltins)
        if (code == QLatin1String(b.code))
            return b.id;
    // The exact table match comes first; "General" in any letter case still maps to id 0. Any
    // other code gives -1.
    if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return 0;
    return -1;
}

NumberFormatKind classifyNumberFormat(const QString &code)
{
    // An empty or General code displays values as they are, so it counts as text.
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return NumberFormatKind::Text;
    bool digits = false;
    bool date = false;
    const int n = int(code.size());
    for (int i = 0; i < n; ++i) {
        const QChar ch = code[i];
        const char16_t c = ch.unicode();
        if (c == u';')
            break; // only the first section decides
        if (c == u'"') {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                break;
            i = end;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // escaped or padding character
            continue;
        }
        if (c == u'[') {
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // Elapsed time ([h], [mm], [ss]) is a time; colours, conditions and locales are not.
            if (!inner.isEmpty()
                && (inner.count(QLatin1Char('h')) == inner.size() || inner.count(QLatin1Char('m')) == inner.size()
                    || inner.count(QLatin1Char('s')) == inner.size()))
                date = true;
            i = end;
            continue;
        }
        // Comparison is on the lower-case letter, so "YYYY" counts. 'r' is the year letter that
        // fileNumberFormat turns into 'y'.
        switch (ch.toLower().unicode()) {
        case u'0':
        case u'#':
        case u'?':
            digits = true;
            break;
        case u'y':
        case u'r':
        case u'm':
        case u'd':
        case u'h':
        case u's':
            date = true;
            break;
        case u'e':
            // "E+" / "E-" is the scientific exponent, not a token.
            if (i + 1 < n && (code[i + 1] == u'+' || code[i + 1] == u'-'))
                ++i;
            break;
        default:
            break;
        }
    }
    // Date wins over digits, so "yyyy-mm-dd" and "[h]:mm:ss" are dates. "0.00%" is a number and
    // "@" is text.
    if (date)
        return NumberFormatKind::Date;
    if (digits)
        return NumberFormatKind::Number;
    return NumberFormatKind::Text;
}

bool numberFormatShowsYear(const QString &code)
{
    QChar previous;
    const int n = int(code.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = code[i].unicode();
        if (c == u'"' || c == u'[') {
            const int end = code.indexOf(QLatin1Char(c == u'"' ? '"' : ']'), i + 1);
            if (end < 0)
                return false;
            i = end;
            previous = QChar();
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // escaped or padding character
            previous = QChar();
            continue;
        }
        const QChar lower = code[i].toLower();
        // Only two year letters in a row count. "d.mm.yy" shows a year; "mmm y" does not. Quotes,
        // brackets and escapes reset the pair.
        if ((lower == u'y' || lower == u'r') && previous == lower)
            return true;
        previous = lower;
    }
    return false;
}

QString fileNumberFormat(const QString &polishCode)
{
    const auto placeholder = [](QChar c) { return c == u'0' || c == u'#' || c == u'?'; };
    QString out;
    out.reserve(polishCode.size());
    const int n = int(polishCode.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = polishCode[i];
        // A literal or section is copied untouched. One left open is copied up to the end of the
        // code.
        if (c == u'"' || c == u'[') {
            const int end = polishCode.indexOf(c == u'"' ? QLatin1Char('"') : QLatin1Char(']'), i + 1);
            const int last = end < 0 ? n - 1 : end;
            out += polishCode.mid(i, last - i + 1);
            i = last;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            out += polishCode.mid(i, 2);
            ++i;
            continue;
        }
        switch (c.unicode()) {
        // The Polish decimal comma becomes the file's '.', so "# ##0,00" becomes "#,##0.00".
        case u',': out += QLatin1Char('.'); break;
        case u' ':
        case u'\u00a0':
            // A blank between digit placeholders groups thousands; elsewhere it is a blank.
            if (i > 0 && i + 1 < n && placeholder(polishCode[i - 1]) && placeholder(polishCode[i + 1]))
                out += QLatin1Char(',');
            else
                out += c;
            break;
        case u'r': out += QLatin1Char('y'); break;
        case u'R': out += QLatin1Char('Y'); break;
        case u'g': out += QLatin1Char('h'); break;
        case u'G': out += QLatin1Char('H'); break;
        default: out += c; break;
        }
    }
    return out;
}

double dateToSerial(const QDate &date)
{
    // 30 December 1899 is day 0, so 1 March 1900 (61 days later) keeps serial 61.
    static const QDate epoch(1899, 12, 30);
    double days = double(epoch.daysTo(date));
    // Excel counts a 29 February 1900 that never was: days before March 1900 are one lower.
    if (days < 61)
        days -= 1;
    return days;
}

double dateTimeToSerial(const QDateTime &dateTime)
{
    const double days = dateToSerial(dateTime.date());
    const double msecs = double(dateTime.time().msecsSinceStartOfDay());
    // The time is the fraction of a day; 12:00 adds 0.5.
    return days + msecs / 86400000.0;
}

QDateTime serialToDateTime(double serial)
{
    static const QDate epoch(1899, 12, 30);
    // floor, not truncation, keeps the fraction non-negative for negative serials.
    double whole = std::floor(serial);
    const double fraction = serial - whole;
    // This undoes dateToSerial's shift, so serial 59 gives 28 February. Serial 60 becomes 61 and
    // gives 1 March 1900, the same day as serial 61.
    if (whole < 61)
        whole += 1;
    const QDate date = epoch.addDays(qint64(whole));
    const int msecs = int(std::llround(fraction * 86400000.0));
    // Rounding a fraction just below 1 can reach 86400000 ms, which is not a valid time of day;
    // the cap keeps it at 23:59:59.999.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(std::min(msecs, 86399999)));
}

} // namespace brx::xlsx
