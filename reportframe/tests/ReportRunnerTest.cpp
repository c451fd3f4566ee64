/*
 * Drives RunReport end to end over small XML layouts written into a temporary program folder,
 * checking where each run ends: a preview callback, the designer, or a PDF file. optionsRecording
 * builds options whose preview and designer callbacks only count calls and keep what they
 * received, so a test can read back the rendered first page. StockData supplies two in-memory data
 * sets under the names the layout uses. The file also covers the TRIMZERO function, dealerKey, and
 * the rights check against a local database, where RightsDb opens a connection and inserts
 * PIP_AUTH rows per test.
 */
#include "reportframe/ReportRights.h"
#include "reportframe/ReportRunner.h"

#include "layout/ui/DesignerWindow.h"
#include "layout/ui/FieldList.h"
#include "layout/ui/LayoutCheck.h"

#include "core/InstallSettings.h"
#include "dataset/DataSet.h"
#include "dataset/Query.h"
#include "layout/ReportRenderer.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

using namespace brx;

namespace {

// One page that uses a header variable, a function call, a number format, a footer sum and page
// counters, so one render exercises all of them.
const char *kStockLayout = R"(<layout name="Stan magazynu">
  <variable name="OdDaty"/>
  <page>
    <pageHeader height="8"><text x="0" y="0" width="190" height="6">Stan magazynu [frxOddz.IMBRNM] od [OdDaty]</text></pageHeader>
    <data dataset="frxStanMagNaDzien">
      <row height="6">
        <text x="0" y="0" width="40" height="5">[TRIMZERO(frxStanMagNaDzien.DVPRTN)]</text>
        <text x="40" y="0" width="60" height="5">[frxStanMagNaDzien.DVPDE1]</text>
        <text x="100" y="0" width="40" height="5" align="right" format="number:2">[frxStanMagNaDzien.WARTOSC]</text>
      </row>
      <footer height="6"><text x="0" y="0" width="140" height="5" align="right">Razem: [SUM(frxStanMagNaDzien.WARTOSC)]</text></footer>
    </data>
    <pageFooter height="6"><text x="0" y="0" width="190" height="5" align="right">Strona [Page] / [TotalPages]</text></pageFooter>
  </page>
</layout>)";

// Both data sets are registered in sets by address, so sets is usable only while this object
// lives.
struct StockData
{
    MemoryDataSet branch{QStringLiteral("frxOddz"), {{QStringLiteral("IMBRNM"), FieldType::Text}}};
    // WARTOSC is a decimal with scale 2; the rows 10.05 and 0.95 add up to the footer total 11,00
    // that the tests look for.
    MemoryDataSet stock{QStringLiteral("frxStanMagNaDzien"),
                        {{QStringLiteral("DVPRTN"), FieldType::Text}, {QStringLiteral("DVPDE1"), FieldType::Text},
                         {QStringLiteral("WARTOSC"), FieldType::Decimal, 15, 2}}};
    ReportDataSets sets;
    StockData()
    {
        branch.appendRow({QStringLiteral("Oddział Łódź")});
        stock.appendRow({QStringLiteral("000123"), QStringLiteral("Filtr powietrza"), QStringLiteral("10.05")});
        stock.appendRow({QStringLiteral("A0042"), QStringLiteral("Świeca żarowa"), QStringLiteral("0.95")});
        sets.add(QStringLiteral("frxOddz"), &branch);
        sets.add(QStringLiteral("frxStanMagNaDzien"), &stock);
    }
};

// Creates missing parent folders first. ASSERT_TRUE in a void helper only leaves this function, so
// the caller carries on even if the write failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// reset() marks the array assigned and clears it; slots 1 and 2 then hold the period 2024-05-01 to
// 2024-05-31.
ReportVars periodVars()
{
    ReportVars v;
    v.reset();
    v.setPair(1, QStringLiteral("OdDaty"), QDate(2024, 5, 1));
    v.setPair(2, QStringLiteral("DoDaty"), QDate(2024, 5, 31));
    return v;
}

// Extracts the PDF's text with the external pdftotext tool, keeping layout. If the tool is missing
// or takes over 30 s, the output is empty and the content checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the recording callbacks saw: how many preview and designer calls there were, the last
// preview's first page, and the designer's path and data.
struct Calls
{
    int previews = 0;
    int designers = 0;
    QStringList firstPage;
    QString designerPath;
    layout::DesignerData designerData;
};

// The callbacks capture calls by reference, so the options must not outlive it. pdfPath stays
// empty, so RunReport takes the interactive route unless a test sets it.
ReportRunOptions optionsRecording(Calls &calls, const QString &layout)
{
    ReportRunOptions o;
    o.layoutFile = layout;
    o.branch = QStringLiteral("1");
    o.showPreview = [&calls](layout::ReportRenderer &r, const QString &) {
        ++calls.previews;
        calls.firstPage = r.pageTexts(0);
    };
    o.openDesigner = [&calls](const QString &path, const layout::DesignerData &data) {
        ++calls.designers;
        calls.designerPath = path;
        calls.designerData = data;
    };
    return o;
}

} // namespace

TEST(RunReport, PreviewGetsTheParametersAsPlainVariablesAndTheDataSets)
{
    brx::testing::TempProgramFolder folder;
    writeFile(folder.filePath(QStringLiteral("Reports/StanMagazynuNaTeraz.fr3")), kStockLayout);
    StockData data;
    Calls calls;
    ReportVars vars = periodVars();
    // Text holding a quote and a bracket is shown verbatim in the header, so variable values are
    // not parsed as layout expressions.
    vars.setPair(5, QStringLiteral("oddaty"), QStringLiteral("O'Brien [Page]")); // a later slot of the same name wins
    QDate from, to;
    int branch = -1;
    // A backslash separator, although the file was written with slashes, so RunReport accepts
    // either separator.
    ReportRunOptions o = optionsRecording(calls, QStringLiteral("Reports\\StanMagazynuNaTeraz.fr3"));
    o.setSharedQueryPeriod = [&](const QDate &f, const QDate &t, int b) {
        from = f;
        to = t;
        branch = b;
    };
    // The branch "1" from the options comes back to setSharedQueryPeriod as the integer 1,
    // together with the OdDaty and DoDaty dates.
    const ReportRunResult r = RunReport(o, vars, data.sets);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.outcome, ReportRunResult::Outcome::Previewed);
    EXPECT_EQ(calls.previews, 1);
    EXPECT_EQ(calls.firstPage.value(0), QStringLiteral("Stan magazynu Oddział Łódź od O'Brien [Page]"));
    // TRIMZERO turns 000123 into 123, and number:2 renders 10.05 as 10,05 with a comma separator.
    EXPECT_EQ(calls.firstPage.mid(1, 3), (QStringList{QStringLiteral("123"), QStringLiteral("Filtr powietrza"), QStringLiteral("10,05")}));
    EXPECT_EQ(calls.firstPage.value(4), QStringLiteral("A0042"));
    EXPECT_TRUE(calls.firstPage.contains(QStringLiteral("Razem: 11,00")));
    EXPECT_EQ(from, QDate(2024, 5, 1));
    EXPECT_EQ(to, QDate(2024, 5, 31));
    EXPECT_EQ(branch, 1);

    // Without "OdDaty" the shared queries keep their parameters.
    bool called = false;
    o.setSharedQueryPeriod = [&](const QDate &, const QDate &, int) { called = true; };
    ReportVars none;
    none.reset();
    StockData data2;
    ASSERT_TRUE(RunReport(o, none, data2.sets).ok());
    EXPECT_FALSE(called);
}

TEST(RunReport, UnattendedStockModeWritesTheNamedPdfWithoutAnyWindow)
{
    brx::testing::TempProgramFolder folder;
    writeFile(folder.filePath(QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3")), kStockLayout);
    StockData data;
    Calls calls;
    ReportRunOptions o = optionsRecording(calls, QStringLiteral("Reports/StanMagazynuPwTNaTeraz.fr3"));
    // With pdfPath set, RunReport exports directly, and the check below on both counters shows no
    // preview or designer was asked.
    o.pdfPath = stockPdfPath(QStringLiteral("PLQK0PD04"), QDateTime(QDate(2024, 3, 2), QTime(6, 5, 9)));
    const ReportRunResult r = RunReport(o, periodVars(), data.sets);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.outcome, ReportRunResult::Outcome::Exported);
    // stockPdfPath puts the file directly under tmp, unlike reportRunOptions, which adds a folder
    // per run.
    EXPECT_EQ(r.pdfPath, folder.filePath(QStringLiteral("tmp/PL04_StanMag_20240302_060509.pdf")));
    EXPECT_EQ(calls.previews + calls.designers, 0);
    const QString text = pdfText(r.pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Świeca żarowa"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Strona 1 / 1"))) << text.toStdString();
}

TEST(RunReport, DesignerMarkerOpensTheDesignerInteractivelyButNeverInAJob)
{
    brx::testing::TempProgramFolder folder;
    const QString layout = folder.filePath(QStringLiteral("Reports/WIPbyProdCode.fr3"));
    writeFile(layout, kStockLayout);
    // An empty 123.xxx in the program folder is the marker that makes an interactive run open the
    // designer instead of the preview.
    writeFile(folder.filePath(QStringLiteral("123.xxx")), "");
    StockData data;
    Calls calls;
    ReportRunOptions o = optionsRecording(calls, QStringLiteral("Reports/WIPbyProdCode.fr3"));
    ReportRunResult r = RunReport(o, periodVars(), data.sets);
    EXPECT_EQ(r.outcome, ReportRunResult::Outcome::Designed);
    EXPECT_EQ(calls.designers, 1);
    EXPECT_EQ(calls.previews, 0);
    // Compared as QFileInfo, so a relative and an absolute spelling of the same file still match.
    EXPECT_EQ(QFileInfo(calls.designerPath), QFileInfo(layout));
    // The designer gets the report's data sets and variables, and its preview shows the report as a run would.
    EXPECT_EQ(calls.designerData.dataSets.size(), 2);
    ASSERT_FALSE(calls.designerData.variables.isEmpty());
    EXPECT_EQ(calls.designerData.variables.first().first, QStringLiteral("OdDaty"));
    {
        layout::Layout l;
        ASSERT_TRUE(layout::loadLayoutFile(layout, &l, nullptr));
        layout::ReportRenderer renderer;
        QString error;
        // Rebuilds the preview the designer would show from the DesignerData it got, then calls
        // its showPreview, which here is the recording callback.
        ASSERT_TRUE(layout::prepareLayoutPreview(l, calls.designerData, renderer, &error)) << error.toStdString();
        calls.designerData.showPreview(renderer, QStringLiteral("Stan"));
        EXPECT_EQ(calls.previews, 1);
        EXPECT_TRUE(calls.firstPage.contains(QStringLiteral("Razem: 11,00")));
    }
    calls.previews = 0;

    // In PDF mode the marker is ignored: designers stays at 1 and the file is written.
    o.pdfPath = stockPdfPath(QStringLiteral("PLQK0PD04"), QDateTime(QDate(2024, 3, 2), QTime(6, 5, 9)));
    r = RunReport(o, periodVars(), data.sets);
    EXPECT_EQ(r.outcome, ReportRunResult::Outcome::Exported) << r.error.toStdString();
    EXPECT_EQ(calls.designers, 1);
    EXPECT_TRUE(QFileInfo::exists(r.pdfPath));
}

// Without a designer of the caller's, the marker opens the designer window on the layout with the report's data:
// its field list shows the report's data sets and its preview prints the report as a run would.
TEST(RunReport, DesignerWindowGetsTheReportsDataAndPreviewsIt)
{
    brx::testing::TempProgramFolder folder;
    writeFile(folder.filePath(QStringLiteral("Reports/WIPbyProdCode.fr3")), kStockLayout);
    writeFile(folder.filePath(QStringLiteral("123.xxx")), "");
    StockData data;
    Calls calls;
    ReportRunOptions o = optionsRecording(calls, QStringLiteral("Reports/WIPbyProdCode.fr3"));
    // Without the callback, RunReport opens the real DesignerWindow modally, so the checks must
    // run from inside its event loop.
    o.openDesigner = nullptr;
    QStringList dataSetsListed;
    bool shown = false;
    // Queued before RunReport, this fires once the designer is showing. It reads the field list,
    // previews, saves a screenshot and rejects the window; without the reject the test would not
    // return.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *designer = qobject_cast<layout::DesignerWindow *>(top);
            if (!designer || !designer->isVisible())
                continue;
            shown = true;
            QAbstractItemModel *fields = designer->fieldList()->model();
            for (int row = 0; row < fields->rowCount(); ++row)
                dataSetsListed << fields->index(row, 0).data().toString();
            designer->preview();
            designer->resize(1280, 800);
            // The screenshot goes to BRX_BINARY_DIR when it is set, otherwise to the system temp
            // folder.
            designer->grab().save(QDir(qEnvironmentVariable("BRX_BINARY_DIR", QDir::tempPath()))
                                      .filePath(QStringLiteral("designer-report.png")));
            designer->reject();
        }
    });
    const ReportRunResult r = RunReport(o, periodVars(), data.sets);
    EXPECT_EQ(r.outcome, ReportRunResult::Outcome::Designed);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dataSetsListed.contains(QStringLiteral("frxStanMagNaDzien"))) << dataSetsListed.join(QLatin1Char(',')).toStdString();
    // Besides the data sets, the field list has an entry named Zmienne.
    EXPECT_TRUE(dataSetsListed.contains(QStringLiteral("Zmienne")));
    EXPECT_EQ(calls.previews, 1);
    EXPECT_TRUE(calls.firstPage.contains(QStringLiteral("Razem: 11,00")));
}

TEST(RunReport, MissingOrBrokenLayoutFailsWithAPolishMessageAndExportsNothing)
{
    brx::testing::TempProgramFolder folder;
    StockData data;
    struct Case
    {
        const char *name;
        const char *file;
        QByteArray content; // empty: no file
        const char *expected;
    };
    const Case cases[] = {
        {"missing", "Reports/Brak.fr3", QByteArray(), "Brak pliku układu wydruku: "},
        {"not our format", "Reports/Stary.fr3", "<?xml version=\"1.0\"?><TfrxReport Version=\"6\"/>", "jest uszkodzony"},
        {"unknown data set", "Reports/ZlyZbior.fr3",
         "<layout><page><data dataset=\"frxNieMa\"><row height=\"5\"/></data></page></layout>",
         "nieznany zbiór danych „frxNieMa”"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty content means the file is never written, so the "missing" case really has no file.
        if (!c.content.isEmpty())
            writeFile(folder.filePath(QLatin1String(c.file)), c.content);
        Calls calls;
        ReportRunOptions o = optionsRecording(calls, QLatin1String(c.file));
        o.pdfPath = stockPdfPath(QStringLiteral("PLQK0PD04"), QDateTime(QDate(2024, 3, 2), QTime(6, 5, 9)));
        const ReportRunResult r = RunReport(o, periodVars(), data.sets);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.expected))) << r.error.toStdString();
        EXPECT_TRUE(r.pdfPath.isEmpty());
        EXPECT_EQ(calls.previews, 0);
        // tmp must hold no files: a bad layout stops the run before any PDF is created.
        EXPECT_TRUE(QDir(folder.filePath(QStringLiteral("tmp"))).entryList(QDir::Files).isEmpty());
    }
}

TEST(ReportFunctions, TrimZero)
{
    struct Case
    {
        const char *name;
        QVariant in;
        const char *out;
    };
    // Blanks are trimmed before zeros, an all-zero string keeps one 0, and null gives an empty
    // string.
    const Case cases[] = {
        {"leading zeros", QStringLiteral("0042"), "42"},
        {"letters stay", QStringLiteral("A042"), "A042"},
        {"blanks trimmed", QStringLiteral("  000123 "), "123"},
        {"empty", QStringLiteral(""), ""},
        {"null", QVariant(), ""},
        {"zero", QStringLiteral("0000"), "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimZeroFunction(c.in), QString::fromUtf8(c.out));
    }
}

namespace {

// Opens the database of a fresh temporary program folder through the QIBASE driver under a fixed
// connection name. opened records success so the test can assert it, instead of the constructor
// failing.
class RightsDb
{
public:
    RightsDb()
    {
        // The connection name is fixed, so a second RightsDb alive at the same time would replace
        // this connection.
        db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("rights-test"));
        db.setDatabaseName(folder.localDatabasePath());
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(InstallSettings::load().localDatabasePassword());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        opened = db.open();
    }
    ~RightsDb()
    {
        db.close();
        // The member handle is released before removeDatabase, which expects no live copies of the
        // connection.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rights-test"));
    }
    // Values are bound rather than spliced into the SQL, so a quote in the user id is stored as
    // written.
    void add(const QString &user, const QString &key, const QString &lib, int branch)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into PIP_AUTH (BALDOID, NAZWARAPORTU, LIB, BRANCH) values (?, ?, ?, ?)"));
        q.addBindValue(user);
        q.addBindValue(key);
        q.addBindValue(lib);
        q.addBindValue(branch);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Declared before db, so the folder exists when the constructor opens its database and is
    // destroyed only after the connection is closed.
    brx::testing::TempProgramFolder folder;
    QSqlDatabase db;
    bool opened = false;
};

} // namespace

TEST(CheckReportRights, AllBranchesOrTheUsersOwnBranch)
{
    RightsDb rights;
    ASSERT_TRUE(rights.opened) << rights.db.lastError().text().toStdString();
    // The cases below treat a row stored with branch 99999 as granting every branch of the
    // library.
    rights.add(QStringLiteral("JKOWAL1"), QStringLiteral("PIP"), QStringLiteral("PL04"), 99999);
    rights.add(QStringLiteral("ANOWAK2"), QStringLiteral("PIP"), QStringLiteral("PL04"), 2);
    rights.add(QStringLiteral("O'BRIEN"), QStringLiteral("TETA-ALL"), QStringLiteral("PL04"), 99999);
    struct Case
    {
        const char *name;
        const char *user, *library, *branch, *key;
        RightsCheck expected;
    };
    // The library PLQK0PD04 matches rows stored for PL04. A branch that is not a number, such as
    // 2'--, gives Missing without any error text.
    const Case cases[] = {
        {"all branches, branch 1", "JKOWAL1", "PLQK0PD04", "1", "PIP", RightsCheck::Granted},
        {"all branches, branch 7", "JKOWAL1", "PLQK0PD04", "7", "PIP", RightsCheck::Granted},
        {"other dealer", "JKOWAL1", "PLQK0PD11", "1", "PIP", RightsCheck::Missing},
        {"other key", "JKOWAL1", "PLQK0PD04", "1", "SALE-XJ", RightsCheck::Missing},
        {"own branch", "ANOWAK2", "PLQK0PD04", "2", "PIP", RightsCheck::Granted},
        {"another branch", "ANOWAK2", "PLQK0PD04", "3", "PIP", RightsCheck::Missing},
        {"branch that is no number", "ANOWAK2", "PLQK0PD04", "2'--", "PIP", RightsCheck::Missing},
        {"quote in the user id is data", "O'BRIEN", "PLQK0PD04", "1", "TETA-ALL", RightsCheck::Granted},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const RightsUser u{QLatin1String(c.user), QLatin1String(c.library), QLatin1String(c.branch)};
        EXPECT_EQ(checkReportRight(rights.db, u, QLatin1String(c.key), &error), c.expected) << error.toStdString();
        // Neither a denial nor odd input fills error.
        EXPECT_TRUE(error.isEmpty());
    }

    // The message names the user's own branch.
    brx::testing::ScriptedDialogs dialogs;
    // On denial, CheckReportRights shows this message through the dialogs. It is built from the
    // user, the key, the dealer key and the requested branch, with the caller's title.
    dialogs.expectMessage(QStringLiteral("Brak uprawnień dla ANOWAK2 do wykonania raportu PIP w PL04 oddzial 3"));
    QString error;
    EXPECT_FALSE(CheckReportRights(rights.db, {QStringLiteral("ANOWAK2"), QStringLiteral("PLQK0PD04"), QStringLiteral("3")},
                                   QStringLiteral("PIP"), QStringLiteral("BRX"), &error));
    EXPECT_EQ(dialogs.shown().value(0).message.title, QStringLiteral("BRX"));
    EXPECT_TRUE(CheckReportRights(rights.db, {QStringLiteral("ANOWAK2"), QStringLiteral("PLQK0PD04"), QStringLiteral("2")},
                                  QStringLiteral("PIP"), QStringLiteral("BRX"), &error));
}

TEST(CheckReportRights, DealerKey)
{
    // Lower-case input comes out upper case, and a string shorter than a full library name comes
    // back unchanged.
    EXPECT_EQ(dealerKey(QStringLiteral("PLQK0PD04")), QStringLiteral("PL04"));
    EXPECT_EQ(dealerKey(QStringLiteral("plqk0pd11")), QStringLiteral("PL11"));
    EXPECT_EQ(dealerKey(QStringLiteral("PL")), QStringLiteral("PL"));
}

// A closed query that the layout reads is opened by the run (and stays open); one that cannot be opened fails
// the run with the data layer's message.
TEST(RunReport, OpensTheClosedQueriesTheLayoutReads)
{
    RightsDb local;
    ASSERT_TRUE(local.opened) << local.db.lastError().text().toStdString();
    local.add(QStringLiteral("JKOWAL1"), QStringLiteral("PIP"), QStringLiteral("PL04"), 99999);
    local.add(QStringLiteral("ANOWAK2"), QStringLiteral("PIP"), QStringLiteral("PL04"), 2);
    writeFile(local.folder.filePath(QStringLiteral("Reports/Prawa.fr3")),
              R"(<layout><page><data dataset="frxAuth"><row height="6">
                   <text x="0" y="0" width="60" height="5">[frxAuth.BALDOID] [frxAuth.BRANCH]</text>
                 </row></data></page></layout>)");
    // A closed query that the layout reads, which RunReport must open. The unused one is
    // registered but not referenced, so it must stay closed.
    Query auth(QStringLiteral("qryAuth"), local.db);
    auth.setSql(QStringLiteral("select BALDOID, BRANCH from PIP_AUTH order by BALDOID"));
    Query unused(QStringLiteral("qryUnused"), local.db);
    unused.setSql(QStringLiteral("select * from PIP_AUTH"));
    ReportDataSets sets;
    sets.add(QStringLiteral("frxAuth"), &auth);
    sets.add(QStringLiteral("frxUnused"), &unused);
    Calls calls;
    ReportRunResult r = RunReport(optionsRecording(calls, QStringLiteral("Reports/Prawa.fr3")), periodVars(), sets);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Rows come in the BALDOID order given by the SQL.
    EXPECT_EQ(calls.firstPage, (QStringList{QStringLiteral("ANOWAK2 2"), QStringLiteral("JKOWAL1 99999")}));
    EXPECT_TRUE(auth.isActive());
    EXPECT_FALSE(unused.isActive());

    // Same data set name over a missing table: opening fails, so the run returns not ok with a
    // message and never previews.
    Query broken(QStringLiteral("qryAuth"), local.db);
    broken.setSql(QStringLiteral("select BALDOID, BRANCH from NIE_MA_TAKIEJ_TABELI"));
    ReportDataSets brokenSets;
    brokenSets.add(QStringLiteral("frxAuth"), &broken);
    Calls none;
    r = RunReport(optionsRecording(none, QStringLiteral("Reports/Prawa.fr3")), periodVars(), brokenSets);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(none.previews, 0);
}
