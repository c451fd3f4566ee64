/*
 * Collects the sheet names a stored formula refers to by scanning it once for each "!" that ends a
 * sheet qualifier. Quoted texts are skipped whole and quoted sheet names are unescaped. An
 * unquoted name is the run since the last delimiter; nameStart and afterSheet carry that run
 * between characters. Parenthesis depth is tracked only to reject formulas whose parentheses do
 * not pair.
 */
#include "xlsx/FormulaSheets.h"

namespace brx::xlsx {

namespace {

// What ends an unquoted sheet name, looking back from its "!".
bool isDelimiter(QChar c)
{
    // ':' and '!' are not delimiters, so "Trzeci:Czwarty" stays one run and is split on ':' only
    // once its "!" is reached.
    static const QString delimiters = QStringLiteral(" ,;()+-*/^&=<>{}%\"");
    return delimiters.contains(c);
}

} // namespace

bool formulaSheets(const QString &formula, QStringList *sheets)
{
    const QString f = formula.trimmed();
    if (f.isEmpty() || f.startsWith(QLatin1Char('=')))
        return false;
    int depth = 0;
    qsizetype nameStart = 0; // where an unquoted name may begin
    bool afterSheet = false;  // nameStart follows a sheet's "!": "Dane!A1:Dane!B2" names "Dane" twice
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == u'"') {
            // A text, "" standing for one quote.
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= f.size())
                    return false;
                if (f.at(j) != u'"')
                    continue;
                // A doubled quote stays inside the text; a single quote closes it.
                if (j + 1 < f.size() && f.at(j + 1) == u'"')
                    ++j;
                else
                    break;
            }
            i = j;
            nameStart = i + 1;
            afterSheet = false;
        } else if (c == u'\'') {
            // A quoted sheet name, '' standing for one apostrophe, then its "!".
            QString name;
            for (++i; i < f.size(); ++i) {
                if (f.at(i) == u'\'' && i + 1 < f.size() && f.at(i + 1) == u'\'') {
                    name += u'\'';
                    ++i;
                } else if (f.at(i) == u'\'') {
                    break;
                } else {
                    name += f.at(i);
                }
            }
            // A quoted name must be followed at once by "!". This also fails when the closing
            // apostrophe never came, since i is then past the end.
            if (i + 1 >= f.size() || f.at(i + 1) != u'!')
                return false;
            ++i;
            // A name holding '[' refers to another workbook and is skipped. "'A:B'!X1" is split on
            // ':' and gives "A" and "B".
            if (!name.contains(u'['))
                *sheets << name.split(u':');
            nameStart = i + 1;
            afterSheet = true;
        } else if (c == u'!') {
            QString name = f.mid(nameStart, i - nameStart);
            // After "Dane!A1:Dane!B2", the run from the first "!" is "A1:Dane", so only the part
            // after its last ':' is the second sheet's name.
            if (afterSheet)
                name = name.mid(name.lastIndexOf(u':') + 1);
            if (name.isEmpty())
                return false;
            // "#REF!" and external forms such as "[1]Dane" are skipped. They still reset
            // nameStart, so the scan carries on.
            if (!name.startsWith(u'#') && !name.contains(u']'))
                *sheets << name.split(u':');
            nameStart = i + 1;
            afterSheet = true;
        } else if (isDelimiter(c)) {
            if (c == u'(')
                ++depth;
            else if (c == u')' && --depth < 0)
                return false;
            nameStart = i + 1;
            afterSheet = false;
        }
    }
    return depth == 0;
}

} // namespace brx::xlsx
