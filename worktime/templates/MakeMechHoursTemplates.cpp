// Writes the mechanic hours templates into the folder given as the only argument:
// MechHours_BookedInvoiced.xlsx (sheet 0 the summary, sheets 1-29 one per mechanic) and
// MechHours_BookedInvoicedPC.xlsx (sheets 0-29 one per mechanic, product code 11). The program writes the
// cells the headings stand over; the spare line rows down to row 198 carry the line format and are removed
// by the program below the closing label. Column Y of the first template holds, hidden, the labels put in
// front of the mechanic's name and number.
#include "reports/templates/TemplateWriter.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const int kSheets = 30;
const int kLastRow = 197; // row 198, 0-based

struct Formats
{
    lxw_format *title, *label, *heading, *line;
};

Formats makeFormats(lxw_workbook *wb)
{
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    Formats f{shared.title, workbook_add_format(wb), shared.heading, workbook_add_format(wb)};
    format_set_bold(f.label);
    format_set_bottom(f.line, LXW_BORDER_HAIR);
    format_set_bottom_color(f.line, 0xA6A6A6);
    return f;
}

using Heading = std::pair<int, const char *>; // column (0-based), text

void headings(lxw_worksheet *ws, const Formats &f, int row, const std::vector<Heading> &cols, double width)
{
    worksheet_set_row(ws, row, 62, nullptr); // four lines of a bold heading
    for (const auto &[c, text] : cols) {
        worksheet_write_string(ws, row, c, text, f.heading);
        worksheet_set_column(ws, c, c, templates::headingWidth(text, width), nullptr);
    }
}

void spareRows(lxw_worksheet *ws, const Formats &f, int firstRow, const std::vector<Heading> &cols)
{
    for (int r = firstRow; r <= kLastRow; ++r)
        for (const auto &col : cols)
            worksheet_write_blank(ws, r, col.first, f.line);
}

void narrowGaps(lxw_worksheet *ws, int lastColumn, const std::vector<Heading> &cols)
{
    for (int c = 1; c <= lastColumn; ++c) {
        bool used = false;
        for (const auto &col : cols)
            used = used || col.first == c;
        if (!used)
            worksheet_set_column(ws, c, c, 1.5, nullptr);
    }
}

const std::vector<Heading> kSummaryCols = {{1, "Mechanik (nr)"}, {3, "Ostatnia praca"},
                                           {5, "Godz. przepracowane (zlecenia zafakt.)"},
                                           {7, "Godz. zafakturowane"}, {8, "Różnica"}, {9, "Wydajność %"},
                                           {11, "Prace w toku (godziny)"}};
const std::vector<Heading> kMechanicCols = {{1, "Zlecenie"}, {3, "Data pracy"}, {5, "Godz. przepracowane"},
                                            {7, "Godz. zafakturowane"}, {8, "Różnica"}, {9, "Wydajność %"},
                                            {11, "Data faktury"}};
const std::vector<Heading> kPCCols = {{1, "Zlecenie"}, {3, "Data pracy"}, {5, "Godz. przepracowane (kod 11)"},
                                      {7, "Godz. zafakturowane"}, {9, "Wydajność %"}, {11, "Robocizna"},
                                      {13, "Części"}, {15, "Marża na częściach"}, {17, "Data faktury"},
                                      {19, "Nr faktury"}, {21, "Nr klienta"}, {23, "Klient"}};

// The labels stand above the two dates, which spill over the empty cells to their right.
void periodLabels(lxw_worksheet *ws, const Formats &f, int row, int fromColumn, int toColumn)
{
    worksheet_write_string(ws, row, fromColumn, "Okres od:", f.label);
    worksheet_write_string(ws, row, toColumn, "do:", f.label);
}

void writeSummary(lxw_workbook *wb, const Formats &f)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Podsumowanie");
    templates::setPage(ws, 7);
    worksheet_set_column(ws, 0, 0, 3, nullptr);
    worksheet_write_string(ws, 0, 0, "Zestawienie godzin zafakturowanych/przepracowanych wg mechaników", f.title);
    worksheet_write_string(ws, 1, 0, "Podsumowanie oddziału", nullptr);
    periodLabels(ws, f, 2, 4, 6);
    headings(ws, f, 7, kSummaryCols, 14);
    narrowGaps(ws, 11, kSummaryCols);
    spareRows(ws, f, 9, kSummaryCols);
}

void writeMechanic(lxw_workbook *wb, const Formats &f, int n)
{
    const std::string name = "Mechanik" + std::to_string(n);
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
    templates::setPage(ws, 7);
    worksheet_set_column(ws, 0, 0, 3, nullptr);
    worksheet_write_string(ws, 0, 0, "Zestawienie godzin zafakturowanych/przepracowanych", f.title);
    worksheet_write_string(ws, 1, 0, "Zlecenia zafakturowane i prace w toku mechanika", nullptr);
    periodLabels(ws, f, 2, 4, 6);
    headings(ws, f, 7, kMechanicCols, 14);
    narrowGaps(ws, 11, kMechanicCols);
    worksheet_set_column(ws, 11, 11, 30, nullptr);
    spareRows(ws, f, 9, kMechanicCols);
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    worksheet_set_column_opt(ws, 24, 24, 12, nullptr, &hidden);
    worksheet_write_string(ws, 2, 24, "Mechanik:", nullptr);
    worksheet_write_string(ws, 3, 24, "Numer:", nullptr);
}

void writePCMechanic(lxw_workbook *wb, const Formats &f, int n)
{
    const std::string name = "Mechanik" + std::to_string(n);
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.c_str());
    templates::setPage(ws, 8);
    worksheet_set_column(ws, 0, 0, 3, nullptr);
    worksheet_write_string(ws, 0, 0, "Zestawienie godzin zafakturowanych/przepracowanych wg kodu płatności",
                           f.title);
    worksheet_write_string(ws, 2, 9, "Kod płatności:", f.label);
    // The code's name (N3) stands one indent away from the code (M3, a narrow gap column) it follows.
    lxw_format *indented = workbook_add_format(wb);
    format_set_indent(indented, 1);
    worksheet_write_blank(ws, 2, 13, indented);
    periodLabels(ws, f, 3, 11, 13);
    headings(ws, f, 8, kPCCols, 13);
    narrowGaps(ws, 23, kPCCols);
    worksheet_set_column(ws, 23, 23, 34, nullptr);
    spareRows(ws, f, 10, kPCCols);
}

bool writeBookedInvoiced(const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    writeSummary(wb, f);
    for (int n = 1; n < kSheets; ++n)
        writeMechanic(wb, f, n);
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool writeBookedInvoicedPC(const std::string &path)
{
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    for (int n = 1; n <= kSheets; ++n)
        writePCMechanic(wb, f, n);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_mech_hours_templates FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = writeBookedInvoiced(folder + "/MechHours_BookedInvoiced.xlsx")
                    && writeBookedInvoicedPC(folder + "/MechHours_BookedInvoicedPC.xlsx");
    return ok ? 0 : 1;
}
