// The mechanic hours workbooks on a fixture of the result tables that PIP_MECH_HOURS and MECH_HOURS_PC leave
// (the mechanic hours example of March 2024: work in progress, an invoiced order with its pool, a credit
// note; the code-11 order 777 split over two mechanics). Every cell from the line rows down is compared
// with values worked out by hand; then the header cells, the sheets kept, the rows trimmed, a branch with more
// mechanics than the template has sheets, and the errors.

#include "core/Clock.h"
#include "data/fDM.h"
#include "data/fTools.h"
#include "dataset/DataError.h"
#include "reportframe/ReportState.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/TempProgramFolder.h"
#include "worktime/MechHoursWorkbook.h"
#include "xlsx/CellRef.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace brx;

namespace {

class MechHours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connect();
        for (const char *t : {"PIP_MECH", "PIP_BOOKEDINVOICED_HOURS", "QKF220"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("insert into QKF220 (ILCONM) values ('Auto-Serwis Gdańsk Sp. z o.o.')"));
        context.shell = &shell;
        context.localDb = &dm;
        context.state = &state;
        context.settings.library = QStringLiteral("PLQK0PD15");
        context.settings.branch = 1;
        moment.emplace(QDateTime(QDate(2024, 4, 2), QTime(7, 30)));
        state.gPipOdDaty = QDate(2024, 3, 1);
        state.gPipDoDaty = QDate(2024, 3, 31);
    }

    void exec(const QString &sql, const QVariantMap &params = {}) { dm.ExecIBSQL(dm.qryIBtmp(), sql, params); }

    void mechanic(int mechno, const QString &name)
    {
        exec(QStringLiteral("insert into PIP_MECH (MECHNO, MECH_NAME, BRANCH) values (:m, :n, 1)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("n"), name}});
    }

    // One line of PIP_BOOKEDINVOICED_HOURS; `values` adds the columns of the line.
    void line(int mechno, int order, const QVariantMap &values)
    {
        QString cols = QStringLiteral("ALMECH, BRANCH, ORDERNO, ALJNUM");
        QString vals = QStringLiteral(":m, 1, :o, :j");
        QVariantMap p{{QStringLiteral("m"), mechno}, {QStringLiteral("o"), order},
                      {QStringLiteral("j"), QStringLiteral("%1").arg(order, 7, 10, QLatin1Char('0'))}};
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            cols += QStringLiteral(", ") + it.key();
            vals += QStringLiteral(", :") + it.key();
            p.insert(it.key(), it.value());
        }
        exec(QStringLiteral("insert into PIP_BOOKEDINVOICED_HOURS (%1) values (%2)").arg(cols, vals), p);
    }

    void exampleHours()
    {
        mechanic(101, QStringLiteral("Jan Kowalski"));
        mechanic(102, QStringLiteral("Adam Nowak"));
        mechanic(104, QStringLiteral("Ewa Wójcik")); // no lines in the period
        const QDate wip(1, 1, 1);
        line(101, 12400, {{QStringLiteral("ALJBDT"), QDate(2024, 3, 28)}, {QStringLiteral("ALSP42"), 2.5},
                          {QStringLiteral("AJINDT"), wip}, {QStringLiteral("CATTIM"), 2.0}});
        line(101, 12345, {{QStringLiteral("ALJBDT"), QDate(2024, 3, 19)}, {QStringLiteral("ALSP42"), 5.0},
                          {QStringLiteral("AJINDT"), QDate(2024, 3, 20)}, {QStringLiteral("CATTIM"), 4.0},
                          {QStringLiteral("INV_HOURS"), 2.5}});
        line(102, 12345, {{QStringLiteral("ALJBDT"), QDate(2024, 3, 19)}, {QStringLiteral("ALSP42"), 1.0},
                          {QStringLiteral("AJINDT"), QDate(2024, 3, 20)}, {QStringLiteral("INV_HOURS"), 0.5}});
        line(102, 12500, {{QStringLiteral("AJINDT"), QDate(2024, 3, 25)}, {QStringLiteral("CATTIM"), -1.0}});
    }

    void examplePC()
    {
        mechanic(101, QStringLiteral("Jan Kowalski"));
        mechanic(102, QStringLiteral("Adam Nowak"));
        const auto order777 = [](const QDate &worked, double booked, double hours, double lab, double parts, double cost) {
            return QVariantMap{{QStringLiteral("ALJBDT"), worked},          {QStringLiteral("ALSP42"), booked},
                               {QStringLiteral("AJINDT"), QDate(2024, 3, 20)}, {QStringLiteral("PCSHARE"), 0.75},
                               {QStringLiteral("PC_INV_HOURS"), hours},     {QStringLiteral("PC_INV_LAB"), lab},
                               {QStringLiteral("PC_INV_PARTS"), parts},     {QStringLiteral("PC_INV_PARTS_COST"), cost},
                               {QStringLiteral("AJINVN"), 9001},            {QStringLiteral("AJCNUM"), 55},
                               {QStringLiteral("AJCA30"), QStringLiteral("Trans-Pol Łódź")}};
        };
        line(101, 777, order777(QDate(2024, 3, 11), 4.0, 5.0, 1000.0, 750.0, 500.0));
        line(102, 777, order777(QDate(2024, 3, 12), 2.0, 1.0, 200.0, 150.0, 100.0));
        // Invoiced code-11 hours of 102 without a clocking of his: no booked share, no ratio.
        line(102, 778, {{QStringLiteral("AJINDT"), QDate(2024, 3, 22)}, {QStringLiteral("PCSHARE"), 1.0},
                        {QStringLiteral("PC_INV_HOURS"), 2.0}, {QStringLiteral("PC_INV_LAB"), 300.0},
                        {QStringLiteral("AJINVN"), 9002}, {QStringLiteral("AJCNUM"), 56},
                        {QStringLiteral("AJCA30"), QStringLiteral("Żuraw Spółka")}});
        // A line without code-11 hours is not on the sheet.
        line(101, 779, {{QStringLiteral("ALJBDT"), QDate(2024, 3, 13)}, {QStringLiteral("ALSP42"), 3.0},
                        {QStringLiteral("AJINDT"), QDate(2024, 3, 21)}});
    }

    std::unique_ptr<xlsx::Workbook> open(const QString &path)
    {
        xlsx::Error error;
        auto book = xlsx::Workbook::open(path, &error);
        EXPECT_TRUE(book) << error.text().toStdString();
        return book;
    }

    // Every non-empty cell from `firstRow` down, "B10=0012400" one per line; the hand-made expectation is
    // written with a decimal point, which becomes the system's separator here as it does in the workbook.
    static QString cellsFrom(xlsx::Worksheet &ws, int firstRow)
    {
        QStringList lines;
        for (int row = firstRow; row <= ws.lastRow(); ++row)
            for (int col = 1; col <= 26; ++col) {
                const QString text = ws.text(row, col);
                if (!text.isEmpty())
                    lines << xlsx::cellRef(row, col) + QLatin1Char('=') + text;
            }
        return lines.join(QLatin1Char('\n'));
    }
    static QString expected(std::initializer_list<const char *> lines)
    {
        QStringList all;
        for (const char *l : lines)
            all << QString::fromUtf8(l);
        return all.join(QLatin1Char('\n')).replace(QLatin1Char('.'), SystemDecimalSeparator());
    }

    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("mechhours-local")};
    ReportState state;
    brx::testing::TestShell shell;
    ReportContext context;
    // The run's moment, pinned as the registry pins it.
    std::optional<Clock::RunMoment> moment;
};

TEST(MechHoursNumbers, TextsAndPercentages)
{
    const QString sep = QString(SystemDecimalSeparator());
    const struct
    {
        const char *name;
        QString got, want;
    } cases[] = {
        {"hours width 5", mechHoursText(7.5), QStringLiteral(" 7") + sep + QStringLiteral("50")},
        {"negative hours", mechHoursText(-1), QStringLiteral("-1") + sep + QStringLiteral("00")},
        {"wider than 5", mechHoursText(130), QStringLiteral("130") + sep + QStringLiteral("00")},
        {"amount width 7", mechHoursAmount(50), QStringLiteral("  50") + sep + QStringLiteral("00")},
        {"percent to 0.01", QString::number(mechHoursPercent(5, 3), 'f', 2), QStringLiteral("166.67")},
        {"percent of booked 0", QString::number(mechHoursPercent(2, 0), 'f', 2), QStringLiteral("0.00")},
        {"percent half up", QString::number(mechHoursPercent(0.12345, 1), 'f', 4), QStringLiteral("12.3500")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got.toStdString(), c.want.toStdString());
    }
}

TEST_F(MechHours, BookedAgainstInvoicedCellByCell)
{
    exampleHours();
    const QString path = writeMechHoursWorkbook(context);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("MechHours_1-20240402_0730.xlsx"));
    auto book = open(path);
    ASSERT_TRUE(book);
    // The summary and one sheet per mechanic; the template's other 27 sheets are gone.
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("Podsumowanie"), QStringLiteral("101"),
                                               QStringLiteral("102"), QStringLiteral("104")}));

    xlsx::Worksheet &summary = *book->sheet(1);
    EXPECT_EQ(summary.text(4, 1), QStringLiteral("Auto-Serwis Gdańsk Sp. z o.o."));
    EXPECT_EQ(summary.text(4, 5), QStringLiteral("2024-03-01"));
    EXPECT_EQ(summary.text(4, 7), QStringLiteral("2024-03-31"));
    // 104 has no line: no last-work date and no percentage; the total's percentage is 6.00 / 6.00.
    EXPECT_EQ(cellsFrom(summary, 9).toStdString(),
              expected({"B10=101", "D10=2024-03-28", "F10= 5.00", "H10= 6.50", "I10= 1.50", "J10=130.00", "L10= 2.50",
                        "B11=102", "D11=2024-03-19", "F11= 1.00", "H11=-0.50", "I11=-1.50", "J11=-50.00", "L11= 0.00",
                        "B12=104", "F12= 0.00", "H12= 0.00", "I12= 0.00", "L12= 0.00",
                        "D14=Suma:", "F14= 6.00", "H14= 6.00", "I14= 0.00", "J14=100.00", "L14= 2.50"})
                  .toStdString());

    xlsx::Worksheet &s101 = *book->sheet(2);
    EXPECT_EQ(s101.text(4, 1), QStringLiteral("Auto-Serwis Gdańsk Sp. z o.o."));
    EXPECT_EQ(s101.text(3, 12), QStringLiteral("Mechanik:  Jan Kowalski"));
    EXPECT_EQ(s101.text(4, 12), QStringLiteral("Numer:  101"));
    EXPECT_EQ(s101.text(4, 5), QStringLiteral("2024-03-01"));
    EXPECT_EQ(s101.text(4, 7), QStringLiteral("2024-03-31"));
    // Work in progress first (its ratio 2.00 / 2.50, no difference, no invoice date), then the invoiced line.
    EXPECT_EQ(cellsFrom(s101, 9).toStdString(),
              expected({"B10=0012400", "D10=2024-03-28", "F10= 2.50", "H10= 2.00", "J10=80.00",
                        "B11=0012345", "D11=2024-03-19", "F11= 5.00", "H11= 6.50", "I11= 1.50", "J11=130.00",
                        "L11=2024-03-20",
                        "D13=Zafakturowane:", "F13= 5.00", "H13= 6.50", "I13= 1.50", "J13=130.00",
                        "D15=Prace w toku:", "F15= 2.50"})
                  .toStdString());
    EXPECT_TRUE(s101.format(11, 6).alignment.horizontal == xlsx::HorizontalAlignment::Right);

    // The credit note: booked 0, so the ratio is 0.00; it still counts as invoiced.
    xlsx::Worksheet &s102 = *book->sheet(3);
    EXPECT_EQ(cellsFrom(s102, 9).toStdString(),
              expected({"B10=0012345", "D10=2024-03-19", "F10= 1.00", "H10= 0.50", "I10=-0.50", "J10=50.00",
                        "L10=2024-03-20",
                        "B11=0012500", "F11= 0.00", "H11=-1.00", "I11=-1.00", "J11= 0.00", "L11=2024-03-25",
                        "D13=Zafakturowane:", "F13= 1.00", "H13=-0.50", "I13=-1.50", "J13=-50.00",
                        "D15=Prace w toku:", "F15= 0.00"})
                  .toStdString());

    // No line: the closing label in row 11, zero sums, percentage 0.
    xlsx::Worksheet &s104 = *book->sheet(4);
    EXPECT_EQ(cellsFrom(s104, 9).toStdString(),
              expected({"D11=Zafakturowane:", "F11= 0.00", "H11= 0.00", "I11= 0.00", "J11= 0.00",
                        "D13=Prace w toku:", "F13= 0.00"})
                  .toStdString());
}

TEST_F(MechHours, SpareRowsGoFromTheSecondRowBelowTheClosingLabel)
{
    exampleHours();
    auto book = open(writeMechHoursWorkbook(context));
    ASSERT_TRUE(book);
    // The template formats its line rows down to row 198; sheet 101 closes in row 15, so row 16 stays and
    // rows 17 to 198 go. The summary has no such label and keeps its rows.
    EXPECT_EQ(book->sheet(2)->lastRow(), 16);
    EXPECT_EQ(book->sheet(1)->lastRow(), 198);
}

TEST_F(MechHours, CodeElevenCellByCell)
{
    examplePC();
    const QString path = writeMechHoursPCWorkbook(context);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("MechHoursPC_1-20240402_0730.xlsx"));
    auto book = open(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("101"), QStringLiteral("102")}));

    xlsx::Worksheet &s101 = *book->sheet(1);
    const struct
    {
        const char *ref, *text;
    } header[] = {{"A3", "Auto-Serwis Gdańsk Sp. z o.o."}, {"M3", "11"}, {"N3", "Duvuviz"},
                  {"X4", "imię i nazwisko:  Jan Kowalski"}, {"X5", "numer:  101"}, {"L5", "2024-03-01"},
                  {"N5", "2024-03-31"}};
    for (const auto &h : header) {
        int row = 0, col = 0;
        ASSERT_TRUE(xlsx::parseCellRef(QString::fromLatin1(h.ref), &row, &col));
        EXPECT_EQ(s101.text(row, col), QString::fromUtf8(h.text)) << h.ref;
    }
    EXPECT_GE(s101.format(3, 14).alignment.indent, 1) << "the code's name stands apart from the code before it";
    // 4.00 booked x 0.75 = 3.00 of code 11; 5.00 invoiced, 166.67 %; margin 750 - 500.
    EXPECT_EQ(cellsFrom(s101, 10).toStdString(),
              expected({"B11=0000777", "D11=2024-03-11", "F11= 3.00", "H11= 5.00", "J11=166.67", "L11=1000.00",
                        "N11= 750.00", "P11= 250.00", "R11=2024-03-20", "T11=9001", "V11=55", "X11=Trans-Pol Łódź",
                        "B13=Zafakturowane:", "H13= 5.00", "L13=1000.00", "N13= 750.00", "P13= 250.00",
                        "B15=Zafakturowane/Przepracowane:", "F15= 3.00", "H15= 5.00", "J15=166.67"})
                  .toStdString());

    // 2.00 x 0.75 = 1.50 booked, 1.00 invoiced: 66.67 %; order 778 was not clocked by him: no date, no
    // share, ratio 0.00, and it stays out of the worked sums.
    xlsx::Worksheet &s102 = *book->sheet(2);
    EXPECT_EQ(cellsFrom(s102, 10).toStdString(),
              expected({"B11=0000777", "D11=2024-03-12", "F11= 1.50", "H11= 1.00", "J11=66.67", "L11= 200.00",
                        "N11= 150.00", "P11=  50.00", "R11=2024-03-20", "T11=9001", "V11=55", "X11=Trans-Pol Łódź",
                        "B12=0000778", "H12= 2.00", "J12= 0.00", "L12= 300.00", "N12=   0.00", "P12=   0.00",
                        "R12=2024-03-22", "T12=9002", "V12=56", "X12=Żuraw Spółka",
                        "B14=Zafakturowane:", "H14= 3.00", "L14= 500.00", "N14= 150.00", "P14=  50.00",
                        "B16=Zafakturowane/Przepracowane:", "F16= 1.50", "H16= 1.00", "J16=66.67"})
                  .toStdString());
    EXPECT_EQ(s102.lastRow(), 17);
}

TEST_F(MechHours, MoreMechanicsThanTemplateSheetsGetSheetsOfTheirOwn)
{
    for (int m = 201; m <= 232; ++m)
        mechanic(m, QStringLiteral("Mechanik %1").arg(m));
    line(232, 5000, {{QStringLiteral("ALJBDT"), QDate(2024, 3, 4)}, {QStringLiteral("ALSP42"), 1.0},
                     {QStringLiteral("AJINDT"), QDate(2024, 3, 5)}, {QStringLiteral("CATTIM"), 1.0},
                     {QStringLiteral("PC_INV_HOURS"), 1.0}, {QStringLiteral("PCSHARE"), 1.0}});
    for (const bool pc : {false, true}) {
        SCOPED_TRACE(pc ? "code 11 (30 template sheets)" : "hours (29 template sheets)");
        auto book = open(pc ? writeMechHoursPCWorkbook(context) : writeMechHoursWorkbook(context));
        ASSERT_TRUE(book);
        const int first = pc ? 1 : 2;
        ASSERT_EQ(book->sheetCount(), 32 + first - 1);
        EXPECT_EQ(book->sheet(first)->name(), QStringLiteral("201"));
        xlsx::Worksheet &last = *book->sheet(first + 31);
        EXPECT_EQ(last.name(), QStringLiteral("232"));
        // The added sheet is a template sheet: its headings and the mechanic's line.
        EXPECT_EQ(last.text(pc ? 9 : 8, 2), QStringLiteral("Zlecenie"));
        EXPECT_EQ(last.text(pc ? 11 : 10, 2), QStringLiteral("0005000"));
    }
}

TEST_F(MechHours, Errors)
{
    exampleHours();
    QFile::remove(folder.filePath(QStringLiteral("Skeleton/MechHours_BookedInvoicedPC.xlsx")));
    try {
        writeMechHoursPCWorkbook(context);
        ADD_FAILURE() << "no error for a missing template";
    } catch (const DataError &e) {
        EXPECT_TRUE(e.userMessage().startsWith(QStringLiteral("Brak szablonu zestawienia: "))) << e.userMessage().toStdString();
    }
    // A second run of the same minute writes a file of its own.
    const QString first = writeMechHoursWorkbook(context);
    const QString second = writeMechHoursWorkbook(context);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("MechHours_1-20240402_0730_2.xlsx"));
    EXPECT_TRUE(QFile::exists(first));
    context.localDb = nullptr;
    EXPECT_THROW(writeMechHoursWorkbook(context), DataError);
}

} // namespace
