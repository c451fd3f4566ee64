// The software statement's job period and mail subject, and what its workbook holds: numbers as numbers.
#include "reports/SoftwareSales.h"
#include "reports/tests/DialogDriver.h"

#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(SoftwareSales, PreviousCalendarMonth)
{
    const struct
    {
        QDate today, from, to;
    } cases[] = {{QDate(2028, 3, 31), QDate(2028, 2, 1), QDate(2028, 2, 29)},
                 {QDate(2027, 3, 31), QDate(2027, 2, 1), QDate(2027, 2, 28)},
                 {QDate(2026, 1, 15), QDate(2025, 12, 1), QDate(2025, 12, 31)},
                 {QDate(2026, 12, 1), QDate(2026, 11, 1), QDate(2026, 11, 30)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(previousCalendarMonth(c.today), std::make_pair(c.from, c.to));
    }
    EXPECT_EQ(softwareMailSubject(QDate(2026, 11, 1), QDate(2026, 11, 30)),
              S("Raport sprzedazy software za okres od:2026-11-01 do: 2026-11-30"));
}


// November of the demo: the branch, the received and the invoiced quantities stand as numbers in their "0" cells
// (a 0 among them too), the amounts as numbers in their "##0.00" cells (0 left empty), the part numbers as the
// texts they are, digits or not.
TEST(SoftwareSales, NumbersGoIntoTheirCellsAsNumbers)
{
    ReportBench bench;
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) {
        setPeriod(d, "jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 11, 1), QDate(2026, 11, 30));
        d.btnOKClick();
    };
    QTemporaryDir out;
    const QString target = out.filePath(S("software.xlsx"));
    dialog.dialogs.expectSaveFile(target).expectMessage(S("Czy chcesz go otworzyć ?"), DialogSeam::Answer::No);
    const ReportRegistry::Result result = bench.run(QStringLiteral("Raportkontrolnysprzedazyoprogramowania1Click"));
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();

    xlsx::Error error;
    const auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    xlsx::Worksheet &s = *book->sheet(1);
    const auto isNumber = [](const QVariant &v) { return v.typeId() == QMetaType::Double; };
    int rows = 0, receivedNotInvoiced = 0;
    for (int row = 8; !s.text(row, 3).isEmpty(); ++row, ++rows) {
        SCOPED_TRACE(s.text(row, 3).toStdString());
        for (int column : {1, 4, 5}) {
            EXPECT_TRUE(isNumber(s.value(row, column))) << "column " << column << ": " << s.text(row, column).toStdString();
            EXPECT_EQ(s.numberFormat(row, column), S("0"));
        }
        for (int column : {6, 7}) {
            const QVariant v = s.value(row, column);
            EXPECT_TRUE(isNumber(v) ? v.toDouble() != 0 : !v.isValid()) << "column " << column;
        }
        EXPECT_EQ(s.value(row, 2).typeId(), QMetaType::QString);
        EXPECT_EQ(s.value(row, 3).typeId(), QMetaType::QString);
        // The demo's licence of branch 2: one received, none invoiced.
        if (s.text(row, 3) == S("LIC-DIAG") && s.value(row, 1) == QVariant(2.0)) {
            ++receivedNotInvoiced;
            EXPECT_EQ(s.value(row, 4), QVariant(1.0));
            EXPECT_EQ(s.value(row, 5), QVariant(0.0));
        }
    }
    EXPECT_GE(rows, 3);
    EXPECT_EQ(receivedNotInvoiced, 1);
}
