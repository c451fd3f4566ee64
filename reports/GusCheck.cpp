/*
 * Builds the GUS customer check workbook. The query step copies the customers invoiced in the
 * chosen period from the host into the local table GUS_ACCOUNT. It looks up each usable tax number
 * in the register, writes each answer back into that customer's row, and reads the table again.
 * The fill step then writes two sheets: the whole table through its marker row, and a check sheet
 * that sets the dealer's address beside the register's with a remark. The period and the
 * failed-lookup remarks are set by the query step and read by the fill step, which runs after it.
 */
#include "reports/GusCheck.h"

#include "core/InstallSettings.h"
#include "core/Log.h"
#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/CustomerQueries.h"
#include "reportframe/ReportRun.h"
#include "reportframe/ReportState.h"
#include "reportframe/ReportVars.h"
#include "reports/ExcelStatement.h"
#include "reports/GusRegister.h"
#include "reports/MarkerRowFill.h"
#include "reports/StatementRun.h"
#include "run/ReportRegistry.h"
#include "run/ShellServices.h"
#include "xlsx/Worksheet.h"

#include <QCoreApplication>

#include <algorithm>
#include <QHash>
#include <QThread>

namespace brx {

namespace {

// Turns UTF-8 literals with Polish characters into QString.
QString L(const char *s)
{
    return QString::fromUtf8(s);
}

// Shown when the register returned no full name or no tax number.
const QString kNotFound = QStringLiteral("Brak klienta w GUS");
// The template's sheets: the check of each customer, and every column of the table.
const QString kCheckSheet = QStringLiteral("Weryfikacja");
// Both sheet names go into options.sheets, so a template lacking either fails before the save
// dialog.
const QString kTableSheet = QStringLiteral("GUS_ACCOUNT");


// Throws DataError when there is no local database, so callers may use the reference freely.
TDM &localOf(const ReportContext &c)
{
    if (!c.localDb)
        throw DataError(L("Brak połączenia z lokalną bazą danych."));
    return *c.localDb;
}

// The register's answer written back into the customer's row, every value bound as it came.
void writeBack(TDM &dm, const QVariant &id, const GusAnswer &a, const QDate &from, const QDate &to, const QDate &today)
{
    // left(n) keeps at most n characters; a 300-character full name keeps 298, and a shorter text
    // stays as it is.
    const auto cut = [](const QString &s, int n) { return s.left(n); };
    const QVariantMap params{
        {QStringLiteral("GUS_NIP"), cut(a.nip, 98)},
        {QStringLiteral("GUS_NAZWA_SKROCONA"), cut(a.nazwaSkrocona, 98)},
        {QStringLiteral("GUS_NAZWA_PELNA"), cut(a.nazwaPelna, 298)},
        {QStringLiteral("GUS_REGON"), cut(a.regon, 98)},
        {QStringLiteral("GUS_WOJ"), cut(a.woj, 98)},
        {QStringLiteral("GUS_POWIAT"), cut(a.powiat, 98)},
        {QStringLiteral("GUS_GMINA"), cut(a.gmina, 98)},
        {QStringLiteral("GUS_MIASTO"), cut(a.miasto, 98)},
        {QStringLiteral("GUS_MIEJSC"), cut(a.miejsc, 98)},
        {QStringLiteral("GUS_KOD_POCZ"), cut(a.kodPocz, 98)},
        {QStringLiteral("GUS_ULICA"), cut(a.ulica, 98)},
        {QStringLiteral("GUS_BUDYNEK"), cut(a.budynek, 98)},
        {QStringLiteral("GUS_LOKAL"), cut(a.lokal, 98)},
        {QStringLiteral("GUS_ADRES"), cut(a.adres, 98)},
        {QStringLiteral("GUS_TELEFON"), cut(a.telefon, 98)},
        {QStringLiteral("OD_DATY"), from},
        {QStringLiteral("DO_DATY"), to},
        {QStringLiteral("CR_DATE"), today},
        {QStringLiteral("OLD_ID"), id},
    };
    QStringList sets;
    // The SET list is built from every key except OLD_ID, which binds the WHERE clause.
    // QVariantMap iterates in key order, so the list begins CR_DATE, DO_DATY, GUS_ADRES.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key() != QLatin1String("OLD_ID"))
            sets << it.key() + QStringLiteral(" = :") + it.key();
    // One update per customer, with each value bound as a parameter.
    dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("update GUS_ACCOUNT set ") + sets.join(QStringLiteral(", "))
                                    + QStringLiteral(" where ID = :OLD_ID"),
                 params);
}

// The lookup phase: every customer with a valid tax number looked up and written back. Returns the remark of
// each row that the check sheet must show instead of the register's verdict (failed lookups), by ID.
QHash<int, QString> lookUp(ReportContext &c, Query &rows, const QDate &from, const QDate &to)
{
    // Keyed by the row's ID and holding only failed lookups; it stays empty when the library does
    // not load.
    QHash<int, QString> errors;
    ShellServices &shell = shellOf(c);
    GusRegister reg;
    QString error;
    // Without installation settings the path stays empty and the register keeps its own timeout;
    // the setting is in seconds, hence the factor of 1000.
    const QString path = c.installation ? c.installation->gusLibraryPath() : QString();
    if (c.installation)
        reg.setTimeout(c.installation->gusLookupTimeoutSeconds() * 1000);
    // On a load failure no row is looked up, and each check row later gets its remark from the
    // copied columns alone.
    if (!reg.load(path, &error)) {
        writeLog(QStringLiteral("GUS: ") + error);
        // No lookup follows: the read of the rows ends before the user is told (the caller reads them again).
        rows.close();
        localOf(c).endWork(true);
        shell.ShowInfo(L("Nie można załadować procedury") + QStringLiteral("\n") + error);
        return errors;
    }
    TDM &dm = localOf(c);
    int count = 0;
    StatusCounter counter = shell.panelCounter();
    for (bool ok = rows.first(); ok; ok = rows.next()) {
        // A customer whose number does not survive gusTaxNumber is skipped: no lookup, no count
        // and no pause.
        const QString nip = gusTaxNumber(rows.value(QStringLiteral("CRVATN")).toString());
        if (nip.isEmpty())
            continue;
        // The int ID keys the error map; writeBack binds the raw ID value instead.
        const int id = int(rows.integerValue(QStringLiteral("ID")));
        const QString customer = rows.value(QStringLiteral("CRCUNO")).toString().trimmed();
        const GusAnswer answer = reg.lookup(nip);
        // A failed answer is never written back, so the row keeps its copied values and the stored
        // error takes precedence in the remark.
        if (answer.failed) {
            // The register gave no verdict: the customer is not reported as unknown.
            const QString why = answer.error.isEmpty() ? L("rejestr nie odpowiedział") : answer.error;
            errors.insert(id, L("Błąd sprawdzenia w GUS: ") + why);
            writeLog(QStringLiteral("GUS: klient ") + customer + QStringLiteral(": ") + why);
        } else {
            writeBack(dm, rows.value(QStringLiteral("ID")), answer, from, to, c.today());
        }
        // Counts only customers actually looked up, so the status shows, for example, "3   C001".
        ++count;
        counter.show(QString(QString::number(count) + QStringLiteral("   ") + customer).trimmed());
        // The register is asked at most about once a second.
        QThread::msleep(999);
        // Processing events every third row keeps the window responsive during the long loop.
        if ((rows.row() + 1) % 3 == 0)
            QCoreApplication::processEvents();
    }
    counter.finish();
    return errors;
}

void writeCheckSheet(ExcelWorksheet &sheet, DataSet &rows, const QHash<int, QString> &errors, ShellServices &shell)
{
    int n = 0;
    StatusCounter counter = shell.panelCounter();
    const auto t = [&](const char *f) { return rows.value(QLatin1String(f)).toString().trimmed(); };
    // n is advanced with the row, so customer n sits in sheet row 9 + n: the first in row 9, the
    // fifth in row 13.
    for (bool ok = rows.first(); ok; ok = rows.next(), ++n) {
        const int r = 9 + n;
        sheet.Cells(r, 1).setValue(t("CRCUNO"));
        sheet.Cells(r, 2).setValue(rows.value(QStringLiteral("FXIDAT")).toDate());
        sheet.Cells(r, 3).setValue(t("CRVATN"));
        const QString dealer = dealerAddressBlock(t("CSCNMZ"), t("CSSAD1"), t("CSSAD2"), t("CSADD3"), t("CSCITY"), t("CSPSCD"));
        const QString registered = registerAddressBlock(t("GUS_NAZWA_PELNA"), t("GUS_ULICA"), t("GUS_BUDYNEK"), t("GUS_LOKAL"),
                                                        t("GUS_MIASTO"), t("GUS_KOD_POCZ"));
        sheet.Cells(r, 4).setValue(dealer);
        sheet.Cells(r, 5).setValue(registered);
        // The row is as high as its longer address block: no line of it hides under the next row.
        const qsizetype lines = std::max(dealer.count(QLatin1Char('\n')), registered.count(QLatin1Char('\n'))) + 1;
        sheet.sheet()->setRowHeight(r, 15.0 * double(lines));
        // The stored lookup error, if any, wins over the register comparison.
        const QString remark = gusRemark(t("GUS_NAZWA_PELNA"), t("GUS_NIP"), t("CRVATN"), t("CSCUSH"),
                                         errors.value(int(rows.integerValue(QStringLiteral("ID")))));
        if (!remark.isEmpty())
            sheet.Cells(r, 6).setValue(remark);
        counter.count(n + 1);
    }
}

} // namespace

// Dashes and "PL" in any case are removed anywhere in the text. "PL123-456-78-90" becomes
// "1234567890" when IsNumber accepts it; otherwise the result is empty and the customer is
// skipped.
QString gusTaxNumber(const QString &crvatn)
{
    // The column is blank-padded on the host: the padding is no part of the number, a blank inside it is.
    QString s = crvatn.trimmed();
    s.remove(QLatin1Char('-'));
    s.remove(QStringLiteral("PL"), Qt::CaseInsensitive);
    return IsNumber(s) ? s : QString();
}

// Keeps only ASCII digits: "PL 123-45" gives "12345".
QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar ch : text.trimmed())
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            out += ch;
    return out;
}

// Fields are joined with " \n" and the empty lines are then removed. Name A, line1 B, two empty
// lines, city C and code 00 give "A \nB  \nC 00".
QString dealerAddressBlock(const QString &name, const QString &line1, const QString &line2, const QString &line3,
                           const QString &city, const QString &postCode)
{
    const QString br = QStringLiteral(" \n");
    QString s = name.trimmed() + br + line1.trimmed() + br + line2.trimmed() + br + line3.trimmed() + br + city.trimmed()
                + QLatin1Char(' ') + postCode.trimmed();
    s.remove(QStringLiteral("\n\n"));
    s.remove(QStringLiteral("\n \n"));
    return s;
}

// Always gives three lines, even when some are empty; street, building and flat are joined by
// blanks and trimmed.
QString registerAddressBlock(const QString &fullName, const QString &street, const QString &building,
                             const QString &flat, const QString &city, const QString &postCode)
{
    const QString line2 = QString(street.trimmed() + QLatin1Char(' ') + building.trimmed() + QLatin1Char(' ') + flat.trimmed()).trimmed();
    const QString line3 = QString(city.trimmed() + QLatin1Char(' ') + postCode.trimmed()).trimmed();
    return fullName.trimmed() + QLatin1Char('\n') + line2 + QLatin1Char('\n') + line3;
}

// Order of precedence: a lookup error, then no register match, then differing tax numbers compared
// by digits only; all agreeing gives an empty remark and the cell is left untouched.
QString gusRemark(const QString &fullName, const QString &gusNip, const QString &crvatn, const QString &cscush,
                  const QString &error)
{
    if (!error.isEmpty())
        return error;
    if (fullName.trimmed().isEmpty() || gusNip.trimmed().isEmpty())
        return kNotFound;
    if (digitsOnly(crvatn) != digitsOnly(cscush))
        return L("Nip na fakturze różny od Nip'u do szukania");
    return QString();
}

void gusCheck(ReportContext &c)
{
    ExcelStatementOptions options = hostStatementOptions(QStringLiteral("Klienci-GUS.xlsx"), QStringLiteral("Klienci-GUS_"));
    // Naming both sheets makes fill take each by name.
    options.sheets.names = {kCheckSheet, kTableSheet};
    ExcelStatement statement(shellOf(c), options);
    statement.showDialog =
        paramDialogStep(c, ParamMode::PeriodPage31, 0, L("Wybór klientów na których były wystawiona faktury w okresie"));
    // Captured by reference: openQuery sets them and fill, which runs after it, reads them.
    QDate from, to;
    QHash<int, QString> errors;
    // Both reads use the same ordered select, so the second read returns the rows in the same
    // order as the first.
    const QString select = QStringLiteral("select * from GUS_ACCOUNT order by ID");
    statement.openQuery = [&] {
        from = periodParam(c, QStringLiteral("OdDaty"));
        to = periodParam(c, QStringLiteral("DoDaty"));
        TDM &dm = localOf(c);
        HostToLocalCopy copy(dm, hostOf(c));
        copy.setStatusHook([&c](const QString &t) { shellOf(c).setStatusLine(t); });
        // Replaces GUS_ACCOUNT's content with the host's customers for the period, reporting
        // progress on the status line.
        copy.CopyTable(gusCustomersSql(from, to), QStringLiteral("GUS_ACCOUNT"));
        dm.commitAndRestart();
        Query &rows = dm.query(QStringLiteral("qryGUS_ACCOUNT"));
        // If the open fails, no lookup runs and the query is returned as it stands, with errors
        // empty.
        if (dm.OpenIBQuery(rows, select)) {
            shellOf(c).setStatusLine(QString());
            errors = lookUp(c, rows, from, to);
            // The write-backs are committed and the rows read again, so fill sees the register's
            // answers.
            dm.commitAndRestart();
            dm.OpenIBQuery(rows, select);
        }
        // The statement does not own the local query; fill closes it after both sheets are
        // written.
        return borrowedRows(rows);
    };
    statement.fill = [&](ExcelAutomation &excel, DataSet &rows) {
        ExcelWorkbook &book = excel.ExcelApp->Workbooks(1);
        HostConnection &host = hostOf(c);
        Query company(QStringLiteral("qryTmp1"), host.database());
        host.OpenQuery(company, companyBlockSql(c.settings.branch));
        const QString fromText = from.toString(Qt::ISODate), toText = to.toString(Qt::ISODate);

        ExcelWorksheet all = book.WorkSheets(kTableSheet);
        const MarkerRow marker = findMarkerRow(*all.sheet());
        writePeriodHeader(all, company, fromText, toText, c.now());
        StatusCounter counter = shellOf(c).panelCounter();
        // Returns the number of rows written; with the marker in row 10 and 25 customers, the end
        // text goes to row 36.
        const int n = fillMarkerRows(all, marker, rows, [&counter](int i) { counter.count(i + 1); });
        counter.finish();
        writeEndOfStatement(all.Cells(marker.row + n + 1, 1));

        ExcelWorksheet check = book.WorkSheets(kCheckSheet);
        // The check sheet's header goes to C4, and its rows are read again from the first record.
        writePeriodHeader(check, company, fromText, toText, c.now(), QStringLiteral("C4"));
        writeCheckSheet(check, rows, errors, shellOf(c));
        localOf(c).query(QStringLiteral("qryGUS_ACCOUNT")).close();
    };
    runStatement(statement, c);
}

} // namespace brx
