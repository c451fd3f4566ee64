#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace brx {

class DataSet;
class ExcelWorksheet;
class ReportRegistry;

// The service statements of the main window: warranty and contract claims, internal-order costs and
// service-package sales.
void registerServiceStatements(ReportRegistry &registry);

// A field of the current row as the statements write text cells: its display text, trimmed.
QString serviceFieldText(const DataSet &rows, const char *field);

// --- warranty and contract claims

// "4711-05": the claim number and the job of the claimed order (the claim's job less 100), two characters
// filled with "0" on the left; a longer job keeps its first two characters (215 gives "4711-11").
QString claimJobText(const QString &claim, const QString &job);
// "GWAR", "MAN", "OPER", "KONTR" for the types 1 to 4; empty for any other (the cell is not written).
QString claimTypeWord(const QString &type);
// "ZAPŁACONY" for the states 2, 3, 4, "NIEZAPŁ" for 1 and 5; empty for any other.
QString claimPaymentWord(const QString &state);

struct ClaimStatementHeader
{
    QDateTime now;
    QString from, to;       // the period as the dialog's texts
    QString types, states;  // the check-box texts the dialog chose
};

// The claims workbook: header cells, one row per claim from row 10 (the claims on their first record,
// the four figures as their details), the totals row two rows below the last claim and the end row.
// `progress` gets the running number, claim and job of each row. Returns the number of claims written.
int fillClaimStatement(ExcelWorksheet &sheet, DataSet &claims, DataSet &creditNote, DataSet &partsCost,
                       DataSet &labourHours, DataSet &subletCost, const ClaimStatementHeader &header,
                       const std::function<void(int lp, const QString &claim, const QString &job)> &progress);
// "Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: 3 - Wniosek: 4711 - 105"
QString claimProgressText(int lp, const QString &claim, const QString &job);

// --- internal-order costs

struct InternalCostHeader
{
    QDateTime now;
    QString from, to; // the period as the dialog's texts
};

// The internal-order cost workbook: print date A1, period K4/K5, one row per statement row from row 9 with
// the cost that `cost` gives for it (negative on a credit note, flag C), and the end row right after.
// Returns the number of rows written.
int fillInternalCostStatement(ExcelWorksheet &sheet, DataSet &rows, const InternalCostHeader &header,
                              const std::function<double(const DataSet &row)> &cost);

} // namespace brx
