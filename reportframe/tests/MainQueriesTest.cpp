/*
 * Checks the report queries the main dialog prepares, from two sides. Through MainQueries, each
 * named query must expose exactly the listed parameters, and unknown names must be refused.
 * Through mainFormQueryTexts, the raw SQL texts must be checked: the library placeholders they
 * read from, the kind conditions of certain report families, that names are unique, and how often
 * each dialog word appears in the sales-by-employee templates. The replacement code elsewhere
 * relies on those counts.
 */
#include "reportframe/MainQueries.h"

#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "forms/MainFormQueries.h"

#include <QRegularExpression>

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <vector>

using namespace brx;

// Every query the dialog prepares takes exactly the parameters the dialog and its masters give it.
TEST(MainQueries, ParametersOfTheReportQueries)
{
    MainQueries queries;
    // Expected names are upper-cased and both lists sorted. The check therefore ignores case and
    // order, but still catches a missing or extra parameter.
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *n : list)
            out << QString::fromLatin1(n).toUpper();
        return out;
    };
    const struct
    {
        const char *query;
        QStringList params;
    } cases[] = {
        {"qryOddz", names({"pNrOddz"})},
        {"qryProductCode", names({"pProductText"})},
        {"qryZestawieniePZ", names({"LNBRAN", "OdDaty", "DoDaty"})},
        {"qryZestawieniePR", names({"LNBRAN", "OdDaty", "DoDaty"})},
        {"qryPrzyczynaPR", names({"FUSTKM", "FUBRAN"})},
        {"qryListaMMHdr", names({"LNBRAN", "OdDaty", "DoDaty"})},
        {"qryRWPC", names({"LNBRAN", "OdDaty", "DoDaty"})},
        {"qryRWPC2", names({"LNBRAN", "OdDaty", "DoDaty"})},
        {"qryRWFaktury", names({"OdDaty", "DoDaty", "DXPCCZ", "DXBRNN"})},
        {"qryRWFaktury2", names({"OdDaty", "DoDaty", "DXPCCZ", "DXBRNN"})},
        {"qryZestawienieRW163", names({"DXBRNN", "DXCP03", "DXDATP", "DXPCCZ"})},
        {"qryZestawienieRW102", names({"DXBRNN", "DXCP03", "DXDATP", "DXPCCZ"})},
        {"qryGB110", names({"OdDaty", "DoDaty", "pNrOddz"})},
        {"qryGB110_GW", names({"OdDaty", "DoDaty", "pNrOddz"})},
        {"qryGB110_WEW", names({"OdDaty", "DoDaty", "pNrOddz"})},
        {"qryGB110_KON", names({"OdDaty", "DoDaty", "pNrOddz"})},
        {"qryPartsOnOrders", names({"pNrOddz", "OdDaty", "DoDaty"})},
        {"qryCustomerList", names({"OdDaty", "DoDaty"})},
        {"qryCustTOperiod", names({"fcnum", "OdDaty2", "DoDaty2", "OdDaty3", "DoDaty3", "OdDaty4", "DoDaty4"})},
        {"qryCustParts", names({"OdDaty", "DoDaty", "fcnum"})},
        {"qryZestSundryDet", names({"FOBRNN", "FOINVN"})},
        {"qryStockBelowMin", names({"pNrOddz"})},
        {"qryRegNo", names({"DXBRNN", "DXCP03"})},
        {"qryOrderPartsList", names({"pNrOddz", "pNrZlecenia"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        QStringList got = queries.query(QString::fromLatin1(c.query)).paramNames();
        for (QString &n : got)
            n = n.toUpper();
        got.sort();
        QStringList expected = c.params;
        expected.sort();
        EXPECT_EQ(got, expected);
    }
    // query() throws DataError for an unknown name, while find() returns nullptr.
    EXPECT_THROW(queries.query(QStringLiteral("qryNieMa")), DataError);
    EXPECT_EQ(queries.find(QStringLiteral("qryNieMa")), nullptr);
}

// The texts name only the library placeholders, so the host connection can retarget all of them (the parts sold
// per employee read the dealer group's library whatever the user's), and the kind conditions of the two
// internal-issue chains and the four GB110 queries are where they belong.
TEST(MainQueries, TextsUseTheLibraryPlaceholdersAndTheirConditions)
{
    // The capture is the word between from/join and the dot of a qualified table. Every such word
    // must be a placeholder library.
    const QRegularExpression library(QStringLiteral("(?:from|join)\\s+([A-Za-z0-9]+)\\.[A-Za-z]"),
                                     QRegularExpression::CaseInsensitiveOption);
    int tables = 0;
    for (const MainFormQueryText &t : mainFormQueryTexts()) {
        SCOPED_TRACE(t.name.toStdString());
        tables += int(t.sql.count(library));
        for (auto it = library.globalMatch(t.sql); it.hasNext();) {
            const QString lib = it.next().captured(1).toLower();
            // Only the qryZlecPracPart family reads plqk0pd11. Every other text may use plqk0pd01
            // or plqk1pd01.
            const bool group = t.name.startsWith(QLatin1String("qryZlecPracPart"));
            EXPECT_TRUE(group ? lib == QLatin1String("plqk0pd11")
                              : lib == QLatin1String("plqk0pd01") || lib == QLatin1String("plqk1pd01"))
                << lib.toStdString();
        }
    }
    // A floor on the match count keeps the test from passing with a pattern that matches nothing.
    EXPECT_GT(tables, 60);
    const auto text = [](const char *name) {
        for (const MainFormQueryText &t : mainFormQueryTexts())
            if (t.name == QLatin1String(name))
                return t.sql;
        // An unknown name gives empty text, so the counts below would fail instead of crashing.
        return QString();
    };
    // The two internal-issue chains each carry their kind condition three times, one with = 'W'
    // and the other with <> 'W'.
    EXPECT_EQ(text("qryRWPC").count(QStringLiteral("CD1 = 'W'")), 3);
    EXPECT_EQ(text("qryRWPC2").count(QStringLiteral("CD1 <> 'W'")), 3);
    // The 163 and 102 listings share one text, and neither may hold the '48' literal.
    EXPECT_EQ(text("qryZestawienieRW163"), text("qryZestawienieRW102"));
    EXPECT_TRUE(text("qryGB110_GW").contains(QStringLiteral("ATCDE = 'W'")));
    EXPECT_TRUE(text("qryGB110_GW").contains(QStringLiteral("AJCDE = 'W'")));
    EXPECT_TRUE(text("qryGB110_WEW").contains(QStringLiteral("AJCDD = 'I'")));
    EXPECT_TRUE(text("qryGB110_KON").contains(QStringLiteral("(AJCD12 = 'M' or AJCD14 = 'S')")));
    EXPECT_TRUE(text("qryGB110_KON").contains(QStringLiteral("(ATCD12 = 'M' or ATCD14 = 'S')")));
    EXPECT_FALSE(text("qryZestawienieRW163").contains(QStringLiteral("'48'")));
}

// Every family of report queries adds its own list; a name given twice would silently keep only one text.
TEST(MainQueries, EveryQueryNameIsGivenOnce)
{
    QSet<QString> seen;
    for (const brx::MainFormQueryText &text : brx::mainFormQueryTexts()) {
        SCOPED_TRACE(text.name.toStdString());
        // Names are compared lower-cased, so two entries differing only in case also fail.
        EXPECT_FALSE(seen.contains(text.name.toLower()));
        seen.insert(text.name.toLower());
    }
}

// The sales-by-employee templates hold each word of their dialog once in each of their two halves (current and
// archived orders), so that one replacement reaches both; the margin % never divides by a zero sum.
TEST(MainQueries, EmployeeSalesTemplatesHoldTheirDialogWordsInBothHalves)
{
    const struct
    {
        const char *query;
        std::vector<const char *> words;
        bool marginPercent;
    } cases[] = {
        {"qryZlecPracHdr", {"parBranch", "parOrderType", "parCashCreditCode"}, true},
        {"qryZlecPracDet", {"parBranch", "parOrderType", "parCashCreditCode"}, true},
        {"qryZlecPracPartHdr", {"parBranch", "parOrderType", "parCashCreditCode", "parPart310", "parPart350"}, true},
        {"qryZlecPracPartDet", {"parBranch", "parOrderType", "parCashCreditCode", "parPart310", "parPart350"}, true},
        {"qryZlecPracPartSum", {"parBranch", "parOrderType", "parCashCreditCode"}, true},
        {"qryPKPracHdr", {"parBranch", "parOrderType", "parCashCreditCode"}, false},
        {"qryPKPracDet", {"parBranch", "parOrderType", "parCashCreditCode"}, false},
    };
    // A later insert under the same name would replace an earlier one; the uniqueness test guards
    // against that.
    QMap<QString, QString> texts;
    for (const MainFormQueryText &t : mainFormQueryTexts())
        texts.insert(t.name, t.sql);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QString sql = texts.value(QString::fromLatin1(c.query));
        ASSERT_FALSE(sql.isEmpty());
        for (const char *w : c.words) {
            const QString word = QString::fromLatin1(w);
            // Word boundaries stop a word from counting inside a longer one. Dialog words appear
            // once per half, so twice in all, and the part words once in the whole text.
            EXPECT_EQ(sql.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))),
                      word.startsWith(QLatin1String("parPart")) ? 1 : 2)
                << w;
        }
        // Five sales-type columns per half.
        EXPECT_EQ(sql.count(QStringLiteral("in parPayCat")), 10);
        // Each margin percentage divides by nullif(...), which turns a zero sum into NULL. There
        // are two per text where the margin column exists and none in the PK templates.
        EXPECT_EQ(sql.count(QStringLiteral("/ nullif(")), c.marginPercent ? 2 : 0);
    }
    // The kit list word stands once in each PK template.
    EXPECT_EQ(texts.value(QStringLiteral("qryPKPracHdr")).count(QStringLiteral(" in parPK")), 1);
    EXPECT_EQ(texts.value(QStringLiteral("qryPKPracDet")).count(QStringLiteral(" in parPK")), 1);
}
