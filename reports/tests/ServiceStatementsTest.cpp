// The claims statement's cell texts: the claim-job display, the type and payment words.
#include "reports/ServiceStatements.h"

#include "dataset/DataSet.h"
#include "reportframe/ExcelAutomation.h"
#include "testing/TempProgramFolder.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <gtest/gtest.h>

using namespace brx;

TEST(ClaimStatement, JobDisplayWordsAndProgress)
{
    struct JobCase { const char *claim, *job, *shown; };
    // The claimed order's job is the claim's job less 100; a job text longer than two keeps its first two.
    for (const JobCase &t : {JobCase{"4711", "105", "4711-05"}, JobCase{"4711", "100", "4711-00"},
                             JobCase{"4711", "215", "4711-11"}, JobCase{"4711", "199", "4711-99"},
                             JobCase{"12", "110", "12-10"}})
        EXPECT_EQ(claimJobText(QString::fromLatin1(t.claim), QString::fromLatin1(t.job)), QString::fromLatin1(t.shown))
            << t.job;

    struct WordCase { const char *code, *type, *payment; };
    for (const WordCase &t : {WordCase{"1", "GWAR", "NIEZAPŁ"}, WordCase{"2", "MAN", "ZAPŁACONY"},
                              WordCase{"3", "OPER", "ZAPŁACONY"}, WordCase{"4", "KONTR", "ZAPŁACONY"},
                              WordCase{"5", "", "NIEZAPŁ"}, WordCase{"", "", ""}, WordCase{" ", "", ""},
                              WordCase{"6", "", ""}, WordCase{"1 ", "", ""}}) {
        EXPECT_EQ(claimTypeWord(QString::fromLatin1(t.code)), QString::fromUtf8(t.type)) << '"' << t.code << '"';
        EXPECT_EQ(claimPaymentWord(QString::fromLatin1(t.code)), QString::fromUtf8(t.payment)) << '"' << t.code << '"';
    }

    EXPECT_EQ(claimProgressText(3, QStringLiteral("4711"), QStringLiteral("105")),
              QString::fromUtf8("Trwa wyprowadzanie zestawienia do pliku .xlsx - proszę czekać - Lp: 3 - Wniosek: 4711 - 105"));
}

// A period without internal orders: the header and the end row in A9, nothing else; the cost is never asked.
TEST(InternalCostStatement, EmptyPeriodGivesTheEndRowRightBelowTheHeadings)
{
    using namespace brx::testing;
    TempProgramFolder program;
    xlsx::Error error;
    auto book = xlsx::Workbook::open(program.filePath(QStringLiteral("Skeleton/Tervin-Zestawienie-RW.xlsx")), &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    ExcelWorksheet sheet(book->sheet(1));
    MemoryDataSet rows(QStringLiteral("qryTmpHdrFB"), {{QStringLiteral("AJGNN2"), FieldType::Integer}});
    InternalCostHeader header{QDateTime(QDate(2026, 4, 2), QTime(14, 5)), QStringLiteral("2026-05-01"),
                              QStringLiteral("2026-05-31")};
    int asked = 0;
    EXPECT_EQ(fillInternalCostStatement(sheet, rows, header, [&asked](const DataSet &) { return double(++asked); }), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(book->sheet(1)->text(9, 1), QStringLiteral("KONIEC ZESTAWIENIA"));
    EXPECT_EQ(book->sheet(1)->text(4, 11), QStringLiteral("2026-05-01"));
    EXPECT_EQ(book->sheet(1)->text(5, 11), QStringLiteral("2026-05-31"));
    EXPECT_TRUE(book->sheet(1)->text(10, 1).isEmpty());
}
