// Writes the working-time card templates into the folder given as the only argument:
// PIP-Karta01.xlsx, PIP-Karta01rp.xlsx (reporting month), PIP-Karta02.xlsx and PIP-Karta04.xlsx, and the
// dealer group's PIP-Karta11.xlsx (sheets: mechanics' summary, customer-service summary, control, cards).
// Sheet 0 is the summary, sheet 1 the control sheet, then the card sheets (one per mechanic: the unused ones
// deleted by the program, more copied from the first when a branch needs them). The program finds the
// summaries ("Podsumowanie"; the group's "Mechanicy" and "BOK") and "Kontrola" by their names and takes every
// other sheet for a card, so the names stay as they are here. Cells the program extends hold their label; rows and columns are those the card
// writes: day columns E..AI (from column 4), C(3) earlier months, AJ(35) month, AK(36) quarter / year.
#include "reports/templates/TemplateWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

const int kCardSheets = 30;

struct Formats
{
    lxw_format *title, *label, *heading, *rowLabel, *number, *dayNumber, *small, *dayLabel, *plain2, *percent, *number0,
        *left;
};

Formats makeFormats(lxw_workbook *wb)
{
    Formats f{};
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    f.title = shared.title;
    f.heading = shared.heading;
    f.label = workbook_add_format(wb);
    format_set_bold(f.label);
    f.rowLabel = workbook_add_format(wb);
    format_set_border(f.rowLabel, LXW_BORDER_THIN);
    f.number = workbook_add_format(wb);
    format_set_num_format(f.number, "0.00");
    format_set_border(f.number, LXW_BORDER_THIN);
    f.dayNumber = workbook_add_format(wb);
    format_set_num_format(f.dayNumber, "0.##");
    format_set_border(f.dayNumber, LXW_BORDER_THIN);
    format_set_font_size(f.dayNumber, 8);
    f.small = workbook_add_format(wb);
    format_set_font_size(f.small, 8);
    f.dayLabel = workbook_add_format(wb);
    format_set_border(f.dayLabel, LXW_BORDER_THIN);
    format_set_align(f.dayLabel, LXW_ALIGN_CENTER);
    format_set_font_size(f.dayLabel, 8);
    f.plain2 = workbook_add_format(wb);
    format_set_num_format(f.plain2, "0.00");
    f.percent = workbook_add_format(wb);
    format_set_num_format(f.percent, "0.00%");
    // The summary's number column is centred, so that a number does not run into the name beside it.
    f.number0 = workbook_add_format(wb);
    format_set_align(f.number0, LXW_ALIGN_CENTER);
    f.left = workbook_add_format(wb);
    format_set_align(f.left, LXW_ALIGN_LEFT);
    return f;
}

// A sheet A4 across, one page wide (a card also one page high), "Strona x / y" in the footer.
lxw_worksheet *addSheet(lxw_workbook *wb, const char *name, bool onePage)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, name);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, onePage ? 1 : 0);
    worksheet_set_footer(ws, "&CStrona &P / &N");
    return ws;
}

// A summary sheet's heading: title, employer label, month label.
void writeSummaryHeading(lxw_worksheet *ws, const Formats &f, const char *title, bool monthLabel)
{
    worksheet_write_string(ws, 0, 0, title, f.title);
    worksheet_write_string(ws, 1, 0, "PRACODAWCA:", f.label);
    // The employer's name goes below, left-aligned: centred in the narrow number column it would run off the
    // sheet's left edge.
    worksheet_write_blank(ws, 2, 0, f.left);
    if (monthLabel)
        worksheet_write_string(ws, 3, 5, "Miesiąc:", f.label);
}

const char *const kSummaryHeadings[] = {
    "Nr", "Nazwisko i imię / nr ewid.", "Klasa", "Godziny przepracowane", "Nadgodziny 50% (AB)",
    "Nadgodziny 100% (AC)", "Godziny nocne (AD)", "Urlop (XHOLI)", "Inne niedostępne (XPABS)",
    "Chorobowe (XPSCK)", "Szkolenia (XTECH)", "Administracja (XADMN)", "Odbiór nadgodzin (OG)",
    "Odbiór (OS)", "Odbiór nadgodzin (OF)", "Nieobecność (XNADG)", "Inne nieobecności", "Przerwy (XTEAB)",
    "Lunch (XLNCH)", "Godziny fakturowane", "od 100%", "od 120%", "od 140%", "od 160%", "od 180%", "pow. 200%"};

// Card rows 5..26 and their labels (column 0).
const std::pair<int, const char *> kCardRows[] = {
    {5, "Dzień"},
    {6, "Godzina rozpoczęcia"},
    {7, "Godzina zakończenia"},
    {8, "Przerwy (XTEAB)"},
    {9, "Lunch (XLNCH)"},
    {10, "Godziny przepracowane"},
    {12, "Nadgodziny 50% (AB)"},
    {13, "Nadgodziny 100% (AC)"},
    {14, "Niedziele i święta (SW)"},
    {15, "Godziny nocne (AD)"},
    {16, "Soboty (SS)"},
    {17, "Urlop (XHOLI)"},
    {18, "Inne niedostępne (XPABS)"},
    {19, "Chorobowe (XPSCK)"},
    {20, "Szkolenia (XTECH)"},
    {21, "Administracja (XADMN)"},
    {22, "Odbiór nadgodzin (OG)"},
    {23, "Odbiór (OS)"},
    {24, "Odbiór nadgodzin (OF)"},
    {25, "Nieobecność (XNADG)"},
    {26, "Inne nieobecności"},
};

// The name column holds a name of up to 40 characters, " / " and the employee number.
const double kSummaryNameWidth = 52;
// The dealer group's summary names the person alone: up to 40 characters.
const double kGroupSummaryNameWidth = 42;

void writeSummary(lxw_workbook *wb, const Formats &f, bool reportingMonth)
{
    lxw_worksheet *ws = addSheet(wb, "Podsumowanie", false);
    writeSummaryHeading(ws, f, "Zestawienie ewidencji czasu pracy mechaników", !reportingMonth);
    worksheet_set_row(ws, 5, 45, nullptr);
    for (int c = 0; c < 26; ++c) {
        worksheet_write_string(ws, 5, c, kSummaryHeadings[c], f.heading);
        const double width = c == 1 ? kSummaryNameWidth : (c == 0 || c == 2 ? 7 : 10);
        worksheet_set_column(ws, c, c, templates::headingWidth(kSummaryHeadings[c], width),
                             c >= 3 ? f.plain2 : (c == 0 ? f.number0 : nullptr));
    }
}

void writeControl(lxw_workbook *wb, const Formats &f, bool reportingMonth)
{
    lxw_worksheet *ws = addSheet(wb, "Kontrola", false);
    worksheet_set_portrait(ws);
    worksheet_write_string(ws, 0, 0, "Raport kontrolny ewidencji czasu pracy", f.title);
    worksheet_write_string(ws, 1, 0, "PRACODAWCA:", f.label);
    worksheet_write_string(ws, 3, 5, "Miesiąc:", f.label);
    if (reportingMonth)
        worksheet_write_string(ws, 3, 9, "Okres rozliczeniowy:", f.label);
    worksheet_write_string(ws, 5, 3, "Nr", f.heading);
    worksheet_write_string(ws, 5, 5, "Data", f.heading);
    worksheet_write_string(ws, 5, 7, "Opis", f.heading);
    worksheet_set_column(ws, 0, 2, 3, nullptr);
    worksheet_set_column(ws, 3, 3, 8, nullptr);
    worksheet_set_column(ws, 5, 5, 12, nullptr);
    worksheet_set_column(ws, 7, 7, 90, nullptr);
}

// The card sheets: the dealer editions (labels of row 5 written by the program, the reporting-month form with
// its period) and the group's (day labels 1..31 in row 5, the overtime settlement below row 26).
struct CardLayout
{
    const std::pair<int, const char *> *rows;
    size_t rowCount;
    bool reportingMonth;
    bool dayLabels;
    int signatureRow;
};

void writeCard(lxw_workbook *wb, const Formats &f, int n, const CardLayout &layout)
{
    const std::string name = "Karta" + std::to_string(n);
    lxw_worksheet *ws = addSheet(wb, name.c_str(), true);
    worksheet_write_string(ws, 0, 0, "KARTA EWIDENCJI CZASU PRACY", f.title);
    worksheet_write_string(ws, 2, 24, "Pracownik:", f.label);
    worksheet_write_string(ws, 3, 24, "Klasa:", f.label);
    if (layout.reportingMonth) {
        worksheet_write_string(ws, 3, 15, "Okres:", f.label);
    } else {
        worksheet_write_string(ws, 3, 10, "Miesiąc:", f.label);
        worksheet_write_string(ws, 3, 15, "Rok:", f.label);
    }
    worksheet_set_row(ws, 4, 24, nullptr);
    worksheet_write_string(ws, 4, 3, "Poprz. m-ce", f.heading);
    worksheet_write_string(ws, 4, 35, "Razem", f.heading);
    // The reporting-month card has no quarter or year so far: its grid ends at the month's column.
    const int lastColumn = layout.reportingMonth ? 35 : 36;
    if (!layout.reportingMonth)
        worksheet_write_string(ws, 4, 36, "Kwartał / rok", f.heading);
    for (size_t i = 0; i < layout.rowCount; ++i) {
        const auto &[row, label] = layout.rows[i];
        worksheet_merge_range(ws, row, 0, row, 2, label, f.rowLabel);
        for (int c = 3; c <= lastColumn; ++c) {
            if (layout.dayLabels && row == 5 && c >= 4 && c <= 34)
                worksheet_write_string(ws, row, c, std::to_string(c - 3).c_str(), f.dayLabel);
            else
                worksheet_write_blank(ws, row, c, c >= 4 && c <= 34 ? f.dayNumber : f.number);
        }
    }
    worksheet_set_column(ws, 0, 2, 8, nullptr);
    worksheet_set_column(ws, 3, 3, 7, nullptr);
    worksheet_set_column(ws, 4, 34, 4.6, nullptr);
    worksheet_set_column(ws, 35, 36, 9, nullptr);
    worksheet_write_string(ws, layout.signatureRow, 0, "Podpis pracownika: ..................", f.small);
}

bool writeTemplate(const std::string &path, bool reportingMonth)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    writeSummary(wb, f, reportingMonth);
    writeControl(wb, f, reportingMonth);
    const CardLayout layout{kCardRows, std::size(kCardRows), reportingMonth, false, 27};
    for (int n = 1; n <= kCardSheets; ++n)
        writeCard(wb, f, n, layout);
    return workbook_close(wb) == LXW_NO_ERROR;
}


// The dealer group's card: summary sheets with the lines from row 7 (columns 0..26), card rows 5..25 with the
// day labels 1..31 in row 5, the overtime settlement written by the program in rows 27..31.
const int kGroupCardSheets = 40;

const char *const kGroupSummaryHeadings[] = {
    "Nr", "Nazwisko i imię", "Klasa", "Godziny przepracowane", "Nadgodziny 50% (AB)", "Godziny nocne (AD)",
    "Nadgodziny 100% (AC+SW)", "Szkolenia (XTECH)", "Inne niedostępne (XPABS)", "Chorobowe (XPSCK)",
    "Urlop (XHOLI)", "Inne nieobecności", "Odbiór nadgodzin (OG)", "Odbiór nadgodzin (OF)", "Soboty (SS)",
    "Odbiór (OS)", "Przerwy (XTEAB)", "Lunch (XLNCH)", "Razem godziny", "Godziny planowane",
    "Godziny fakturowane", "", "Nadgodziny do wypłaty w miesiącu", "Nadgodziny do wypłaty w kwartale",
    "Produktywność", "Prace porządkowe (XWAIT)", "Dni z godzinami"};

const std::pair<int, const char *> kGroupCardRows[] = {
    {5, "Dzień"},
    {6, "Godzina rozpoczęcia"},
    {7, "Godzina zakończenia"},
    {8, "Przerwy (XTEAB)"},
    {9, "Lunch (XLNCH)"},
    {10, "Godziny przepracowane"},
    {12, "Nadgodziny 50% (AB)"},
    {13, "Godziny nocne (AD)"},
    {14, "Nadgodziny 100% (AC+SW)"},
    {15, "Szkolenia (XTECH)"},
    {16, "Inne niedostępne (XPABS)"},
    {17, "Chorobowe (XPSCK)"},
    {18, "Urlop (XHOLI)"},
    {19, "Inne nieobecności"},
    {20, "Odbiór nadgodzin (OG)"},
    {21, "Odbiór nadgodzin (OF)"},
    {22, "Soboty (SS)"},
    {23, "Odbiór (OS)"},
    {24, "Razem godziny"},
    {25, "Godziny planowane"},
};

// `columns`: 27 for the mechanics, 24 for the customer-service staff (no productivity, waiting or days).
void writeGroupSummary(lxw_workbook *wb, const Formats &f, const char *name, const char *title, int columns)
{
    lxw_worksheet *ws = addSheet(wb, name, false);
    writeSummaryHeading(ws, f, title, true);
    worksheet_set_row(ws, 5, 60, nullptr);
    for (int c = 0; c < columns; ++c) {
        if (kGroupSummaryHeadings[c][0])
            worksheet_write_string(ws, 5, c, kGroupSummaryHeadings[c], f.heading);
        lxw_format *column = c >= 3 ? (c == 24 ? f.percent : f.plain2) : (c == 0 ? f.number0 : nullptr);
        const double width = c == 1 ? kGroupSummaryNameWidth : (c == 0 || c == 2 ? 7 : (c == 21 ? 2 : 11.5));
        worksheet_set_column(ws, c, c, templates::headingWidth(kGroupSummaryHeadings[c], width), column);
    }
    worksheet_repeat_rows(ws, 5, 5);
}

bool writeGroupTemplate(const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    writeGroupSummary(wb, f, "Mechanicy", "Zestawienie ewidencji czasu pracy mechaników", 27);
    writeGroupSummary(wb, f, "BOK", "Zestawienie ewidencji czasu pracy pracowników obsługi klienta", 24);
    writeControl(wb, f, false);
    const CardLayout layout{kGroupCardRows, std::size(kGroupCardRows), false, true, 26};
    for (int n = 1; n <= kGroupCardSheets; ++n)
        writeCard(wb, f, n, layout);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_card_templates FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = writeTemplate(folder + "/PIP-Karta01.xlsx", false) && writeTemplate(folder + "/PIP-Karta01rp.xlsx", true)
              && writeTemplate(folder + "/PIP-Karta02.xlsx", false) && writeTemplate(folder + "/PIP-Karta04.xlsx", false)
              && writeGroupTemplate(folder + "/PIP-Karta11.xlsx");
    return ok ? 0 : 1;
}
