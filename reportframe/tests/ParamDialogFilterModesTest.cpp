/*
 * Tests the filter pages of the report parameters dialog at two levels. The pure helpers are
 * checked first: they turn checked rows into SQL lists and labels and build the SQL texts. Then
 * the dialog's OK path is checked for modes 15 and 20 to 37 against a small SQLite host reached
 * through ODBC. Each dialog test builds a Fixture, prepares a ParamDialog for one mode and page,
 * sets controls by object name and presses OK. A passing OK leaves mrOk, named variables in
 * ReportState slots and queries with their words replaced. A refusal leaves mrNone, one 'BŁĄD !'
 * message, focus on the control at fault and the queries untouched.
 */
#include "reportframe/ParamDialog.h"
#include "reportframe/ParamDialogFilters.h"

#include "data/HostConnection.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/MainQueries.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialogLogic.h"
#include "reportframe/ReportState.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"
#include "testing/SqliteOdbcHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;
using brx::testing::ScriptedDialogs;

namespace {

// Literals hold Polish letters, so they are read as UTF-8.
QString S(const char *s)
{
    return QString::fromUtf8(s);
}

// A small host on SQLite behind ODBC with the dealer library PLQK0PD04 attached: the tables the presets of
// the filter pages read and the files their reports list.
class FilterHost : public brx::testing::SqliteOdbcHost
{
public:
    // Only the library PLQK0PD04 is attached. All the tables below are created inside it.
    FilterHost() : SqliteOdbcHost({QStringLiteral("PLQK0PD04")})
    {
        // The rows are picked for the expected results. Branches are 1 Gdańsk, 3 Kraków and 4
        // Warszawa. Customer 100 is invoiced in branch 1 and, in the archive, in branch 3.
        // Customer 200 is invoiced only in branch 4, and 300 in April currently but in May in the
        // archive. Of sundry invoices 11 to 16, three fall outside branch 4's May period: 14
        // (status A), 15 (branch 1) and 16 (April). The product key PRCD' and one part number hold
        // a quote.
        for (const char *sql : {
                 "create table PLQK0PD04.QKF221 (IMBRKY integer, IMBRNM char(30))",
                 "insert into PLQK0PD04.QKF221 values (4, 'Warszawa')",
                 "create table PLQK0PD04.tff301 (LNBRAN integer, LNBRNA char(30))",
                 "insert into PLQK0PD04.tff301 values (1, 'Gdańsk'), (3, 'Kraków'), (4, 'Warszawa')",
                 "create table PLQK0PD04.QKF237 (JCKEY5 char(10), JCCA22 char(30))",
                 "insert into PLQK0PD04.QKF237 values ('PAY01', 'Gotówka')",
                 "create table PLQK0PD04.QKF233 (IYKEY5 char(10), IYCA25 char(25))",
                 "insert into PLQK0PD04.QKF233 values ('PRCDA', 'Części oryginalne'), ('PRCDO', 'Oleje'),"
                 " ('PRCD''', 'Zły kod')",
                 "create table PLQK0PD04.QKF220 (ICNAME char(30))",
                 "insert into PLQK0PD04.QKF220 values ('Dealer')",
                 // Invoiced customers: current and archive invoices, customer files.
                 "create table PLQK0PD04.QKF164 (FXCNUM integer, FXBRNN integer, FXIDAT date)",
                 "insert into PLQK0PD04.QKF164 values (100, 1, '2026-05-02'), (100, 1, '2026-05-03'),"
                 " (200, 4, '2026-05-02'), (300, 3, '2026-04-30')",
                 "create table PLQK0PD04.QKF110 (EFCNUM integer, EFBRNN integer, EFIDAT date)",
                 "insert into PLQK0PD04.QKF110 values (100, 3, '2026-05-04'), (300, 3, '2026-05-05')",
                 "create table PLQK0PD04.QKF071 (CSCUNO integer, CSCNMZ char(30), CSTCBC char(3), CSCGCP char(3))",
                 "insert into PLQK0PD04.QKF071 values (100, 'Trans', '', ''), (200, 'Cargo', '', ''),"
                 " (300, 'Auto', '', '')",
                 "create table PLQK0PD04.QKF070 (CRCUNO integer, CRDSCN numeric, CRPRCF char(1), CRLBRP char(1),"
                 " CRDLPE numeric, CRDIDP numeric, CRCUSCOD char(5))",
                 "insert into PLQK0PD04.QKF070 values (100, 0, '', '', 0, 0, ''), (200, 0, '', '', 0, 0, ''),"
                 " (300, 0, '', '', 0, 0, '')",
                 // Sundry invoices.
                 "create table PLQK0PD04.Qkf145 (FOBRNN integer, FOINVN integer, FOCUNO char(8), FOCNMZ char(30),"
                 " FOCRCD char(3), FOPTCD char(3), FOCREF char(20), FODATE date, FOVATC char(2), FOAREF char(20),"
                 " FOSTCD char(1))",
                 "insert into PLQK0PD04.Qkf145 values"
                 " (4, 11, '100', 'Trans', '', '', 'ZAM-2026/77', '2026-05-02', '', 'X1', 'P'),"
                 " (4, 12, '200', 'Cargo', '', '', 'ZAM-2026/78', '2026-05-03', '', 'Y7', 'P'),"
                 " (4, 13, '100', 'Trans', '', '', 'INNE', '2026-05-04', '', 'X1', 'P'),"
                 " (4, 14, '100', 'Trans', '', '', 'ZAM-2026/77', '2026-05-04', '', 'X1', 'A'),"
                 " (1, 15, '100', 'Trans', '', '', 'ZAM-2026/77', '2026-05-04', '', 'X1', 'P'),"
                 " (4, 16, '100', 'Trans', '', '', 'ZAM-2026/77', '2026-04-04', '', 'X1', 'P')",
                 "create table PLQK0PD04.QKF875 (I9BRNN integer, I9INVN integer, I9EXIN char(26))",
                 "insert into PLQK0PD04.QKF875 values (4, 11, 'KSEF-11'), (4, 12, '')",
                 "create table PLQK0PD04.QKF146 (FPBRNN integer, FPINVN integer, FPNETT numeric, FPTXAM numeric)",
                 "insert into PLQK0PD04.QKF146 values (4, 11, 100, 23), (4, 11, 50, 11.5), (4, 12, 10, 2.3)",
                 // Part-line audit.
                 "create table PLQK0PD04.Tff220 (AUBRAN integer, AUCUST integer, AUORNO integer, AUPAPR char(3),"
                 " AUPANO char(20), AUOQTY numeric, AUDQTY numeric, AUPRCB numeric, AUPRCA numeric, AUDSCB numeric,"
                 " AUDSCA numeric, AUUSER char(10), AUDATE date, AUTIME char(8))",
                 "insert into PLQK0PD04.Tff220 values (4, 100, 501, 'ABC', 'P-1', 1, 2, 0, 0, 0, 0, 'ANNA',"
                 " '2026-05-02', '10:00:00'), (4, 100, 501, 'ABC', 'P-2', 1, 0, 0, 0, 0, 0, 'ANNA', '2026-03-02',"
                 " '10:00:00'), (1, 100, 501, 'ABC', 'P-1', 1, 2, 0, 0, 0, 0, 'EWA', '2026-05-02', '10:00:00')",
                 "create table PLQK0PD04.Tff221 (AVBRAN integer, AVCUST integer, AVORNO integer, AVPAPR char(3),"
                 " AVPANO char(20), AVOQTY numeric, AVDQTY numeric, AVPRCB numeric, AVPRCA numeric, AVDSCB numeric,"
                 " AVDSCA numeric, AVUSER char(10), AVDATE date, AVTIME char(8))",
                 "insert into PLQK0PD04.Tff221 values (4, 200, 502, 'ABC', 'P-1', 3, 4, 0, 0, 0, 0, 'JAN',"
                 " '2026-05-05', '11:00:00')",
                 "create table PLQK0PD04.Qkf639 (G6BRAN integer, G6CNUM integer, G6ORNO integer, G6PRPR char(3),"
                 " G6PART char(20), G6OQTY numeric, G6NQTY numeric, G6USER char(10), G6DATE date, G6TIME char(8))",
                 "insert into PLQK0PD04.Qkf639 values (4, 100, 501, 'ABC', 'P-3', 1, 5, 'ANNA', '2026-05-06',"
                 " '12:00:00'), (4, 100, 501, 'ABC', 'P-1''; drop', 1, 5, 'ANNA', '2026-05-06', '12:00:00')",
             })
            exec(S(sql));
    }
};

// Members are built in declaration order. host comes first, so queries can take its db().
struct Fixture
{
    FilterHost host;
    ReportState state;
    MainQueries queries{host.db()};
    ScriptedDialogs dialogs;

    Fixture()
    {
        // Each query text names a library placeholder. Rewriting all of them to PLQK0PD04 points
        // every query the dialog opens at the attached test library.
        for (const QString &name : queries.names())
            queries.query(name).rewriteSql(
                [](const QString &sql) { return substituteLibrary(sql, QStringLiteral("PLQK0PD04")); });
    }
    ParamDialog::Environment env()
    {
        ParamDialog::Environment e;
        e.state = &state;
        e.queries = &queries;
        // Branch 4 and library PLQK0PD04 are the user's. Today is fixed at 10 May 2026, so date
        // defaults are stable, and most modes read 1 to 10 May back.
        e.settings = {4, QStringLiteral("PLQK0PD04"), 26};
        e.today = QDate(2026, 5, 10);
        // Messages go to the scripted dialogs, which record them instead of showing a box.
        e.seam = &dialogs;
        return e;
    }
    Query &query(const char *name) { return queries.query(S(name)); }
};

// Every row of the list is set: rows listed in `rows` are checked and all others unchecked. An
// empty list therefore clears whatever the dialog checked by default.
void check(ParamDialog &d, const char *list, const QList<int> &rows)
{
    QListWidget *w = d.form().checkList(S(list));
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < w->count(); ++i)
        w->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
}

void setText(ParamDialog &d, const char *edit, const char *text)
{
    auto *e = d.form().control<QLineEdit>(S(edit));
    ASSERT_NE(e, nullptr);
    e->setText(S(text));
}

// Report variables are positional. The name check catches a slot that moved, and the value is
// returned either way so the caller can also compare it.
QVariant var(const ReportState &st, int slot, const char *name)
{
    EXPECT_EQ(st.reportVars.slot(slot).name, S(name)) << "slot " << slot;
    return st.reportVars.slot(slot).value;
}

// Reads the whole result from its first row. CHAR columns come back padded, hence the trim.
QStringList column(Query &q, const char *field)
{
    QStringList out;
    for (bool more = q.first(); more; more = q.next())
        out << q.value(S(field)).toString().trimmed();
    return out;
}

} // namespace

TEST(ParamDialogFilters, BranchTextAndSaleCategories)
{
    EXPECT_EQ(branchHeadingText({S("1"), S("3")}), S("1, 3")) << "no comma after the last branch";
    EXPECT_EQ(branchHeadingText({S("4")}), S("4"));
    EXPECT_EQ(branchHeadingText({}), QString());
    // A branch text carrying SQL throws instead of reaching the heading.
    EXPECT_THROW(branchHeadingText({S("1) or (1=1")}), DataError);
    // The list format is a blank, an opening bracket, the items joined by ' , ', then a closing
    // bracket and a blank. This is the form the SQL words are replaced with.
    EXPECT_EQ(checkedCodesList({S("1"), S("3")}), S(" ( 1 , 3 ) "));

    // Four rows map to codes: external E, internal I, warranty W and contract with the two codes M
    // and S. Labels join the checked rows' names with commas, and nothing checked gives empty list
    // and labels.
    const struct
    {
        const char *name;
        QList<bool> rows;
        const char *list, *labels;
    } cases[] = {
        {"nothing checked", {false, false, false, false}, "", ""},
        {"contract only: two codes", {false, false, false, true}, " ( 'M' , 'S' ) ", "Kontrakty"},
        {"all four", {true, true, true, true}, " ( 'E' , 'I' , 'W' , 'M' , 'S' ) ",
         "Zewnętrzne, Wewnętrzne, Gwarancje, Kontrakty"},
        {"external and warranty", {true, false, true, false}, " ( 'E' , 'W' ) ", "Zewnętrzne, Gwarancje"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SaleCategories got = saleCategories(c.rows);
        EXPECT_EQ(got.list, S(c.list));
        EXPECT_EQ(got.labels, S(c.labels));
    }
}

TEST(ParamDialogFilters, ProductCodesAndFilters)
{
    // The code is the key's text after PRCD, trimmed, so 'PRCD7     ' gives '7'.
    EXPECT_EQ(productCodeFromKey(S("PRCDA")), S("A"));
    EXPECT_EQ(productCodeFromKey(S("PRCD7     ")), S("7"));
    // A key with no code, a quote, or only a blank after the prefix throws.
    for (const char *bad : {"PRCD", "PRCD'", "PRCD "})
        EXPECT_THROW(productCodeFromKey(S(bad)), DataError) << bad;
    // There is one filter per source, in the order of productFilterWords: DXCDE5 for parPRCD102,
    // CQCDE5 for 069, FVPRCD for 162 and LGPRCD for 293. No code gives four empty filters, so the
    // words vanish from the text.
    EXPECT_EQ(productFilters(S("A")), QStringList({S(" and DXCDE5 = 'A'"), S(" and CQCDE5 = 'A'"),
                                                   S(" and FVPRCD = 'A'"), S(" and LGPRCD = 'A'")}));
    EXPECT_EQ(productFilters(QString()), QStringList({QString(), QString(), QString(), QString()}));
    EXPECT_EQ(productFilterWords(),
              QStringList({S("parPRCD102"), S("parPRCD069"), S("parPRCD162"), S("parPRCD293")}));
}

TEST(ParamDialogFilters, SqlTexts)
{
    const QDate from(2026, 5, 1), to(2026, 5, 10);
    const QString columns = S("CSCNMZ, CSTCBC, CSCGCP, CRDSCN, CRPRCF, CRLBRP, CRDLPE, CRDIDP, CRCUSCOD");
    // Current invoices (QKF164) and archive invoices (QKF110) are each grouped per customer and
    // joined by union, which keeps a customer found in both only once. The branch list goes in as
    // given and the dates as quoted ISO text.
    EXPECT_EQ(invCustomersSql(S("PLQK0PD04"), S(" ( 1 , 3 ) "), from, to),
              S("select FXCNUM as fcnum, ") + columns
                  + S(" from PLQK0PD04.QKF164, PLQK0PD04.QKF071, PLQK0PD04.QKF070 where FXCNUM = CSCUNO and "
                      "FXCNUM = CRCUNO and FXBRNN in ( 1 , 3 ) and FXIDAT between '2026-05-01' and '2026-05-10' "
                      "group by FXCNUM, ")
                  + columns
                  + S(" union select EFCNUM as fcnum, ") + columns
                  + S(" from PLQK0PD04.QKF110, PLQK0PD04.QKF071, PLQK0PD04.QKF070 where EFCNUM = CSCUNO and "
                      "EFCNUM = CRCUNO and EFBRNN in ( 1 , 3 ) and EFIDAT between '2026-05-01' and '2026-05-10' "
                      "group by EFCNUM, ")
                  + columns + S(" ORDER BY 1"));
    // A library name that is more than a bare name throws.
    EXPECT_THROW(invCustomersSql(S("PLQK0PD04;drop"), S(" ( 1 ) "), from, to), DataError);

    const QString sundryHead =
        S("select FOBRNN, FOINVN, FOCUNO, FOCNMZ, FOCRCD, FOPTCD, FOCREF, FODATE, FOVATC, FOAREF, case when "
          "I9EXIN <> '' then I9EXIN else cast(FOINVN as varchar(26)) end as I9EXIN from PLQK0PD04.Qkf145 left "
          "outer join PLQK0PD04.QKF875 on FOBRNN = I9BRNN and FOINVN = I9INVN where FOBRNN = 4 and FOSTCD = 'P' "
          "and FODATE between '2026-05-01' and '2026-05-10'");
    // Each true flag adds one bound condition before the order by. The order is always customer,
    // then customer reference, then additional reference.
    EXPECT_EQ(sundryInvoicesSql(S("PLQK0PD04"), 4, from, to, false, false, false), sundryHead + S(" order by FOINVN"));
    EXPECT_EQ(sundryInvoicesSql(S("PLQK0PD04"), 4, from, to, true, true, true),
              sundryHead + S(" and FOCUNO = :pKlient and FOCREF like :pCusRefer and FOAREF like :pAddRefer order by FOINVN"));
    EXPECT_EQ(sundryInvoicesSql(S("PLQK0PD04"), 4, from, to, false, false, true),
              sundryHead + S(" and FOAREF like :pAddRefer order by FOINVN"));

    const struct
    {
        const char *name;
        const char *order, *part;
        PartsAuditFilter filter;
        const char *au, *av, *g6;
    } audits[] = {
        {"order number: no dates", "501", "", PartsAuditFilter::ByOrder, "AUBRAN = 4 and AUORNO = :pOrderNr",
         "AVBRAN = 4 and AVORNO = :pOrderNr", "G6BRAN = 4 and G6ORNO = :pOrderNr"},
        {"order number wins over a part number", " 501 ", "P-1", PartsAuditFilter::ByOrder,
         "AUBRAN = 4 and AUORNO = :pOrderNr", "AVBRAN = 4 and AVORNO = :pOrderNr", "G6BRAN = 4 and G6ORNO = :pOrderNr"},
        {"part number and dates", "", "P-1", PartsAuditFilter::ByPart,
         "AUBRAN = 4 and AUPANO = :pPartNr and AUDATE between '2026-05-01' and '2026-05-10'",
         "AVBRAN = 4 and AVPANO = :pPartNr and AVDATE between '2026-05-01' and '2026-05-10'",
         "G6BRAN = 4 and G6PART = :pPartNr and G6DATE between '2026-05-01' and '2026-05-10'"},
        {"dates only", " ", "", PartsAuditFilter::ByPeriod, "AUBRAN = 4 and AUDATE between '2026-05-01' and '2026-05-10'",
         "AVBRAN = 4 and AVDATE between '2026-05-01' and '2026-05-10'",
         "G6BRAN = 4 and G6DATE between '2026-05-01' and '2026-05-10'"},
    };
    for (const auto &c : audits) {
        SCOPED_TRACE(c.name);
        // A trimmed order number wins and drops the dates. Otherwise a part number keeps them, and
        // with neither only the branch and the period remain.
        const PartsAuditFilter filter = partsAuditFilter(S(c.order), S(c.part));
        EXPECT_EQ(filter, c.filter);
        // The three sources share AU column names through aliases. Qkf639 has no prices or
        // discounts, so it supplies zero casts of matching types. Rows are ordered by order
        // number, part, date and time.
        EXPECT_EQ(partsAuditSql(S("PLQK0PD04"), 4, filter, from, to),
                  S("select AUBRAN, AUCUST, AUORNO, AUPAPR, AUPANO, AUOQTY, AUDQTY, AUPRCB, AUPRCA, AUDSCB, AUDSCA, "
                    "AUUSER, AUDATE, AUTIME from PLQK0PD04.Tff220 where ")
                      + S(c.au)
                      + S(" union all select AVBRAN as AUBRAN, AVCUST as AUCUST, AVORNO as AUORNO, AVPAPR as AUPAPR, "
                          "AVPANO as AUPANO, AVOQTY as AUOQTY, AVDQTY as AUDQTY, AVPRCB as AUPRCB, AVPRCA as AUPRCA, "
                          "AVDSCB as AUDSCB, AVDSCA as AUDSCA, AVUSER as AUUSER, AVDATE as AUDATE, AVTIME as AUTIME "
                          "from PLQK0PD04.Tff221 where ")
                      + S(c.av)
                      + S(" union all select G6BRAN as AUBRAN, G6CNUM as AUCUST, G6ORNO as AUORNO, G6PRPR as AUPAPR, "
                          "G6PART as AUPANO, G6OQTY as AUOQTY, G6NQTY as AUDQTY, cast(0 as decimal(13, 2)) as AUPRCB, "
                          "cast(0 as decimal(13, 2)) as AUPRCA, cast(0 as decimal(5, 2)) as AUDSCB, "
                          "cast(0 as decimal(5, 2)) as AUDSCA, G6USER as AUUSER, G6DATE as AUDATE, G6TIME as AUTIME from "
                          "PLQK0PD04.Qkf639 where ")
                      + S(c.g6) + S(" ORDER BY 3, 5, 13, 14"));
    }
}

// The words the dialog replaces stand in the turnover text once per source (branches and categories in
// all four, each product word in its own source).
TEST(ParamDialogFilters, TurnoverTextHoldsTheWords)
{
    Fixture fx;
    // sqlTemplate is the text before the dialog replaces its words.
    const QString text = fx.query("qryCustParts").sqlTemplate();
    EXPECT_EQ(text.count(S("in parBranch")), 4);
    EXPECT_EQ(text.count(S("in parPayCat")), 4);
    for (const QString &word : productFilterWords())
        EXPECT_EQ(text.count(word), 1) << word.toStdString();
}

namespace {
// The turnover lines on the small host: one table in place of the four sources, with the words of the first.
void standInTurnoverText(Fixture &fx)
{
    // For customer 100 there are E, M and W lines in branch 1 and an S line in branch 3. Customer
    // 300 has one E line, and the M line is the only 'O' product.
    fx.host.exec(S("create table PLQK0PD04.SALES (DXBRNN integer, ITEXTI char(1), DXCS06 integer, DXDATP date,"
                   " DXCDE5 char(1))"));
    fx.host.exec(S("insert into PLQK0PD04.SALES values (1, 'E', 100, '2026-05-02', 'A'), (1, 'M', 100, '2026-05-02', 'O'),"
                   " (3, 'S', 100, '2026-05-04', 'A'), (1, 'W', 100, '2026-05-02', 'A'), (1, 'E', 300, '2026-05-02', 'A')"));
    // PARPAYCAT is written in capitals here. The expected SQL below shows the dialog replaces it
    // anyway.
    fx.query("qryCustParts")
        .setSqlTemplate(S("select DXBRNN, ITEXTI, DXCDE5 from PLQK0PD04.SALES where DXBRNN in parBranch and DXCS06 = "
                          ":fcnum and DXDATP between :OdDaty and :DoDaty and ITEXTI in PARPAYCAT parPRCD102 "
                          "order by DXBRNN, ITEXTI"));
}
} // namespace

TEST(ParamDialogFilters, Mode15CustomerTurnover)
{
    const struct
    {
        const char *name;
        int productItem;    // RGProductCode
        const char *product; // picked text
        const char *productCode;
        const char *productFilter;
        QStringList categories; // of the first customer's lines
    } cases[] = {
        {"all products", 0, nullptr, "ALL", "", {S("E"), S("M"), S("S")}},
        {"one product", 1, "Oleje", "O", " and DXCDE5 = 'O'", {S("M")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        standInTurnoverText(fx);
        ParamDialog d(fx.env());
        d.prepare(ParamMode::CustomerTurnover, 15, S("Zestawienie obrotów klientów"));
        check(d, "ChLBoxCTOOddzialy", {0, 1}); // Gdańsk 1, Kraków 3
        check(d, "ChLBoxCTPayCat", {0, 3});   // Zewnętrzna, Kontraktowa
        // Item 0 of RGProductCode takes all products. Item 1 takes the one picked by its text in
        // the combo.
        d.form().setRadioIndex(S("RGProductCode"), c.productItem);
        if (c.product)
            d.form().control<QComboBox>(S("JvDBSearchCBoxProductCode"))->setCurrentText(S(c.product));
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);

        // With today fixed at 10 May and no date edited, the period is 1 to 10 May.
        EXPECT_EQ(var(fx.state, 1, "OdDaty"), QVariant(QDate(2026, 5, 1)));
        EXPECT_EQ(var(fx.state, 2, "DoDaty"), QVariant(QDate(2026, 5, 10)));
        EXPECT_EQ(var(fx.state, 3, "Branches"), QVariant(S("1, 3")));
        EXPECT_EQ(var(fx.state, 4, "PayCategory"), QVariant(S("Zewnętrzne, Kontrakty")));
        // ProductCodes is 'ALL' when every product is taken, and otherwise the single code.
        EXPECT_EQ(var(fx.state, 5, "ProductCodes"), QVariant(S(c.productCode)));

        Query &customers = fx.query("qryInvCustomers");
        EXPECT_EQ(customers.sql(), invCustomersSql(S("PLQK0PD04"), S(" ( 1 , 3 ) "), QDate(2026, 5, 1),
                                                   QDate(2026, 5, 10)));
        ASSERT_TRUE(customers.isActive());
        Query &parts = fx.query("qryCustParts");
        // A replaced word gives way to the list with its own blanks, leaving double blanks. With
        // all products the product word is replaced by nothing.
        EXPECT_EQ(parts.sql().toStdString(), QString(S("select DXBRNN, ITEXTI, DXCDE5 from PLQK0PD04.SALES where DXBRNN in  ( 1 , 3 )  and "
                                 "DXCS06 = :fcnum and DXDATP between :OdDaty and :DoDaty and ITEXTI in  ( 'E' , 'M' , "
                                 "'S' )  ")
                                   + S(c.productFilter) + S(" order by DXBRNN, ITEXTI")).toStdString());
        ASSERT_TRUE(parts.isActive());
        // E, M and S lines pass and W does not. With product O only the M line remains.
        EXPECT_EQ(column(parts, "ITEXTI"), c.categories); // customer 100
        // One row per customer, branch 4's customer left out, the archive invoices counted.
        EXPECT_EQ(column(customers, "fcnum"), QStringList({S("100"), S("300")}));
        EXPECT_EQ(fx.dialogs.shown().size(), 0);
    }
}

// Every refusal: its message, its focus, the dialog open.
TEST(ParamDialogFilters, RefusalsOfTheFilterModes)
{
    const struct
    {
        const char *name;
        int mode;
        std::function<void(ParamDialog &)> setUp;
        const char *message;
        const char *focus;
    } cases[] = {
        {"15 reversed dates", 15,
         [](ParamDialog &d) { d.form().dateEdit(S("JvDECTODoDaty"))->setNullableDate(QDate(2026, 4, 30)); },
         "Błędna data", "JvDECTOOdDaty"},
        {"15 no branch", 15,
         [](ParamDialog &d) {
             // A category is checked so that the branch list is the only thing missing.
             check(d, "ChLBoxCTOOddzialy", {});
             check(d, "ChLBoxCTPayCat", {0});
         },
         "Wybierz oddział/y", "ChLBoxCTOOddzialy"},
        {"15 no sale category", 15, [](ParamDialog &d) { check(d, "ChLBoxCTPayCat", {}); },
         "Wybierz typ/y sprzedaży", "ChLBoxCTPayCat"},
        {"15 'Wybrany' without a product", 15,
         [](ParamDialog &d) {
             check(d, "ChLBoxCTPayCat", {1});
             // The click handler is run after the radio changes, then the combo is left with no
             // choice.
             d.form().setRadioIndex(S("RGProductCode"), 1);
             d.RGProductCodeClick();
             d.form().control<QComboBox>(S("JvDBSearchCBoxProductCode"))->setCurrentIndex(-1);
         },
         "Wybierz kod produktu", "JvDBSearchCBoxProductCode"},
        {"15 a product code that cannot go into SQL", 15,
         [](ParamDialog &d) {
             check(d, "ChLBoxCTPayCat", {1});
             d.form().setRadioIndex(S("RGProductCode"), 1);
             d.RGProductCodeClick();
             // 'Zły kod' belongs to the key PRCD', whose quote makes the code unusable. The dialog
             // refuses with its own message, and focus is not checked.
             d.form().control<QComboBox>(S("JvDBSearchCBoxProductCode"))->setCurrentText(S("Zły kod"));
         },
         "Nieprawidłowy kod produktu", nullptr},
        {"20 reversed dates", 20,
         [](ParamDialog &d) { d.form().dateEdit(S("JvDESIOdDaty"))->setNullableDate(QDate(2026, 5, 11)); },
         "Błędna data", "JvDESIOdDaty"},
        {"21 reversed dates", 21,
         [](ParamDialog &d) { d.form().dateEdit(S("JvDEPADoDaty"))->setNullableDate(QDate(2026, 4, 1)); },
         "Błędna data", "JvDEPAOdDaty"},
        {"21 one date empty", 21,
         [](ParamDialog &d) {
             setText(d, "EdOrderNr", "501");
             // An order number with only one date empty is still refused. The mode 21 test shows
             // that both dates empty with an order number passes.
             d.form().dateEdit(S("JvDEPAOdDaty"))->setNullableDate(QDate());
         },
         "Błędna data", "JvDEPAOdDaty"},
        {"21 no dates and no order number", 21,
         [](ParamDialog &d) {
             // A part number does not excuse missing dates, and neither does having no order
             // number.
             setText(d, "EdPartNr", "P-1");
             d.form().dateEdit(S("JvDEPAOdDaty"))->setNullableDate(QDate());
             d.form().dateEdit(S("JvDEPADoDaty"))->setNullableDate(QDate());
         },
         "Błędna data", "JvDEPAOdDaty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        standInTurnoverText(fx);
        ParamDialog d(fx.env());
        d.prepare(ParamMode(c.mode), c.mode, S("x"));
        // The form is shown so focusWidget reports where the refusal put the focus.
        d.form().show();
        c.setUp(d);
        fx.dialogs.expectMessage(S(c.message));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        ASSERT_EQ(fx.dialogs.shown().size(), 1);
        // Mode 15 messages are matched by contains. The refusals of modes 22 to 35 below compare
        // the whole text.
        EXPECT_TRUE(fx.dialogs.shown().at(0).message.text.contains(S(c.message)));
        EXPECT_EQ(fx.dialogs.shown().at(0).message.title, S("BŁĄD !"));
        if (c.focus) {
            EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(), S(c.focus));
        }
        // On refusal the dialog opens neither the turnover lines nor the parts audit.
        EXPECT_FALSE(fx.query("qryCustParts").isActive());
        EXPECT_FALSE(fx.query("qryPartsAudit").isActive());
        d.form().hide();
    }
}

TEST(ParamDialogFilters, Mode20SundryInvoices)
{
    // Branch 4, status P and 1 to 10 May leave invoices 11, 12 and 13. Invoice 11 shows its
    // external number KSEF-11, while 12's empty number and 13's missing one fall back to the
    // invoice number. A reference fragment matches anywhere because the parameter is wrapped in %.
    // The quoted customer is bound as a value and matches no row.
    const struct
    {
        const char *name;
        const char *customer, *customerRef, *additionalRef;
        QStringList invoices;
    } cases[] = {
        {"no filters: branch, status and period", "", "", "", {S("KSEF-11"), S("12"), S("13")}},
        {"customer reference fragment anywhere", "", "2026/77", "", {S("KSEF-11")}},
        {"customer number", "100", "", "", {S("KSEF-11"), S("13")}},
        {"additional reference", "", "", "Y", {S("12")}},
        {"a typed quote is a value, not SQL", "100' or '1'='1", "", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::SundryInvoices, 20, S("Zestawienie faktur innych"));
        setText(d, "EdCustomer", c.customer);
        setText(d, "EdCustomerRef", c.customerRef);
        setText(d, "EdAdditionalRef", c.additionalRef);
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        EXPECT_EQ(var(fx.state, 3, "Klient"), QVariant(S(c.customer)));
        EXPECT_EQ(var(fx.state, 4, "CusRefer"), QVariant(S(c.customerRef)));
        EXPECT_EQ(var(fx.state, 5, "AddRefer"), QVariant(S(c.additionalRef)));
        EXPECT_EQ(var(fx.state, 1, "OdDaty"), QVariant(QDate(2026, 5, 1)));
        Query &invoices = fx.query("qryZestSundry");
        ASSERT_TRUE(invoices.isActive());
        // The first character of each text decides its flag, so non-empty input turns that
        // condition on.
        EXPECT_EQ(invoices.sql(), sundryInvoicesSql(S("PLQK0PD04"), 4, QDate(2026, 5, 1), QDate(2026, 5, 10),
                                                    *c.customer, *c.customerRef, *c.additionalRef));
        if (*c.customerRef) {
            EXPECT_EQ(invoices.param(S("pCusRefer")), QVariant(S("%") + S(c.customerRef) + S("%")));
        }
        EXPECT_EQ(column(invoices, "I9EXIN"), c.invoices);
        Query &lines = fx.query("qryZestSundryDet");
        ASSERT_TRUE(lines.isActive());
        // With invoice 11 first, its detail sums two lines: net 100 + 50 = 150 and VAT 23 + 11.5 =
        // 34.5.
        if (invoices.first() && invoices.value(S("FOINVN")).toInt() == 11) {
            EXPECT_EQ(lines.value(S("netamount")).toDouble(), 150.0);
            EXPECT_EQ(lines.value(S("vatamount")).toDouble(), 34.5);
        }
    }
}

TEST(ParamDialogFilters, Mode21PartsAudit)
{
    // Order 501 with the dates emptied lists its four lines from the three tables, including the
    // March P-2. Part P-1 in branch 4 in May gives one line from Tff220 and one from Tff221. With
    // nothing typed, every branch 4 line of the period comes back, sorted by order then part, so
    // order 502's P-1 is last.
    const struct
    {
        const char *name;
        const char *order, *part;
        bool leaveOrderEdit; // the order edit's exit empties the dates
        QStringList parts;
    } cases[] = {
        {"order number: the dates do not restrict", "501", "", true,
         {S("P-1"), S("P-1'; drop"), S("P-2"), S("P-3")}},
        {"part number within the dates", "", "P-1", false, {S("P-1"), S("P-1")}},
        {"a typed quote is a value, not SQL", "", "P-1'; drop", false, {S("P-1'; drop")}},
        {"nothing typed: every change of the branch in the period", "", "", false,
         {S("P-1"), S("P-1'; drop"), S("P-3"), S("P-1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::OrderPartLineChanges, 21, S("Raport kontrolny zmian w liniach części na zleceniach"));
        setText(d, "EdOrderNr", c.order);
        if (c.leaveOrderEdit)
            d.EdOrderNrExit();
        setText(d, "EdPartNr", c.part);
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        // The report variables keep the texts exactly as typed.
        EXPECT_EQ(var(fx.state, 3, "Zlecenie"), QVariant(S(c.order)));
        EXPECT_EQ(var(fx.state, 4, "PartNr"), QVariant(S(c.part)));
        Query &audit = fx.query("qryPartsAudit");
        ASSERT_TRUE(audit.isActive());
        EXPECT_EQ(column(audit, "AUPANO"), c.parts);
        EXPECT_EQ(fx.dialogs.shown().size(), 0);
    }
}

TEST(ParamDialogFilters, ClaimListsAndTetaPeriods)
{
    // Claim types are warranty, contract, manual and operator; statuses are paid and unpaid.
    const struct
    {
        const char *name;
        QList<bool> types, statuses;
        const char *typeList, *typeNames, *statusList, *statusNames;
    } cases[] = {
        {"warranty takes the empty type too; both statuses in order", {true, false, false, false}, {true, true},
         " ( '1' , '' ) ", " Gwarancje ", " ( '2' , '3' , '4' , '1' , '5' ) ", " Zapłacony  Niezapłacony "},
        {"contract, manual and operator; unpaid", {false, true, true, true}, {false, true},
         " ( '4' , '2' , '3' ) ", " Kontrakty  Ręczne wnioski  Operatora ", " ( '1' , '5' ) ", " Niezapłacony "},
        {"nothing", {false, false, false, false}, {false, false}, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Warranty brings '1' and the empty type, contract '4', manual '2' and operator '3'. Each
        // name is padded with a blank on both sides, so names run together with two blanks between
        // them.
        EXPECT_EQ(claimTypes(c.types).list, S(c.typeList));
        EXPECT_EQ(claimTypes(c.types).names, S(c.typeNames));
        // Paid gives '2', '3' and '4'; unpaid gives '1' and '5'. Both together list paid first.
        EXPECT_EQ(claimStatuses(c.statuses).list, S(c.statusList));
        EXPECT_EQ(claimStatuses(c.statuses).names, S(c.statusNames));
    }
    // The claim text keeps parBranch, parClaimType and parClaimStatus for the dialog to replace.
    // The invoice join only takes rows with FXFAM1 <> 0.
    EXPECT_EQ(gwarKontrSql(S("PLQK0PD04")),
              S("select STAT, CLMTYP, BRNZ, CLMZ, JOBZ, ORDZ, LABCLM, MATCLM, SUBCLM, LABCRD, MATCRD, SUBCRD, LABADJ, "
                "MATADJ, SUBADJ, ADDDAT, FXINVN  from PLQK0PD04.qkf065  left outer join PLQK0PD04.qkf164 on BRNZ = "
                "FXBRNN and ORDZ = FXORNO and  FXFAM1 <> 0  where BRNZ in parBranch and ADDDAT >= :OdDaty and "
                "ADDDAT <= :DoDaty AND  CLMTYP in parClaimType  and STAT in parClaimStatus  order by BRNZ, CLMZ, JOBZ "));

    const QDate h1(2026, 4, 1), h2(2026, 4, 30), s1(2026, 5, 1), s2(2026, 6, 30);
    // Hours run 1 to 30 April and shift patterns 1 May to 30 June.
    const struct
    {
        const char *name;
        bool hours, shift;
        QDate od, to, pipOd, pipTo;
    } teta[] = {
        {"both", true, true, h1, h2, s1, s2},
        {"only the shift patterns: the report period follows them", false, true, s1, s2, s1, s2},
        {"only hours: the working-time period follows them", true, false, h1, h2, h1, h2},
    };
    for (const auto &c : teta) {
        SCOPED_TRACE(c.name);
        // With both switches, the report period follows the hours and the pip period the shift
        // patterns. With one switch, both periods take that one's dates.
        const TetaPeriods p = tetaPeriods(h1, h2, s1, s2, c.hours, c.shift);
        EXPECT_EQ(p.odDaty, c.od);
        EXPECT_EQ(p.doDaty, c.to);
        EXPECT_EQ(p.pipOdDaty, c.pipOd);
        EXPECT_EQ(p.pipDoDaty, c.pipTo);
    }
}

TEST(ParamDialogFilters, PartsSalesPCSql)
{
    const QString current =
        S("select DXBRNN, DXPRPR, DXPRTN, DXTRQY, DXCP03, DXCDE2, DXDATP, DXTRNC, DXCS06, DVPDE1, CASE when I9EXIN "
          "<> '' then I9EXIN else CAST(DXCP03 as VARCHAR(26))  END I9EXIN  from plqk0pd01.Qkf100, plqk0pd01.Qkf102 "
          "LEFT OUTER JOIN plqk0pd01.QKF875 on DXBRNN = I9BRNN and DXCP03 = I9INVN  where DXBRNN = 4 and DXPCCZ = "
          ":pPC and DXDATP >= '2026-05-01' and DXDATP <= '2026-05-10' and DXCDE1 = 'I' and DXBRNN = DVBRNN and "
          "DXPRPR = DVPRPR and DXPRTN = DVPRTN and DXMM02 = 49");
    const QString archive =
        S("select CQBRNN as DXBRNN, CQPRPR as DXPRPR, CQPRTN as DXPRTN, CQTRQY as DXTRQY, CQCP03 as DXCP03, CQCDE2 "
          "as DXCDE2, CQDATP as DXDATP, CQTRNC as DXTRNC, CQCS06 as DXCS06, DVPDE1, CASE when I9EXIN <> '' then "
          "I9EXIN else CAST(CQCP03 as VARCHAR(26))  END I9EXIN  from plqk0pd01.Qkf100, plqk0pd01.Qkf069 LEFT OUTER "
          "JOIN plqk0pd01.QKF875 on CQBRNN = I9BRNN and CQCP03 = I9INVN  where CQBRNN = 4 and CQPCCZ = :pPC and "
          "CQDATP >= '2026-05-01' and CQDATP <= '2026-05-10' and CQCDE1 = 'I' and CQBRNN = DVBRNN and CQPRPR = "
          "DVPRPR and CQPRTN = DVPRTN and CQMM02 = 49");
    // The first flag picks the counter variant with MM02 = 49, and the other variant takes MM02 <>
    // 49. The second flag adds the customer parameter to both halves. Rows are ordered by branch,
    // part and invoice.
    EXPECT_EQ(partsSalesPCSql(4, QDate(2026, 5, 1), QDate(2026, 5, 10), true, false),
              current + S(" union all ") + archive + S(" order by  1,  3,  5 "));
    QString other = current + S(" and DXCS06 = :pCustomer union all ") + archive + S(" and CQCS06 = :pCustomer order by  1,  3,  5 ");
    other.replace(S("MM02 = 49"), S("MM02 <> 49"));
    EXPECT_EQ(partsSalesPCSql(4, QDate(2026, 5, 1), QDate(2026, 5, 10), false, true), other);
}

TEST(ParamDialogFilters, RefusalsOfModes22To35)
{
    // Builds a setUp that puts one date into the named edit.
    const auto dates = [](const char *edit, QDate d) {
        return [edit, d](ParamDialog &dlg) { dlg.form().dateEdit(S(edit))->setNullableDate(d); };
    };
    const struct
    {
        const char *name;
        int mode, page;
        std::function<void(ParamDialog &)> setUp;
        const char *message;
        const char *focus;
    } cases[] = {
        {"22 no payment code and reversed dates: only the code is reported", 22, 22,
         dates("JvDEPSDoDaty", QDate(2026, 4, 1)), "Brak kodu płatności", "EdPC"},
        {"22 reversed dates", 22, 22,
         [](ParamDialog &d) {
             setText(d, "EdPC", "01");
             d.form().dateEdit(S("JvDEPSDoDaty"))->setNullableDate(QDate(2026, 4, 1));
         },
         "Błędna data", "JvDEPSOdDaty"},
        {"28 no claim type", 28, 28, [](ParamDialog &d) { check(d, "ChLBoxGwarOrdType", {}); },
         "Wybierz typ/y wniosków", "ChLBoxGwarOrdType"},
        {"28 no status", 28, 28, [](ParamDialog &d) { check(d, "ChLBoxGwarStatus", {}); },
         "Wybierz status wniosków", "ChLBoxGwarStatus"},
        {"28 no branch", 28, 28, [](ParamDialog &d) { check(d, "ChLBoxGwarOddzialy", {}); }, "Wybierz oddział/y",
         "ChLBoxGwarOddzialy"},
        {"32 reversed dates", 32, 31, dates("JvDEIRExcDoDaty", QDate(2026, 4, 1)), "Błędna data", "JvDEIRExcOdDaty"},
        {"32 no branch", 32, 31, [](ParamDialog &d) { check(d, "ChLBoxIRExcOddzialy", {}); }, "Wybierz oddział/y",
         "ChLBoxIRExcOddzialy"},
        {"33 no inventory number", 33, 33, [](ParamDialog &d) { setText(d, "edWsad", "  "); },
         "Proszę podać numer inwentaryzacji", nullptr},
        {"35 reversed hours", 35, 35, dates("JvDEHoursDoDaty", QDate(2026, 3, 1)), "Błędna data", "JvDEHoursOdDaty"},
        {"35 reversed shift patterns", 35, 35, dates("JvDESPDoDaty", QDate(2026, 4, 1)), "Błędna data",
         "JvDESPOdDaty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode(c.mode), c.page, S("x"));
        d.form().show();
        c.setUp(d);
        fx.dialogs.expectMessage(S(c.message));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        ASSERT_EQ(fx.dialogs.shown().size(), 1);
        EXPECT_EQ(fx.dialogs.shown().at(0).message.text, S(c.message));
        if (c.focus) {
            EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(), S(c.focus));
        }
        d.form().hide();
    }
    {
        SCOPED_TRACE("35 with no switch: stays open without a message");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::WorkingTimeExport, 35, S("x"));
        // With all four switches off there is nothing to export.
        for (const char *box : {"chbOvertime", "chbOvertimeReturns", "chbInvoicedHours", "chbShiftPattern"})
            d.form().control<QCheckBox>(S(box))->setChecked(false);
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        EXPECT_EQ(fx.dialogs.shown().size(), 0);
    }
}

TEST(ParamDialogFilters, Mode22PartsSalesForAPaymentCode)
{
    const struct
    {
        const char *name;
        const char *code, *customer;
        QStringList counter, other;
    } cases[] = {
        {"code 01, every customer", "01", "", {S("KSEF-11"), S("13")}, {S("12")}},
        {"code 01, one customer", "01", "100", {S("KSEF-11"), S("13")}, {}},
        {"code 11 is not code 01", "11", "", {S("21")}, {}},
        {"a typed quote is a value, not SQL", "01' or '1'='1", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        // Current lines in Qkf102 are invoice 11 (branch 4, code 01, customer 100, MM02 49), 12
        // (code 01, customer 200, MM02 50), 21 (code 11), 22 in branch 1 and 23 in April. The
        // archive Qkf069 holds 13 for customer 100. Code 01 thus puts 11 and 13 on the counter
        // list and 12 on the other list, and customer 100 drops 12.
        for (const char *sql : {
                 "create table PLQK0PD04.Qkf100 (DVBRNN integer, DVPRPR char(3), DVPRTN char(20), DVPDE1 char(30))",
                 "insert into PLQK0PD04.Qkf100 values (4, 'ABC', '1001', 'Filtr')",
                 "create table PLQK0PD04.Qkf102 (DXBRNN integer, DXPRPR char(3), DXPRTN char(20), DXTRQY numeric,"
                 " DXCP03 integer, DXCDE2 char(1), DXDATP date, DXTRNC numeric, DXCS06 char(8), DXPCCZ char(2),"
                 " DXCDE1 char(1), DXMM02 integer)",
                 "insert into PLQK0PD04.Qkf102 values (4, 'ABC', '1001', 1, 11, '', '2026-05-02', 10, '100', '01', 'I', 49),"
                 " (4, 'ABC', '1001', 2, 12, '', '2026-05-03', 10, '200', '01', 'I', 50),"
                 " (4, 'ABC', '1001', 2, 21, '', '2026-05-03', 10, '200', '11', 'I', 49),"
                 " (1, 'ABC', '1001', 2, 22, '', '2026-05-03', 10, '200', '01', 'I', 49),"
                 " (4, 'ABC', '1001', 2, 23, '', '2026-04-03', 10, '200', '01', 'I', 49)",
                 "create table PLQK0PD04.Qkf069 (CQBRNN integer, CQPRPR char(3), CQPRTN char(20), CQTRQY numeric,"
                 " CQCP03 integer, CQCDE2 char(1), CQDATP date, CQTRNC numeric, CQCS06 char(8), CQPCCZ char(2),"
                 " CQCDE1 char(1), CQMM02 integer)",
                 "insert into PLQK0PD04.Qkf069 values (4, 'ABC', '1001', 1, 13, '', '2026-05-04', 10, '100', '01', 'I', 49)",
                 "create table PLQK0PD04.Qkf010 (AJRGNO char(10), AJMILE integer, AJCHNO char(17), AJGNN2 integer,"
                 " AJINVN integer)",
                 "insert into PLQK0PD04.Qkf010 values ('WX 12345', 120000, 'VIN1', 4, 11)",
                 "create table PLQK0PD04.Qkf020 (ATRGNO char(10), ATMILE integer, ATCHNO char(17), ATGNN2 integer,"
                 " ATINVN integer)",
                 "insert into PLQK0PD04.Qkf020 values ('PO 777', 5000, 'VIN2', 4, 13)",
                 "create table PLQK0PD04.Qkf001 (AACHNO char(17), AAVPYR integer)",
                 "insert into PLQK0PD04.Qkf001 values ('VIN1', 2019), ('VIN2', 2021)",
             })
            fx.host.exec(S(sql));
        ParamDialog d(fx.env());
        d.prepare(ParamMode::PartsSalesForPaymentCode, 22, S("Sprzedaż części dla kodu płatności"));
        setText(d, "EdPC", c.code);
        setText(d, "EdPartsSalesCustomer", c.customer);
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        // The global state carries the payment code and period besides the report variables.
        EXPECT_EQ(fx.state.gPaymentCode, S(c.code));
        EXPECT_EQ(fx.state.gOdDaty, QDate(2026, 5, 1));
        EXPECT_EQ(fx.state.gDoDaty, QDate(2026, 5, 10));
        EXPECT_EQ(var(fx.state, 3, "PC"), QVariant(S(c.code)));
        EXPECT_EQ(var(fx.state, 4, "Customer"), QVariant(S(c.customer)));
        Query &counter = fx.query("qryPartsSalesPC");
        Query &other = fx.query("qryPartsSalesPC_Lada");
        ASSERT_TRUE(counter.isActive());
        ASSERT_TRUE(other.isActive());
        // The dialog's text is the helper's, with the plqk0pd01 placeholder swapped for the test
        // library.
        EXPECT_EQ(counter.sql(), substituteLibrary(partsSalesPCSql(4, QDate(2026, 5, 1), QDate(2026, 5, 10), true,
                                                                   *c.customer),
                                                   S("PLQK0PD04")));
        // Invoice 11 shows its external number, while 12 and 13 fall back to their invoice
        // numbers.
        EXPECT_EQ(column(counter, "I9EXIN"), c.counter);
        EXPECT_EQ(column(other, "I9EXIN"), c.other);
        // The vehicle of the current invoice is open for the report.
        Query &regNo = fx.query("qryRegNo");
        ASSERT_TRUE(regNo.isActive());
        // Invoice 11's vehicle comes from Qkf010, one row.
        if (counter.first() && counter.value(S("DXCP03")).toInt() == 11) {
            EXPECT_EQ(regNo.recordCount(), 1);
            EXPECT_EQ(regNo.value(S("AJRGNO")).toString().trimmed(), S("WX 12345"));
        }
    }
}

TEST(ParamDialogFilters, Modes28To35)
{
    {
        SCOPED_TRACE("28: names of the branches in the report, numbers in the claim list");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::ClaimList, 28, S("Zestawienie wniosków"));
        // Rows 0 and 2 are Gdańsk (1) and Warszawa (4). The report variable lists their names,
        // each with a leading blank and a trailing comma, while the SQL gets ( 1 , 4 ).
        check(d, "ChLBoxGwarOddzialy", {0, 2});
        check(d, "ChLBoxGwarOrdType", {0});
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        EXPECT_EQ(var(fx.state, 3, "Branches"), QVariant(S(" Gdańsk,  Warszawa, ")));
        EXPECT_EQ(var(fx.state, 4, "ClaimType"), QVariant(S(" Gwarancje ")));
        // Both statuses are checked by default, so paid comes first in the list.
        EXPECT_EQ(var(fx.state, 5, "ClaimStatus"), QVariant(S(" Zapłacony  Niezapłacony ")));
        Query &claims = fx.query("qryGwarKontr");
        QString expected = gwarKontrSql(S("PLQK0PD04"));
        expected.replace(S("parBranch"), S(" ( 1 , 4 ) "));
        expected.replace(S("parClaimStatus"), S(" ( '2' , '3' , '4' , '1' , '5' ) "));
        expected.replace(S("parClaimType"), S(" ( '1' , '' ) "));
        EXPECT_EQ(claims.sql(), expected);
        // The claim query gets its text, but the dialog does not open it.
        EXPECT_FALSE(claims.isActive());
        EXPECT_EQ(fx.dialogs.shown().size(), 0);
    }
    {
        SCOPED_TRACE("32: the bracketed branch numbers");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::InvoiceRegister, 31, S("Rejestr faktur"));
        check(d, "ChLBoxIRExcOddzialy", {0, 1});
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        // Mode 32's Branches variable is the bracketed list itself, not joined names or numbers.
        EXPECT_EQ(var(fx.state, 3, "Branches"), QVariant(S(" ( 1 , 3 ) ")));
        EXPECT_EQ(var(fx.state, 1, "OdDaty"), QVariant(QDate(2026, 5, 1)));
    }
    {
        SCOPED_TRACE("33: an inventory number closes the dialog");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::OpenInventory, 33, S("x"));
        setText(d, "edWsad", "17");
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrOk);
    }
    {
        SCOPED_TRACE("35: only the shift patterns");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::WorkingTimeExport, 35, S("x"));
        for (const char *box : {"chbOvertime", "chbOvertimeReturns", "chbInvoicedHours"})
            d.form().control<QCheckBox>(S(box))->setChecked(false);
        d.form().control<QCheckBox>(S("chbShiftPattern"))->setChecked(true);
        d.btnOKClick();
        ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
        const QDate spFrom = d.form().dateEdit(S("JvDESPOdDaty"))->nullableDate();
        const QDate spTo = d.form().dateEdit(S("JvDESPDoDaty"))->nullableDate();
        // With only shift patterns, the global report and pip periods both follow the shift edits.
        EXPECT_EQ(fx.state.gOdDaty, spFrom);
        EXPECT_EQ(fx.state.gDoDaty, spTo);
        EXPECT_EQ(fx.state.gPipOdDaty, spFrom);
        EXPECT_EQ(fx.state.gPipDoDaty, spTo);
        // The report variables keep the dates of the edits.
        EXPECT_EQ(var(fx.state, 1, "OdDaty"), QVariant(QDate(2026, 4, 1)));
        EXPECT_EQ(var(fx.state, 3, "OdDatySP"), QVariant(spFrom));
        // Switches reach the report variables as '0' or '1' text.
        EXPECT_EQ(var(fx.state, 5, "Overtime"), QVariant(S("0")));
        EXPECT_EQ(var(fx.state, 8, "ShiftPattern"), QVariant(S("1")));
    }
}

TEST(ParamDialogFilters, EmployeeSalesSelections)
{
    const QStringList rows = {S("01 Gotówka"), S("11 Przelew"), S("21 Karta")};
    // For orders (kitRange -1) payment works by exclusion: each unchecked row adds c.CRCCCN <>
    // code and names itself in the text, and all checked leaves both empty. For kits (kitRange 0
    // to 2) the checked codes form the list. Kit lists pad branches to ten digits, so '1' becomes
    // '0000000001'. Range 0 takes the branches plus the ten-zero code, 1 only the ten-zero code, 2
    // only the branches.
    const struct
    {
        const char *name;
        QString library;
        QList<bool> paid;
        QStringList branches;
        int kitRange;
        const char *paymentCode, *paymentText, *branchList, *branchText, *kitList;
    } cases[] = {
        {"orders, every payment type: nothing excluded", S("PLQK0PD04"), {true, true, true}, {S("1"), S("3")}, -1,
         "", "", " ( 1 , 3 ) ", "1, 3", ""},
        {"orders, two unchecked types: each excluded", S("PLQK0PD04"), {false, true, false}, {S("1")}, -1,
         " and c.CRCCCN <> 01 and c.CRCCCN <> 21", "01 Gotówka, 21 Karta", " ( 1 ) ", "1", ""},
        {"orders of dealer 11 exclude customer 24133", S("PLQK0PD11"), {true, true, true}, {S("1")}, -1,
         " and c.CRCUNO <> 24133 ", "", " ( 1 ) ", "1", ""},
        {"kits, all kits: the whole codes, 01 and 11 apart", S("PLQK0PD11"), {true, true, false},
         {S("1"), S("12")}, 0, " ( 01 , 11 ) ", "01 Gotówka, 11 Przelew", " ( 1 , 12 ) ", "1, 12",
         " ( '0000000001' , '0000000012' , '0000000000' ) "},
        {"kits of the firm only", S("PLQK0PD04"), {false, true, false}, {S("1"), S("12")}, 1, " ( 11 ) ",
         "11 Przelew", " ( 1 , 12 ) ", "1, 12", " ( '0000000000' ) "},
        {"kits of the chosen branches", S("PLQK0PD04"), {true, false, false}, {S("4")}, 2, " ( 01 ) ",
         "01 Gotówka", " ( 4 ) ", "4", " ( '0000000004' ) "},
        {"kits, no payment type", S("PLQK0PD04"), {false, false, false}, {S("4")}, 2, "", "", " ( 4 ) ", "4",
         " ( '0000000004' ) "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EmployeeSalesChoice choice;
        choice.salesTypes = {false, false, false, true};
        choice.channels = {true, true};
        choice.paymentRows = rows;
        choice.paymentChecked = c.paid;
        choice.checkedBranchNumbers = c.branches;
        // For library PLQK0PD11 with every payment type checked, the orders case puts a fixed
        // customer exclusion in the payment code instead of leaving it empty.
        choice.library = c.library;
        choice.kitRange = c.kitRange;
        const EmployeeSalesSelection s = employeeSalesSelection(choice);
        EXPECT_EQ(s.salesTypes.list, S(" ( 'M' , 'S' ) "));
        EXPECT_EQ(s.salesTypes.names, S("Kontrakty"));
        EXPECT_EQ(s.channels.list, S(" ( '3' , 'W' ) "));
        EXPECT_EQ(s.channels.names, S("Lada, Warsztat"));
        EXPECT_EQ(s.paymentCode, S(c.paymentCode));
        EXPECT_EQ(s.paymentText, S(c.paymentText));
        EXPECT_EQ(s.branchList, S(c.branchList));
        EXPECT_EQ(s.branchText, S(c.branchText));
        EXPECT_EQ(s.kitList, S(c.kitList));
    }
    {
        SCOPED_TRACE("a payment code that is not two digits never reaches SQL");
        EmployeeSalesChoice choice;
        // The code is taken from the row's text. One that is not two digits throws before any SQL
        // is built.
        choice.paymentRows = {S("0) or (1=1 x")};
        choice.paymentChecked = {false};
        choice.library = S("PLQK0PD04");
        EXPECT_THROW(employeeSalesSelection(choice), DataError);
    }
}

TEST(ParamDialogFilters, Modes27And37)
{
    // In mode 27 (orders), checking row 0 leaves 11 unchecked, so ' and c.CRCCCN <> 11' goes in.
    // In mode 37 (kits), checking row 1 gives ( 11 ). Both name '11 Przelew' in CashCredit. The
    // default kit range is all kits, so parPK becomes branch 4 padded plus the ten-zero code. Mode
    // 27 passes with no payment type checked; mode 37 refuses.
    const struct
    {
        const char *name;
        int mode;
        const char *prefix, *header, *detail;
        QList<int> paid;
        std::function<void(ParamDialog &)> setUp;
        const char *message, *focus; // nullptr: passes
        const char *headerSql;
    } cases[] = {
        {"27 passes", 27, "ChLBoxZnP", "qryZlecPracHdr", "qryZlecPracDet", {0}, [](ParamDialog &) {}, nullptr,
         nullptr, "x in  ( 4 )  y in  ( 'E' , 'I' , 'W' , 'M' , 'S' )  z in  ( '3' , 'W' )  c  and c.CRCCCN <> 11"},
        {"37 passes", 37, "ChL37BoxZnP", "qryPKPracHdr", "qryPKPracDet", {1}, [](ParamDialog &) {}, nullptr,
         nullptr, "x in  ( 4 )  y in  ( 'E' , 'I' , 'W' , 'M' , 'S' )  z in  ( '3' , 'W' )  c  ( 11 )  k in  ( "
                  "'0000000004' , '0000000000' ) "},
        {"27 no sales type", 27, "ChLBoxZnP", "qryZlecPracHdr", "qryZlecPracDet", {0},
         [](ParamDialog &d) { check(d, "ChLBoxZnPPayCat", {}); }, "Wybierz typ/y sprzedaży", "ChLBoxZnPPayCat",
         nullptr},
        {"27 no channel", 27, "ChLBoxZnP", "qryZlecPracHdr", "qryZlecPracDet", {0},
         [](ParamDialog &d) { check(d, "ChLBoxZnPChannel", {}); }, "Wybierz Kanał/y sprzedaży", "ChLBoxZnPChannel",
         nullptr},
        {"27 no branch", 27, "ChLBoxZnP", "qryZlecPracHdr", "qryZlecPracDet", {},
         [](ParamDialog &d) { check(d, "ChLBoxZnPOddzialy", {}); }, "Wybierz oddział/y", "ChLBoxZnPOddzialy",
         nullptr},
        {"37 no payment type", 37, "ChL37BoxZnP", "qryPKPracHdr", "qryPKPracDet", {}, [](ParamDialog &) {},
         "Wybierz typ/y płatności", "ChL37BoxZnPCashCredit", nullptr},
        {"37 no branch", 37, "ChL37BoxZnP", "qryPKPracHdr", "qryPKPracDet", {0},
         [](ParamDialog &d) { check(d, "ChL37BoxZnPOddzialy", {}); }, "Wybierz oddział/y", "ChL37BoxZnPOddzialy",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        // A second payment key makes the cash-credit list two rows, 01 Gotówka and 11 Przelew.
        fx.host.exec(S("insert into PLQK0PD04.QKF237 values ('PAY11', 'Przelew')"));
        // A template of just the words, so the replaced text can be compared whole. Mode 37 adds
        // parPK.
        const QString text = S("x in parBranch y in parPayCat z in parOrderType c parCashCreditCode")
                             + (c.mode == 37 ? S(" k in parPK") : QString());
        fx.query(c.header).setSqlTemplate(text);
        fx.query(c.detail).setSqlTemplate(text);
        ParamDialog d(fx.env());
        d.prepare(ParamMode(c.mode), c.mode, S("x"));
        d.form().show();
        // Lists are named by the mode's prefix. All four categories and both channels are checked
        // before each case makes its own change.
        check(d, (S(c.prefix) + S("CashCredit")).toLatin1().constData(), c.paid);
        check(d, (S(c.prefix) + S("PayCat")).toLatin1().constData(), {0, 1, 2, 3});
        check(d, (S(c.prefix) + S("Channel")).toLatin1().constData(), {0, 1});
        c.setUp(d);
        if (c.message)
            fx.dialogs.expectMessage(S(c.message));
        d.btnOKClick();
        if (!c.message) {
            ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
            EXPECT_EQ(fx.query(c.header).sql(), S(c.headerSql));
            EXPECT_EQ(fx.query(c.detail).sql(), S(c.headerSql));
            // Branch 4, the user's, is checked by default.
            EXPECT_EQ(var(fx.state, 3, "Branches"), QVariant(S("4")));
            EXPECT_EQ(var(fx.state, 4, "PayCategory"), QVariant(S("Zewnętrzne, Wewnętrzne, Gwarancje, Kontrakty")));
            EXPECT_EQ(var(fx.state, 5, "OrderType"), QVariant(S("Lada, Warsztat")));
            EXPECT_EQ(var(fx.state, 6, "CashCredit"), QVariant(S("11 Przelew")));
            if (c.mode == 37) {
                EXPECT_EQ(var(fx.state, 7, "PKRange"), QVariant(S("Wszystkie komplety")));
            }
        } else {
            EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
            ASSERT_EQ(fx.dialogs.shown().size(), 1);
            EXPECT_EQ(fx.dialogs.shown().at(0).message.text, S(c.message));
            EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(), S(c.focus));
            // On refusal no word in the template has been replaced.
            EXPECT_EQ(fx.query(c.header).sql(), text);
        }
        d.form().hide();
    }
}

TEST(ParamDialogFilters, Modes23And26)
{
    {
        SCOPED_TRACE("23: an order number that is no whole number is refused");
        Fixture fx;
        ParamDialog d(fx.env());
        d.prepare(ParamMode::OrderPartLines, 23, S("Lista części na zleceniu (elementy składowe)"));
        d.form().show();
        // '12a' is not a whole number, so the order number is refused with focus on its edit.
        setText(d, "edNrZlecenia", "12a");
        fx.dialogs.expectMessage(S("Podaj numer zlecenia (liczba całkowita)"));
        d.btnOKClick();
        EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
        EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(), S("edNrZlecenia"));
        // The parameter must stay unset or invalid after the refusal.
        EXPECT_FALSE(fx.query("qryOrderPartsList").hasParam(S("pNrZlecenia"))
                     && fx.query("qryOrderPartsList").param(S("pNrZlecenia")).isValid());
        d.form().hide();
    }
    const struct
    {
        const char *name;
        int item;
        const char *product;
        const char *message;
        const char *codes;
        QStringList parts;
    } cases[] = {
        {"all products: the word disappears", 0, nullptr, nullptr, "ALL", {S("1001"), S("3003")}},
        {"one product", 1, "Oleje", nullptr, "O", {S("3003")}},
        {"'Wybrany' without a product", 1, "", "Wybierz kod produktu", nullptr, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fx;
        // In branch 4, 1001 (1 under a minimum of 5) and 3003 (0 under 2) are below their minimum,
        // and 2002 (9 over 5) is not. 4004 is in branch 1. Product O keeps 3003 only.
        fx.host.exec(S("create table PLQK0PD04.QKF100 (DVBRNN integer, DVPRTN char(20), DVSTKN numeric, DVSTKM numeric,"
                       " DVCDE1 char(1))"));
        fx.host.exec(S("insert into PLQK0PD04.QKF100 values (4, '1001', 1, 5, 'A'), (4, '2002', 9, 5, 'A'),"
                       " (4, '3003', 0, 2, 'O'), (1, '4004', 0, 2, 'O')"));
        ParamDialog d(fx.env());
        d.prepare(ParamMode::StockBelowMinimum, 26, S("Stan poniżej minimum"));
        d.form().show();
        // The click handler runs after the radio change. An empty product text in a case means
        // 'Wybrany' with nothing chosen, cleared by index -1.
        d.form().setRadioIndex(S("RGProdCode"), c.item);
        d.RGProdCodeClick();
        if (c.product) {
            auto *box = d.form().control<QComboBox>(S("JvDBSearchCBoxProdCode"));
            if (*c.product)
                box->setCurrentText(S(c.product));
            else
                box->setCurrentIndex(-1);
        }
        if (c.message)
            fx.dialogs.expectMessage(S(c.message));
        d.btnOKClick();
        Query &stock = fx.query("qryStockBelowMin");
        if (c.message) {
            EXPECT_EQ(d.modalResult(), ParamDialog::mrNone);
            EXPECT_EQ(d.form().focusWidget() ? d.form().focusWidget()->objectName() : QString(),
                      S("JvDBSearchCBoxProdCode"));
            // After the refusal the product word is still in the text.
            EXPECT_TRUE(stock.sql().contains(S("parPRCD")));
        } else {
            ASSERT_EQ(d.modalResult(), ParamDialog::mrOk);
            EXPECT_EQ(var(fx.state, 5, "ProductCodes"), QVariant(S(c.codes)));
            // On success the product word is gone: replaced by the filter, or by nothing for all
            // products.
            EXPECT_FALSE(stock.sql().contains(S("parPRCD")));
            ASSERT_TRUE(stock.isActive());
            EXPECT_EQ(column(stock, "DVPRTN"), c.parts);
        }
        d.form().hide();
    }
}
