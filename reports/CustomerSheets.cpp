#include "reports/CustomerSheets.h"

#include "data/fTools.h"
#include "dataset/DataError.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "reportframe/PrintDate.h"
#include "xlsx/CellRef.h"
#include "xlsx/Worksheet.h"
#include "core/StatusCounter.h"

namespace brx {

namespace {

// Columns written as numbers with two decimals, from 0.
bool isMoneyColumn(int column)
{
    // Indices are 0-based positions in the row's values: balance, limit and usage (10 to 12), the
    // three amounts at 15 to 17 and the turnover sums from 20; the counts at 13, 14, 18 and 19
    // stay unformatted.
    return (column >= 10 && column <= 12) || (column >= 15 && column <= 17) || column >= 20;
}

double number(const DataSet &row, const QString &field)
{
    const QVariant v = row.value(field);
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw DataError(QString::fromUtf8("Nieprawidłowa wartość liczbowa w polu %1: „%2”.").arg(field, v.toString()));
    return d;
}

QString text(const DataSet &row, const QString &field)
{
    return row.value(field).toString().trimmed();
}

// Opens `q` for the current customer, lets `read` read its rows and closes it again.
template <typename Read>
void readDetail(Query &q, Read read)
{
    // Closing first makes every customer's detail a fresh open; the query is closed again after
    // its rows are read.
    q.close();
    q.open();
    for (bool ok = q.first(); ok; ok = q.next())
        read(q);
    q.close();
}

} // namespace

const CustomerSheetLayout &customerSheetLayout(CustomerSheet kind)
{
    // Indexed by int(kind), so the entries must stay in the order of the CustomerSheet values.
    static const CustomerSheetLayout specs[] = {
        {QString(), 2, 4, 5, 7, 22, QStringLiteral("fcnum")},
        {QString::fromUtf8("DANE KLIENTÓW"), 1, 3, 4, 6, 20, QStringLiteral("fcnum")},
        {QString::fromUtf8("LISTA KLIENTÓW"), 1, 0, 4, 6, 19, QStringLiteral("CRCUNO")},
    };
    return specs[int(kind)];
}

double creditUsePercent(double balance, double creditLimit)
{
    // A zero limit gives 0 instead of dividing; a balance of 250 against a limit of 1000 gives
    // 25.0.
    if (creditLimit == 0)
        return 0;
    return Round2(balance / creditLimit * 100.0);
}

int writeCustomerSheet(xlsx::Worksheet &sheet, CustomerSheet kind, const CustomerSheetData &data)
{
    const CustomerSheetLayout &layout = customerSheetLayout(kind);
    DataSet &customers = *data.customers;
    const auto status = [&](const QString &t) {
        if (data.status)
            data.status(t);
    };
    const QString title = layout.statusTitle + QString::fromUtf8(" Proszę czekać : ");
    if (!layout.statusTitle.isEmpty())
        status(title + QString::fromUtf8("Szacowanie ilości rekordów"));
    int n = 0;
    // The first pass counts the customers so the rows can be sized and the status can show "lp /
    // n"; the rows are walked again below, so the data set must allow first() after its end.
    for (bool ok = customers.first(); ok; ok = customers.next())
        ++n;
    if (!layout.statusTitle.isEmpty())
        status(title + QString::fromUtf8("Ilość klientów : ") + QString::number(n));

    const int C = 3;
    // The branch caption is written only when the branch query has a row.
    if (data.branch && data.branch->first())
        sheet.setText(layout.branchRow, C, QStringLiteral("Firma ") + text(*data.branch, QStringLiteral("IMBRNM")));
    // A layout with periodRow 0 writes no period line.
    if (layout.periodRow)
        sheet.setText(layout.periodRow, C, QStringLiteral("Od Daty ") + data.from.toString(Qt::ISODate)
                                              + QStringLiteral(" do daty ") + data.to.toString(Qt::ISODate));
    // The customer sheets print the day alone, without the leading blank.
    sheet.setText(layout.printDateRow, C, printDateText(data.today.startOfDay(), PrintDateClock::Day, PrintDateLead::None));

    // The template prepares two data rows above its totals row: they grow to one row per customer. A sheet
    // with no customer keeps one empty data row, so the totals row stays below it (sums of nothing: 0).
    const int first = layout.firstDataRow;
    // Five customers insert 3 rows after the first data row to make 5; two leave the template as
    // is; one or none delete the second row.
    const int rows = std::max(n, 1);
    if (rows > 2)
        sheet.insertRows(first + 1, rows - 2, true);
    else if (rows == 1)
        sheet.deleteRows(first + 1, 1);
    // The first data row, columns A to Z, is the format source for every further row.
    const xlsx::Range templateRow{first, 1, first, 26};

    int lp = 0;
    StatusCounter counter(status, StatusCounter::kIntervalMs, StatusCounter::Work::Step);
    for (bool ok = customers.first(); ok; ok = customers.next()) {
        ++lp;
        const int r = first + lp - 1;
        // Each row except the last prepares the format of the row below it before that row is
        // written.
        if (lp < n) {
            sheet.copyFormat(templateRow, xlsx::Range{r + 1, 1, r + 1, 26}, xlsx::Worksheet::Borders::Copy);
            sheet.copyRowFormat(r, r + 1);
        }
        const QString number0 = text(customers, layout.numberField);
        const QString name = text(customers, QStringLiteral("CSCNMZ"));
        if (layout.statusTitle.isEmpty())
            counter.show(QStringLiteral("%1 / %2 - %3 %4").arg(lp).arg(n).arg(number0, name));
        else
            counter.show(QStringLiteral(" Klient %1 / %2 - %3 %4").arg(lp).arg(n).arg(number0, name));

        // Entries left unset stay null and are written by setNumber as 0, as are turnover columns
        // when there is no turnover query.
        QVariantList values(layout.lastColumn + 1);
        values[0] = QString::number(lp);
        values[1] = number0;
        int c = 2;
        for (const char *f : {"CSCNMZ", "CSSAD1", "CSSAD2", "CSADD3", "CSCITY", "CSPSCD", "CSTEL1", "CRBRN2"})
            values[c++] = text(customers, QLatin1String(f));
        const double balance = number(customers, QStringLiteral("CRBALN"));
        const double limit = number(customers, QStringLiteral("CRCRDL"));
        values[10] = Round2(balance);
        values[11] = Round2(limit);
        values[12] = creditUsePercent(balance, limit);
        values[13] = qRound64(number(customers, QStringLiteral("CRCCCN")));
        values[14] = qRound64(number(customers, QStringLiteral("CRPAYC")));
        values[15] = Round2(number(customers, QStringLiteral("CRDLPE")));
        values[16] = Round2(number(customers, QStringLiteral("CRDIPA")));
        values[17] = Round2(number(customers, QStringLiteral("CRDIDP")));
        values[18] = qRound64(number(customers, QStringLiteral("CRDSCN")));
        if (data.vehicles) {
            qint64 count = 0;
            // Each vehicle row overwrites the count, so the last row wins; with no row the count
            // stays 0.
            readDetail(*data.vehicles, [&](const DataSet &q) { count = qRound64(number(q, QStringLiteral("VehCount"))); });
            values[19] = count;
        } else {
            values[19] = qRound64(number(customers, QStringLiteral("VehCount")));
        }
        if (data.turnover) {
            // Period: the year to date, the previous year to date and the previous year; previous year: its sum.
            const QStringList sums = layout.lastColumn == 22
                                         ? QStringList{QStringLiteral("TOT_YTD"), QStringLiteral("TOT_PYTD"), QStringLiteral("TOT_PY")}
                                         : QStringList{QStringLiteral("TOT_PY")};
            QList<double> total(sums.size(), 0.0);
            readDetail(*data.turnover, [&](const DataSet &q) {
                for (int i = 0; i < sums.size(); ++i)
                    total[i] += number(q, sums.at(i));
            });
            for (int i = 0; i < sums.size(); ++i)
                values[20 + i] = Round2(total.at(i));
        }
        for (int col = 0; col <= layout.lastColumn; ++col) {
            const QVariant &v = values.at(col);
            // Only text values go in as text, so the running number and the customer number stay
            // text while everything else is numeric.
            if (v.typeId() == QMetaType::QString)
                sheet.setText(r, col + 1, v.toString());
            else
                sheet.setNumber(r, col + 1, v.toDouble());
            if (isMoneyColumn(col))
                sheet.setNumberFormat(xlsx::Range{r, col + 1, r, col + 1}, QStringLiteral("0.00"));
        }
    }
    counter.finish();

    // Three customers from row 7 give last = 9 and, in row 10, SUM(T7:T9) under column T and the
    // same for each column up to lastColumn + 1.
    const int last = first + rows - 1;
    for (int col = 19; col <= layout.lastColumn; ++col) {
        const QString letter = xlsx::columnName(col + 1);
        sheet.setFormula(last + 1, col + 1, QStringLiteral("SUM(%1%2:%1%3)").arg(letter).arg(first).arg(last));
    }
    // Returns the customer count, 0 when there is none, even though one empty data row remains
    // above the totals.
    return n;
}

} // namespace brx
