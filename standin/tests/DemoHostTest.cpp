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
        EXPECT_GT(q("select count(*) from LIB.qkf010"), 300);
        EXPECT_GT(q("select count(*) from LIB.qkf020"), 1000);
        EXPECT_EQ(q("select count(distinct AJGNN2) from LIB.qkf010"), 2);
        EXPECT_GT(q("select count(*) from LIB.qkf010 where AJSTCN in (0, 1) and AJINDT = '0001-01-01'"), 0);
        EXPECT_GT(q("select count(*) from LIB.qkf020 where ATCD2 = 'C' and ATCRNO <> 0"), 0);
        EXPECT_GE(q("select count(distinct ATPTCD) from LIB.qkf020"), 4);
        // Every invoice has its order (same branch, number and amount), current and archived; advance invoices
        // (kind D) belong to an invoiced order under numbers of their own, sundry invoices (kind M) to no order
        // but to their sundry-invoice header.
        EXPECT_EQ(q("select count(*) from LIB.qkf164 left outer join LIB.qkf010 on FXBRNN = AJGNN2 and FXORNO = AJORNO "
                    "and FXINVN = AJINVN and FXITO2 = AJITOT where AJORNO is null and FXCDE1 not in ('D', 'M')"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf110 left outer join LIB.qkf020 on EFBRNN = ATGNN2 and EFORNO = ATORNO "
                    "and EFINVN = ATINVN where ATORNO is null and EFCDE1 not in ('D', 'M')"), 0);
        EXPECT_EQ(q("select count(*) from LIB.qkf010 where AJSTCN = 6"),
                  q("select count(*) from LIB.qkf164 where FXCDE1 not in ('D', 'M')"));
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
        EXPECT_EQ(q("select count(*) from LIB.qkf069 left outer join LIB.qkf110 on CQBRNN = EFBRNN and CQCP03 = EFINVN "
                    "where CQCDE1 = 'I' and EFINVN is null"), 0);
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
