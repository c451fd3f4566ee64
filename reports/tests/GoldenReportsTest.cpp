// Golden cases of the reports: each folder reports/tests/cases/<family>/<case>/ holds
//   case.json   what the user does: the handler, dealer library and branch, the clock, and the dialog's steps
//   host.json   a small host fixture (rows per library and table); without it the case runs on the demo host
//   page-N.txt  the expected text of each printed page (N from 1), one text of the page per line
//   cells.txt   for a workbook: the expected non-empty cells of its first sheet, "A1<tab>text" per line
//               (a formula cell as "=" + its formula); with "sheets": "all" in case.json every sheet,
//               each after a line "[sheet name]"
// Cases live under reports/tests/cases/<family>/<case>/ and, for the working-time reports, under
// worktime/tests/cases/<family>/<case>/.
// The case runs through the program's registry (ReportBench) and compares whole texts. A normal run never
// writes a file; BRX_UPDATE_GOLDEN=1 rewrites the expected files of every case for review (git diff).
//
// case.json:
//   { "about": "...", "handler": "ZestawienieFaktur1Click", "library": "PLQK0PD04", "branch": 1, "user": "JKOWAL",
//     "now": "2026-04-10T09:00:00",
//     "dialog": [ ["date", "jvDE1OdDaty", "2026-03-01"], ["mark", "SMDBGListaPZ", "qryListaPZ", 0],
//                 ["radio", "rgBreakLvl", 1], ["check", "ChLBoxIRExcOddzialy", 0, 1], ["part", "KT", "3001446"],
//                 ["ok"], ["cancel"] ],                    ("part": a row typed into the part list of page 29)
//     "save": "karta.xlsx",       (a workbook: the name chosen in the save dialog; the file is not opened)
//     "sheets": "all",            (optional: every sheet of the workbook into cells.txt)
//     "messages": ["Nie udało się ..."],  (messages the case expects after the question about the file)
//     "statusAfter": "" }         (optional: the status line the run leaves)
// In host.json, texts of the form yyyy-mm-dd are dates; decimals are written as texts ("12.50").
#include "reports/tests/DialogDriver.h"
#include "reports/tests/HandlerRuns.h"

#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace brx;
using namespace brx::testing;

namespace {

QString casesRoot()
{
    return QDir(sourceDir()).filePath(QStringLiteral("reports/tests/cases"));
}

// The working-time reports keep their cases beside the procedures' cases.
QString worktimeCasesRoot()
{
    return QDir(sourceDir()).filePath(QStringLiteral("worktime/tests/cases"));
}

bool updating()
{
    return qEnvironmentVariable("BRX_UPDATE_GOLDEN") == QLatin1String("1");
}

struct GoldenCase
{
    QString folder;
    std::string name; // "<family>_<case>"
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<GoldenCase> findCases()
{
    std::vector<GoldenCase> cases;
    for (const QString &root : {casesRoot(), worktimeCasesRoot()}) {
        QDirIterator it(root, {QStringLiteral("case.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString folder = QFileInfo(it.next()).absolutePath();
            QString name = QDir(root).relativeFilePath(folder);
            if (root != casesRoot())
                name.prepend(QStringLiteral("worktime/"));
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
            cases.push_back({folder, name.toStdString()});
        }
    }
    std::sort(cases.begin(), cases.end(), [](const GoldenCase &a, const GoldenCase &b) { return a.name < b.name; });
    return cases;
}

QJsonObject readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << path.toStdString() << ": " << error.errorString().toStdString();
    return doc.object();
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

QVariant fixtureValue(const QJsonValue &v)
{
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (v.isString() && date.match(v.toString()).hasMatch())
        return QDate::fromString(v.toString(), Qt::ISODate);
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QVariant(qint64(d)) : QVariant(d);
    }
    return v.toVariant();
}

void addFixture(StandinHost &host, const QJsonObject &fixture)
{
    for (auto lib = fixture.begin(); lib != fixture.end(); ++lib) {
        host.addLibrary(lib.key());
        const QJsonObject tables = lib.value().toObject();
        for (auto table = tables.begin(); table != tables.end(); ++table) {
            QList<QVariantMap> rows;
            for (const QJsonValue &r : table.value().toArray()) {
                QVariantMap row;
                const QJsonObject o = r.toObject();
                for (auto f = o.begin(); f != o.end(); ++f)
                    row.insert(f.key(), fixtureValue(f.value()));
                rows << row;
            }
            host.addRows(lib.key(), table.key(), rows);
        }
    }
}

// The dialog's steps of the case, done on the prepared dialog.
void doSteps(ParamDialog &d, ReportBench &bench, const QJsonArray &steps)
{
    for (const QJsonValue &s : steps) {
        const QJsonArray step = s.toArray();
        const QString what = step.at(0).toString();
        if (what == QLatin1String("date")) {
            auto *edit = d.form().dateEdit(step.at(1).toString());
            ASSERT_NE(edit, nullptr) << step.at(1).toString().toStdString();
            edit->setNullableDate(QDate::fromString(step.at(2).toString(), Qt::ISODate));
        } else if (what == QLatin1String("radio")) {
            d.form().setRadioIndex(step.at(1).toString(), step.at(2).toInt());
        } else if (what == QLatin1String("mark")) {
            chooseRow(d, step.at(1).toString().toLatin1().constData(), bench.query(step.at(2).toString()),
                      step.at(3).toInt());
        } else if (what == QLatin1String("check")) {
            // A check list: the items of the given indexes ticked, the others not.
            QListWidget *list = d.form().checkList(step.at(1).toString());
            ASSERT_NE(list, nullptr) << step.at(1).toString().toStdString();
            QList<int> ticked;
            for (int i = 2; i < step.size(); ++i)
                ticked << step.at(i).toInt();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(ticked.contains(i) ? Qt::Checked : Qt::Unchecked);
        } else if (what == QLatin1String("part")) {
            handlerRuns::addListedPart(d, step.at(1).toString().toLatin1().constData(),
                                       step.at(2).toString().toLatin1().constData());
        } else if (what == QLatin1String("ok")) {
            d.btnOKClick();
        } else if (what == QLatin1String("cancel")) {
            d.btnCancelClick();
        } else {
            ADD_FAILURE() << "unknown step " << what.toStdString();
        }
    }
}

QString cellsText(const QString &path, bool allSheets)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    if (!book || !book->sheet(1))
        return QStringLiteral("(no workbook: %1)").arg(error.text());
    QStringList lines;
    for (int i = 1; i <= (allSheets ? book->sheetCount() : 1); ++i) {
        xlsx::Worksheet &s = *book->sheet(i);
        if (allSheets)
            lines << QLatin1Char('[') + s.name() + QLatin1Char(']');
        for (int row = 1; row <= s.lastRow(); ++row)
            for (int column = 1; column <= 40; ++column) {
                const QString formula = s.formula(row, column);
                const QString text = formula.isEmpty() ? s.text(row, column) : QLatin1Char('=') + formula;
                if (!text.isEmpty())
                    lines << xlsx::cellRef(row, column) + QLatin1Char('\t') + text;
            }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

class GoldenReport : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenReport, PrintsTheExpectedPages)
{
    const QString folder = GetParam().folder;
    const QJsonObject c = readJson(folder + QStringLiteral("/case.json"));
    ASSERT_FALSE(c.isEmpty()) << "no case.json in " << folder.toStdString();

    // A case with its own fixture builds its host first; the others run on the demo.
    std::unique_ptr<StandinHost> host;
    if (QFile::exists(folder + QStringLiteral("/host.json"))) {
        host = std::make_unique<StandinHost>();
        addFixture(*host, readJson(folder + QStringLiteral("/host.json")));
        ASSERT_TRUE(host->build()) << host->errorText().toStdString();
    }
    ReportBench bench(c.value(QStringLiteral("library")).toString(QStringLiteral("PLQK0PD04")),
                      c.value(QStringLiteral("branch")).toInt(1), host ? ReportBench::Host::Own : ReportBench::Host::Demo);
    if (c.contains(QStringLiteral("now")))
        bench.now = QDateTime::fromString(c.value(QStringLiteral("now")).toString(), Qt::ISODate);
    DialogDriver dialog(bench);
    const QJsonArray steps = c.value(QStringLiteral("dialog")).toArray();
    dialog.drive = [&](ParamDialog &d) { doSteps(d, bench, steps); };
    QList<QStringList> pages;
    std::vector<layout::ClippedText> clipped;
    bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &) {
        for (int page = 0; page < renderer.pageCount(); ++page)
            pages << renderer.pageTexts(page);
        clipped = renderer.clippedTexts();
    };
    QTemporaryDir out;
    const QString save = c.value(QStringLiteral("save")).toString();
    if (!save.isEmpty())
        dialog.dialogs.expectSaveFile(out.filePath(save)).expectMessage(QStringLiteral("Powstał zbiór: "), DialogSeam::Answer::No);
    for (const QJsonValue &m : c.value(QStringLiteral("messages")).toArray())
        dialog.dialogs.expectMessage(m.toString());

    ReportContext context = bench.context();
    context.settings.userId = c.value(QStringLiteral("user")).toString();
    const ReportRegistry::Result result = bench.registry.run(c.value(QStringLiteral("handler")).toString(), context);
    ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    if (c.contains(QStringLiteral("statusAfter"))) {
        EXPECT_EQ(bench.shell.statusLines.value(bench.shell.statusLines.size() - 1), c.value(QStringLiteral("statusAfter")).toString())
            << "the status line after the run";
    }

    // What the run produced, file by file, and what the case expects.
    QMap<QString, QString> got;
    if (!save.isEmpty())
        got.insert(QStringLiteral("cells.txt"), cellsText(out.filePath(save), c.value(QStringLiteral("sheets")).toString() == QLatin1String("all")));
    for (int i = 0; i < pages.size(); ++i)
        got.insert(QStringLiteral("page-%1.txt").arg(i + 1), pages[i].join(QLatin1Char('\n')) + QLatin1Char('\n'));
    ASSERT_FALSE(got.isEmpty()) << "the handler produced nothing";
    // The pages hold every text whole, also where the paper cuts it: what prints must fit its box.
    EXPECT_TRUE(clipped.empty()) << "texts cut off:\n" << clippedTextsList(clipped).toStdString();
    const QStringList expectedFiles =
        QDir(folder).entryList({QStringLiteral("page-*.txt"), QStringLiteral("cells.txt")}, QDir::Files, QDir::Name);

    if (updating()) {
        for (const QString &f : expectedFiles)
            QFile::remove(folder + QLatin1Char('/') + f);
        for (auto it = got.begin(); it != got.end(); ++it)
            writeText(folder + QLatin1Char('/') + it.key(), it.value());
        return;
    }
    QStringList gotFiles = got.keys();
    QStringList wantFiles = expectedFiles;
    gotFiles.sort();
    wantFiles.sort();
    EXPECT_EQ(gotFiles, wantFiles) << "pages or workbook of the case";
    for (auto it = got.begin(); it != got.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value().toStdString(), readText(folder + QLatin1Char('/') + it.key()).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenReport, ::testing::ValuesIn(findCases()),
                         [](const ::testing::TestParamInfo<GoldenCase> &info) { return info.param.name; });

// The harness finds its cases: an empty case folder would make every golden silently pass.
TEST(GoldenReports, CasesAreFound)
{
    EXPECT_GE(findCases().size(), 3u) << casesRoot().toStdString();
}

} // namespace
