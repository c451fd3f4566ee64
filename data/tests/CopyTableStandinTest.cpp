#include "data/CopyTable.h"
#include "data/HostConnection.h"
#include "data/LocalDbError.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "testing/StandinHost.h"
#include "testing/TempProgramFolder.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>

#include <gtest/gtest.h>

#include <ostream>

using namespace brx;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The program's host connection on a stand-in host, for the dealer library PLQK0PD04.
struct StandinCopy
{
    explicit StandinCopy(brx::testing::StandinHost &standin)
    {
        host.setAccount({standin.dsn(), QStringLiteral("U"), QStringLiteral("p")});
        host.setLibrary(QStringLiteral("PLQK0PD04 "));
        dm.connect();
    }
    QStringList rows(const QString &select)
    {
        QStringList out;
        Query q(QStringLiteral("rows"), dm.IBDBReports());
        for (bool more = dm.OpenIBQuery(q, select); more; more = q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    brx::testing::TempProgramFolder folder;
    HostConnection host{QStringLiteral("standin-copy")};
    TDM dm;
};

} // namespace

// The importer's query library is used as written; the values keep the host's blank padding, decimals
// arrive exact and quotes unchanged.
TEST(CopyTableStandin, CopiesAQueryLibraryTableIntoItsLocalTable)
{
    brx::testing::StandinHost host;
    host.addRows(QStringLiteral("PLQK0PQ01"), QStringLiteral("PIP_BONUS"),
                 {{{QStringLiteral("GRADE"), QStringLiteral("A1")},
                   {QStringLiteral("GRADE_DESC"), QStringLiteral("Mechanik O'BRIEN \"starszy\"")},
                   {QStringLiteral("BONUS"), QStringLiteral("1234.56")}},
                  {{QStringLiteral("GRADE"), QStringLiteral("B")}, {QStringLiteral("BONUS"), QStringLiteral("-0.05")}}});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    StandinCopy c(host);
    c.dm.ExecIBSQL(c.dm.qryIBtmp(), QStringLiteral("insert into PIP_BONUS (GRADE, BONUS) values ('OLD', 1)"));
    c.dm.commitAndRestart();

    HostToLocalCopy copy(c.dm, c.host);
    QStringList status;
    // The data module's one status hook, as the main window connects it.
    c.dm.setStatusHook([&](const QString &t) { status << t; });
    EXPECT_EQ(copy.CopyTable(QStringLiteral("select * from plqk0pq01.PIP_BONUS order by GRADE"), QStringLiteral("PIP_BONUS")), 2);

    EXPECT_EQ(c.rows(QStringLiteral("select GRADE, GRADE_DESC, cast(BONUS as varchar(20)) from PIP_BONUS order by GRADE")),
              (QStringList{QStringLiteral("A1|Mechanik O'BRIEN \"starszy\"") + QString(30 - 26, QLatin1Char(' '))
                               + QStringLiteral("|1234.5600"),
                           QStringLiteral("B |") + QString(30, QLatin1Char(' ')) + QStringLiteral("|-0.0500")}));
    EXPECT_EQ(status.last(), QStringLiteral("Koniec pobierania PIP_BONUS"));
}

// A dealer table read through the library placeholder of the copy, with dates and decimals, into a table
// of the test's own on its copy of the database; a column the select leaves out is filled by the database.
TEST(CopyTableStandin, CopiesADealerTableOfTheSettingsLibrary)
{
    brx::testing::StandinHost host;
    host.addRows(QStringLiteral("PLQK0PD04"), QStringLiteral("QKF012"),
                 {{{QStringLiteral("ALBRNN"), 1}, {QStringLiteral("ALJNUM"), QStringLiteral("J000001")},
                   {QStringLiteral("ALMECH"), 15}, {QStringLiteral("ALJBDT"), QDate(2026, 3, 5)},
                   {QStringLiteral("ALTM41"), QStringLiteral("7.25")}, {QStringLiteral("ALSP42"), QStringLiteral("12345.67")}},
                  {{QStringLiteral("ALBRNN"), 2}, {QStringLiteral("ALJNUM"), QStringLiteral("J000002")},
                   {QStringLiteral("ALMECH"), 16}, {QStringLiteral("ALJBDT"), QDate(2026, 2, 28)},
                   {QStringLiteral("ALTM41"), QStringLiteral("0.5")}, {QStringLiteral("ALSP42"), QStringLiteral("-3.1")}}});
    // Another dealer's rows must not be read.
    host.addRows(QStringLiteral("PLQK0PD01"), QStringLiteral("QKF012"),
                 {{{QStringLiteral("ALBRNN"), 9}, {QStringLiteral("ALJNUM"), QStringLiteral("OTHER")}}});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    StandinCopy c(host);
    c.dm.ExecIBSQL(c.dm.qryIBtmp(), QStringLiteral(
        "create table QKF012_COPY (ALBRNN integer, ALJNUM varchar(7), ALMECH integer, ALJBDT date,"
        " ALTM41 numeric(5,2), ALSP42 numeric(7,2), COPIED varchar(1) default 'T')"));
    c.dm.commitAndRestart();

    const QStringList expected = {QStringLiteral("1|J000001|15|2026-03-05|7.25|12345.67|T"),
                                  QStringLiteral("2|J000002|16|2026-02-28|0.50|-3.10|T")};
    const QString rows = QStringLiteral("select ALBRNN, ALJNUM, ALMECH, ALJBDT, cast(ALTM41 as varchar(10)),"
                                        " cast(ALSP42 as varchar(12)), COPIED from QKF012_COPY order by ALBRNN");

    // The placeholder is replaced in any letter case, as in every other host query: a select written
    // with capitals reads the dealer's own library too, never dealer 01's.
    struct Case
    {
        const char *name;
        QString select;
    };
    const Case cases[] = {
        {"dealer placeholder", QStringLiteral("select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALSP42 from plqk1pd01.QKF012 order by ALBRNN")},
        {"other placeholder", QStringLiteral("select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALSP42 from plqk0pd01.QKF012 order by ALBRNN")},
        {"placeholder in capitals", QStringLiteral("select ALBRNN, ALJNUM, ALMECH, ALJBDT, ALTM41, ALSP42 from PLQK0PD01.QKF012 order by ALBRNN")},
    };
    HostToLocalCopy copy(c.dm, c.host);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c.dm.ExecIBSQL(c.dm.qryIBtmp(), QStringLiteral("delete from QKF012_COPY"));
        c.dm.commitAndRestart();
        EXPECT_EQ(copy.CopyTable(k.select, QStringLiteral("QKF012_COPY")), 2);
        EXPECT_EQ(c.rows(rows), expected);
        EXPECT_FALSE(c.dm.qryTmp().isActive());
    }

    // A library that may not go into SQL stops the copy before anything changes.
    c.host.setLibrary(QStringLiteral("PLQK0PD04; delete"));
    EXPECT_THROW(copy.CopyTable(cases[0].select, QStringLiteral("QKF012_COPY")), DataError);
    EXPECT_EQ(c.rows(rows), expected);
}
