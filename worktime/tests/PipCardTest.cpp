// The working-time card of the dealer editions on a small fixture of result tables: every cell the card
// writes for a worked month, read back from the workbook; the reporting-month form; the errors that must
// come before PIP_SUM is touched; the offer of the finished file.

#include "core/Clock.h"
#include "data/fDM.h"
#include "dataset/DataError.h"
#include "dataset/Query.h"
#include "reportframe/ReportState.h"
#include "reports/tests/TestShell.h"
#include "run/ReportRegistry.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"
#include "worktime/PipCard.h"
#include "worktime/PipCard11.h"
#include "worktime/PipCardSheets.h"
#include "xlsx/Workbook.h"
#include "xlsx/Worksheet.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <functional>

#include <gtest/gtest.h>

using namespace brx;

namespace {

class PipCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dm.connect();
        for (const char *t : {"PIP_MECH", "PIP_MECH_KARTA", "PIP_CAT_HOURS", "PIP_INVOICED_HOURS", "PIP_ERRORS",
                              "QKF220", "PIP_SUM"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec(QStringLiteral("insert into QKF220 (ILCONM) values ('Truck-Serwis Łódź Sp. z o.o.')"));
        context.shell = &shell;
        context.localDb = &dm;
        context.state = &state;
        context.settings.library = QStringLiteral("PLQK0PD01");
        context.settings.branch = 1;
        context.settings.record.set(ust::TETA_KLASA_MECH, QStringLiteral("M3"));
        moment.emplace(QDateTime(QDate(2026, 4, 2), QTime(7, 30)));
        monthMode(2026, 3);
    }

    void exec(const QString &sql, const QVariantMap &params = {}) { dm.ExecIBSQL(dm.qryIBtmp(), sql, params); }

    void monthMode(int year, int month)
    {
        state.gPipMode = QStringLiteral("M");
        state.gYear = year;
        state.gMonth = month;
        state.gDate = QDate(year, month, 1);
        state.gPipOdDaty = state.gDate;
        state.gPipDoDaty = state.gDate.addMonths(1).addDays(-1);
    }

    void person(int mechno, const QString &name, const QString &empn, const QString &cls)
    {
        exec(QStringLiteral("insert into PIP_MECH (MECHNO, MECH_NAME, BBEMPN, BBCA02, BRANCH) values (:m, :n, :e, :c, 1)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("n"), name}, {QStringLiteral("e"), empn},
              {QStringLiteral("c"), cls}});
    }

    // One card row per day of the period, all hours 0; `days` sets the fields of some days.
    void cardRows(int mechno, const QDate &from, const QDate &to, const QMap<QDate, QVariantMap> &days = {})
    {
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            QVariantMap v = days.value(d);
            QString cols = QStringLiteral("BRANCH, MECHNO, DATA, DZIEN_TYG");
            QString vals = QStringLiteral(":b, :m, :d, :w");
            QVariantMap p{{QStringLiteral("b"), 1}, {QStringLiteral("m"), mechno}, {QStringLiteral("d"), d},
                          {QStringLiteral("w"), d.dayOfWeek()}};
            for (auto it = v.constBegin(); it != v.constEnd(); ++it) {
                cols += QStringLiteral(", ") + it.key();
                vals += QStringLiteral(", :") + it.key();
                p.insert(it.key(), it.value());
            }
            exec(QStringLiteral("insert into PIP_MECH_KARTA (%1) values (%2)").arg(cols, vals), p);
        }
    }

    void category(int mechno, const QDate &day, const char *cat, double hours)
    {
        exec(QStringLiteral("insert into PIP_CAT_HOURS (MECHNO, DATA, CATEGORY, HOURS) values (:m, :d, :c, :h)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("d"), day}, {QStringLiteral("c"), QLatin1String(cat)},
              {QStringLiteral("h"), hours}});
    }

    void invoiced(int mechno, double hours, double qkf012, double band120)
    {
        exec(QStringLiteral("insert into PIP_INVOICED_HOURS (MECHNO, BRANCH, HOURS, HOURS_QKF012, HOURS120, DATEFROM, "
                            "DATETO) values (:m, 1, :h, :q, :b, '2026-03-01', '2026-03-31')"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("h"), hours}, {QStringLiteral("q"), qkf012},
              {QStringLiteral("b"), band120}});
    }

    void earlierMonth(int mechno, int month, double ab, double of)
    {
        exec(QStringLiteral("insert into PIP_SUM (BRANCH, MECHNO, DATA_MM, DATA_YY, CAT_AB, CAT_OF, XHOLI) "
                            "values (1, :m, :mm, 2026, :ab, :of, 8)"),
             {{QStringLiteral("m"), mechno}, {QStringLiteral("mm"), month}, {QStringLiteral("ab"), ab},
              {QStringLiteral("of"), of}});
    }

    double sumOf(const QString &column, int mechno, int month)
    {
        Query &q = dm.qryTmpHdrFB();
        dm.OpenIBQuery(q, QStringLiteral("select coalesce(sum(%1), -999) from PIP_SUM where MECHNO = :m and DATA_MM = :mm")
                              .arg(column),
                       {{QStringLiteral("m"), mechno}, {QStringLiteral("mm"), month}});
        return q.value(0).toDouble();
    }

    // The card of the context's library written by `writer` (the dealers' edition unless given), opened.
    std::unique_ptr<xlsx::Workbook> write(const std::function<QString(ReportContext &)> &writer = writePipCardWorkbook)
    {
        path = writer(context);
        xlsx::Error error;
        auto book = xlsx::Workbook::open(path, &error);
        EXPECT_TRUE(book) << error.text().toStdString();
        return book;
    }

    // Cells as the card addresses them: (column, row) from 0.
    static QVariant at(xlsx::Worksheet *ws, int col, int row) { return ws->value(row + 1, col + 1); }

    brx::testing::TempProgramFolder folder;
    TDM dm{QStringLiteral("pipcard-local")};
    ReportState state;
    brx::testing::TestShell shell;
    ReportContext context;
    // The run's moment, pinned as the registry pins it.
    std::optional<Clock::RunMoment> moment;
    QString path;
};

const QDate mar(int d) { return QDate(2026, 3, d); }

TEST_F(PipCard, MonthOfOneMechanicCellByCell)
{
    person(101, QStringLiteral("Wójcik Paweł"), QStringLiteral("E101"), QStringLiteral("M1"));
    person(102, QStringLiteral("Żak Łukasz"), QStringLiteral("E102"), QStringLiteral("M3")); // the excluded class
    const QVariantMap worked{{QStringLiteral("STIME"), 7.0}, {QStringLiteral("FTIME"), 15.0},
                             {QStringLiteral("REPORTED_HOURS"), 8.0}, {QStringLiteral("SPELL_HOURS"), 8.0},
                             {QStringLiteral("CZAS_PLAN"), 8.0}};
    QVariantMap short_ = worked;
    short_[QStringLiteral("REPORTED_HOURS")] = 7.48; // 7.50 on the card
    short_[QStringLiteral("SPELL_HOURS")] = 7.5;     // does not fill 7:00-15:00: red
    cardRows(101, mar(1), mar(31),
             {{mar(2), worked},
              {mar(3), short_},
              {mar(4), {{QStringLiteral("EXEPT_NPRO"), QStringLiteral("XNADG")}, {QStringLiteral("XNADG"), 8.0}}},
              {mar(5), {{QStringLiteral("XADMN"), 1.0}, {QStringLiteral("XTRNG"), 2.0}}},
              {mar(9), {{QStringLiteral("EXEPT_NPRO"), QStringLiteral("XODBF")}, {QStringLiteral("XODBF"), 6.0}}},
              {mar(11), {{QStringLiteral("EXEPT_NPRO"), QStringLiteral("XHOLI")}, {QStringLiteral("XHOLI"), 8.0}}}});
    category(101, mar(6), "AC", 2.0);
    category(101, mar(6), "SW", 1.0);
    category(101, mar(10), "AB", 10.0);
    invoiced(101, 20.0, 5.0, 25.0);
    cardRows(102, mar(1), mar(31));
    invoiced(102, 10.0, 0.0, 10.0);
    earlierMonth(101, 1, 4.0, 0.0);
    earlierMonth(101, 2, 6.0, 3.0);
    earlierMonth(101, 3, 99.0, 99.0); // this month's old row: rebuilt away
    for (int i = 0; i < 10; ++i)
        exec(QStringLiteral("insert into PIP_ERRORS (MECHNO, DATA, ERROR_CODE, ORDER_NO, HOURS) values (101, :d, :c, :o, 2.5)"),
             {{QStringLiteral("d"), mar(2 + i)}, {QStringLiteral("c"), i == 0 ? 9000 : 0},
              {QStringLiteral("o"), i == 0 ? QVariant(123456) : QVariant()}});

    auto book = write();
    ASSERT_TRUE(book);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("PIP-RKN1-202603_20260402_0730.xlsx"));
    EXPECT_EQ(book->sheetNames(), (QStringList{QStringLiteral("03 2026"), QStringLiteral("Kontrola"),
                                               QStringLiteral("101"), QStringLiteral("102")}));
    xlsx::Worksheet *card = book->sheet(3);
    const QString month = QLocale::system().standaloneMonthName(3);

    // Header.
    EXPECT_EQ(at(card, 0, 1).toString(), QStringLiteral("PRACODAWCA:"));
    EXPECT_EQ(at(card, 0, 2).toString(), QStringLiteral("Truck-Serwis Łódź Sp. z o.o."));
    EXPECT_EQ(at(card, 24, 2).toString(), QStringLiteral("Pracownik:  Wójcik Paweł / E101"));
    EXPECT_EQ(at(card, 24, 3).toString(), QStringLiteral("Klasa:  M1"));
    EXPECT_EQ(at(card, 10, 3).toString(), QStringLiteral("Miesiąc:  ") + month);
    EXPECT_EQ(at(card, 15, 3).toString(), QStringLiteral("Rok:  2026"));
    // The program's date form, whatever the system's short date is.
    EXPECT_TRUE(at(card, 0, 27).toString().endsWith(QStringLiteral(" Data wydruku : 2026-04-02 07:30:00")))
        << at(card, 0, 27).toString().toStdString();

    // Day columns: the 1st in column 4 (a Sunday: bold, fill 9), the 31st in column 34.
    EXPECT_EQ(at(card, 4, 5).toString(), QStringLiteral("1/3"));
    EXPECT_EQ(at(card, 34, 5).toString(), QStringLiteral("31/3"));
    EXPECT_TRUE(card->format(6, 5).font.bold);
    EXPECT_EQ(card->format(6, 5).fill.pattern, QStringLiteral("solid"));
    EXPECT_EQ(card->format(6, 5).fill.foreground, xlsx::Color::indexed(9));
    EXPECT_FALSE(card->format(6, 6).font.bold); // Monday the 2nd
    EXPECT_EQ(card->format(6, 6).fill.pattern, QStringLiteral("none"));
    // 2nd: 7-15, 8 hours, not red; 3rd: 7.50 and red.
    EXPECT_EQ(at(card, 5, 6).toDouble(), 7.0);
    EXPECT_EQ(at(card, 5, 7).toDouble(), 15.0);
    EXPECT_EQ(at(card, 5, 10).toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(at(card, 6, 10).toDouble(), 7.5);
    EXPECT_EQ(card->format(11, 7).font.color, xlsx::Color::fromColorIndex(3));
    EXPECT_FALSE(card->format(11, 6).font.color == xlsx::Color::fromColorIndex(3));
    // 4th, XNADG: no exception cell, only the month total of row 25.
    for (int row = 17; row <= 26; ++row)
        EXPECT_FALSE(at(card, 7, row).isValid() && at(card, 7, row).toDouble() != 0) << row;
    EXPECT_EQ(at(card, 35, 25).toDouble(), 8.0);
    // 5th, no exception, XADMN 1 and XTRNG 2: rows 21 and 26.
    EXPECT_EQ(at(card, 8, 21).toDouble(), 1.0);
    EXPECT_EQ(at(card, 8, 26).toDouble(), 2.0);
    // 6th: AC 2 in row 13, SW 1 in row 14.
    EXPECT_EQ(at(card, 9, 13).toDouble(), 2.0);
    EXPECT_EQ(at(card, 9, 14).toDouble(), 1.0);
    // 9th: 6 hours off, shown as they are on the day, as 4 hours in the month.
    EXPECT_EQ(at(card, 12, 24).toDouble(), 6.0);
    EXPECT_EQ(at(card, 35, 24).toDouble(), 4.0);
    EXPECT_EQ(at(card, 13, 12).toDouble(), 10.0);
    EXPECT_EQ(at(card, 14, 17).toDouble(), 8.0);
    // Month column.
    EXPECT_DOUBLE_EQ(at(card, 35, 10).toDouble(), 15.5);
    EXPECT_EQ(at(card, 35, 12).toDouble(), 10.0);
    EXPECT_EQ(at(card, 35, 13).toDouble(), 2.0);
    EXPECT_EQ(at(card, 35, 14).toDouble(), 1.0);
    EXPECT_EQ(at(card, 35, 17).toDouble(), 8.0);
    EXPECT_EQ(at(card, 35, 21).toDouble(), 1.0);
    EXPECT_EQ(at(card, 35, 26).toDouble(), 2.0);
    // March: January and February before it; the quarter with this month.
    EXPECT_EQ(at(card, 3, 12).toDouble(), 10.0);
    EXPECT_EQ(at(card, 36, 12).toDouble(), 20.0);
    EXPECT_EQ(at(card, 3, 24).toDouble(), 2.0);  // 3 hours off in February: 2
    EXPECT_EQ(at(card, 36, 24).toDouble(), 6.0); // 9 hours off in the quarter: 6
    // Holidays of the year so far: January 8 + February 8 + March 8.
    EXPECT_EQ(at(card, 36, 17).toDouble(), 24.0);

    // Summary lines and the total.
    xlsx::Worksheet *sum = book->sheet(1);
    EXPECT_EQ(at(sum, 0, 2).toString(), QStringLiteral("Truck-Serwis Łódź Sp. z o.o."));
    EXPECT_EQ(at(sum, 0, 7).toDouble(), 101.0);
    EXPECT_EQ(at(sum, 1, 7).toString(), QStringLiteral("Wójcik Paweł / E101"));
    EXPECT_DOUBLE_EQ(at(sum, 3, 7).toDouble(), 15.5);
    EXPECT_EQ(at(sum, 4, 7).toDouble(), 10.0);
    EXPECT_EQ(at(sum, 5, 7).toDouble(), 2.0);
    EXPECT_EQ(at(sum, 14, 7).toDouble(), 4.0); // 6 hours off * 2 / 3
    EXPECT_EQ(at(sum, 15, 7).toDouble(), 8.0);
    EXPECT_EQ(at(sum, 19, 7).toDouble(), 25.0);
    EXPECT_EQ(at(sum, 21, 7).toDouble(), 25.0);
    EXPECT_EQ(at(sum, 19, 8).toDouble(), 0.0); // class M3 left out
    EXPECT_EQ(at(sum, 21, 8).toDouble(), 0.0);
    EXPECT_EQ(at(sum, 1, 10).toString(), QStringLiteral("RAZEM:"));
    EXPECT_DOUBLE_EQ(at(sum, 3, 10).toDouble(), 15.5);
    EXPECT_EQ(at(sum, 19, 10).toDouble(), 25.0);
    EXPECT_EQ(at(sum, 0, 12).toString(), QStringLiteral("BRX Raporty"));

    // Control sheet: ten findings in rows 7-16, the closing line in row 18.
    xlsx::Worksheet *control = book->sheet(2);
    EXPECT_EQ(at(sum, 14, 1).toString(), QStringLiteral("Data wydruku : 2026-04-02 07:30:00"));
    EXPECT_EQ(at(control, 13, 1).toString(), QStringLiteral("Data wydruku : 2026-04-02 07:30:00"));
    EXPECT_EQ(at(control, 3, 7).toString(), QStringLiteral("101"));
    EXPECT_EQ(at(control, 5, 7).toString(), QStringLiteral("2026-03-02"));
    EXPECT_EQ(at(control, 7, 7).toString(), QStringLiteral("Dla zlecenia 123456 brak odbić mechaników w kartach "
                                                           "zegarowych; ilość godzin :  2,50"));
    EXPECT_EQ(at(control, 7, 16).toString(), QStringLiteral("Brak wpisu wymaganego przez grafik"));
    EXPECT_EQ(at(control, 3, 18).toString(), QStringLiteral("Koniec raportu kontrolnego - ilosc pozycji : 10"));

    // PIP_SUM: March rebuilt, hours off stored as they are, the excluded class without invoiced hours.
    EXPECT_DOUBLE_EQ(sumOf(QStringLiteral("SPELL_HOURS"), 101, 3), 15.5);
    EXPECT_EQ(sumOf(QStringLiteral("CAT_AB"), 101, 3), 10.0);
    EXPECT_EQ(sumOf(QStringLiteral("CAT_OF"), 101, 3), 6.0);
    EXPECT_EQ(sumOf(QStringLiteral("HOURS"), 101, 3), 25.0);
    EXPECT_EQ(sumOf(QStringLiteral("HOURS120"), 101, 3), 25.0);
    EXPECT_EQ(sumOf(QStringLiteral("HOURS"), 102, 3), 0.0);
    EXPECT_EQ(sumOf(QStringLiteral("CAT_AB"), 101, 1), 4.0); // other months untouched
}

TEST_F(PipCard, ReportingMonthStartsWithThePeriodsFirstDay)
{
    state.gPipMode = QStringLiteral("P");
    state.gPipOdDaty = QDate(2026, 2, 21);
    state.gPipDoDaty = QDate(2026, 3, 20);
    state.gDate = QDate(2026, 4, 2);
    person(101, QStringLiteral("Wójcik Paweł"), QStringLiteral("E101"), QStringLiteral("M1"));
    cardRows(101, state.gPipOdDaty, state.gPipDoDaty);
    auto book = write();
    ASSERT_TRUE(book);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("PIP-RKN1-20260221_20260320_20260402_0730.xlsx"));
    xlsx::Worksheet *card = book->sheet(3);
    EXPECT_EQ(at(card, 4, 5).toString(), QStringLiteral("21/2"));
    EXPECT_EQ(at(card, 11, 5).toString(), QStringLiteral("28/2"));
    EXPECT_EQ(at(card, 12, 5).toString(), QStringLiteral("1/3"));
    EXPECT_EQ(at(card, 15, 3).toString(), QStringLiteral("Okres:  21-02-2026  -  20-03-2026"));
    EXPECT_EQ(at(book->sheet(1), 9, 3).toString(), QStringLiteral("Okres rozliczeniowy:  21-02-2026  -  20-03-2026"));
}

// The summary's name column holds a 40-character name with its employee number, in every dealer edition,
// without running into the class beside it (a column a character wide per character of the text).
TEST_F(PipCard, ALongNameWithItsNumberFitsTheSummarysNameColumn)
{
    const QString name = QStringLiteral("Grzegorzewska-Szczepańska Małgorzata Ewa");
    ASSERT_EQ(name.size(), 40);
    const struct
    {
        const char *library, *mode;
    } editions[] = {{"PLQK0PD01", "M"}, {"PLQK0PD01", "P"}, {"PLQK0PD02", "M"}, {"PLQK0PD04", "M"}};
    person(101, name, QStringLiteral("51000101"), QStringLiteral("M1"));
    cardRows(101, mar(1), mar(31));
    for (const auto &e : editions) {
        SCOPED_TRACE(std::string(e.library) + " " + e.mode);
        context.settings.library = QLatin1String(e.library);
        state.gPipMode = QLatin1String(e.mode);
        auto book = write();
        ASSERT_TRUE(book);
        xlsx::Worksheet *summary = book->sheet(1);
        const QString shown = at(summary, 1, 7).toString();
        EXPECT_EQ(shown, name + QStringLiteral(" / 51000101"));
        EXPECT_EQ(at(summary, 2, 7).toString(), QStringLiteral("M1"));
        EXPECT_LE(shown.size(), summary->columnWidth(2)) << shown.toStdString();
        // BRX_KEEP_WORKBOOK_DIR keeps the cards for a look at them (LibreOffice, pdftoppm).
        const QString keep = qEnvironmentVariable("BRX_KEEP_WORKBOOK_DIR");
        if (!keep.isEmpty())
            QFile::copy(path, keep + QLatin1Char('/') + QFileInfo(path).fileName());
        QFile::remove(path);
    }
    // The dealer group's summary names the person alone.
    SCOPED_TRACE("PLQK0PD11");
    context.settings.library = QStringLiteral("PLQK0PD11");
    auto group = write(writePipCard11Workbook);
    ASSERT_TRUE(group);
    xlsx::Worksheet *summary = group->sheet(1);
    EXPECT_EQ(at(summary, 1, 7).toString(), name);
    EXPECT_LE(name.size(), summary->columnWidth(2));
    QFile::remove(path);
}

TEST_F(PipCard, EditionsByDealer)
{
    const QDateTime now(QDate(2026, 4, 2), QTime(7, 30));
    struct Case { const char *dealer; const char *mode; const char *templ; const char *work; };
    const Case cases[] = {
        {"01", "M", "Skeleton/PIP-Karta01.xlsx", "Wydruki/PIP-RKN1-202603_20260402_0730.xlsx"},
        {"01", "P", "Skeleton/PIP-Karta01rp.xlsx", "Wydruki/PIP-RKN1-20260221_20260320_20260402_0730.xlsx"},
        {"02", "P", "Skeleton/PIP-Karta02.xlsx", "Wydruki/PIP-Kastrel1-202603_20260402_0730.xlsx"},
        {"04", "M", "Skeleton/PIP-Karta04.xlsx", "Wydruki/PIP-Dolmann1-202603_20260402_0730.xlsx"},
        {"11", "M", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dealer);
        const PipCardFiles f = pipCardFiles(QLatin1String(c.dealer), QLatin1String(c.mode), 1, QDate(2026, 3, 1),
                                            QDate(2026, 2, 21), QDate(2026, 3, 20), now);
        EXPECT_EQ(f.templateFile, QLatin1String(c.templ));
        EXPECT_EQ(f.workFile, QLatin1String(c.work));
        if (*c.templ) {
            EXPECT_TRUE(QFile::exists(folder.filePath(QLatin1String(c.templ))));
        }
    }
    // Hours off on the card: two thirds to a step of 2 hours.
    for (const auto &[off, shown] : {std::pair{6.0, 4.0}, {5.0, 4.0}, {3.0, 2.0}, {1.0, 0.0}, {0.0, 0.0}})
        EXPECT_EQ(cardHoursOff(off), shown) << off;
}

// A branch with more people than the template has cards (30 dealer, 40 group): the template's card is copied
// for the rest, and every copy looks like the template's card.
TEST_F(PipCard, MorePeopleThanTemplateCardsGetACardEach)
{
    struct Edition
    {
        const char *library;
        const char *templateFile;
        int firstCard; // sheet index from 1
        int templateCards;
        std::function<QString(ReportContext &)> write;
    };
    const Edition editions[] = {
        {"PLQK0PD01", "Skeleton/PIP-Karta01.xlsx", 3, 30, writePipCardWorkbook},
        {"PLQK0PD11", "Skeleton/PIP-Karta11.xlsx", 4, 40, writePipCard11Workbook},
    };
    const int people = 45;
    for (int m = 1; m <= people; ++m) {
        person(100 + m, QStringLiteral("Osoba %1").arg(m), QStringLiteral("E%1").arg(m), QStringLiteral("M1"));
        cardRows(100 + m, mar(1), mar(31), {{mar(2), {{QStringLiteral("REPORTED_HOURS"), double(m)}}}});
    }
    for (const Edition &e : editions) {
        SCOPED_TRACE(e.library);
        context.settings.library = QLatin1String(e.library);
        auto book = write(e.write);
        ASSERT_TRUE(book);
        xlsx::Error error;
        auto templ = xlsx::Workbook::open(folder.filePath(QLatin1String(e.templateFile)), &error);
        ASSERT_TRUE(templ) << error.text().toStdString();
        ASSERT_EQ(templ->sheetCount() - e.firstCard + 1, e.templateCards);
        ASSERT_EQ(book->sheetCount(), e.firstCard - 1 + people);
        xlsx::Worksheet *model = templ->sheet(e.firstCard);
        for (int m = 1; m <= people; ++m) {
            SCOPED_TRACE(m);
            xlsx::Worksheet *card = book->sheet(e.firstCard - 1 + m);
            ASSERT_EQ(card->name(), QString::number(100 + m));
            EXPECT_TRUE(at(card, 24, 2).toString().contains(QStringLiteral("Osoba %1").arg(m)));
            EXPECT_EQ(at(card, 5, 10).toDouble(), double(m)); // worked hours of the 2nd
            // The template card's formats: title, labels, day cells, totals, column widths, merged labels.
            for (const auto &[col, row] : {std::pair{0, 0}, {24, 2}, {3, 4}, {20, 12}, {35, 10}, {0, 10}}) {
                const xlsx::CellFormat a = model->format(row + 1, col + 1), b = card->format(row + 1, col + 1);
                EXPECT_EQ(a.font.bold, b.font.bold) << col << ',' << row;
                EXPECT_EQ(a.font.size, b.font.size) << col << ',' << row;
                EXPECT_EQ(a.numberFormat, b.numberFormat) << col << ',' << row;
                EXPECT_EQ(a.borders.left.style, b.borders.left.style) << col << ',' << row;
                EXPECT_EQ(a.alignment.horizontal, b.alignment.horizontal) << col << ',' << row;
            }
            for (int col : {1, 4, 5, 36})
                EXPECT_EQ(card->columnWidth(col), model->columnWidth(col)) << col;
            EXPECT_EQ(card->mergedRanges(), model->mergedRanges());
        }
        QFile::remove(path);
    }
}

TEST_F(PipCard, EmptyMonthKeepsOnlyTheTotalsAndDeletesEveryCardSheet)
{
    earlierMonth(101, 3, 5.0, 0.0);
    auto book = write();
    ASSERT_TRUE(book);
    EXPECT_EQ(book->sheetCount(), 2);
    EXPECT_EQ(at(book->sheet(1), 1, 8).toString(), QStringLiteral("RAZEM:"));
    EXPECT_EQ(at(book->sheet(1), 3, 8).toDouble(), 0.0);
    EXPECT_EQ(at(book->sheet(1), 0, 10).toString(), QStringLiteral("BRX Raporty"));
    EXPECT_EQ(sumOf(QStringLiteral("CAT_AB"), 101, 3), -999.0); // the month's rows are gone
}

TEST_F(PipCard, CancelledSaveLeavesTheWorkbookInPrintsAndSaysWhere)
{
    person(101, QStringLiteral("Wójcik Paweł"), QStringLiteral("E101"), QStringLiteral("M1"));
    cardRows(101, mar(1), mar(31));
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectSaveFile(QString()).expectMessage(QStringLiteral("Wydruki"));
    const QString where = MakePIPCard(context);
    EXPECT_TRUE(QFile::exists(where));
    EXPECT_TRUE(dialogs.lastText().contains(QDir::toNativeSeparators(where))) << dialogs.lastText().toStdString();

    // Saved elsewhere (a minute later): copied there, asked, and its work file removed.
    const Clock::RunMoment minute(QDateTime(QDate(2026, 4, 2), QTime(7, 31)));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("karta.xlsx"));
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::Yes);
    const QString saved = MakePIPCard(context);
    EXPECT_EQ(saved, target);
    ASSERT_FALSE(dialogs.shown().isEmpty());
    EXPECT_EQ(dialogs.shown().last().message.title, QStringLiteral("PYTANIE..."))
        << "the question's own title, not the main window's caption";
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(shell.opened, QStringList{target});
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("Wydruki"))).entryList(QDir::Files),
              QStringList{QFileInfo(where).fileName()}); // the cancelled one only
}

// Saved over a file of the chosen name: the old file is replaced by the whole card in one step; saved where it
// cannot be written: the cause named, the old file and the card in Wydruki both kept.
TEST_F(PipCard, SaveOverAnExistingFileKeepsItUntilTheCardIsThere)
{
    person(101, QStringLiteral("Wójcik Paweł"), QStringLiteral("E101"), QStringLiteral("M1"));
    cardRows(101, mar(1), mar(31));
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("karta.xlsx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("poprzedni") == 9);
    }
    brx::testing::ScriptedDialogs dialogs;
    const QString underAFile = target + QStringLiteral("/karta.xlsx");
    dialogs.expectSaveFile(underAFile);
    try {
        MakePIPCard(context);
        ADD_FAILURE() << "saved under a file";
    } catch (const DataError &e) {
        const QString message = e.userMessage();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Folder ") + target + QStringLiteral(" nie istnieje: ")))
            << message.toStdString();
        const QString kept = message.mid(message.indexOf(QStringLiteral("Gotowy plik pozostał w: ")) + 24);
        EXPECT_TRUE(QFile::exists(kept)) << message.toStdString();
    }
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("poprzedni"));
    old.close();

    const Clock::RunMoment minute(QDateTime(QDate(2026, 4, 2), QTime(7, 31)));
    dialogs.expectSaveFile(target).expectMessage(QStringLiteral("Powstał zbiór: ") + target, DialogSeam::Answer::No);
    EXPECT_EQ(MakePIPCard(context), target);
    xlsx::Error error;
    auto book = xlsx::Workbook::open(target, &error);
    ASSERT_TRUE(book) << error.text().toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("karta.xlsx")});
}

} // namespace

// Two thirds of the hours off are written as they are on every summary line and in RAZEM (two thirds of the
// total), so the lines add up to RAZEM: 5 hours off each give 3.333... twice and 6.666... Hours are summed to
// the hundredth: twenty days of 3.09 hours of XTEAB are 61.8 on the card and the line, and 123.6 in RAZEM, where
// adding them up in binary floating point gives 61.800000000000026.
TEST_F(PipCard, HoursOffTwoThirdsAsTheyAreHourSumsToTheHundredth)
{
    struct Edition
    {
        const char *library;
        int ofColumn, teabColumn, totalRow;
        int legendRow; // "Odbiór Nadgodzin" of the dealer group's legend, value in column 4; 0: none
        std::function<QString(ReportContext &)> write;
    };
    const Edition editions[] = {{"PLQK0PD01", 14, 17, 10, 0, writePipCardWorkbook},
                                {"PLQK0PD11", 13, 16, 11, 17, writePipCard11Workbook}};
    for (int mechno : {101, 102}) {
        person(mechno, QStringLiteral("Osoba %1").arg(mechno), QStringLiteral("E%1").arg(mechno), QStringLiteral("M1"));
        QMap<QDate, QVariantMap> days;
        for (int d = 2; d <= 21; ++d)
            days[mar(d)] = {{QStringLiteral("XTEAB"), 3.09}};
        days[mar(23)] = {{QStringLiteral("EXEPT_NPRO"), QStringLiteral("XODBF")}, {QStringLiteral("XODBF"), 5.0}};
        cardRows(mechno, mar(1), mar(31), days);
    }
    for (const Edition &e : editions) {
        SCOPED_TRACE(e.library);
        context.settings.library = QLatin1String(e.library);
        auto book = write(e.write);
        ASSERT_TRUE(book);
        xlsx::Worksheet *sum = book->sheet(1);
        xlsx::Worksheet *card = book->sheet(book->sheetCount());
        EXPECT_EQ(at(card, 35, 8).toDouble(), 61.8);
        EXPECT_EQ(at(sum, 1, e.totalRow).toString(), QStringLiteral("RAZEM:"));
        double lines = 0;
        for (int row : {7, 8}) {
            EXPECT_EQ(at(sum, e.ofColumn, row).toDouble(), 5.0 * 2 / 3) << row;
            EXPECT_EQ(at(sum, e.teabColumn, row).toDouble(), 61.8) << row;
            lines += at(sum, e.ofColumn, row).toDouble();
        }
        EXPECT_EQ(at(sum, e.ofColumn, e.totalRow).toDouble(), 10.0 * 2 / 3);
        EXPECT_DOUBLE_EQ(lines, at(sum, e.ofColumn, e.totalRow).toDouble());
        EXPECT_EQ(at(sum, e.teabColumn, e.totalRow).toDouble(), 123.6);
        if (e.legendRow) {
            EXPECT_EQ(at(sum, 1, e.legendRow).toString(), QStringLiteral("Odbiór Nadgodzin"));
            EXPECT_EQ(at(sum, 4, e.legendRow).toDouble(), 10.0 * 2 / 3);
        }
        QFile::remove(path);
    }
}
