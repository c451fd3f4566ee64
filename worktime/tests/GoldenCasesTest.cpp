// Golden cases of the working-time procedures: each file under worktime/tests/cases/<procedure>/ holds a
// small fixture of copy-table rows, the procedure calls, and the expected result rows. The case runs as
// PSQL on the embedded local database through the data module and compares whole result tables: the
// listed columns row by row, and every column a case does not list (in the table, or in one row) must be
// 0, '' or NULL ("every other hour is 0.00 and every other text ''").
//
// Case file:
//   { "about": "...",
//     "fixture": { "QKF028": [ { "BBBRAN": 1, "BBMECH": 101, "BBSTRD": "2015-01-01", ... } ], ... },
//     "calls": [ { "procedure": "PIP_MAIN", "params": { "P_START_DATE": "2024-03-01", ... } } ],
//     "error": "E_PIP_ARG",            (optional: the last call must fail with this text)
//     "expected": { "PIP_MECH_KARTA": { "order": ["MECHNO", "DATA"], "defaults": { "MECHNO": 101 },
//                                       "rows": [ { "DATA": "2024-03-01", ... } ] } } }
// Texts of the form yyyy-mm-dd are dates. Numbers compare at four decimals.
//
// A card case calls a card generator in place of a procedure, on the result tables of its fixture, and
// lists the workbook it must write (sheet names, and cells by sheet number from 1 as "A1": a number, a text
// compared as it stands, or "" for an empty cell; formats as the words "bold", "red" (font colour index 3),
// "fill9" (solid fill of palette entry 9) and a percent number format, "" for none of them), or
// "workbook": null when none may be written:
//     "calls": [ { "generator": "MakePIPCard11", "library": "PLQK0PD11", "branch": 1, "month": "2026-03",
//                  "arguments": ["PIP11_CSV"] } ],      (also "pipMode", "periodStart", "periodEnd", "excludedClass")
//     "expected": { "workbook": { "sheets": ["03 2026 Mechanicy", ...], "cells": { "1": { "A9": "9000" } },
//                                 "formats": { "4": { "E6": "bold red fill9", "F6": "" } } },
//                   "PIP_SUM": { ... } }
//
// A case may also list TETA files written from the result tables, each compared byte for byte with a
// reference file beside the case (Windows-1250, CR LF): the branch kinds "OT_N_", "OT_50_", "OT_100_", "OR_",
// "IH_", "SP_" (with "test_" before them: the test variant), "OT_ALL_", "IH_ALL_" and "BONUS_ALL_yyyy-mm":
//     "expected": { "tetaFiles": { "OT_N_": "march.OT_N_.csv", ... } }

#include "core/Clock.h"
#include "core/ProgramFolder.h"
#include "data/fDM.h"
#include "forms/TetaQueries.h"
#include "reportframe/ReportState.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/TempProgramFolder.h"
#include "worktime/PipCard.h"
#include "worktime/PipCard11.h"
#include "worktime/TetaCsv.h"
#include "xlsx/CellRef.h"
#include "xlsx/Format.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include "dataset/DataError.h"
#include "dataset/Query.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using brx::TDM;

namespace {

// Every table a case may fill or a procedure writes: emptied before each case.
const char *const kWorktimeTables[] = {
    "QKF220", "QKF028", "QKF028EXCL", "QKF012", "QKF012WIP", "QKF012I", "QKF053", "QKF014", "QKF291", "QKF419",
    "QKF495", "QKF496", "QKF497", "QKF498", "QKF499", "QKF559", "MH_PC_INVOICED_ORDERS",
    "MH_PC_INVOICED_ORDERS_PARTS", "SALE_XJ1", "SALE_XJ2", "SALE_XJ3", "PIP_BONUS", "PIP_CONTROL_PARAM",
    "PIP_MECH", "PIP_MECH_KARTA", "PIP_CAT_HOURS", "PIP_INVOICED_HOURS", "PIP_ERRORS", "PIP_QKF012",
    "PIP_MECH_GRAFIK", "PIP_BOOKEDINVOICED_HOURS", "PIP_OT_HOURS", "PIP_OR_HOURS", "PIP_SUM", "SALE_XJ"};

QString casesRoot()
{
    return QDir(brx::testing::sourceDir()).filePath(QStringLiteral("worktime/tests/cases"));
}

struct GoldenCase
{
    QString path;
    std::string name; // "<procedure folder>_<file stem>"
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<GoldenCase> findCases()
{
    std::vector<GoldenCase> cases;
    const QString root = casesRoot();
    QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    for (const QString &p : paths) {
        // The report cases beside them (case.json, host.json) belong to the reports' harness.
        const QString file = QFileInfo(p).fileName();
        if (file == QLatin1String("case.json") || file == QLatin1String("host.json"))
            continue;
        QString name = QDir(root).relativeFilePath(p);
        name.chop(5);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        cases.push_back({p, name.toStdString()});
    }
    return cases;
}

bool isDateText(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(s).hasMatch();
}

QVariant paramValue(const QJsonValue &v)
{
    if (v.isNull())
        return QVariant();
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == static_cast<int>(d))
            return static_cast<int>(d);
        return d;
    }
    const QString s = v.toString();
    if (isDateText(s))
        return QDate::fromString(s, Qt::ISODate);
    return s;
}

// One value as the comparison shows it: numbers at four decimals, dates ISO, texts trimmed.
QString render(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'f', 4);
    default:
        return v.toString().trimmed();
    }
}

QString renderExpected(const QJsonValue &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 4);
    return v.toString().trimmed();
}

bool isEmptyValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() == 0.0;
    case QMetaType::QDate:
        return false;
    default:
        return v.toString().trimmed().isEmpty();
    }
}

class WorktimeGolden : public ::testing::TestWithParam<GoldenCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<brx::testing::TempProgramFolder>();
        s_dm = std::make_unique<TDM>(QStringLiteral("worktime-golden"));
        s_dm->connect();
    }
    static void TearDownTestSuite()
    {
        s_dm.reset();
        s_folder.reset();
    }

    void loadFixture(const QJsonObject &fixture)
    {
        TDM &dm = *s_dm;
        QDir(brx::programPath(QStringLiteral("Wydruki"))).removeRecursively();
        for (const char *table : kWorktimeTables)
            dm.ExecIBSQL(dm.qryIBtmp(), QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (auto t = fixture.begin(); t != fixture.end(); ++t) {
            ASSERT_TRUE(brx::isPlainSqlName(t.key())) << t.key().toStdString();
            for (const QJsonValue &rowValue : t.value().toArray()) {
                const QJsonObject row = rowValue.toObject();
                QStringList columns, marks;
                QVariantMap params;
                for (auto c = row.begin(); c != row.end(); ++c) {
                    ASSERT_TRUE(brx::isPlainSqlName(c.key())) << c.key().toStdString();
                    columns << c.key();
                    if (c.value().isDouble()) {
                        // a number of our own fixture, written as a literal so that decimals stay exact
                        marks << QString::number(c.value().toDouble(), 'g', 15);
                    } else {
                        marks << QLatin1Char(':') + c.key();
                        params.insert(c.key(), paramValue(c.value()));
                    }
                }
                dm.ExecIBSQL(dm.qryIBtmp(),
                             QStringLiteral("INSERT INTO ") + t.key() + QStringLiteral(" (") + columns.join(u',')
                                 + QStringLiteral(") VALUES (") + marks.join(u',') + QLatin1Char(')'),
                             params);
            }
        }
        dm.commitAndRestart();
    }

    // The last call's error text, empty when every call succeeded.
    QString runCalls(const QJsonArray &calls)
    {
        TDM &dm = *s_dm;
        for (const QJsonValue &callValue : calls) {
            const QJsonObject call = callValue.toObject();
            if (call.contains(QStringLiteral("generator"))) {
                try {
                    m_workbook = runGenerator(call);
                } catch (const brx::DataError &e) {
                    dm.rollback();
                    dm.startTransaction();
                    return e.logText();
                }
                dm.commitAndRestart();
                continue;
            }
            QVariantMap params;
            const QJsonObject p = call.value(QStringLiteral("params")).toObject();
            for (auto it = p.begin(); it != p.end(); ++it)
                params.insert(it.key(), paramValue(it.value()));
            try {
                dm.executeProcedure(call.value(QStringLiteral("procedure")).toString(), params);
                dm.commitAndRestart();
            } catch (const brx::DataError &e) {
                dm.rollback();
                dm.startTransaction();
                return e.logText();
            }
        }
        return QString();
    }

    // A card generator on the fixture's result tables, as the front end leaves them; returns the workbook.
    QString runGenerator(const QJsonObject &call)
    {
        brx::ReportState state;
        brx::testing::TestShell shell;
        brx::ReportContext context;
        context.unattended = true;
        context.shell = &shell;
        context.localDb = s_dm.get();
        context.state = &state;
        context.settings.library = call.value(QStringLiteral("library")).toString();
        context.settings.branch = call.value(QStringLiteral("branch")).toInt(1);
        context.settings.record.set(brx::ust::TETA_KLASA_MECH, call.value(QStringLiteral("excludedClass")).toString());
        for (const QJsonValue &a : call.value(QStringLiteral("arguments")).toArray())
            context.arguments << a.toString();
        const brx::Clock::RunMoment moment(QDateTime(QDate(2026, 4, 2), QTime(7, 30)));
        const QDate month = QDate::fromString(call.value(QStringLiteral("month")).toString() + QStringLiteral("-01"),
                                              Qt::ISODate);
        state.gPipMode = call.value(QStringLiteral("pipMode")).toString(QStringLiteral("M"));
        state.gDate = month;
        state.gMonth = month.month();
        state.gYear = month.year();
        // The period: the calendar month, or the reporting period of the case ("periodStart", "periodEnd").
        state.gPipOdDaty = call.contains(QStringLiteral("periodStart"))
                               ? QDate::fromString(call.value(QStringLiteral("periodStart")).toString(), Qt::ISODate)
                               : month;
        state.gPipDoDaty = call.contains(QStringLiteral("periodEnd"))
                               ? QDate::fromString(call.value(QStringLiteral("periodEnd")).toString(), Qt::ISODate)
                               : month.addMonths(1).addDays(-1);
        const QString generator = call.value(QStringLiteral("generator")).toString();
        if (generator == QLatin1String("MakePIPCard11"))
            return brx::writePipCard11Workbook(context);
        if (generator == QLatin1String("MakePIPCard"))
            return brx::writePipCardWorkbook(context);
        ADD_FAILURE() << "unknown generator " << generator.toStdString();
        return QString();
    }

    void compareWorkbook(const QJsonValue &expected)
    {
        SCOPED_TRACE("workbook");
        const QString written = brx::programPath(QStringLiteral("Wydruki"));
        const QStringList files = QDir(written).entryList(QDir::Files);
        if (expected.isNull()) {
            EXPECT_TRUE(m_workbook.isEmpty());
            EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
            return;
        }
        ASSERT_FALSE(m_workbook.isEmpty()) << "no workbook written";
        brx::xlsx::Error error;
        auto book = brx::xlsx::Workbook::open(m_workbook, &error);
        ASSERT_TRUE(book) << error.text().toStdString();
        const QJsonObject want = expected.toObject();
        if (want.contains(QStringLiteral("sheets"))) {
            QStringList sheets;
            for (const QJsonValue &v : want.value(QStringLiteral("sheets")).toArray())
                sheets << v.toString();
            EXPECT_EQ(book->sheetNames(), sheets);
        }
        // Each listed cell of each listed sheet, for its value and for its marks.
        const auto eachCell = [&book](const QJsonValue &bySheet, const auto &check) {
            const QJsonObject sheets = bySheet.toObject();
            for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
                brx::xlsx::Worksheet *ws = book->sheet(sheet.key().toInt());
                ASSERT_TRUE(ws) << "sheet " << sheet.key().toStdString();
                const QJsonObject byRef = sheet.value().toObject();
                for (auto c = byRef.begin(); c != byRef.end(); ++c) {
                    int row = 0, column = 0;
                    ASSERT_TRUE(brx::xlsx::parseCellRef(c.key(), &row, &column)) << c.key().toStdString();
                    check(*ws, row, column, c.value(), "sheet " + sheet.key().toStdString() + " " + c.key().toStdString());
                }
            }
        };
        eachCell(want.value(QStringLiteral("cells")),
                 [](brx::xlsx::Worksheet &ws, int row, int column, const QJsonValue &v, const std::string &where) {
                     if (v.isDouble())
                         EXPECT_EQ(QString::number(ws.value(row, column).toDouble(), 'f', 4),
                                   QString::number(v.toDouble(), 'f', 4))
                             << where << " holds '" << ws.text(row, column).toStdString() << "'";
                     else
                         EXPECT_EQ(ws.text(row, column).toStdString(), v.toString().toStdString()) << where;
                 });
        eachCell(want.value(QStringLiteral("formats")),
                 [](brx::xlsx::Worksheet &ws, int row, int column, const QJsonValue &v, const std::string &where) {
                     EXPECT_EQ(formatWords(ws, row, column).toStdString(), v.toString().toStdString())
                         << "format of " << where;
                 });
    }

    // The card's marks of a cell in the words of a case file.
    static QString formatWords(brx::xlsx::Worksheet &ws, int row, int column)
    {
        const brx::xlsx::CellFormat f = ws.format(row, column);
        QStringList words;
        if (f.font.bold)
            words << QStringLiteral("bold");
        if (f.font.color == brx::xlsx::Color::fromColorIndex(3))
            words << QStringLiteral("red");
        if (f.fill.pattern == QLatin1String("solid") && f.fill.foreground == brx::xlsx::Color::indexed(9))
            words << QStringLiteral("fill9");
        if (f.numberFormat.contains(QLatin1Char('%')))
            words << f.numberFormat;
        return words.join(u' ');
    }

    static QString tetaSql(const QString &kind)
    {
        if (kind == QLatin1String("OT_ALL_"))
            return brx::tetaAllOvertimeSql();
        if (kind == QLatin1String("IH_ALL_"))
            return brx::tetaAllInvoicedAndNightSql();
        if (kind.startsWith(QLatin1String("BONUS_ALL_"))) {
            const QDate month = QDate::fromString(kind.mid(10) + QStringLiteral("-01"), Qt::ISODate);
            return brx::tetaAllBonusSql(month.month(), month.year(), month,
                                        month.isValid() ? month.addMonths(1).addDays(-1) : QDate());
        }
        const bool test = kind.startsWith(QLatin1String("test_"));
        const QString prefix = test ? kind.mid(5) : kind;
        const struct
        {
            const char *prefix;
            brx::TetaBranchFile file;
        } kinds[] = {{"OT_N_", brx::TetaBranchFile::OvertimeNight}, {"OT_50_", brx::TetaBranchFile::Overtime50},
                     {"OT_100_", brx::TetaBranchFile::Overtime100}, {"OR_", brx::TetaBranchFile::OvertimeReturns},
                     {"IH_", brx::TetaBranchFile::InvoicedHours}, {"SP_", brx::TetaBranchFile::ShiftPatterns}};
        for (const auto &k : kinds)
            if (prefix == QLatin1String(k.prefix))
                return brx::tetaBranchFileSql(k.file, test);
        return QString();
    }

    void compareTetaFiles(const QString &caseFolder, const QJsonObject &files)
    {
        brx::testing::TestShell shell;
        QTemporaryDir out;
        for (auto it = files.begin(); it != files.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QString sql = tetaSql(it.key());
            ASSERT_FALSE(sql.isEmpty()) << "unknown TETA file kind";
            const QString written = out.filePath(QStringLiteral("file.csv"));
            ASSERT_TRUE(brx::SaveQueryToCSV(*s_dm, shell, written, sql));
            QFile got(written), want(QDir(caseFolder).filePath(it.value().toString()));
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            ASSERT_TRUE(want.open(QIODevice::ReadOnly)) << want.fileName().toStdString();
            const QByteArray g = got.readAll(), w = want.readAll();
            EXPECT_EQ(g, w) << "written:\n" << g.toStdString() << "\nreference:\n" << w.toStdString();
        }
    }

    void compareTable(const QString &table, const QJsonObject &expected)
    {
        SCOPED_TRACE(table.toStdString());
        ASSERT_TRUE(brx::isPlainSqlName(table));
        const QJsonObject defaults = expected.value(QStringLiteral("defaults")).toObject();
        const QJsonArray rows = expected.value(QStringLiteral("rows")).toArray();
        QStringList listed = defaults.keys();
        for (const QJsonValue &r : rows)
            for (const QString &k : r.toObject().keys())
                if (!listed.contains(k))
                    listed << k;
        QStringList order;
        for (const QJsonValue &o : expected.value(QStringLiteral("order")).toArray())
            order << o.toString();
        if (order.isEmpty())
            order = listed;
        QStringList ignored{QStringLiteral("ID")};
        for (const QJsonValue &o : expected.value(QStringLiteral("ignore")).toArray())
            ignored << o.toString();

        // A listed column that a row leaves out must be 0, '' or NULL in that row.
        const QString unset = QStringLiteral("(none)");
        std::vector<std::string> expected;
        std::vector<QJsonObject> expectedRows;
        for (const QJsonValue &r : rows) {
            QJsonObject row = defaults;
            const QJsonObject own = r.toObject();
            for (auto it = own.begin(); it != own.end(); ++it)
                row.insert(it.key(), it.value());
            QStringList parts;
            for (const QString &c : listed)
                parts << c + QLatin1Char('=') + (row.contains(c) ? renderExpected(row.value(c)) : unset);
            expected.push_back(parts.join(QStringLiteral(" | ")).toStdString());
            expectedRows.push_back(row);
        }

        QSqlQuery q(s_dm->IBDBReports());
        QString sql = QStringLiteral("SELECT * FROM ") + table;
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(u',');
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        std::vector<std::string> actual;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList parts;
            const size_t n = actual.size();
            for (const QString &c : listed) {
                const int i = rec.indexOf(c);
                const bool unsetHere = n < expectedRows.size() && !expectedRows[n].contains(c);
                if (i < 0)
                    parts << c + QStringLiteral("=<no column>");
                else if (unsetHere && isEmptyValue(q.value(i)))
                    parts << c + QLatin1Char('=') + unset;
                else
                    parts << c + QLatin1Char('=') + render(q.value(i));
            }
            for (int i = 0; i < rec.count(); ++i) {
                const QString name = rec.fieldName(i).toUpper();
                if (!listed.contains(name) && !ignored.contains(name) && !isEmptyValue(q.value(i)))
                    parts << QStringLiteral("+") + name + QLatin1Char('=') + render(q.value(i));
            }
            actual.push_back(parts.join(QStringLiteral(" | ")).toStdString());
        }
        EXPECT_EQ(actual, expected);
    }

    static std::unique_ptr<brx::testing::TempProgramFolder> s_folder;
    static std::unique_ptr<TDM> s_dm;
    QString m_workbook; // written by a card generator of the case
};

std::unique_ptr<brx::testing::TempProgramFolder> WorktimeGolden::s_folder;
std::unique_ptr<TDM> WorktimeGolden::s_dm;

TEST_P(WorktimeGolden, GivesTheExpectedRows)
{
    QFile file(GetParam().path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path.toStdString();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonObject c = doc.object();

    loadFixture(c.value(QStringLiteral("fixture")).toObject());
    if (HasFatalFailure())
        return;
    const QString error = runCalls(c.value(QStringLiteral("calls")).toArray());
    const QString expectedError = c.value(QStringLiteral("error")).toString();
    if (expectedError.isEmpty())
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    else
        EXPECT_TRUE(error.contains(expectedError)) << "error: " << error.toStdString();

    const QJsonObject expected = c.value(QStringLiteral("expected")).toObject();
    EXPECT_FALSE(expected.isEmpty()) << "a case without expected tables checks nothing";
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.key() == QLatin1String("workbook"))
            compareWorkbook(it.value());
        else if (it.key() == QLatin1String("tetaFiles"))
            compareTetaFiles(QFileInfo(GetParam().path).path(), it.value().toObject());
        else
            compareTable(it.key(), it.value().toObject());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorktimeGolden, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return info.param.name; });

} // namespace
