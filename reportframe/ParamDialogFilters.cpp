/*
 * Turns the checked rows, typed numbers and host keys of the print-parameter dialog's filter pages
 * into what the reports and their queries take: bracketed in-lists such as " ( 'E' , 'W' ) ",
 * heading texts and the working-time period pairs. A shared row walker pairs each checked row with
 * an SQL code list and a word, and the claim and employee-sales selections build on it; the sale
 * categories run the same walk in a loop of their own. Codes read from data that go into SQL text
 * unquoted are checked first and raise DataError when malformed. No function keeps state between
 * calls.
 */
#include "reportframe/ParamDialogFilters.h"

#include "data/HostConnection.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "reportframe/ParamDialogLogic.h"

namespace brx {

namespace {

// Converts a UTF-8 literal so the Polish letters in the texts survive.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

QString branchHeadingText(const QStringList &checkedNumbers)
{
    // Each number goes through branchNumberForSql, so the heading shows the same text the branch
    // list in SQL gets; an empty list gives an empty text.
    QStringList numbers;
    for (const QString &n : checkedNumbers)
        numbers << branchNumberForSql(n);
    return numbers.join(L(", "));
}

SaleCategories saleCategories(const QList<bool> &checkedRows)
{
    // The contracts row stands for two codes, so its entry already holds the inner comma of the
    // in-list.
    static const char *const codes[] = {"'E'", "'I'", "'W'", "'M' , 'S'"};
    // The words the printout heads with, as the sales-type lists of the employee reports say them.
    static const char *const labels[] = {"Zewnętrzne", "Wewnętrzne", "Gwarancje", "Kontrakty"};
    SaleCategories out;
    // Only the first four rows count: a shorter list stops early, and extra rows are ignored.
    for (int i = 0; i < 4 && i < checkedRows.size(); ++i) {
        if (!checkedRows.at(i))
            continue;
        // The first checked code opens the bracket and later ones get " , ": rows 0 and 2 checked
        // give " ( 'E' , 'W' ) " once the bracket is closed below.
        out.list += (out.list.isEmpty() ? L(" ( ") : L(" , ")) + L(codes[i]);
        out.labels += (out.labels.isEmpty() ? QString() : L(", ")) + L(labels[i]);
    }
    // The bracket closes only when one was opened, so with nothing checked both fields stay empty
    // for the caller to test.
    if (!out.list.isEmpty())
        out.list += L(" ) ");
    return out;
}

QString productCodeFromKey(const QString &iykey5)
{
    // The code is the character at index 4; mid gives a shorter string for a short key, and the
    // size check then rejects it.
    const QString code = iykey5.mid(4, 1);
    // Only one ASCII letter or digit passes, because the code is pasted into SQL text: a short
    // key, a blank, a quote or a non-ASCII letter raise DataError naming the trimmed key.
    if (code.size() != 1 || !(code.at(0).isLetterOrNumber() && code.at(0).unicode() < 128))
        throw DataError(L("Nieprawidłowy kod produktu \"%1\" w tabeli kodów produktów.").arg(iykey5.trimmed()));
    return code;
}

QStringList productFilterWords()
{
    return {L("parPRCD102"), L("parPRCD069"), L("parPRCD162"), L("parPRCD293")};
}

PartsAuditFilter partsAuditFilter(const QString &orderNr, const QString &partNr)
{
    // The order number wins: with both typed, the part number is ignored; blanks alone count as
    // empty, and with neither the period filter applies.
    if (!orderNr.trimmed().isEmpty())
        return PartsAuditFilter::ByOrder;
    if (!partNr.trimmed().isEmpty())
        return PartsAuditFilter::ByPart;
    return PartsAuditFilter::ByPeriod;
}

} // namespace brx

namespace brx {

namespace {
// Each table entry is a code list and a blank-padded word; a checked row adds its code to the
// bracketed list, its padded word to names and its trimmed word to words. Rows beyond either
// list's length are ignored.
CheckedCodes walk(const QList<bool> &rows, const QList<QPair<const char *, const char *>> &table)
{
    CheckedCodes out;
    for (int i = 0; i < table.size() && i < rows.size(); ++i) {
        if (!rows.at(i))
            continue;
        out.list += (out.list.isEmpty() ? L(" ( ") : L(" , ")) + L(table.at(i).first);
        // The padded words are joined with no separator, so two picks give " Lada  Warsztat " with
        // two blanks between them.
        out.names += L(table.at(i).second);
        out.words << L(table.at(i).second).trimmed();
    }
    if (!out.list.isEmpty())
        out.list += L(" ) ");
    return out;
}
} // namespace

CheckedCodes claimTypes(const QList<bool> &checkedRows)
{
    // The first row also matches the empty code, so claims with no type code are listed with that
    // row.
    return walk(checkedRows, {{"'1' , ''", " Gwarancje "},
                              {"'4'", " Kontrakty "},
                              {"'2'", " Ręczne wnioski "},
                              {"'3'", " Operatora "}});
}

CheckedCodes claimStatuses(const QList<bool> &checkedRows)
{
    // Each status row stands for several codes: checking both gives " ( '2' , '3' , '4' , '1' ,
    // '5' ) ".
    return walk(checkedRows, {{"'2' , '3' , '4'", " Zapłacony "}, {"'1' , '5'", " Niezapłacony "}});
}

TetaPeriods tetaPeriods(const QDate &hoursFrom, const QDate &hoursTo, const QDate &spFrom, const QDate &spTo,
                        bool anyHours, bool shiftPattern)
{
    // Aggregate order puts the hours dates in odDaty/doDaty and the second pair in
    // pipOdDaty/pipDoDaty.
    TetaPeriods p{hoursFrom, hoursTo, spFrom, spTo};
    // Without the shift-pattern switch the second pair is dropped and copies the hours pair.
    if (!shiftPattern) {
        p.pipOdDaty = p.odDaty;
        p.pipDoDaty = p.doDaty;
    }
    // This runs after the step above, so with both switches off all four dates end up as the hours
    // dates; with only the shift pattern on, the hours pair takes the second pair.
    if (!anyHours) {
        p.odDaty = p.pipOdDaty;
        p.doDaty = p.pipDoDaty;
    }
    return p;
}

} // namespace brx

namespace brx {

namespace {
QString paymentCodeForSql(const QString &row)
{
    // The code is a row's first two characters ("01 Gotówka" gives "01"); trimming first means a
    // row like " 1 x" gives "1" and fails the two-digit test.
    const QString code = row.left(2).trimmed();
    const bool ok = code.size() == 2 && code.at(0).isDigit() && code.at(1).isDigit() && code.at(0).unicode() < 128
                    && code.at(1).unicode() < 128;
    if (!ok)
        throw DataError(L("Nieprawidłowy kod typu płatności \"%1\" na liście typów płatności.").arg(row));
    return code;
}
} // namespace

EmployeeSalesSelection employeeSalesSelection(const EmployeeSalesChoice &choice)
{
    EmployeeSalesSelection out;
    out.salesTypes = walk(choice.salesTypes, {{"'E'", " Zewnętrzne "},
                                              {"'I'", " Wewnętrzne "},
                                              {"'W'", " Gwarancje "},
                                              {"'M' , 'S'", " Kontrakty "}});
    out.channels = walk(choice.channels, {{"'3'", " Lada "}, {"'W'", " Warsztat "}});
    // The headings list them as the branches: a comma between two, no blank before or after.
    out.salesTypes.names = out.salesTypes.words.join(L(", "));
    out.channels.names = out.channels.words.join(L(", "));
    // A kitRange of -1 marks the order reports; 0 and above mean the kit report.
    const bool kits = choice.kitRange >= 0;
    QStringList kitCodes;
    QStringList paymentRows;
    for (int i = 0; i < choice.paymentRows.size(); ++i) {
        const bool checked = i < choice.paymentChecked.size() && choice.paymentChecked.at(i);
        // Orders keep the unchecked rows, each to be excluded; kits keep the checked ones for an
        // in-list. A row without a flag counts as unchecked.
        if (checked != kits)
            continue;
        // Only the rows kept are checked, so a malformed row that this mode skips raises nothing.
        const QString code = paymentCodeForSql(choice.paymentRows.at(i));
        if (kits)
            kitCodes << code;
        else
            out.paymentCode += L(" and c.CRCCCN <> ") + code;
        paymentRows << choice.paymentRows.at(i);
    }
    // The heading lists them as the branches: no separator after the last one.
    out.paymentText = paymentRows.join(L(", "));
    // With no checked payment row the kits' paymentCode stays empty.
    if (kits && !kitCodes.isEmpty())
        out.paymentCode = checkedCodesList(kitCodes);
    // For the order reports, when the two characters at index 7 of libraryForSql's text are "11",
    // a fixed customer number is excluded as well.
    if (!kits && libraryForSql(choice.library).mid(7, 2) == L("11"))
        out.paymentCode += L(" and c.CRCUNO <> 24133 ");

    QStringList numbers;
    QStringList kitBranches;
    out.branchText = branchHeadingText(choice.checkedBranchNumbers);
    for (const QString &n : choice.checkedBranchNumbers) {
        numbers << branchNumberForSql(n);
        // Kit branches are quoted and left-padded with zeros to ten characters: a number 12
        // becomes '0000000012'.
        kitBranches << QLatin1Char('\'') + numbers.last().rightJustified(10, QLatin1Char('0')) + QLatin1Char('\'');
    }
    // No branch checked: branchList and kitList stay empty.
    if (numbers.isEmpty())
        return out;
    out.branchList = checkedCodesList(numbers);
    if (kits) {
        const QString firm = L("'0000000000'");
        // Item 1 takes only the all-zero key, item 0 adds it to the checked branches, and any
        // other item takes the checked branches alone.
        if (choice.kitRange == 1)
            out.kitList = L(" ( ") + firm + L(" ) ");
        else if (choice.kitRange == 0)
            out.kitList = checkedCodesList(kitBranches + QStringList{firm});
        else
            out.kitList = checkedCodesList(kitBranches);
    }
    return out;
}

} // namespace brx
