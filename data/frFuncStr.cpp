/*
 * Implements the text routines; "blank" is any code up to 32 by the local isBlank, and TrimBlanks
 * composes the leading and trailing trims. FixedField picks ZeroPad or PadRight by IsNumber from
 * fTools, and TrimZeroStr reads a digit text and writes it back through FloatToStrDot.
 */
#include "data/frFuncStr.h"

#include "data/fTools.h"

namespace brx {

namespace {
bool isBlank(QChar c) { return c.unicode() <= 32; }
} // namespace

QString TrimBlanks(const QString &s)
{
    return TrimTrailingBlanks(TrimLeadingBlanks(s));
}

QString TrimLeadingBlanks(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QString TrimTrailingBlanks(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return s.left(n);
}

QString ReplicateStr(const QString &s, int count)
{
    return count <= 0 ? QString() : s.repeated(count);
}

QString ZeroPad(int width, const QString &value)
{
    // A value longer than width is kept whole: ZeroPad(2, "123") stays "123".
    QString padded = value.size() < width ? QString(width - value.size(), QLatin1Char(' ')) + value : value;
    return padded.replace(QLatin1Char(' '), QLatin1Char('0'));
}

QString FixedField(const QString &value, int width)
{
    // The width cut comes after trimming: FixedField(" 12345 ", 3) gives "123"; a negative width
    // gives an empty text.
    const QString v = TrimBlanks(value).left(qMax(width, 0));
    return IsNumber(v) ? ZeroPad(width, v) : PadRight(v, width, QLatin1Char(' '));
}

QString PadLeft(const QString &s, int width, QChar fill)
{
    // The cut comes before the trim, so leading blanks use up the width: PadLeft("  ab", 3, '*')
    // gives "**a".
    const QString t = TrimLeadingBlanks(s.left(qMax(width, 0)));
    return QString(qMax(width - int(t.size()), 0), fill) + t;
}

QString PadRight(const QString &s, int width, QChar fill)
{
    const QString t = TrimTrailingBlanks(s.left(qMax(width, 0)));
    return t + QString(qMax(width - int(t.size()), 0), fill);
}

QString TrimZeroStr(const QString &s)
{
    const QString t = TrimBlanks(s);
    if (!IsNumber(t))
        return t;
    // Only digit texts get here, so there is no sign or separator to lose: "007" is read as 7 and
    // gives "7".
    return FloatToStrDot(t.toDouble());
}

QString ExtractToken(QString &s, const QString &delimiter)
{
    // An empty delimiter counts as not found, so the whole trimmed text is returned and s is
    // cleared.
    const qsizetype at = delimiter.isEmpty() ? -1 : s.indexOf(delimiter);
    QString result;
    if (at < 0) {
        result = TrimBlanks(s);
        s.clear();
    } else {
        // With a one-character delimiter the kept delimiter is stripped from the result by the
        // removal below.
        result = TrimBlanks(s.left(at + 1));
        s.remove(0, at + 1);
    }
    if (!delimiter.isEmpty())
        result.remove(delimiter, Qt::CaseInsensitive);
    return result;
}

QString NextTabField(QString &s)
{
    const qsizetype at = s.indexOf(QLatin1Char('\t'));
    if (at < 0)
        return TrimBlanks(s);
    // The TAB is included in the cut, but it is code 9, so TrimBlanks drops it.
    const QString result = TrimBlanks(s.left(at + 1));
    s.remove(0, at + 1);
    return result;
}

QString FloatToStrDot(double x)
{
    // The general form with 15 significant digits: 0.1 + 0.2 gives "0.3", 1e20 gives "1E20",
    // 1.5e-7 gives "1.5E-7".
    QString text = QString::number(x, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        // Qt writes the exponent as "e+20" or "e-07"; the sign "+" and leading zeros are removed,
        // keeping at least one digit.
        exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString CopyText(const QString &s)
{
    return s;
}

QString AddBackslash(const QString &s)
{
    // An empty text stays empty, so it never becomes the root "/".
    if (s.isEmpty() || s.endsWith(QLatin1Char('/')))
        return s;
    return s + QLatin1Char('/');
}

} // namespace brx
