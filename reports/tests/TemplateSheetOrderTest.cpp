// A template of several sheets whose sheets a person has rearranged gives the same workbook: every report that
// fills such a template takes each sheet by its role, never by its place. One case per template of Skeleton/
// with more than one sheet: its report runs on the template as shipped and on the template with its sheets in
// the reverse order, each on a bench of its own, and the two workbooks agree sheet by sheet, by name (cells,
// layout, comments and print titles). A template of several sheets added without its case here fails the
// coverage case, so its filler is checked before it ships.

#include "reports/tests/DialogDriver.h"

#include "worktime/PipCard.h"
#include "xlsx/CellRef.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

// How the report of one template is run as a user runs it: the dealer, the menu handler and its dialog, the
// messages shown before the file is offered. `run`, when given, runs in place of the handler. `undo`, when
// given, takes back on the host what a run wrote there, so that both runs start from the same host.
struct SheetOrderCase
{
    const char *templateFile; // below Skeleton/
    const char *library;
    const char *handler;
    std::function<void(ParamDialog &)> drive;
    QStringList notices;
    std::function<void(ReportBench &, ReportContext &)> run;
    const char *undo = nullptr;
};

void PrintTo(const SheetOrderCase &c, std::ostream *os)
{
    *os << c.templateFile;
}

std::function<void(ParamDialog &)> period(const char *from, const char *to, const QDate &first, const QDate &last)
{
    return [=](ParamDialog &d) {
        setPeriod(d, from, to, first, last);
        d.btnOKClick();
    };
}

void ok(ParamDialog &d)
{
    d.btnOKClick();
}

const QDate kNovember(2026, 11, 1);

std::vector<SheetOrderCase> sheetOrderCases()
{
    return {
        {"Sprzedaz-KartaKredytowa.xlsx", "PLQK0PD04", "MIRejestrSprzedayPTCCClick",
         period("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 9, 1), QDate(2026, 9, 30)), {}, {}},
        {"Kartoteka.xlsx", "PLQK0PD04", "Kartotekacz1Click",
         period("jvDE1OdDaty", "jvDE1DoDaty", kNovember, QDate(2026, 11, 30)), {}, {}},
        {"Klienci-GUS.xlsx", "PLQK0PD04", "WeryfikacjaklientwwGUS1Click",
         period("jvDE1OdDaty", "jvDE1DoDaty", QDate(2026, 12, 1), QDate(2026, 12, 11)),
         {t("Nie można załadować procedury")}, {}},
        {"MechHours_BookedInvoiced.xlsx", "PLQK0PD04", "MIMechanicHoursClick",
         period("jvDE1OdDaty", "jvDE1DoDaty", kNovember, QDate(2026, 11, 30)), {}, {}},
        {"MechHours_BookedInvoicedPC.xlsx", "PLQK0PD04", "MIMechanicHoursPCClick",
         period("jvDE1OdDaty", "jvDE1DoDaty", kNovember, QDate(2026, 11, 30)), {}, {}},
        // The month's available hours, frozen by the first run of December, are frozen again by each run.
        {"PIP-CALC-WM2.xlsx", "PLQK0PD01", "MIWP_Forecast2Click", ok, {}, {},
         "delete from PLQK0PQ01.CALC_WM_AVAIL_HOURS where CALC_YEAR = 2026 and CALC_MONTH = 12"},
        {"PIP-Karta01.xlsx", "PLQK0PD01", "MIPIPCalMonthClick", ok, {}, {}},
        {"PIP-Karta01rp.xlsx", "PLQK0PD01", "MIPIPRepMonthClick", ok, {}, {}},
        {"PIP-Karta02.xlsx", "PLQK0PD02", "MIPIPCalMonthClick", ok, {}, {}},
        // No menu item writes dealer 04's card: its month is prepared from the menu and its edition written by
        // the card generator itself.
        {"PIP-Karta04.xlsx", "PLQK0PD04", "MIPIPCalMonthClick", ok, {},
         [](ReportBench &bench, ReportContext &context) {
             const ReportRegistry::Result result = bench.registry.run(t("MIPIPCalMonthClick"), context);
             ASSERT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
             MakePIPCard(context);
         }},
        {"PIP-Karta11.xlsx", "PLQK0PD11", "MIPIPCalMonthClick", ok, {}, {}},
        {"Raport_sprzedazy_XJ.xlsx", "PLQK0PD11", "MISalesReportXJClick",
         [](ParamDialog &d) {
             d.form().setRadioIndex(t("RGYear"), 1);
             d.form().setRadioIndex(t("RGMonth"), 2);
             d.btnOKClick();
         },
         {}, {}},
    };
}

// Puts the template's sheets in the reverse order where it lies.
void reverseSheets(const QString &skeleton)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(skeleton, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    QStringList reversed = book->sheetNames();
    std::reverse(reversed.begin(), reversed.end());
    for (int i = 1; i < book->sheetCount(); ++i)
        book->moveSheet(book->sheetCount(), i);
    ASSERT_EQ(book->sheetNames(), reversed);
    ASSERT_TRUE(book->save(&error)) << error.text().toStdString();
}

// Runs the case's report on a bench of its own, its template's sheets reversed or not; the workbook it wrote.
QString runCase(const SheetOrderCase &c, bool reversed, const QTemporaryDir &out)
{
    ReportBench bench(QLatin1String(c.library));
    if (c.undo) {
        bench.host.ensureOpen();
        QSqlQuery undo(bench.host.database());
        EXPECT_TRUE(undo.exec(QLatin1String(c.undo))) << undo.lastError().text().toStdString();
    }
    if (reversed)
        reverseSheets(bench.folder.filePath(t("Skeleton/") + QLatin1String(c.templateFile)));
    DialogDriver dialog(bench);
    dialog.drive = c.drive;
    const QString target = out.filePath(reversed ? t("odwrocony.xlsx") : t("jak-wydany.xlsx"));
    dialog.dialogs.expectSaveFile(target);
    for (const QString &notice : c.notices)
        dialog.dialogs.expectMessage(notice);
    dialog.dialogs.expectMessage(t("Powstał zbiór: "), DialogSeam::Answer::No);
    ReportContext context = bench.context();
    context.settings.userId = t("JKOWAL"); // every right of the demo's dealers
    if (c.run) {
        c.run(bench, context);
    } else {
        const ReportRegistry::Result result = bench.registry.run(QLatin1String(c.handler), context);
        EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    }
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    return target;
}

QString partFolder(const QString &part)
{
    return part.left(part.lastIndexOf(QLatin1Char('/')) + 1);
}

QString relsOf(const QString &part)
{
    return partFolder(part) + t("_rels/") + part.mid(part.lastIndexOf(QLatin1Char('/')) + 1) + t(".rels");
}

QString resolved(const QString &part, const QString &target)
{
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(partFolder(part) + target);
}

// Each element `tag` of an XML part: its attributes, and its text under "" (definedName's formula).
QList<QMap<QString, QString>> elements(const QByteArray &xml, const char *tag)
{
    QList<QMap<QString, QString>> found;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String(tag))
            continue;
        QMap<QString, QString> e;
        for (const QXmlStreamAttribute &a : r.attributes())
            e.insert(a.qualifiedName().toString(), a.value().toString());
        e.insert(QString(), r.readElementText(QXmlStreamReader::IncludeChildElements));
        found << e;
    }
    return found;
}

// What each sheet of a workbook holds, by its name: its part, the parts it refers to (comments, drawings;
// not the printer's settings) and the names defined for it (print titles and areas). Whether its tab is the
// selected one is left out.
QMap<QString, QByteArray> sheetsByName(const QString &path)
{
    xlsx::Package p;
    QString detail;
    EXPECT_TRUE(p.readFile(path, &detail)) << path.toStdString() << ": " << detail.toStdString();
    const QString workbook = t("xl/workbook.xml");
    QMap<QString, QString> targets;
    for (const auto &rel : elements(p.part(relsOf(workbook)), "Relationship"))
        targets.insert(rel.value(t("Id")), resolved(workbook, rel.value(t("Target"))));
    const QByteArray wb = p.part(workbook);
    const auto sheets = elements(wb, "sheet");
    const auto names = elements(wb, "definedName");
    QMap<QString, QByteArray> byName;
    for (int i = 0; i < sheets.size(); ++i) {
        const QString part = targets.value(sheets[i].value(t("r:id")));
        // Which tab is selected goes with the template's arrangement, not with a sheet's role.
        QByteArray content = p.part(part).replace(" tabSelected=\"1\"", "");
        QStringList referred;
        for (const auto &rel : elements(p.part(relsOf(part)), "Relationship"))
            if (!rel.value(t("Type")).endsWith(t("/printerSettings")))
                referred << rel.value(t("Id")) + QLatin1Char(' ') + rel.value(t("Type"));
        referred.sort();
        for (const QString &rel : referred) {
            const QString id = rel.section(QLatin1Char(' '), 0, 0);
            for (const auto &r : elements(p.part(relsOf(part)), "Relationship"))
                if (r.value(t("Id")) == id)
                    content += "\n--- " + rel.toUtf8() + "\n" + p.part(resolved(part, r.value(t("Target"))));
        }
        for (const auto &n : names)
            if (n.contains(t("localSheetId")) && n.value(t("localSheetId")).toInt() == i)
                content += "\n--- " + n.value(t("name")).toUtf8() + " " + n.value(QString()).toUtf8();
        byName.insert(sheets[i].value(t("name")), content);
    }
    return byName;
}

// The cells of one sheet as text, a line each, for a message that shows where two sheets part.
QStringList cellLines(const QString &path, const QString &sheet)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(path, &error);
    xlsx::Worksheet *ws = book ? book->sheet(sheet) : nullptr;
    if (!ws)
        return {t("(brak arkusza)")};
    QStringList lines;
    for (int row = 1; row <= ws->lastRow(); ++row)
        for (int column = 1; column <= 60; ++column) {
            const QString formula = ws->formula(row, column);
            const QString text = formula.isEmpty() ? ws->text(row, column) : QLatin1Char('=') + formula;
            if (!text.isEmpty())
                lines << xlsx::cellRef(row, column) + QLatin1Char(' ') + text;
        }
    return lines;
}

QString whereTheyPart(const QString &shipped, const QString &reversed, const QString &sheet)
{
    const QStringList a = cellLines(shipped, sheet), b = cellLines(reversed, sheet);
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return t("jak wydany: „%1”, odwrócony: „%2”").arg(a.value(i), b.value(i));
    return t("komórki te same, różni się układ, komentarz lub tytuł wydruku");
}

// The templates of the program folder's Skeleton/ with more than one sheet.
QStringList templatesOfSeveralSheets()
{
    QStringList found;
    const QDir skeleton(builtProgramDir() + t("/Skeleton"));
    for (const QString &file : skeleton.entryList({t("*.xlsx")}, QDir::Files)) {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(skeleton.filePath(file), &error);
        EXPECT_TRUE(book) << file.toStdString() << ": " << error.text().toStdString();
        if (book && book->sheetCount() > 1)
            found << file;
    }
    found.sort();
    return found;
}

} // namespace

class TemplateSheetOrder : public ::testing::TestWithParam<SheetOrderCase>
{
};

TEST_P(TemplateSheetOrder, SheetsReversedGiveTheSameWorkbook)
{
    const SheetOrderCase &c = GetParam();
    QTemporaryDir out;
    const QString shipped = runCase(c, false, out);
    const QString reversed = runCase(c, true, out);
    const QMap<QString, QByteArray> a = sheetsByName(shipped), b = sheetsByName(reversed);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(QStringList(b.keys()).join(t(", ")).toStdString(), QStringList(a.keys()).join(t(", ")).toStdString())
        << "the sheets by name";
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.contains(it.key())) {
            EXPECT_TRUE(b.value(it.key()) == it.value())
                << "sheet " << it.key().toStdString() << ": " << whereTheyPart(shipped, reversed, it.key()).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skeleton, TemplateSheetOrder, ::testing::ValuesIn(sheetOrderCases()),
                         [](const ::testing::TestParamInfo<SheetOrderCase> &info) {
                             std::string name = QFileInfo(QLatin1String(info.param.templateFile)).completeBaseName().toStdString();
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Every template of several sheets has its case above; one without a case has a filler nobody has checked.
TEST(TemplateSheetOrderCovered, EveryTemplateOfSeveralSheetsHasItsCase)
{
    QStringList covered;
    for (const SheetOrderCase &c : sheetOrderCases())
        covered << QLatin1String(c.templateFile);
    covered.sort();
    const QStringList found = templatesOfSeveralSheets();
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.join(t(", ")).toStdString(), covered.join(t(", ")).toStdString());
}
