// A card template whose sheets a person has rearranged: the card takes each sheet by its role wherever the
// template has put it (the summaries and the control sheet by name, every other sheet a card sheet) and keeps
// the template's arrangement, for the dealers' cards of both months and the dealer group's card.

#include "reports/tests/DialogDriver.h"
#include "reports/tests/ReportTestSupport.h"
#include "worktime/PipCardSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString t(const char *s) { return QString::fromUtf8(s); }

double localScalar(TDM &dm, const QString &sql)
{
    return localRows(dm, sql).value(0).first().toDouble();
}

// Moves the template's sheet `name` to `position` (from 1; 0: after the last sheet); the template stays where
// it lies. Its order afterwards is returned.
QStringList moveSheet(const QString &skeleton, const QString &name, int position)
{
    xlsx::Error error;
    auto book = xlsx::Workbook::open(skeleton, &error);
    EXPECT_TRUE(book) << error.text().toStdString();
    if (!book)
        return {};
    const int from = book->sheetIndex(name);
    EXPECT_GT(from, 0) << name.toStdString();
    if (from > 0)
        book->moveSheet(from, position == 0 ? book->sheetCount() : position);
    EXPECT_TRUE(book->save(&error)) << error.text().toStdString();
    return book->sheetNames();
}

struct Edition
{
    const char *library, *handler, *templateFile;
    QStringList summaries; // the template's summary sheets, named for the month by the run
};

const Edition kDealerMonth{"PLQK0PD01", "MIPIPCalMonthClick", "Skeleton/PIP-Karta01.xlsx", {t("Podsumowanie")}};
const Edition kDealerPeriod{"PLQK0PD01", "MIPIPRepMonthClick", "Skeleton/PIP-Karta01rp.xlsx", {t("Podsumowanie")}};
const Edition kGroup{"PLQK0PD11", "MIPIPCalMonthClick", "Skeleton/PIP-Karta11.xlsx", {t("Mechanicy"), t("BOK")}};

// What a run of `edition` on a template rearranged by `moves` wrote: the workbook, its sheets by role, and
// what the local tables say they should hold.
struct CardRun
{
    std::unique_ptr<ReportBench> bench;
    std::unique_ptr<xlsx::Workbook> book;
    QStringList templateOrder;
    QList<QVariantMap> persons; // PIP_MECH in MECHNO order
    QStringList summaryNames;   // the summaries' names in the workbook, in the order of Edition::summaries
};

CardRun runOn(const Edition &edition, const QList<std::pair<const char *, int>> &moves)
{
    CardRun run;
    run.bench = std::make_unique<ReportBench>(QLatin1String(edition.library));
    ReportBench &bench = *run.bench;
    const QString skeleton = bench.folder.filePath(QLatin1String(edition.templateFile));
    for (const auto &[name, position] : moves)
        run.templateOrder = moveSheet(skeleton, t(name), position);
    DialogDriver dialog(bench);
    dialog.drive = [](ParamDialog &d) { d.btnOKClick(); };
    dialog.dialogs.expectSaveFile(QString()).expectMessage(t("Wydruki"));
    ReportContext context = bench.context();
    context.settings.userId = t("JKOWAL");
    const ReportRegistry::Result result = bench.registry.run(QLatin1String(edition.handler), context);
    EXPECT_EQ(result.outcome, ReportRegistry::Outcome::Done) << result.message.toStdString();
    EXPECT_EQ(dialog.dialogs.pending(), 0);
    const QStringList files = QDir(bench.folder.filePath(t("Wydruki"))).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 1);
    if (files.size() != 1)
        return run;
    xlsx::Error error;
    run.book = xlsx::Workbook::open(bench.folder.filePath(t("Wydruki/") + files.first()), &error);
    EXPECT_TRUE(run.book) << error.text().toStdString();
    run.persons = localRows(bench.localDb, t("select MECHNO, MECH_NAME from PIP_MECH order by MECHNO"));
    const QString month = bench.state.gDate.toString(t("MM yyyy"));
    for (const QString &summary : edition.summaries)
        run.summaryNames << (edition.summaries.size() == 1 ? month : month + QLatin1Char(' ') + summary);
    return run;
}

// The workbook keeps the template's arrangement: each summary under its month's name, "Kontrola" where it
// was, the template's card sheets in their order named by the persons, the spare ones gone. Each card sheet
// holds its person's header.
void expectSheetsByRole(const Edition &edition, const CardRun &run)
{
    ASSERT_TRUE(run.book);
    ASSERT_FALSE(run.persons.isEmpty());
    QStringList expected;
    int person = 0;
    for (const QString &name : run.templateOrder) {
        if (const qsizetype s = edition.summaries.indexOf(name); s >= 0)
            expected << run.summaryNames.at(s);
        else if (name == QLatin1String("Kontrola"))
            expected << name;
        else if (person < run.persons.size())
            expected << run.persons.at(person++).value(t("MECHNO")).toString();
    }
    EXPECT_EQ(run.book->sheetNames(), expected);
    for (const QVariantMap &p : run.persons) {
        xlsx::Worksheet *card = run.book->sheet(p.value(t("MECHNO")).toString());
        ASSERT_TRUE(card) << p.value(t("MECHNO")).toString().toStdString();
        EXPECT_EQ(card->text(2, 1), t("PRACODAWCA:"));
        EXPECT_TRUE(card->text(3, 25).contains(p.value(t("MECH_NAME")).toString().trimmed()))
            << card->text(3, 25).toStdString();
    }
}

// The control sheet holds the findings of PIP_ERRORS and its closing line; the summaries' lines stay off it.
void expectControlSheet(const CardRun &run)
{
    TDM &dm = run.bench->localDb;
    xlsx::Worksheet *control = run.book->sheet(t("Kontrola"));
    ASSERT_TRUE(control);
    const int findings = int(localScalar(dm, t("select count(*) from PIP_ERRORS")));
    ASSERT_GT(findings, 0) << "the demo month has findings";
    EXPECT_EQ(control->text(9 + findings, 4), t("Koniec raportu kontrolnego - ilosc pozycji : ") + QString::number(findings));
    const QList<QVariantMap> first = localRows(dm, t("select MECHNO from PIP_ERRORS order by MECHNO, DATA"));
    EXPECT_EQ(control->text(8, 4), first.first().value(t("MECHNO")).toString());
    EXPECT_FALSE(control->text(8, 2).contains(t(" / "))) << "a summary line on the control sheet";
}

// The dealer's summary: one line per person from row 7 (0-based), the "RAZEM:" line with the reported hours
// as the card rows sum them.
void expectDealerSummary(const CardRun &run)
{
    xlsx::Worksheet *summary = run.book->sheet(run.summaryNames.first());
    ASSERT_TRUE(summary);
    const int persons = int(run.persons.size());
    EXPECT_EQ(summary->value(8, 1).toString(), run.persons.first().value(t("MECHNO")).toString());
    EXPECT_EQ(summary->text(persons + 9, 2), t("RAZEM:"));
    const double reported =
        localScalar(run.bench->localDb, t("select sum(PIP_ROUND05(REPORTED_HOURS)) from PIP_MECH_KARTA"));
    EXPECT_GT(reported, 0);
    EXPECT_NEAR(summary->value(persons + 9, 4).toDouble(), reported, 0.001);
}

// The group's summaries: the mechanics' with the unassigned line below its people, the customer-service
// staff's with its "RAZEM:" line.
void expectGroupSummaries(const CardRun &run)
{
    TDM &dm = run.bench->localDb;
    xlsx::Worksheet *mechanics = run.book->sheet(run.summaryNames.at(0));
    xlsx::Worksheet *service = run.book->sheet(run.summaryNames.at(1));
    ASSERT_TRUE(mechanics && service);
    const int m = int(localScalar(dm, t("select count(*) from PIP_MECH where MECHNO < 9000")));
    const int s = int(localScalar(dm, t("select count(*) from PIP_MECH where MECHNO >= 9000")));
    ASSERT_GT(s, 0);
    EXPECT_EQ(mechanics->text(7 + m + 1, 2), t("Nie przypisane (szczegóły w arkuszu \"Kontrola\")"));
    EXPECT_EQ(service->text(6 + s + 2 + 1, 2), t("RAZEM:"));
    const double serviceReported = localScalar(
        dm, t("select sum(PIP_ROUND05(REPORTED_HOURS)) from PIP_MECH_KARTA where MECHNO >= 9000"));
    EXPECT_NEAR(service->value(6 + s + 2 + 1, 4).toDouble(), serviceReported, 0.001);
}

} // namespace

TEST(CardTemplateRoles, DealerCardWithTheControlSheetLast)
{
    const CardRun run = runOn(kDealerMonth, {{"Kontrola", 0}});
    ASSERT_EQ(run.templateOrder.last(), t("Kontrola"));
    expectSheetsByRole(kDealerMonth, run);
    expectControlSheet(run);
    expectDealerSummary(run);
}

TEST(CardTemplateRoles, DealerCardWithTheControlSheetFirst)
{
    const CardRun run = runOn(kDealerMonth, {{"Kontrola", 1}});
    expectSheetsByRole(kDealerMonth, run);
    expectControlSheet(run);
    expectDealerSummary(run);
}

TEST(CardTemplateRoles, DealerCardWithACardSheetBeforeTheSummary)
{
    const CardRun run = runOn(kDealerMonth, {{"Karta2", 1}});
    ASSERT_EQ(run.templateOrder.mid(0, 3), (QStringList{t("Karta2"), t("Podsumowanie"), t("Kontrola")}));
    expectSheetsByRole(kDealerMonth, run);
    expectControlSheet(run);
    expectDealerSummary(run);
}

// The reporting-month card takes its summary's period label from the control sheet's.
TEST(CardTemplateRoles, PeriodCardWithTheControlSheetFirst)
{
    const CardRun run = runOn(kDealerPeriod, {{"Kontrola", 1}});
    expectSheetsByRole(kDealerPeriod, run);
    expectControlSheet(run);
    expectDealerSummary(run);
    xlsx::Worksheet *summary = run.book->sheet(run.summaryNames.first());
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->text(4, 10).startsWith(t("Okres rozliczeniowy:  "))) << summary->text(4, 10).toStdString();
}

TEST(CardTemplateRoles, GroupCardWithTheControlSheetFirstAndACardSheetBetweenTheSummaries)
{
    const CardRun run = runOn(kGroup, {{"Kontrola", 1}, {"Karta1", 3}});
    ASSERT_EQ(run.templateOrder.mid(0, 4), (QStringList{t("Kontrola"), t("Mechanicy"), t("Karta1"), t("BOK")}));
    expectSheetsByRole(kGroup, run);
    expectControlSheet(run);
    expectGroupSummaries(run);
}

TEST(CardTemplateRoles, GroupCardWithItsSummariesSwappedAndTheControlSheetLast)
{
    const CardRun run = runOn(kGroup, {{"BOK", 1}, {"Kontrola", 0}});
    ASSERT_EQ(run.templateOrder.mid(0, 2), (QStringList{t("BOK"), t("Mechanicy")}));
    expectSheetsByRole(kGroup, run);
    expectControlSheet(run);
    expectGroupSummaries(run);
}
