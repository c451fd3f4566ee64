// Writes Raport_sprzedazy_XJ.xlsx into the folder given as the only argument: the dealer group's monthly sales
// report, one sheet per branch that has one (sheets 1-9 branches 1-9, 10-12 branches 13, 14 and 19). The
// program writes D to H of the line rows 7-11 (workshop), 13-17 (crash department) and 23-27 (counter) and
// the month into A3; the block totals in rows 12, 18 and 28 and the branch total in row 30 are formulas.
#include "reports/templates/TemplateWriter.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

// Each entry gives one sheet, named "Oddział" plus the number, in this order. So sheets 10 to 12
// hold branches 13, 14 and 19.
const int kBranches[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 19};
// The five sales types, one per row of every block. Entry i lands on row firstRow + i, so
// reordering them moves every filled value.
const char *const kLines[5] = {"Zewnętrzne (E)", "Gwarancyjne (W)", "Kontraktowe (M)", "Serwisowe (S)",
                               "Wewnętrzne (I)"};
// These are the headings of columns D to H (index 3 + c). They must stay in the same order as the
// count, hours and money formats chosen in block.
const char *const kHeadings[5] = {"Liczba faktur", "Godziny", "Robocizna", "Części", "Marża na częściach"};

struct Formats
{
    // The total formats differ from the line formats only by bold and a thin top border, which
    // rules off each total row.
    lxw_format *title, *header, *heading, *block, *label, *count, *hours, *money, *totalLabel, *totalCount,
        *totalHours, *totalMoney;
};

Formats makeFormats(lxw_workbook *wb)
{
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    // Aggregate initialisation fills the first three members in declaration order. The member
    // order here must therefore match title, header, heading.
    Formats f{shared.title, shared.header, shared.heading};
    f.block = workbook_add_format(wb);
    format_set_bold(f.block);
    f.label = workbook_add_format(wb);
    f.count = workbook_add_format(wb);
    format_set_num_format(f.count, "0");
    f.hours = workbook_add_format(wb);
    format_set_num_format(f.hours, "#,##0.00");
    f.money = workbook_add_format(wb);
    format_set_num_format(f.money, "#,##0.00");
    lxw_format **totals[4] = {&f.totalLabel, &f.totalCount, &f.totalHours, &f.totalMoney};
    // A null code leaves the total label with the default number format. Only the count, hours and
    // money totals get a number format.
    const char *codes[4] = {nullptr, "0", "#,##0.00", "#,##0.00"};
    for (int i = 0; i < 4; ++i) {
        *totals[i] = workbook_add_format(wb);
        format_set_bold(*totals[i]);
        format_set_top(*totals[i], LXW_BORDER_THIN);
        if (codes[i])
            format_set_num_format(*totals[i], codes[i]);
    }
    return f;
}

std::string column(int c)
{
    // Yields a single letter, so it is right only for columns 0 to 25. Here it is called with 3 to
    // 7, giving D to H.
    return std::string(1, char('A' + c));
}

// firstRow is 0-based. The block takes rows firstRow to firstRow + 5, five line rows and then its
// total row. For example, firstRow 6 gives Excel rows 7 to 11 and a total in row 12.
void block(lxw_worksheet *ws, const Formats &f, int firstRow, const char *name, const char *total)
{
    worksheet_write_string(ws, firstRow, 0, name, f.block);
    for (int i = 0; i < 5; ++i) {
        const int r = firstRow + i;
        worksheet_write_string(ws, r, 1, kLines[i], f.label);
        // Column C (index 2) is never written. It stays as a narrow spacer, set to width 2 in
        // main.
        worksheet_write_blank(ws, r, 3, f.count);
        worksheet_write_blank(ws, r, 4, f.hours);
        for (int c = 5; c <= 7; ++c)
            worksheet_write_blank(ws, r, c, f.money);
    }
    const int totalRow = firstRow + 5;
    worksheet_write_string(ws, totalRow, 0, total, f.totalLabel);
    worksheet_write_blank(ws, totalRow, 1, f.totalLabel);
    worksheet_write_blank(ws, totalRow, 2, f.totalLabel);
    for (int c = 3; c <= 7; ++c) {
        // The 0-based firstRow + 1 is the 1-based first line row. For firstRow 12 this builds
        // =SUM(D13:D17) in Excel row 18.
        const std::string formula = "=SUM(" + column(c) + std::to_string(firstRow + 1) + ":" + column(c)
                                    + std::to_string(firstRow + 5) + ")";
        // Column D takes the count format, E the hours format and F to H the money format.
        worksheet_write_formula(ws, totalRow, c, formula.c_str(),
                                c == 3 ? f.totalCount : c == 4 ? f.totalHours : f.totalMoney);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sales_xj_template FOLDER\n");
        // Exit code 2 means wrong usage; 1 means the workbook could not be written.
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/Raport_sprzedazy_XJ.xlsx";
    lxw_workbook *wb = workbook_new(path.c_str());
    const Formats f = makeFormats(wb);
    for (int branch : kBranches) {
        const std::string name = "Oddział " + std::to_string(branch);
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
        worksheet_write_string(ws, 0, 0, "Raport sprzedaży grupy dealerskiej", f.title);
        worksheet_write_string(ws, 1, 0, name.c_str(), f.block);
        worksheet_write_string(ws, 2, 0, "Miesiąc:", f.header);
        worksheet_set_column(ws, 0, 0, 24, nullptr);
        worksheet_set_column(ws, 1, 1, 18, nullptr);
        worksheet_set_column(ws, 2, 2, 2, nullptr);
        worksheet_set_column(ws, 3, 7, 14, nullptr);
        worksheet_set_row(ws, 4, 32, nullptr);
        worksheet_write_string(ws, 4, 0, "Dział", f.heading);
        worksheet_write_string(ws, 4, 1, "Rodzaj sprzedaży", f.heading);
        for (int c = 0; c < 5; ++c)
            worksheet_write_string(ws, 4, 3 + c, kHeadings[c], f.heading);
        // Blocks start at 0-based rows 6, 12 and 22, so their totals land in Excel rows 12, 18 and
        // 28. Rows 19 to 22 stay empty.
        block(ws, f, 6, "Warsztat", "Razem warsztat");
        block(ws, f, 12, "Blacharnia (wydział 2)", "Razem blacharnia");
        block(ws, f, 22, "Sprzedaż ladowa", "Razem sprzedaż ladowa");
        worksheet_write_string(ws, 29, 0, "Razem oddział", f.totalLabel);
        worksheet_write_blank(ws, 29, 1, f.totalLabel);
        worksheet_write_blank(ws, 29, 2, f.totalLabel);
        for (int c = 3; c <= 7; ++c) {
            // This adds the three block total rows 12, 18 and 28. It must be changed whenever a
            // block's firstRow moves.
            const std::string formula = "=" + column(c) + "12+" + column(c) + "18+" + column(c) + "28";
            worksheet_write_formula(ws, 29, c, formula.c_str(),
                                    c == 3 ? f.totalCount : c == 4 ? f.totalHours : f.totalMoney);
        }
        templates::setPage(ws, 4);
    }
    // libxlsxwriter writes the file only at workbook_close, so its result decides the exit code.
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
