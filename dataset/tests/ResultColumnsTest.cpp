// The types a host query declares by casting its result columns, and the query layer reading them over what
// the stand-in's driver guesses from the first row.
#include "dataset/Query.h"
#include "dataset/ResultColumns.h"
#include "testing/StandinHost.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

using namespace brx;

// declaredColumnTypes reads the SQL text and maps each named column of the outermost select list
// to the type its cast or typing function declares. Only the final select after WITH counts, and
// only the first arm of a union. A decimal gets its scale (0 when none is given), and other types
// get -1. Plain columns, DAYS, casts inside expressions and casts without a name are left out.
TEST(ResultColumns, DeclaredTypesOfTheOutermostSelectList)
{
    struct Case
    {
        const char *name, *sql;
        QHash<QString, DeclaredType> types;
    } cases[] = {
        {"casts with and without AS, plain columns left out",
         "select A, T.B, cast(sum(X) as decimal(31, 2)) S, CAST(D + 5 DAYS AS DATE) as P, cast(N as integer) N from T",
         {{QStringLiteral("S"), {FieldType::Decimal, 2}}, {QStringLiteral("P"), {FieldType::Date, -1}},
          {QStringLiteral("N"), {FieldType::Integer, -1}}}},
        {"the select after the WITH tables, not theirs",
         "with TMP as (select cast(X as date) X from T) select X, cast(sum(Y) as dec(15, 4)) Y from TMP group by X",
         {{QStringLiteral("Y"), {FieldType::Decimal, 4}}}},
        {"the first arm of a union names the columns",
         "select cast(0 as decimal(15, 2)) A, B from T union all select A, cast(B as date) B from U",
         {{QStringLiteral("A"), {FieldType::Decimal, 2}}}},
        {"a decimal without a scale is whole; a text is a text",
         "select cast(X as numeric(7)) X, cast(Y as varchar(26)) Y from T",
         {{QStringLiteral("X"), {FieldType::Decimal, 0}}, {QStringLiteral("Y"), {FieldType::Text, -1}}}},
        {"the host's typing functions declare as a cast",
         "select DEC(X * Y, 15, 2) as A, DEC(Z) B, DATE(D) D, DAYS(D) E from T",
         {{QStringLiteral("A"), {FieldType::Decimal, 2}}, {QStringLiteral("B"), {FieldType::Decimal, 0}},
          {QStringLiteral("D"), {FieldType::Date, -1}}}},
        {"a cast inside an expression declares nothing; neither does one without a name",
         "select cast(X as decimal(9, 2)) * 2 X, cast(Y as date) from T", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, DeclaredType> got = declaredColumnTypes(QString::fromLatin1(c.sql));
        // Comparing the key counts makes an unexpected extra entry fail as well.
        EXPECT_EQ(got.keys().size(), c.types.size());
        for (auto it = c.types.cbegin(); it != c.types.cend(); ++it) {
            ASSERT_TRUE(got.contains(it.key())) << it.key().toStdString();
            // Cast to int so that gtest can print both values on failure.
            EXPECT_EQ(int(got.value(it.key()).type), int(it->type)) << it.key().toStdString();
            EXPECT_EQ(got.value(it.key()).scale, it->scale) << it.key().toStdString();
        }
    }
}

// A first row with a NULL and a bare 0 in columns the query casts: the later rows keep their cents and dates.
TEST(ResultColumns, TheQueryReadsTheCastTypeWhateverTheFirstRow)
{
    brx::testing::StandinHost host;
    // Builds one QKF010 row from an order number, labour (which may be null), a euro amount given
    // as text, and a date.
    const auto order = [](int number, const QVariant &labour, const char *euro, const QDate &day) {
        return QVariantMap{{QStringLiteral("AJORNO"), number}, {QStringLiteral("AJTOLV"), labour},
                           {QStringLiteral("AJETOT"), QString::fromLatin1(euro)}, {QStringLiteral("AJINDT"), day}};
    };
    // In the first row AJTOLV is null and AJORNO is 1, so the query below yields a null L, an E of
    // 0 and a null D.
    host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF010"),
                 {order(1, QVariant(), "0.00", QDate(2026, 7, 1)), order(2, QStringLiteral("123.45"), "1480.19", QDate(2026, 7, 2))});
    // build must succeed before the DSN can be used. errorText explains a failure.
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    const QString name = QStringLiteral("result-columns");
    {
        // The named connection is opened inside its own scope, so that db and q are gone before
        // removeDatabase runs. Otherwise Qt would report that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(host.dsn());
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        Query q(QStringLiteral("qry"), db);
        // With a bound parameter the driver types each computed column by the first row.
        q.setSqlTemplate(QStringLiteral(
            "select AJORNO, cast(AJTOLV * 2 as decimal(15, 2)) L, "
            "cast(case when AJORNO > 1 then AJETOT else 0 end as decimal(13, 2)) E, "
            "cast(case when AJORNO > 1 then AJINDT + 1 DAY end as date) D "
            "from plqk0pd04.qkf010 where AJORNO >= :N order by AJORNO"));
        q.setParam(QStringLiteral("N"), 1);
        q.open();
        // These types come from the casts, not from the first row's null and 0.
        EXPECT_EQ(q.field(1).type, FieldType::Decimal);
        EXPECT_EQ(q.field(2).type, FieldType::Decimal);
        EXPECT_EQ(q.field(3).type, FieldType::Date);
        EXPECT_TRUE(q.value(1).isNull());
        // The bare 0 reads as "0.00" because the cast gives scale 2.
        EXPECT_EQ(q.value(2), QVariant(QStringLiteral("0.00")));
        ASSERT_TRUE(q.next());
        // 123.45 * 2 = 246.90, kept with two decimals. D is 2026-07-02 + 1 day = 2026-07-03.
        EXPECT_EQ(q.value(1), QVariant(QStringLiteral("246.90")));
        EXPECT_EQ(q.value(2), QVariant(QStringLiteral("1480.19")));
        EXPECT_EQ(q.value(3), QVariant(QDate(2026, 7, 3)));
        q.close();
    }
    QSqlDatabase::removeDatabase(name);
}
