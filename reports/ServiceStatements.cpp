#include "reports/ServiceStatements.h"

#include "app/HostConnection.h"
#include "app/ReportRegistry.h"
#include "app/ShellServices.h"
#include "app/fTools.h"
#include "app/frFuncStr.h"
#include "core/Log.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/DataSetModel.h"
#include "dataset/Query.h"
#include "forms/ServiceQueries.h"
#include "reportframe/MainQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/ExcelStatement.h"

namespace brx {

namespace {

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

QString fieldText(const DataSet &rows, const char *field)
{
    return DataSetModel::displayText(rows.value(QLatin1String(field))).trimmed();
}

// --- warranty and contract claims -----------------------------------------------------------------------

const int kClaimFirstRow = 10;

void claimStatement(ReportContext &c)
{
    ExcelStatementOptions o;
    o.templateName = QStringLiteral("ZestawienieWnioskow.xlsx");
    o.prefix = QStringLiteral("ZestawienieWnioskow_");
    o.filter = QStringLiteral("Excel|*.xls");
    o.copy = ExcelStatementOptions::Copy::Direct;
    o.checkTemplate = false;
    // An empty period still gives the workbook with its zero totals, without a message.
    o.empty = ExcelStatementOptions::EmptyResult::Quiet;
    o.cursor = ExcelStatementOptions::Cursor::HourGlass;
    o.statusBeforeQuery = U("Proszę czekać");
    o.statusBeforeExcel = U("Trwa wyprowadzanie zestawienia do pliku .xls - proszę czekać - uruchamianie aplikacji Excel");
    ExcelStatement statement(shellOf(c), o);
    statement.clock = [&c] { return c.now(); };
    statement.showDialog = [&] {
        return showParamDialog(c, ParamMode::ClaimList, 28, U("Zestawienie wniosków gwarancyjnych/kontraktowych"))
                   ? int(ParamDialog::mrOk)
                   : int(ParamDialog::mrCancel);
    };
    HostConnection &host = hostOf(c);
    statement.openQuery = [&] {
        // The dialog wrote the claims list with the chosen branches, types and states into the main window's query.
        const Query &written = queriesOf(c).query(QStringLiteral("qryGwarKontr"));
        auto claims = std::make_unique<Query>(QStringLiteral("qryGwarKontr"), host.database());
        claims->setParam(QStringLiteral("OdDaty"), periodParam(c, QStringLiteral("OdDaty")));
        claims->setParam(QStringLiteral("DoDaty"), periodParam(c, QStringLiteral("DoDaty")));
        host.OpenQuery(*claims, written.sql());
        return std::unique_ptr<DataSet>(std::move(claims));
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &claims) {
        const ReportVars &vars = stateOf(c).reportVars;
        ClaimStatementHeader header;
        header.now = c.now();
        header.from = GetParam(vars, QStringLiteral("OdDaty"), QStringLiteral("D"));
        header.to = GetParam(vars, QStringLiteral("DoDaty"), QStringLiteral("D"));
        header.types = GetParam(vars, QStringLiteral("ClaimType"), QStringLiteral("S"));
        header.states = GetParam(vars, QStringLiteral("ClaimStatus"), QStringLiteral("S"));
        Query note(QStringLiteral("qryGwarKontrNota")), parts(QStringLiteral("qryGwarKontrParts")),
            labour(QStringLiteral("qryGwarKontrLab")), sublet(QStringLiteral("qryGwarKontrSub"));
        const std::pair<Query *, QString> details[] = {{&note, claimCreditNoteSql()},
                                                       {&parts, claimPartsCostSql()},
                                                       {&labour, claimLabourHoursSql()},
                                                       {&sublet, claimSubletCostSql()}};
        for (const auto &[query, sql] : details) {
            query->setDatabase(host.database());
            query->setMaster(&claims);
            host.OpenQuery(*query, sql);
        }
        ShellServices &shell = shellOf(c);
        const int written = fillClaimStatement(excel.ExcelSheet, claims, note, parts, labour, sublet, header,
                                               [&shell](int lp, const QString &claim, const QString &job) {
                                                   shell.setStatusLine(claimProgressText(lp, claim, job));
                                               });
        for (const auto &detail : details)
            detail.first->setMaster(nullptr);
        writeLog(QStringLiteral("Zestawienie wnioskow: wierszy ") + QString::number(written));
    };
    if (!statement.run())
        throw DataError(statement.errorString(), statement.errorDetails());
    if (statement.produced())
        shellOf(c).setStatusLine(QString());
}

} // namespace

QString claimJobText(const QString &claim, const QString &job)
{
    const QString jobOfOrder = QString::number(job.trimmed().toLongLong() - 100);
    return claim.trimmed() + QLatin1Char('-') + PadLeft(jobOfOrder, 2, QLatin1Char('0'));
}

QString claimTypeWord(const QString &type)
{
    static const QStringList words = {QStringLiteral("GWAR"), QStringLiteral("MAN"), QStringLiteral("OPER"),
                                      QStringLiteral("KONTR")};
    static const QStringList codes = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const int i = codes.indexOf(type);
    return i < 0 ? QString() : words.at(i);
}

QString claimPaymentWord(const QString &state)
{
    if (state == QLatin1String("2") || state == QLatin1String("3") || state == QLatin1String("4"))
        return U("ZAPŁACONY");
    if (state == QLatin1String("1") || state == QLatin1String("5"))
        return QStringLiteral("NIEZAPŁ");
    return QString();
}

QString claimProgressText(int lp, const QString &claim, const QString &job)
{
    return rowProgressText(lp) + QStringLiteral(" - Wniosek: ") + claim + QStringLiteral(" - ") + job;
}

int fillClaimStatement(ExcelWorksheet &sheet, DataSet &claims, DataSet &creditNote, DataSet &partsCost,
                       DataSet &labourHours, DataSet &subletCost, const ClaimStatementHeader &header,
                       const std::function<void(int, const QString &, const QString &)> &progress)
{
    sheet.setName(QStringLiteral("Wnioski"));
    sheet.Range(QStringLiteral("N1")).setValue(printDateText(header.now));
    sheet.Range(QStringLiteral("G4")).setValue(header.from);
    sheet.Range(QStringLiteral("G5")).setValue(header.to);
    sheet.Range(QStringLiteral("A6")).setValue(QString(U("Typy wniosków: ") + header.types));
    sheet.Range(QStringLiteral("A7")).setValue(QString(U("Statusy wniosków: ") + header.states));

    // L..Q from the claim, R..T from its details.
    const char *const claimAmounts[] = {"MATCLM", "LABCLM", "SUBCLM", "MATCRD", "LABCRD", "SUBCRD"};
    const std::pair<DataSet *, const char *> figures[] = {
        {&partsCost, "PARTCOST"}, {&labourHours, "LABHOURS"}, {&subletCost, "SUBCOST"}};
    double totals[9] = {};
    int row = kClaimFirstRow - 1, lp = 0;
    for (bool more = claims.first(); more; more = claims.next()) {
        ++row;
        ++lp;
        const QString claim = fieldText(claims, "CLMZ");
        const QString job = fieldText(claims, "JOBZ");
        if (progress)
            progress(lp, claim, job);
        const auto text = [&](const char *column, const QString &value) {
            sheet.Cells(row, QLatin1String(column)).setValue(value);
        };
        text("A", QString::number(lp));
        text("B", claimJobText(claim, job));
        text("C", fieldText(claims, "BRNZ"));
        text("D", claim);
        text("E", job);
        text("F", DateToIso(claims.value(QStringLiteral("ADDDAT")).toDate()));
        if (const QString type = claimTypeWord(claims.value(QStringLiteral("CLMTYP")).toString()); !type.isEmpty())
            text("G", type);
        if (const QString paid = claimPaymentWord(claims.value(QStringLiteral("STAT")).toString()); !paid.isEmpty())
            text("H", paid);
        text("I", fieldText(claims, "ORDZ"));
        text("J", fieldText(claims, "FXINVN"));
        text("K", fieldText(creditNote, "MNCRDZ"));
        int column = 12; // L
        for (const char *field : claimAmounts) {
            const double v = claims.decimalValue(QLatin1String(field));
            totals[column - 12] += v;
            sheet.Cells(row, column++).setValue(v);
        }
        for (const auto &[detail, field] : figures) {
            const double v = detail->decimalValue(QLatin1String(field));
            totals[column - 12] += v;
            sheet.Cells(row, column++).setValue(v);
        }
    }
    row += 2;
    sheet.Cells(row, QStringLiteral("K")).setValue(QStringLiteral("Razem:"));
    for (int i = 0; i < 9; ++i)
        sheet.Cells(row, 12 + i).setValue(totals[i]);
    sheet.Cells(row + 1, QStringLiteral("A")).setValue(endOfStatementText());
    return lp;
}

void registerServiceStatements(ReportRegistry &registry)
{
    addReport(registry, QStringLiteral("MIZestawienieWnioskowClick"), claimStatement);
}

} // namespace brx
