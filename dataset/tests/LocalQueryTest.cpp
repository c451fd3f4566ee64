/*
 * Tests brx::Query against a local Firebird database: how it types fields, binds date parameters,
 * and holds edits in a cache until they are applied. Each test creates its own
 * brx::testing::LocalFirebird, inserts rows with plain SQL, and drives a Query through open,
 * navigation and edits. The tableRows helper reads the database through a separate QSqlQuery, so
 * the tests can compare what Query shows with what actually reached the table. The cached-update
 * tests also show that insertRecord, modifyRecord and deleteRecord change only the Query's rows
 * until applyUpdates writes them, and that a failed apply keeps every pending edit.
 */
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "TestDatabases.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using brx::DataError;
using brx::FieldType;
using brx::Query;

namespace {

// Runs sql on db and returns one string per result row, with the cells joined by '|'. For example,
// the row (-5, AAA, P1, zmieniona) becomes "-5|AAA|P1|zmieniona", and a NULL cell becomes an empty
// string, giving "id|DDD||". A failed exec is recorded by EXPECT_TRUE without stopping the test,
// and then the list comes back empty.
QStringList tableRows(const QSqlDatabase &db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

TEST(LocalQuery, FirebirdTypesAndDateParameters)
{
    brx::testing::LocalFirebird local;
    local.exec(QStringLiteral("insert into PIP_CONTROL_PARAM (ID, BRANCH, SDATE, FDATE, STIME, FTIME) "
                              "values (1, 3, '2024-01-01', '2024-12-31', 7.5, 15.25)"));
    Query q(QStringLiteral("qryPIP_CONTROL"), local.db());
    // pData appears twice in the template, and the single setParam below fills both places.
    q.setSqlTemplate(QStringLiteral("select * from PIP_CONTROL_PARAM where SDATE <= :pData and FDATE >= :pData"));
    // The row runs from 2024-01-01 to 2024-12-31, so 2024-06-01 falls inside it and the row is
    // returned.
    q.setParam(QStringLiteral("pData"), QDate(2024, 6, 1));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field(q.fieldIndex(QStringLiteral("BRANCH"))).type, FieldType::Integer);
    EXPECT_EQ(q.field(q.fieldIndex(QStringLiteral("SDATE"))).type, FieldType::Date);
    const brx::FieldDef stime = q.field(q.fieldIndex(QStringLiteral("STIME")));
    EXPECT_EQ(stime.type, FieldType::Decimal);
    // Because the scale is 2, the stored 7.5 reads back as "7.50" rather than "7.5".
    EXPECT_EQ(stime.scale, 2);
    EXPECT_EQ(q.value(QStringLiteral("STIME")).toString(), QStringLiteral("7.50"));
    EXPECT_EQ(q.value(QStringLiteral("FTIME")).toString(), QStringLiteral("15.25"));
    EXPECT_EQ(q.value(QStringLiteral("SDATE")), QVariant(QDate(2024, 1, 1)));

    // Parameters are changed on a closed query and take effect on the next open.
    q.close();
    // 2025-01-01 is after FDATE 2024-12-31, so the same statement now returns no rows.
    q.setParam(QStringLiteral("pData"), QDate(2025, 1, 1));
    q.open();
    EXPECT_TRUE(q.isEmpty());
}

TEST(LocalQuery, CachedUpdatesInsertModifyDeleteApply)
{
    brx::testing::LocalFirebird local;
    local.exec(QStringLiteral("insert into LISTA_PART (ID, PARTCODE, PART, OPIS) values (-5, 'AAA', 'P1', 'pierwsza')"));
    local.exec(QStringLiteral("insert into LISTA_PART (ID, PARTCODE, PART, OPIS) values (-4, 'BBB', 'P2', 'druga')"));

    Query q(QStringLiteral("qryListaPart29"), local.db());
    q.setSqlTemplate(QStringLiteral("select * from  LISTA_PART order by PARTCODE, PART"));
    // The update target names the table, its key column and the generator for new keys. The last
    // member is left empty.
    q.setUpdateTarget({QStringLiteral("LISTA_PART"), QStringLiteral("ID"), QStringLiteral("GEN_LISTA_PART_ID"), {}});
    // The hook receives the field map of the row being posted and may change it in place. Here it
    // turns "ccc"/"p3" into "CCC"/"P3". A field that was not given reads as an empty string and is
    // written back empty, which is why the "ddd" row ends up with an empty PART.
    q.setBeforePost([](QVariantMap &v) {
        v[QStringLiteral("PARTCODE")] = v.value(QStringLiteral("PARTCODE")).toString().toUpper();
        v[QStringLiteral("PART")] = v.value(QStringLiteral("PART")).toString().toUpper();
    });
    q.open();
    ASSERT_EQ(q.recordCount(), 2);

    const QVariant id1 = q.insertRecord({{QStringLiteral("PARTCODE"), QStringLiteral("ccc")},
                                         {QStringLiteral("PART"), QStringLiteral("p3")},
                                         {QStringLiteral("OPIS"), QStringLiteral("żółta")}});
    // Only PARTCODE is given, so PART and OPIS of this row stay empty.
    const QVariant id2 = q.insertRecord({{QStringLiteral("PARTCODE"), QStringLiteral("ddd")}});
    EXPECT_GT(id1.toLongLong(), 0);
    // insertRecord returns the new key at once, before anything is written. The test expects the
    // two inserts to get consecutive keys.
    EXPECT_EQ(id2.toLongLong(), id1.toLongLong() + 1);
    // After an insert, the inserted row is the current row.
    EXPECT_EQ(q.value(QStringLiteral("ID")), id2);
    EXPECT_EQ(q.recordCount(), 4);

    // In the cache the rows are AAA(-5), BBB(-4), CCC, DDD, so row 0 is ID -5 and row 1 is ID -4.
    q.seek(0);
    q.modifyRecord({{QStringLiteral("OPIS"), QStringLiteral("zmieniona")}});
    q.seek(1);
    q.deleteRecord();
    // 2 read rows + 2 inserts - 1 delete = 3.
    EXPECT_EQ(q.recordCount(), 3);
    // After the delete, the current row becomes the one that followed BBB, which is the inserted
    // CCC row already uppercased by the hook.
    EXPECT_EQ(q.value(QStringLiteral("PARTCODE")).toString(), QStringLiteral("CCC"));
    // Each edit counts separately: two inserts, one modify and one delete.
    EXPECT_EQ(q.pendingUpdateCount(), 4);

    // Nothing reached the table before apply.
    EXPECT_EQ(tableRows(local.db(), QStringLiteral("select count(*) from LISTA_PART")), QStringList{QStringLiteral("2")});

    q.applyUpdates();
    EXPECT_FALSE(q.hasPendingUpdates());
    EXPECT_EQ(tableRows(local.db(), QStringLiteral("select ID, PARTCODE, PART, OPIS from LISTA_PART order by ID")),
              (QStringList{QStringLiteral("-5|AAA|P1|zmieniona"),
                           QStringLiteral("%1|CCC|P3|żółta").arg(id1.toLongLong()),
                           QStringLiteral("%1|DDD||").arg(id2.toLongLong())}));

    // The query read again shows what was written.
    q.reopen();
    // reopen reads from the table again, so the count now comes from the database rather than the
    // cache.
    EXPECT_EQ(q.recordCount(), 3);
}

// cancelUpdates drops every pending edit and puts the cached rows back as they were read.
TEST(LocalQuery, CancelUpdatesRestoresTheRows)
{
    brx::testing::LocalFirebird local;
    local.exec(QStringLiteral("insert into PIP_CONTROL_PARAM (ID, BRANCH, SDATE, STIME, FTIME) values (101, 1, '2024-01-01', 7, 15)"));
    local.exec(QStringLiteral("insert into PIP_CONTROL_PARAM (ID, BRANCH, SDATE, STIME, FTIME) values (102, 2, '2024-01-01', 8, 16)"));

    Query q(QStringLiteral("qryPIP_CONTROL"), local.db());
    q.setSqlTemplate(QStringLiteral("select ID, BRANCH, SDATE, FDATE, STIME, FTIME from PIP_CONTROL_PARAM order by ID"));
    q.setUpdateTarget({QStringLiteral("PIP_CONTROL_PARAM"), QStringLiteral("ID"), QStringLiteral("GEN_PIP_CONTROL_PARAM_ID"), {}});
    q.open();
    q.modifyRecord({{QStringLiteral("STIME"), QStringLiteral("6.75")}});
    q.seek(1);
    q.deleteRecord();
    q.insertRecord({{QStringLiteral("BRANCH"), 9}, {QStringLiteral("SDATE"), QDate(2024, 5, 1)}});
    // 2 - 1 deleted + 1 inserted = 2. The count is the same as before the edits, so the checks
    // below look at values to prove the rows were restored.
    EXPECT_EQ(q.recordCount(), 2);
    q.cancelUpdates();
    EXPECT_FALSE(q.hasPendingUpdates());
    ASSERT_EQ(q.recordCount(), 2);
    q.first();
    // The original 7 comes back, shown with scale 2 as "7.00".
    EXPECT_EQ(q.value(QStringLiteral("STIME")).toString(), QStringLiteral("7.00"));
    q.next();
    EXPECT_EQ(q.value(QStringLiteral("ID")).toInt(), 102);
    q.applyUpdates(); // nothing pending: nothing written
    // Read through a plain QSqlQuery, STIME shows as "7", not "7.00". Only Query pads decimals to
    // their scale.
    EXPECT_EQ(tableRows(local.db(), QStringLiteral("select ID, STIME from PIP_CONTROL_PARAM order by ID")),
              (QStringList{QStringLiteral("101|7"), QStringLiteral("102|8")}));

    // Decimals and dates are written exactly.
    q.first();
    // STIME is given as text and FTIME below as a double. The checks that follow expect both to
    // read back with exactly their two decimals.
    q.modifyRecord({{QStringLiteral("STIME"), QStringLiteral("0.29")}, {QStringLiteral("FDATE"), QDate(2024, 12, 31)}});
    q.insertRecord({{QStringLiteral("BRANCH"), 4}, {QStringLiteral("SDATE"), QDate(2024, 2, 29)}, {QStringLiteral("FTIME"), 16.05}});
    q.applyUpdates();
    // A separate Query reads the table afresh. Ordered by BRANCH (1, 2, 4), row 0 is the modified
    // ID 101 and row 2 is the new row.
    Query check(QStringLiteral("check"), local.db());
    check.setSqlTemplate(QStringLiteral("select BRANCH, SDATE, FDATE, STIME, FTIME from PIP_CONTROL_PARAM order by BRANCH"));
    check.open();
    EXPECT_EQ(check.value(QStringLiteral("STIME")).toString(), QStringLiteral("0.29"));
    EXPECT_EQ(check.value(QStringLiteral("FDATE")), QVariant(QDate(2024, 12, 31)));
    check.seek(2);
    EXPECT_EQ(check.value(QStringLiteral("BRANCH")).toInt(), 4);
    EXPECT_EQ(check.value(QStringLiteral("SDATE")), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(check.value(QStringLiteral("FTIME")).toString(), QStringLiteral("16.05"));
}

// The second insert leaves out SDATE, which is NOT NULL, so applyUpdates throws DataError with the
// Polish save-failure message.
TEST(LocalQuery, FailedApplyKeepsThePendingEdits)
{
    brx::testing::LocalFirebird local;
    Query q(QStringLiteral("qryPIP_CONTROL"), local.db());
    q.setSqlTemplate(QStringLiteral("select ID, BRANCH, SDATE from PIP_CONTROL_PARAM"));
    q.setUpdateTarget({QStringLiteral("PIP_CONTROL_PARAM"), QStringLiteral("ID"), QStringLiteral("GEN_PIP_CONTROL_PARAM_ID"), {}});
    q.open();
    q.insertRecord({{QStringLiteral("BRANCH"), 1}, {QStringLiteral("SDATE"), QDate(2024, 1, 1)}});
    q.insertRecord({{QStringLiteral("BRANCH"), 2}}); // SDATE is NOT NULL
    try {
        q.applyUpdates();
        FAIL() << "a row without SDATE was written";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Nie udało się zapisać zmian w tabeli PIP_CONTROL_PARAM"))) << e.what();
    }
    // Both inserts are still pending after the failure, not just the one that broke.
    EXPECT_EQ(q.pendingUpdateCount(), 2);
    // All or nothing: the first row was not written either.
    EXPECT_EQ(tableRows(local.db(), QStringLiteral("select count(*) from PIP_CONTROL_PARAM")), QStringList{QStringLiteral("0")});

    // Put right and applied again, both rows arrive once.
    ASSERT_TRUE(q.seek(1));
    // Row 1 is the pending insert without SDATE. Giving it a date lets the second apply write both
    // rows, each exactly once.
    q.modifyRecord({{QStringLiteral("SDATE"), QDate(2024, 3, 1)}});
    q.applyUpdates();
    EXPECT_EQ(tableRows(local.db(), QStringLiteral("select BRANCH, SDATE from PIP_CONTROL_PARAM order by BRANCH")),
              (QStringList{QStringLiteral("1|2024-01-01"), QStringLiteral("2|2024-03-01")}));

}
