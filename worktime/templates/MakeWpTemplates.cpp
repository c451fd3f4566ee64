// Writes the Workshop Performance statement and the WM hours calculator templates into the folder given as
// the only argument: PIP-WP.xlsx and PIP-CALC-WM2.xlsx.
//
// Both statements fill their first sheet from a marker row (row 5) with spare rows below it and a totals
// row after the spares; the program inserts a row per mechanic below the marker and deletes ten rows after
// the written ones, so the totals row ends right below the data. PIP-WP keeps nine spare rows, the
// calculator ten (its unassigned-hours row takes one). The totals use SUBTOTAL so that the calculator's
// whole-column sums (sheet "Kalkulator", H34) skip them.
//
// The calculator's available hours H34 are the planned hours of the mechanics less holidays, training,
// sickness, paid and unpaid absence, other absence and administration (columns H, J..O and V of the
// first sheet); worktime/CalcWmWorkbook computes the same value for the frozen-hours row.
#include "reports/templates/TemplateWriter.h"

#include <xlsxwriter.h>

#include <algorithm>

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum Kind { Text, Whole, Hours, Money };

struct Column
{
    const char *field;
    const char *heading;
    double width;
    Kind kind;
};

struct Formats
{
    lxw_format *title, *header, *heading, *label, *bold, *total, *totalLabel, *percent, *input, *inputWhole,
        *computed;
    lxw_format *kinds[4];
};

Formats makeFormats(lxw_workbook *wb)
{
    Formats f{};
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    f.title = shared.title;
    f.header = shared.header;
    f.heading = shared.heading;
    f.label = workbook_add_format(wb);
    format_set_border(f.label, LXW_BORDER_THIN);
    f.bold = workbook_add_format(wb);
    format_set_bold(f.bold);
    const char *codes[4] = {nullptr, "0", "0.00", "#,##0.00"};
    for (int k = 0; k < 4; ++k) {
        f.kinds[k] = workbook_add_format(wb);
        if (codes[k])
            format_set_num_format(f.kinds[k], codes[k]);
        if (k == Whole)
            format_set_align(f.kinds[k], LXW_ALIGN_CENTER);
    }
    f.total = workbook_add_format(wb);
    format_set_bold(f.total);
    format_set_num_format(f.total, "#,##0.00");
    format_set_top(f.total, LXW_BORDER_THIN);
    f.totalLabel = workbook_add_format(wb);
    format_set_bold(f.totalLabel);
    format_set_top(f.totalLabel, LXW_BORDER_THIN);
    f.percent = workbook_add_format(wb);
    format_set_num_format(f.percent, "0.0%");
    format_set_border(f.percent, LXW_BORDER_THIN);
    f.input = workbook_add_format(wb);
    format_set_num_format(f.input, "#,##0.00");
    format_set_border(f.input, LXW_BORDER_THIN);
    format_set_bg_color(f.input, 0xFFF2CC);
    f.inputWhole = workbook_add_format(wb);
    format_set_num_format(f.inputWhole, "0");
    format_set_border(f.inputWhole, LXW_BORDER_THIN);
    format_set_bg_color(f.inputWhole, 0xFFF2CC);
    format_set_align(f.inputWhole, LXW_ALIGN_CENTER);
    f.computed = workbook_add_format(wb);
    format_set_num_format(f.computed, "#,##0.00");
    format_set_border(f.computed, LXW_BORDER_THIN);
    format_set_bold(f.computed);
    return f;
}

std::string columnName(int column)
{
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

// Marker row `marker` (0-based), `spares` blank rows below it, then the totals row: SUBTOTAL of every hour
// and money column over the marker and spare rows, "RAZEM:" in `totalLabelColumn`.
void writeMechanicRows(lxw_worksheet *ws, const Formats &f, int marker, int spares, const std::vector<Column> &columns,
                       int totalLabelColumn)
{
    const int headingRow = marker - 1;
    worksheet_set_row(ws, headingRow, 66, nullptr);
    const int totals = marker + spares + 1;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        const lxw_col_t col = lxw_col_t(i);
        // An hour or money column holds its bold total ("1 650,00") with room to spare, so that two totals side
        // by side do not read as one number.
        const double width = c.kind == Hours || c.kind == Money ? std::max(c.width, 9.5) : c.width;
        worksheet_set_column(ws, col, col, width, f.kinds[c.kind]);
        worksheet_write_string(ws, headingRow, col, c.heading, f.heading);
        const std::string text = std::string("#[") + c.field + "]";
        worksheet_write_string(ws, marker, col, text.c_str(), f.kinds[c.kind]);
        for (int r = 1; r <= spares; ++r)
            worksheet_write_blank(ws, marker + r, col, f.kinds[c.kind]);
        if (c.kind == Hours || c.kind == Money) {
            const std::string letters = columnName(int(i));
            const std::string formula = "=SUBTOTAL(9," + letters + std::to_string(marker + 1) + ":" + letters
                                        + std::to_string(marker + spares + 1) + ")";
            worksheet_write_formula(ws, totals, col, formula.c_str(), f.total);
        } else if (int(i) == totalLabelColumn) {
            worksheet_write_string(ws, totals, col, "RAZEM:", f.totalLabel);
        } else {
            worksheet_write_blank(ws, totals, col, f.totalLabel);
        }
    }
    templates::setPage(ws, headingRow);
}

// The month's hours of a person, CZAS_PLAN to XLNCH, and the invoiced hours with their bands: both statements
// show them in this order.
const std::vector<Column> kMonthHours = {
    {"CZAS_PLAN", "Czas plano-\nwany", 8, Hours},
    {"SPELL_HOURS", "Godziny przepra-\ncowane", 8, Hours},
    {"XHOLI", "Urlop", 8, Hours},
    {"XTECH", "Szko-\nlenia tech-\nniczne", 8, Hours},
    {"XPSCK", "Choro-\nbowe", 8, Hours},
    {"XPABS", "Inne płatne nieobec-\nności", 8, Hours},
    {"XNADG", "Nieobec-\nności nie-\nusprawie-\ndliwione", 9, Hours},
    {"SUMANN", "Inne nieobec-\nności", 8, Hours},
    {"CAT_AB", "Nadgo-\ndziny 50%", 8, Hours},
    {"CAT_AC", "Nadgo-\ndziny 100%", 8, Hours},
    {"CAT_AD", "Godziny nocne", 8, Hours},
    {"CAT_OG", "Odbiór (OG)", 8, Hours},
    {"CAT_OS", "Odbiór (OS)", 8, Hours},
    {"CAT_OF", "Odbiór (OF) x 2/3", 8, Hours},
    {"XADMN", "Admini-\nstracja", 8, Hours},
    {"XWAIT", "Oczeki-\nwanie", 8, Hours},
    {"XTEAB", "Przerwy", 8, Hours},
    {"XLNCH", "Lunch", 8, Hours},
};
const std::vector<Column> kInvoicedHours = {
    {"HOURS", "Godziny zafaktu-\nrowane", 8, Hours},
    {"HOURS100", "Wydaj-\nność 100-120%", 8, Hours},
    {"HOURS120", "120-140%", 8, Hours},
    {"HOURS140", "140-160%", 8, Hours},
    {"HOURS160", "160-180%", 8, Hours},
    {"HOURS180", "180-200%", 8, Hours},
    {"HOURS200", "pow. 200%", 8, Hours},
};

std::vector<Column> joined(std::initializer_list<std::vector<Column>> parts)
{
    std::vector<Column> all;
    for (const std::vector<Column> &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const std::vector<Column> kWpColumns = joined({{
    {"RECNO", "Lp.", 4, Whole},
    {"BRANCH", "Oddział", 7, Whole},
    {"DEALER_NAME", "Nazwa oddziału", 27, Text},
    {"MECHNO", "Nr mech.", 6, Whole},
    {"MECH_NAME", "Nazwisko i imię", 22, Text},
    {"BBCA02", "Klasa", 5, Text},
    {"BBEMPN", "Nr SAP", 8, Text},
}, kMonthHours, kInvoicedHours, {
    {"ORDERS", "Godziny na zlece-\nniach", 8, Hours},
    {"BONUS", "Premia wg klasy (zł)", 9, Money},
}});

bool writeWp(const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Workshop Performance");
    worksheet_write_string(ws, 0, 0, "Zestawienie Workshop Performance", f.title);
    worksheet_write_string(ws, 1, 0, "Firma", f.header);
    worksheet_write_string(ws, 1, 4, "miesiąc/rok:", f.bold);
    worksheet_write_string(ws, 0, 19, "Data wydruku :", f.header);
    worksheet_write_string(ws, 2, 0,
                           "Godziny mechaników w miesiącu: rodzaje czasu, nadgodziny, godziny zafakturowane w progach "
                           "wydajności i premia wg klasy",
                           f.header);
    writeMechanicRows(ws, f, 4, 9, kWpColumns, 4);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The calculator's first sheet: column B the branch, C the person number, AA the invoiced hours and AB the
// first band (the unassigned-hours row writes there).
const std::vector<Column> kCalcColumns = joined({{
    {"RECNO", "Lp.", 4, Whole},
    {"BRANCH", "Oddział", 7, Whole},
    {"MECHNO", "Nr mech.", 6, Whole},
    {"MECH_NAME", "Nazwisko i imię", 22, Text},
    {"BBCA02", "Klasa", 5, Text},
    {"BBTEAM", "Zespół", 7, Text},
    {"BBEMPN", "Nr SAP", 8, Text},
}, kMonthHours, {
    {"XLNCH_PLAN", "Lunch plano-\nwany", 8, Hours},
}, kInvoicedHours, {
    {"ORDERS", "Godziny na zlece-\nniach", 8, Hours},
    {"ORDERS_WIP", "Godziny na zlec. otwar-\ntych", 8, Hours},
    {"BONUS", "Premia wg klasy (zł)", 9, Money},
}});

void writeCalculatorSheet(lxw_worksheet *ws, const Formats &f)
{
    worksheet_set_paper(ws, 9);
    worksheet_set_portrait(ws);
    worksheet_fit_to_pages(ws, 1, 1);
    worksheet_set_footer(ws, "&CStrona &P / &N");
    worksheet_set_column(ws, 0, 0, 2, nullptr);
    worksheet_set_column(ws, 1, 1, 44, nullptr);
    worksheet_set_column(ws, 2, 2, 2, nullptr);
    worksheet_set_column(ws, 3, 9, 13, nullptr);
    worksheet_write_string(ws, 0, 1, "Kalkulator godzin WM - prognoza miesiąca", f.title);
    // The company and the month as the program writes them on the first sheet (rows above its marker row
    // never move).
    worksheet_write_formula(ws, 1, 1, "=Mechanicy!A2", f.header);
    worksheet_write_formula(ws, 1, 3, "=Mechanicy!E2", f.bold);
    worksheet_write_string(ws, 2, 1, "Pola żółte wypełnia program; pozostałe liczy arkusz.", f.header);
    worksheet_write_string(ws, 3, 1, "Godziny na zleceniach otwartych (WIP)", f.label);
    worksheet_write_blank(ws, 3, 5, f.input); // F4

    // Rows 6/7: headings; prognosis = actual / days past x days of the month; % of plan = prognosis / plan.
    const char *headings[] = {"Wykonanie (zł)", "Godziny zafakt.", "Prognoza (zł)", "Plan (zł)", "Plan godzin",
                              "% planu"};
    worksheet_set_row(ws, 5, 30, nullptr);
    worksheet_write_string(ws, 5, 1, "Sprzedaż miesiąca", f.heading);
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 5, 3 + c, headings[c], f.heading);

    struct Line
    {
        int row; // 1-based, as the program writes it
        const char *label;
        bool hours;
    };
    const Line lines[] = {
        {8, "Lada (sprzedaż części poza warsztatem)", false},
        {13, "Części warsztat - typ E", false},
        {14, "Części warsztat - typ W", false},
        {15, "Części warsztat - typy M i S", false},
        {16, "Części warsztat - typ I", false},
        {17, "Części blacharnia (typy E i I)", false},
        {20, "Robocizna - typ E (plan z VAS)", true},
        {21, "Robocizna - typ W", true},
        {22, "Robocizna - typy M i S", true},
        {23, "Robocizna - typ I", true},
        {24, "Robocizna blacharnia (E i I; godz. wszystkich typów)", true},
        {25, "Usługi VAS", false},
    };
    worksheet_write_string(ws, 10, 1, "Części", f.bold);
    worksheet_write_string(ws, 18, 1, "Robocizna", f.bold);
    for (const Line &l : lines) {
        const int r = l.row - 1;
        const std::string n = std::to_string(l.row);
        worksheet_write_string(ws, r, 1, l.label, f.label);
        worksheet_write_blank(ws, r, 3, f.input); // D
        if (l.hours) {
            worksheet_write_blank(ws, r, 4, f.input);      // E
            worksheet_write_blank(ws, r, 7, f.inputWhole); // H
        }
        worksheet_write_formula(ws, r, 5, ("=IF($I$29>0,D" + n + "*$J$29/$I$29,D" + n + ")").c_str(), f.computed);
        worksheet_write_blank(ws, r, 6, f.input); // G
        worksheet_write_formula(ws, r, 8, ("=IF(G" + n + "<>0,F" + n + "/G" + n + ",0)").c_str(), f.percent);
    }
    worksheet_write_string(ws, 17, 1, "Części razem", f.totalLabel);
    worksheet_write_string(ws, 25, 1, "Robocizna razem", f.totalLabel);
    for (const char *col : {"D", "F", "G"}) {
        const int c = col[0] - 'A';
        worksheet_write_formula(ws, 17, c, (std::string("=SUM(") + col + "13:" + col + "17)").c_str(), f.total);
        worksheet_write_formula(ws, 25, c, (std::string("=SUM(") + col + "20:" + col + "25)").c_str(), f.total);
    }
    worksheet_write_formula(ws, 25, 4, "=SUM(E20:E24)", f.total);
    worksheet_write_formula(ws, 25, 7, "=SUM(H20:H24)", f.total);

    worksheet_set_row(ws, 27, 30, nullptr);
    worksheet_write_string(ws, 27, 8, "Dni robocze do dziś", f.heading);
    worksheet_write_string(ws, 27, 9, "Dni robocze miesiąca", f.heading);
    worksheet_write_string(ws, 28, 1, "Dni robocze (bez świąt i niedziel)", f.label);
    worksheet_write_blank(ws, 28, 8, f.inputWhole); // I29
    worksheet_write_blank(ws, 28, 9, f.inputWhole); // J29

    worksheet_write_string(ws, 30, 1, "Godziny zafakturowane w miesiącu", f.label);
    worksheet_write_formula(ws, 30, 7, "=SUM(E20:E24)", f.computed);
    worksheet_write_string(ws, 31, 1, "Prognoza godzin zafakturowanych", f.label);
    worksheet_write_formula(ws, 31, 7, "=IF($I$29>0,H31*$J$29/$I$29,H31)", f.computed);
    worksheet_write_string(ws, 32, 1, "Plan godzin", f.label);
    worksheet_write_formula(ws, 32, 7, "=SUM(H20:H24)", f.computed);
    worksheet_write_string(ws, 33, 1, "Godziny dostępne mechaników w miesiącu", f.label);
    worksheet_write_formula(ws, 33, 7,
                            "=SUBTOTAL(9,Mechanicy!H:H)-SUBTOTAL(9,Mechanicy!J:J)-SUBTOTAL(9,Mechanicy!K:K)"
                            "-SUBTOTAL(9,Mechanicy!L:L)-SUBTOTAL(9,Mechanicy!M:M)-SUBTOTAL(9,Mechanicy!N:N)"
                            "-SUBTOTAL(9,Mechanicy!O:O)-SUBTOTAL(9,Mechanicy!V:V)",
                            f.input);
    worksheet_write_comment(ws, 33, 7,
                            "Czas planowany mechaników bez urlopów, szkoleń, choroby, nieobecności i administracji.");
    worksheet_write_string(ws, 34, 1, "Wydajność prognozowana (zafakturowane / dostępne)", f.label);
    worksheet_write_formula(ws, 34, 7, "=IF(H34<>0,H32/H34,0)", f.percent);
    worksheet_write_string(ws, 35, 1, "Wykonanie planu godzin (prognoza / plan)", f.label);
    worksheet_write_formula(ws, 35, 7, "=IF(H33<>0,H32/H33,0)", f.percent);
}

bool writeCalc(const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Mechanicy");
    worksheet_write_string(ws, 0, 0, "Kalkulator godzin WM - mechanicy", f.title);
    worksheet_write_string(ws, 1, 0, "Firma", f.header);
    worksheet_write_string(ws, 1, 4, "miesiąc/rok:", f.bold);
    worksheet_write_string(ws, 0, 20, "Data wydruku :", f.header);
    worksheet_write_string(ws, 2, 0,
                           "Godziny mechaników oddziału w miesiącu; wiersz 9000: godziny zafakturowane bez mechanika",
                           f.header);
    writeMechanicRows(ws, f, 4, 10, kCalcColumns, 3);
    writeCalculatorSheet(workbook_add_worksheet(wb, "Kalkulator"), f);
    worksheet_activate(ws);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_wp_templates FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    return writeWp(folder + "/PIP-WP.xlsx") && writeCalc(folder + "/PIP-CALC-WM2.xlsx") ? 0 : 1;
}
