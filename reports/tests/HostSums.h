#pragma once

// What the host-sum checks share: reading a printout or a workbook figure as the host's own sum is compared with.
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HandlerRuns.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace brx::testing::hostSums {

// The month the host-sum checks run their reports for (September 2026), as SQL's "between" bounds.
inline constexpr const char *kPeriod = "'2026-09-01' and '2026-09-30'";

// A printed report's text without any blank, so that "7 261 268,85" and "7261268,85" read the same.
inline QString withoutBlanks(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// An amount as a printout shows it once its blanks are gone: "-1234,50".
inline QString printedAmount(double value)
{
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// One select over the archived and the current orders, joined by "union all": `half` is written once, with ORDERS
// and LINES for the order headers' and their part lines' tables and @ and # for their field prefixes.
inline QString bothOrderHalves(const QString &half)
{
    const auto of = [&half](const char *orders, const char *o, const char *lines, const char *l) {
        QString sql = half;
        sql.replace(QStringLiteral("LINES"), QLatin1String(lines)).replace(QStringLiteral("ORDERS"), QLatin1String(orders));
        return sql.replace(QLatin1Char('#'), QLatin1String(l)).replace(QLatin1Char('@'), QLatin1String(o));
    };
    return of("QKF020", "AT", "QKF350", "NL") + QStringLiteral(" union all ") + of("QKF010", "AJ", "QKF310", "LX");
}

// How handlerRuns drives a printed report's dialog; null for a handler it does not know.
inline const handlerRuns::LayoutRun *layoutRun(const char *handler)
{
    for (const handlerRuns::LayoutRun &r : handlerRuns::kRuns)
        if (QLatin1String(r.handler) == QLatin1String(handler))
            return &r;
    return nullptr;
}

// A workbook's column added up in cents, each cell taken to the cent it shows.
inline qint64 columnCents(xlsx::Worksheet &s, int column, int times, int first, int last)
{
    qint64 cents = 0;
    for (int row = first; row <= last; ++row)
        cents += qRound64(s.value(row, column).toDouble() * (times ? s.value(row, times).toDouble() : 1.0) * 100);
    return cents;
}

// Runs a statement whose dialog `dialog` drives, saves it as `target`, declines to open it (and expects the
// `later` messages after that question), and opens the written workbook; null, with the failure recorded, when
// the run does not end well or the file does not open.
inline std::unique_ptr<xlsx::Workbook> statementWorkbook(ReportBench &bench, DialogDriver &dialog, const QString &handler,
                                                         const QString &target, const QStringList &later = {})
{
    dialog.dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    for (const QString &message : later)
        dialog.dialogs.expectMessage(message);
    const ReportRegistry::Result result = bench.run(handler);
    if (result.outcome != ReportRegistry::Outcome::Done) {
        ADD_FAILURE() << handler.toStdString() << " did not end well: " << result.message.toStdString();
        return nullptr;
    }
    xlsx::Error error;
    std::unique_ptr<xlsx::Workbook> book = xlsx::Workbook::open(target, &error);
    if (!book)
        ADD_FAILURE() << "cannot open " << target.toStdString() << ": " << error.text().toStdString();
    return book;
}

inline int headingColumn(xlsx::Worksheet &s, int row, const QString &heading)
{
    for (int c = 1; c <= 80; ++c)
        if (s.text(row, c) == heading)
            return c;
    return 0;
}

// The claims statement's totals row: the row below the claims whose column K says "Razem:"; 0 when there is none.
inline int claimTotalsRow(xlsx::Worksheet &s)
{
    for (int row = 10; row <= s.lastRow(); ++row)
        if (s.text(row, 11) == QStringLiteral("Razem:"))
            return row;
    return 0;
}

// The KSeF lists' order values as the host adds them over the invoices a list shows (current and archived
// invoices of the period `between` ("'2026-07-01' and '2026-07-31'") of customers with a payment type, whose
// order header, current or archived, is joined; `filter` chooses the list: "(k = 'D' or e = 'E')" all external
// invoices, "k = 'D'" the advance ones): the euro value, labour, parts and sublet, each one column.
inline QString ksefOrderValues(const QString &library, const QString &between, const QString &filter)
{
    QString sql = QStringLiteral(
        "select sum(case when eu <> 'N' and rate > 1 then total else 0 end), "
        "sum(case when x in ('C', 'A') or k = 'D' then 0 else l end), "
        "sum(case when x in ('C', 'A') or k = 'D' then 0 else p end), "
        "sum(case when x in ('C', 'A') or k = 'D' then 0 else v end) "
        "from (select FXBRNN b, FXORNO o, FXCNUM c, FXIDAT d, FXCDE1 k, FXCDE2 x from LIB.QKF164 union all "
        "select EFBRNN, EFORNO, EFCNUM, EFIDAT, EFCDE1, EFCDE2 from LIB.QKF110) "
        "join LIB.QKF070 on CRCUNO = c join LIB.QKF071 on CSCUNO = CRCUNO "
        "join LIB.QKF237 on substr(JCKEY5, 4, 2) = CRCCCN "
        "join LIB.QKF221 on IMBRKY = b "
        "left join (select AJGNN2 g, AJORNO n, AJCDC e, AJEINV eu, AJERAT rate, AJETOT total, AJTOLV l, AJTOPV p, "
        "AJTOSV v from LIB.QKF010 union all select ATGNN2, ATORNO, ATCDC, ATEINV, ATERAT, ATETOT, ATTOLV, ATTOPV, "
        "ATTOSV from LIB.QKF020) on g = b and n = o "
        "where d between BETWEEN and FILTER");
    return sql.replace(QStringLiteral("LIB"), library).replace(QStringLiteral("BETWEEN"), between).replace(QStringLiteral("FILTER"), filter);
}

} // namespace brx::testing::hostSums
