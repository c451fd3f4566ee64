/*
 * Builds the stock card workbook from the period's stock movements. The handler's dialog step
 * copies the host's movements into the local QKF102 table and sets aside duplicated credits. The
 * statement's query reads the branch totals, and its fill step has SheetFill write the three
 * sheets in turn, each re-reading branches, days and groups or lines from the local table. Every
 * SheetFill query counts only rows with is_deleted = 0, so a set-aside row drops out of all
 * totals. The local work is committed before the question about opening the file, and the status
 * line is emptied whatever the run's outcome.
 */
#include "reports/StockCard.h"

#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/StockQueries.h"
#include "reportframe/PrintDate.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reports/ExcelStatement.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"

#include <QDate>

namespace brx {

namespace {

// The template's sheets, one per kind of total (SheetFill::fill's `kind` 1 to 3), each wherever it stands.
const QStringList kSheets{QStringLiteral("Dni"), QString::fromUtf8("Grupy ruchów"), QStringLiteral("Pozycje")};

// One order serves both the group and the line queries, so the two detail sheets list a day's
// movements in the same sequence.
const QString kGroupOrder = QStringLiteral(
    "order by t.dxbrnn, t.imbrnm, t.dxdatp, t.dxstkm, t.dxmm02, t.txt, JLCA20, t.dxrefn, t.DXCP03, t.I9EXIN");

// Wraps the ISO date in single quotes, making the SQL date literal spliced into the per-day where
// clause.
QString dayText(const QDate &day)
{
    return QLatin1Char('\'') + day.toString(Qt::ISODate) + QLatin1Char('\'');
}

// Only the ends of the joined text are trimmed: with TXT "ABC " and JLCA20 "D  " the result is
// "ABC  / D", the inner padding kept.
QString movementText(const DataSet &rows)
{
    const QString text = rows.value(QStringLiteral("TXT")).toString() + QStringLiteral(" / ")
                         + rows.value(QStringLiteral("JLCA20")).toString();
    return text.trimmed();
}

// Fills one sheet: rows 1 and 2, then from row 9 per branch its days (and per day its groups or lines through
// `dayRows`), the branch total highlighted, and the grand total. `lastColumn` is the amount's column.
class SheetFill
{
public:
    // Keeps references to the context and the data module, which must outlive the object; the
    // worksheet handle is held by value.
    SheetFill(ReportContext &c, TDM &dm, ExcelWorksheet sheet) : m_c(c), m_dm(dm), m_sheet(sheet) {}

    // Row 1 gets the print date from the run's clock; row 2 gets the title followed by the period
    // texts exactly as the dialog returned them, joined by " DO: ".
    void header(const QString &title, const QString &from, const QString &to)
    {
        m_sheet.Cells(1, QStringLiteral("A")).setValue(printDateText(m_c.now()));
        m_sheet.Cells(2, QStringLiteral("A"))
            .setValue(QString(title + from + QStringLiteral(" DO: ") + to));
    }

    // sheet: 1 days only, 2 groups, 3 lines.
    void fill(int kind)
    {
        // The amount column matches the last column writeLine fills on each sheet (E days, H
        // groups, K lines); on the day sheet the total's highlight reaches one column further, to
        // F.
        const QString amountColumn = kind == 1 ? QStringLiteral("E") : kind == 2 ? QStringLiteral("H") : QStringLiteral("K");
        const QString highlightTo = kind == 1 ? QStringLiteral("F") : amountColumn;
        // These are shared data-module queries reused for every branch and day, so each is closed
        // before it is opened again; the day query is reused once more for the grand total.
        Query &branches = m_dm.qryTmpHdrFB();
        Query &days = m_dm.qryTmpDetFB();
        Query &groups = m_dm.qryIBtmp();
        StatusCounter counter = shellOf(m_c).lineCounter();
        // Row 9 is the first data row; `row` grows by one for each day, group or line written and
        // for each branch total.
        int row = 9;
        for (bool more = m_dm.OpenIBQuery(branches, branchSql()); more && !branches.eof(); more = branches.next()) {
            const int branch = int(branches.integerValue(QStringLiteral("DXBRNN")));
            // Branch 3 named "WAW" gives the label "3-WAW", used beside the first day and in the
            // total rows.
            const QString label = QString::number(branch) + QLatin1Char('-')
                                  + branches.value(QStringLiteral("IMBRNM")).toString().trimmed();
            // The branch total comes from the branch query's own sum, not from adding up the rows
            // written below it.
            const double branchTotal = branches.decimalValue(QStringLiteral("AMOUNT_AV"));
            // On the day sheet the label shares the row of the branch's first day, which is
            // written next without advancing `row`.
            if (kind == 1)
                m_sheet.Cells(row, QStringLiteral("A")).setValue(label);
            const QString daySql = QStringLiteral("select t.dxbrnn, t.dxdatp, sum( t.amount_AV ) amount_AV from qkf102 t "
                                                  "WHERE t.is_deleted = 0 and T.dxbrnn = ")
                                   + QString::number(branch)
                                   + QStringLiteral(" group by t.dxbrnn, t.dxdatp order by t.dxbrnn, t.dxdatp");
            for (bool d = m_dm.OpenIBQuery(days, daySql); d && !days.eof(); d = days.next()) {
                const QDate day = days.value(QStringLiteral("DXDATP")).toDate();
                // The day sheet needs no detail query: one row per day with its summed amount in
                // E.
                if (kind == 1) {
                    counter.show(QStringLiteral("Zakladka 1: ") + day.toString(Qt::ISODate));
                    m_sheet.Cells(row, QStringLiteral("B")).setValue(day);
                    m_sheet.Cells(row, QStringLiteral("E")).setValue(days.decimalValue(QStringLiteral("AMOUNT_AV")));
                    ++row;
                    continue;
                }
                const QString where = QStringLiteral("WHERE t.is_deleted = 0 and T.dxbrnn = ") + QString::number(branch)
                                      + QStringLiteral(" and t.dxdatp = ") + dayText(day) + QLatin1Char(' ');
                // The group sheet sums the amount over the grouped movement columns; the line
                // sheet takes every record of the day unsummed.
                const QString sql =
                    kind == 2 ? QString() + QStringLiteral("select t.dxbrnn, t.imbrnm, t.dxdatp, t.dxstkm, t.dxrefn, t.DXCP03, t.dxmm02, "
                                               "t.txt, JLCA20, t.I9EXIN, sum( t.amount_AV ) amount_AV from qkf102 t ")
                                    + where
                                    + QStringLiteral("group by t.dxbrnn, imbrnm, t.dxdatp, t.dxstkm, t.dxmm02, t.txt, JLCA20, "
                                                     "t.dxrefn, t.DXCP03, t.I9EXIN ")
                                    + kGroupOrder
                              : QString(QStringLiteral("select * from qkf102 t ") + where + kGroupOrder);
                // The loop's own increment advances `row` after each record, so writeLine gets
                // consecutive rows.
                for (bool g = m_dm.OpenIBQuery(groups, sql); g && !groups.eof(); g = groups.next(), ++row) {
                    counter.show(QStringLiteral("Zakladka %1: ").arg(kind) + day.toString(Qt::ISODate));
                    writeLine(kind, row, label, groups);
                }
                groups.close();
            }
            days.close();
            // The branch total goes on the row right after the branch's last detail row.
            m_sheet.Cells(row, QStringLiteral("A")).setValue(QString(QStringLiteral("Suma: ") + label));
            m_sheet.Cells(row, amountColumn).setValue(branchTotal);
            ExcelRange total = m_sheet.Range(QStringLiteral("A%1").arg(row), highlightTo + QString::number(row));
            total.setFontBold(true);
            total.setInteriorColorIndex(34);
            ++row;
        }
        counter.finish();
        branches.close();
        // The grand total is taken over every non-deleted movement after all branches are done;
        // the open's result is not checked, and an empty result gives 0.
        m_dm.OpenIBQuery(days, QStringLiteral("select sum( t.amount_AV ) amount_AV from qkf102 t where t.is_deleted = 0 "));
        const double grand = days.eof() ? 0.0 : days.decimalValue(QStringLiteral("AMOUNT_AV"));
        days.close();
        m_sheet.Cells(row, QStringLiteral("A")).setValue(QStringLiteral("TOTAL:"));
        m_sheet.Cells(row, amountColumn).setValue(grand);
        m_sheet.Range(QStringLiteral("A%1").arg(row), amountColumn + QString::number(row)).setFontBold(true);
    }

    // Shared with stockCard's statement query, so the statement and the sheets see the same
    // branches.
    static QString branchSql()
    {
        return QStringLiteral(" select t.dxbrnn, t.imbrnm, sum( t.amount_AV ) amount_AV from qkf102 t  where t.is_deleted = 0 "
                              " group by t.dxbrnn, imbrnm order by t.dxbrnn, t.imbrnm");
    }

private:
    // The columns follow the sheet kind: groups end with the amount in H, lines add part columns
    // before it and end with quantity J and amount K.
    void writeLine(int kind, int row, const QString &label, const DataSet &r)
    {
        auto cell = [&](const char *column, const QVariant &value) {
            m_sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        auto textOf = [&](const char *field) { return r.value(QLatin1String(field)).toString().trimmed(); };
        cell("A", QString(QStringLiteral("Suma: ") + label));
        cell("B", r.value(QStringLiteral("DXDATP")).toDate());
        if (kind == 2) {
            cell("C", textOf("DXSTKM"));
            cell("D", textOf("DXREFN"));
            cell("E", textOf("I9EXIN"));
            cell("F", textOf("DXMM02"));
            cell("G", movementText(r));
            cell("H", r.decimalValue(QStringLiteral("AMOUNT_AV")));
            return;
        }
        cell("C", textOf("DXPRPR"));
        cell("D", textOf("DXPRTN"));
        cell("E", textOf("DXSTKM"));
        cell("F", textOf("DXREFN"));
        cell("G", textOf("I9EXIN"));
        cell("H", textOf("DXMM02"));
        cell("I", movementText(r));
        cell("J", r.decimalValue(QStringLiteral("DXTRQY")));
        cell("K", r.decimalValue(QStringLiteral("AMOUNT_AV")));
    }

    ReportContext &m_c;
    TDM &m_dm;
    ExcelWorksheet m_sheet;
};

// The stock movements of every branch in the period: copied from the host into the local table, a duplicated
// credit set aside once per group, then totalled on three sheets.
void stockCard(ReportContext &c)
{
    // Every sheet is read from the local copy, so without a local database nothing can be built.
    if (!c.localDb)
        throw DataError(QStringLiteral("Brak bazy lokalnej: kartoteka nie może zostać utworzona."));
    TDM &dm = *c.localDb;
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("Kartoteka.xlsx");
    o.prefix = QStringLiteral("Kartoteka_");
    // An empty branch list does not end the run; SheetFill::fill then writes only the TOTAL row
    // under the header.
    o.empty = ExcelStatementOptions::EmptyResult::GoOn;
    o.sheets.names = kSheets;
    ExcelStatement statement(shellOf(c), o);
    QString fromText, toText;
    // The parameters and the copy come before the template and the file are asked for.
    statement.showDialog = [&] {
        if (!showParamDialog(c, ParamMode::PeriodPage31, 0, QStringLiteral("Obroty magazynowe / Kartoteka (Excel)")))
            return int(ParamDialog::mrCancel);
        // Set before the copy so the text stands while the host is read.
        shellOf(c).setStatusLine(QStringLiteral("Pobieranie danych z AS400"));
        // The period stays as text for the sheet headers; it is parsed only to be checked and to
        // build the host query.
        fromText = GetParam(stateOf(c).reportVars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        toText = GetParam(stateOf(c).reportVars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        const QDate from = QDate::fromString(fromText, Qt::ISODate);
        const QDate to = QDate::fromString(toText, Qt::ISODate);
        // Throwing here ends the run before a template or file is asked for.
        if (!from.isValid() || !to.isValid())
            throw DataError(QString::fromUtf8("Nieprawidłowa data okresu kartoteki."));
        HostToLocalCopy copy(dm, hostOf(c));
        copy.CopyTable(stockCardHostSql(from, to), QStringLiteral("QKF102"));
        // Committed after the copy and again after the duplicate update, so the sheets read both.
        dm.commitAndRestart();
        // Must run exactly once per fresh copy: each run sets aside one more row of every
        // remaining group of equal credits.
        dm.ExecIBSQL(dm.qryIBtmp(), stockCardDuplicateSql());
        dm.commitAndRestart();
        shellOf(c).setStatusLine(QStringLiteral("Pobieranie danych z AS400 - Koniec pobierania QKF102"));
        return int(ParamDialog::mrOk);
    };
    statement.openQuery = [&] {
        auto q = std::make_unique<Query>(QStringLiteral("qryTmpHdrFB"), dm.IBDBReports());
        q->setSql(SheetFill::branchSql());
        q->open();
        return std::unique_ptr<DataSet>(std::move(q));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &) {
        // Only the first open workbook is filled; sheets are found by name, so their order in the
        // template does not matter.
        ExcelWorkbook &book = excel.ExcelApp->Workbooks(1);
        const QString title = QStringLiteral("KARTOTEKA ZA OKRES OD: ");
        for (int kind = 1; kind <= 3; ++kind) {
            SheetFill sheet(c, dm, book.WorkSheets(kSheets.at(kind - 1)));
            // Only the line sheet has its own title; the other two share `title`.
            sheet.header(kind == 3 ? QString::fromUtf8("KARTOTEKA SZCZEGÓŁOWA ZA OKRES OD: ") : title, fromText, toText);
            sheet.fill(kind);
        }
    };
    // The run's local work is committed before the question whether to open the file.
    statement.workDone = [&dm] { dm.endWork(true); };
    // The result is kept so the status line is emptied on failure too, before the error is raised.
    const bool ok = statement.run();
    shellOf(c).setStatusLine(QString());
    if (!ok)
        throw DataError(statement.errorString(), statement.errorDetails());
}

} // namespace

// With three equal credit rows of IDs 12, 15 and 18, only 12 gets IS_DELETED = 1. IS_DELETED is
// part of the grouping, so set-aside rows form their own group and do not count towards the
// others.
QString stockCardDuplicateSql()
{
    return QStringLiteral(
        "update qkf102 set IS_DELETED = 1 where DXCDE2 = 'C' and DXCDE3 <> '' and id in (  SELECT min(ID) FROM qkf102 "
        " where DXCDE2 = 'C' and DXCDE3 <> ''  group by DXBRNN, DXCS06, DXPRPR, DXPRTN, DXMM02, DXDATP, DXCDE2, DXCDE3, "
        "DXCP03, I9EXIN, DXLNNO, IS_DELETED  having( count( ID ) > 1 ) )");
}

void registerStockCard(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("Kartotekacz1Click"), stockCard);
}

} // namespace brx
