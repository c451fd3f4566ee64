// The demo host: built the same way twice it gives the same files, and its documents join up.
#include "standin/tests/HostConnection.h"
#include "testing/StandinHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using brx::testing::HostConnection;
using brx::testing::StandinHost;

namespace {

QString buildDemo(const QString &folder)
{
    QProcess builder;
    builder.setProcessChannelMode(QProcess::MergedChannels);
    builder.start(StandinHost::python(), {StandinHost::builderScript(), QStringLiteral("--demo"),
                                              QStringLiteral("--extension"), StandinHost::extensionPath(), folder});
    if (!builder.waitForFinished(180000) || builder.exitCode() != 0)
        return QStringLiteral("build_host.py --demo failed: ") + QString::fromUtf8(builder.readAll());
    return {};
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

class DemoHostTest : public brx::testing::StandinSuite<DemoHostTest>
{
public:
    static void fillHost(StandinHost &host)
    {
        host.addDemoData();
    }

    qlonglong count(const QString &sql)
    {
        QString error;
        const QVariant value = m_connection->scalar(sql, &error);
        EXPECT_TRUE(value.isValid()) << sql.toStdString() << ": " << error.toStdString();
        return value.toLongLong();
    }

};

const char *const kDealerLibraries[] = {"PLQK0PD01", "PLQK0PD02", "PLQK0PD04", "PLQK0PD11"};

TEST_F(DemoHostTest, SameFilesOnEveryBuild)
{
    QTemporaryDir second;
    ASSERT_EQ(buildDemo(second.path()), QString());
    const QDir first(s_host->folder());
    const QStringList files = first.entryList({QStringLiteral("*.db"), QStringLiteral("*.sqlite")}, QDir::Files);
    EXPECT_EQ(files.size(), 9);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(fileHash(first.filePath(name)).isEmpty());
        EXPECT_EQ(fileHash(first.filePath(name)), fileHash(second.filePath(name)));
    }
}

TEST_F(DemoHostTest, DocumentsJoinUp)
{
    for (const char *library : kDealerLibraries) {
        const QString lib = QLatin1String(library);
        SCOPED_TRACE(library);
        const auto q = [&](const char *sql) { return count(QString::fromLatin1(sql).replace(QStringLiteral("LIB"), lib)); };
        // A year of orders in two branches, current and archived, invoiced and open.
        EXPECT_GT(q("select count(*) from LIB.qkf010"), 50);
        EXPECT_GT(q("select count(*) from LIB.qkf020"), 1500);
        EXPECT_EQ(q("select count(distinct AJGNN2) from LIB.qkf010"), 2);
        EXPECT_GT(q("select count(*) from LIB.qkf010 where AJSTCN in (0, 1) and AJINDT = '0001-01-01'"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf020 where ATCD2 = 'C' and ATCRNO <> 0"), 0);
        EXPECT_GE(q("select count(distinct ATPTCD) from LIB.qkf020"), 4);
        // Every invoice, current or archived, has its order (same branch, number and amount) in one of the two
        // order generations, and every invoiced order its invoice; advance invoices (kind D) belong to an
        // invoiced order under numbers of their own, sundry invoices (kind M) to no order but to their
        // sundry-invoice header.
        EXPECT_EQ(q("select count(*) from (select FXBRNN B, FXORNO O, FXINVN I, FXITO2 T from LIB.qkf164 where FXCDE1 "
                    "not in ('D', 'M') union all select EFBRNN, EFORNO, EFINVN, EFITO2 from LIB.qkf110 where EFCDE1 "
                    "not in ('D', 'M')) F where not exists (select 1 from LIB.qkf010 where AJGNN2 = B and AJORNO = O "
                    "and AJINVN = I and AJITOT = T) and not exists (select 1 from LIB.qkf020 where ATGNN2 = B and "
                    "ATORNO = O and ATINVN = I and ATITOT = T)"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf010 where AJSTCN = 6")
                      + q("select count(*) from LIB.qkf020 where ATSTCN = 6 and ATINVN <> 0"),
                  q("select count(*) from LIB.qkf164 where FXCDE1 not in ('D', 'M')")
                      + q("select count(*) from LIB.qkf110 where EFCDE1 not in ('D', 'M')"));
        EXPECT_GT(q("select count(*) from LIB.qkf164 where FXCDE1 = 'D'") + q("select count(*) from LIB.qkf110 where EFCDE1 = 'D'"), 0);
        EXPECT_EQ(q("select count(*) from (select FXBRNN B, FXORNO O from LIB.qkf164 where FXCDE1 = 'D' union all "
                    "select EFBRNN, EFORNO from LIB.qkf110 where EFCDE1 = 'D') D where not exists (select 1 from LIB.qkf010 "
                    "where AJGNN2 = B and AJORNO = O and AJSTCN = 6) and not exists (select 1 from LIB.qkf020 where "
                    "ATGNN2 = B and ATORNO = O and ATSTCN = 6)"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf164 join LIB.qkf145 on FXBRNN = FOBRNN and FXINVN = FOINVN "
                    "where FXCDE1 = 'M' and FXORNO = 0") + q("select count(*) from LIB.qkf110 join LIB.qkf145 on "
                    "EFBRNN = FOBRNN and EFINVN = FOINVN where EFCDE1 = 'M' and EFORNO = 0"), 0);
        // Every part line's part is in the part file of its branch; its customer in the customer files.
        EXPECT_EQ(q("select count(*) from LIB.qkf350 left outer join LIB.qkf100 on NLBRNN = DVBRNN and NLPRP1 = DVPRPR "
                    "and NLPRT1 = DVPRTN where DVPRTN is null"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf020 left outer join LIB.qkf071 on ATCNUM = CSCUNO "
                    "left outer join LIB.qkf070 on ATCNUM = CRCUNO where CSCUNO is null or CRCUNO is null"), 0);
        // Sales movements carry the invoice of the part line.
        EXPECT_EQ(q("select count(*) from LIB.qkf069 where CQCDE1 = 'I' and not exists (select 1 from LIB.qkf164 where "
                    "FXBRNN = CQBRNN and FXINVN = CQCP03) and not exists (select 1 from LIB.qkf110 where EFBRNN = CQBRNN "
                    "and EFINVN = CQCP03)"), 0);
        EXPECT_EQ(q("select count(distinct CQCDE1) from LIB.qkf069 where CQCDE1 in ('D', 'E', 'I', 'M', 'N', 'F')"), 6);
        // Receipts have their postings; transfers their lines.
        EXPECT_EQ(q("select count(*) from LIB.qkf102 left outer join LIB.qkf151 on trim(DXREFN) = trim(FUSTKM) "
                    "and DXINVN = FUREFE and FUTRAT = 'GR' where DXCDE1 = 'D' and FUSTKM is null"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf143"), 0);
        // Clockings name mechanics of the file and orders that exist.
        EXPECT_EQ(q("select count(*) from LIB.qkf012 left outer join LIB.qkf028 on ALMECH = BBMECH where BBMECH is null"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf012 where substr(ALJNUM, 1, 1) <> 'X' and ALJNUM not in "
                    "(select LPAD(trim(CAST(AJORNO AS CHAR(7))), 7, '0') from LIB.qkf010 union all "
                    "select LPAD(trim(CAST(ATORNO AS CHAR(7))), 7, '0') from LIB.qkf020)"),
                  0);
        EXPECT_GT(q("select count(*) from LIB.qkf012 where substr(ALJNUM, 1, 1) <> 'X'"), 1000);
        EXPECT_GT(q("select count(*) from LIB.qkf053 where CAMMEC <> 0"), 1000);
    }
}

// The demo's today lies in December 2026. Orders invoiced before December are archived with their lines,
// open orders and December's invoiced ones are current, and the year's invoice headers are all current: a report
// that reads one generation (invoiced orders from the archive, invoice headers from the current file) finds
// what the host holds.
TEST_F(DemoHostTest, GenerationsKeptAsTheDealerSystemKeepsThem)
{
    for (const char *library : kDealerLibraries) {
        const QString lib = QLatin1String(library);
        SCOPED_TRACE(library);
        const auto q = [&](const char *sql) { return count(QString::fromLatin1(sql).replace(QStringLiteral("LIB"), lib)); };
        // Orders: invoiced before December archived, open or invoiced in December current, and both kinds there.
        EXPECT_EQ(q("select count(*) from LIB.qkf010 where AJINDT <> '0001-01-01' and AJINDT < '2026-12-01'"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf010 where AJSTCN = 6 and AJINDT = '0001-01-01'"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf020 where ATSTCN <> 6 or ATINDT = '0001-01-01' "
                    "or ATINDT >= '2026-12-01'"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf010 where AJSTCN = 6 and AJINDT >= '2026-12-01'"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf010 where AJSTCN in (0, 1)"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf020 where ATINDT >= '2026-11-01'"), 0);
        // Every line, extension and package in the generation of its order; invoiced labour by invoice number.
        const char *const currentLines[] = {
            "select count(*) from LIB.qkf310 where not exists (select 1 from LIB.qkf010 where AJGNN2 = LXBRNN and AJORNO = LXORNO)",
            "select count(*) from LIB.qkf311 where not exists (select 1 from LIB.qkf010 where AJGNN2 = LYBRNN and AJORNO = LYORNO)",
            "select count(*) from LIB.qkf312 where not exists (select 1 from LIB.qkf010 where AJGNN2 = LZBRN2 and AJORNO = LZORNO)",
            "select count(*) from LIB.qkf313 where not exists (select 1 from LIB.qkf010 where AJGNN2 = MABRNN and AJORNO = MAORNO)",
            "select count(*) from LIB.qkf010ex where not exists (select 1 from LIB.qkf010 where AJGNN2 = AJEGNN2 and AJORNO = AJEORNO)",
            "select count(*) from LIB.qkf162 where not exists (select 1 from LIB.qkf010 where AJGNN2 = FVBRNN and AJINVN = FVINVN)"};
        const char *const archivedLines[] = {
            "select count(*) from LIB.qkf350 where not exists (select 1 from LIB.qkf020 where ATGNN2 = NLBRNN and ATORNO = NLORNO)",
            "select count(*) from LIB.qkf351 where not exists (select 1 from LIB.qkf020 where ATGNN2 = NMBRNN and ATORNO = NMORNO)",
            "select count(*) from LIB.qkf352 where not exists (select 1 from LIB.qkf020 where ATGNN2 = NNBRN2 and ATORNO = NNORNO)",
            "select count(*) from LIB.qkf353 where not exists (select 1 from LIB.qkf020 where ATGNN2 = NOBRNN and ATORNO = NOORNO)",
            "select count(*) from LIB.qkf020ex where not exists (select 1 from LIB.qkf020 where ATGNN2 = ATEGNN2 and ATORNO = ATEORNO)",
            "select count(*) from LIB.qkf293 where not exists (select 1 from LIB.qkf020 where ATGNN2 = LGBRNN and ATINVN = LGINVN)"};
        for (const char *sql : currentLines)
            EXPECT_EQ(q(sql), 0) << sql;
        for (const char *sql : archivedLines)
            EXPECT_EQ(q(sql), 0) << sql;
        // Invoice headers: the whole year current, only earlier years archived.
        EXPECT_EQ(q("select count(*) from LIB.qkf110 where EFIDAT >= '2026-01-01'"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf164 where FXIDAT < '2026-07-01'"), 0);
    }
}

// Day 1 of a shift pattern's cycle is a Monday, so a weekly pattern puts each shift on the weekdays the shift
// works: pattern P01's days 1-5 (shift Z1, Monday to Friday) fall on Monday to Friday, days 6 and 7 on the
// weekend. A person without a plan of his own is then planned the whole working week.
TEST_F(DemoHostTest, ShiftPatternCycleBeginsOnAMonday)
{
    for (const char *library : kDealerLibraries) {
        const QString lib = QLatin1String(library);
        SCOPED_TRACE(library);
        const auto q = [&](const char *sql) { return count(QString::fromLatin1(sql).replace(QStringLiteral("LIB"), lib)); };
        EXPECT_GT(q("select count(*) from LIB.qkf495"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf495 where DAYOFWEEK_ISO(TASTRD) <> 1"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf495 where (select mod(max(TBSDAY), 7) from LIB.qkf496 "
                    "where TBSPAT = TASPAT) <> 0"), 0);
        // Cycle days whose shift does not work on the weekday the day falls on, and working days left empty.
        EXPECT_EQ(q("select count(*) from LIB.qkf495 join LIB.qkf496 on TBSPAT = TASPAT join LIB.qkf499 on "
                    "TESHFT = TBSHFT where (case mod(DAYOFWEEK_ISO(TASTRD) + TBSDAY - 2, 7) + 1 when 1 then TEMOND "
                    "when 2 then TETUES when 3 then TEWEDN when 4 then TETHUR when 5 then TEFRID when 6 then TESATU "
                    "else TESUND end) <> 'Y'"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf495 join LIB.qkf496 on TBSPAT = TASPAT where TBSHFT = '' "
                    "and mod(DAYOFWEEK_ISO(TASTRD) + TBSDAY - 2, 7) + 1 <= 5"), 0);
    }
}

TEST_F(DemoHostTest, QueryLibrariesHoldRightsAndSnapshots)
{
    EXPECT_GT(count(QStringLiteral("select count(*) from plqk0pq04.brxreports where BALDOID = 'JKOWAL' "
                                   "and LIB = 'PL04' and BRANCH = 99999")),
              0);
    EXPECT_GT(count(QStringLiteral("select count(*) from plqk0pq01.brxreports where LIB = 'PL11'")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from plqk0pq11.brxreports where BALDOID = 'ADMBRX1'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from plqk0pq01.PIP_BONUS")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from plqk0pq01.BPSALES1 where BP_YEAR = '2026'")), 48);
    EXPECT_GT(count(QStringLiteral("select count(*) from plqk0pq04.STANWARMAG where BREAKLVL = '1' "
                                   "and DATASTANU >= '2026-03-01' and DATASTANU <= '2026-03-31'")),
              0);
}

} // namespace
