// Writes the working-time card templates into the folder given as the only argument:
// PIP-Karta01.xlsx, PIP-Karta01rp.xlsx (reporting month), PIP-Karta02.xlsx and PIP-Karta04.xlsx.
// Sheet 0 is the summary, sheet 1 the control sheet, then the card sheets (one per mechanic, the unused ones
// deleted by the program). Cells the program extends hold their label; rows and columns are those the card
// writes: day columns E..AI (from column 4), C(3) earlier months, AJ(35) month, AK(36) quarter / year.
#include "reports/templates/TemplateWriter.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

const int kCardSheets = 30;

struct Formats
{
    lxw_format *title, *label, *heading, *rowLabel, *number, *dayNumber, *small;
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
    return f;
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

void writeSummary(lxw_workbook *wb, const Formats &f, bool reportingMonth)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Podsumowanie");
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_footer(ws, "&CStrona &P / &N");
    worksheet_write_string(ws, 0, 0, "Zestawienie ewidencji czasu pracy mechaników", f.title);
    worksheet_write_string(ws, 1, 0, "PRACODAWCA:", f.label);
    if (!reportingMonth)
        worksheet_write_string(ws, 3, 5, "Miesiąc:", f.label);
    worksheet_set_row(ws, 5, 45, nullptr);
    for (int c = 0; c < 26; ++c) {
        worksheet_write_string(ws, 5, c, kSummaryHeadings[c], f.heading);
        worksheet_set_column(ws, c, c, c == 1 ? 30 : (c == 0 || c == 2 ? 7 : 10), nullptr);
    }
}

void writeControl(lxw_workbook *wb, const Formats &f, bool reportingMonth)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Kontrola");
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_set_footer(ws, "&CStrona &P / &N");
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

void writeCard(lxw_workbook *wb, const Formats &f, int n, bool reportingMonth)
{
    const std::string name = "Karta" + std::to_string(n);
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    worksheet_fit_to_pages(ws, 1, 1);
    worksheet_set_footer(ws, "&CStrona &P / &N");
    worksheet_write_string(ws, 0, 0, "KARTA EWIDENCJI CZASU PRACY", f.title);
    worksheet_write_string(ws, 2, 24, "Pracownik:", f.label);
    worksheet_write_string(ws, 3, 24, "Klasa:", f.label);
    if (reportingMonth) {
        worksheet_write_string(ws, 3, 15, "Okres:", f.label);
    } else {
        worksheet_write_string(ws, 3, 10, "Miesiąc:", f.label);
        worksheet_write_string(ws, 3, 15, "Rok:", f.label);
    }
    worksheet_set_row(ws, 4, 24, nullptr);
    worksheet_write_string(ws, 4, 3, "Poprz. m-ce", f.heading);
    worksheet_write_string(ws, 4, 35, "Razem", f.heading);
    worksheet_write_string(ws, 4, 36, reportingMonth ? "" : "Kwartał / rok", f.heading);
    for (const auto &[row, label] : kCardRows) {
        worksheet_merge_range(ws, row, 0, row, 2, label, f.rowLabel);
        for (int c = 3; c <= 36; ++c)
            worksheet_write_blank(ws, row, c, c >= 4 && c <= 34 ? f.dayNumber : f.number);
    }
    worksheet_set_column(ws, 0, 2, 8, nullptr);
    worksheet_set_column(ws, 3, 3, 7, nullptr);
    worksheet_set_column(ws, 4, 34, 4.6, nullptr);
    worksheet_set_column(ws, 35, 36, 7, nullptr);
    worksheet_write_string(ws, 27, 0, "Podpis pracownika: ..................", f.small);
}

bool writeTemplate(const std::string &path, bool reportingMonth)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    writeSummary(wb, f, reportingMonth);
    writeControl(wb, f, reportingMonth);
    for (int n = 1; n <= kCardSheets; ++n)
        writeCard(wb, f, n, reportingMonth);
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
              && writeTemplate(folder + "/PIP-Karta02.xlsx", false) && writeTemplate(folder + "/PIP-Karta04.xlsx", false);
    return ok ? 0 : 1;
}
