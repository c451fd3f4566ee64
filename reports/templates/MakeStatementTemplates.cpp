// Writes the statement templates into the folder given as the only argument.
// Sprzedaz-KartaKredytowa.xlsx: sheet 1 with the title (A1), the header cells F1/F2/I1, the branch label row 6,
// the column headings in row 7 and the marker row 8; sheet "Wzor" with the block A6:M13 copied for each further
// branch (label row, headings, six formatted data rows).
#include "TemplateWriter.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <string>

namespace {

struct Column
{
    const char *marker;
    const char *heading;
    double width;
    int kind; // 0 text, 1 number, 2 date, 3 money, 4 code (centred text), 5 running number
};

const Column kColumns[] = {
    // Widths in characters of the column's values: a KSeF number has 35, a buyer's name up to 45.
    {"#[RECNO]", "Lp", 5, 5},
    {"#[AJGNN2]", "Oddział", 9, 1},
    {"#[AJORNO]", "Nr zlecenia", 11, 1},
    {"#[I9EXIN]", "Nr faktury", 38, 0},
    {"#[AJINDT]", "Data faktury", 12, 2},
    {"#[AJCA30]", "Nabywca", 46, 0},
    {"#[AJCNUM]", "Nr klienta", 10, 1},
    {"#[FXDLDT]", "Termin", 12, 2},
    {"#[NETTO]", "Netto", 14, 3},
    {"#[VAT]", "VAT", 13, 3},
    {"#[BRUTTO]", "Brutto", 14, 3},
    {"#[AJCD2]", "Rodzaj", 8, 4},
    {"#[AJUSID]", "Wystawił", 11, 0},
};
const int kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

struct Formats
{
    lxw_format *title, *header, *label, *heading, *text, *number, *date, *money;
    lxw_format *columnNumber, *columnDate, *columnMoney, *columnCode, *runningNumber;
};

Formats makeFormats(lxw_workbook *wb)
{
    Formats f{};
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    f.title = shared.title;
    f.header = shared.header;
    f.heading = shared.heading;
    f.label = workbook_add_format(wb);
    format_set_bold(f.label);
    format_set_font_size(f.label, 11);
    f.text = workbook_add_format(wb);
    f.number = workbook_add_format(wb);
    format_set_num_format(f.number, "0");
    format_set_align(f.number, LXW_ALIGN_CENTER);
    f.date = workbook_add_format(wb);
    format_set_num_format(f.date, "yyyy-mm-dd");
    format_set_align(f.date, LXW_ALIGN_CENTER);
    f.money = workbook_add_format(wb);
    format_set_num_format(f.money, "#,##0.00");
    // The rows below the marker row and the totals take the column's format.
    // Numbers and codes are written as text where the marker's format is no amount: centred, like the codes.
    f.columnNumber = workbook_add_format(wb);
    format_set_num_format(f.columnNumber, "0");
    format_set_align(f.columnNumber, LXW_ALIGN_CENTER);
    f.columnCode = workbook_add_format(wb);
    format_set_align(f.columnCode, LXW_ALIGN_CENTER);
    f.columnDate = workbook_add_format(wb);
    format_set_num_format(f.columnDate, "yyyy-mm-dd");
    format_set_align(f.columnDate, LXW_ALIGN_CENTER);
    f.columnMoney = workbook_add_format(wb);
    format_set_num_format(f.columnMoney, "#,##0.00");
    // The running number keeps the general alignment: numbers to the right, and the statement's end line
    // ("KONIEC ZESTAWIENIA", written into this column) to the left, readable across the empty cells beside it.
    f.runningNumber = workbook_add_format(wb);
    format_set_num_format(f.runningNumber, "0");
    return f;
}

lxw_format *cellFormat(const Formats &f, int kind)
{
    switch (kind) {
    case 4: return f.columnCode;
    case 5: return f.runningNumber;
    case 1: return f.number;
    case 2: return f.date;
    case 3: return f.money;
    default: return f.text;
    }
}

// Label row, heading row and `dataRows` formatted rows from `first` (0-based row numbers).
void block(lxw_worksheet *ws, const Formats &f, int first, int dataRows, bool markers)
{
    worksheet_set_row(ws, first, 18, f.label);
    worksheet_set_row(ws, first + 1, 16, nullptr);
    for (int c = 0; c < kColumnCount; ++c) {
        worksheet_write_string(ws, first + 1, c, kColumns[c].heading, f.heading);
        for (int r = 0; r < dataRows; ++r) {
            if (markers && r == 0)
                worksheet_write_string(ws, first + 2, c, kColumns[c].marker, cellFormat(f, kColumns[c].kind));
            else
                worksheet_write_blank(ws, first + 2 + r, c, cellFormat(f, kColumns[c].kind));
        }
    }
}

void columns(lxw_worksheet *ws, const Formats &f)
{
    for (int c = 0; c < kColumnCount; ++c) {
        lxw_format *format = kColumns[c].kind == 1 ? f.columnNumber
                             : kColumns[c].kind == 2 ? f.columnDate
                             : kColumns[c].kind == 3 ? f.columnMoney
                             : kColumns[c].kind == 4 ? f.columnCode
                             : kColumns[c].kind == 5 ? f.runningNumber
                                                     : nullptr;
        worksheet_set_column(ws, c, c, kColumns[c].width, format);
    }
}

bool creditCardTemplate(const std::string &folder)
{
    const std::string path = folder + "/Sprzedaz-KartaKredytowa.xlsx";
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Karta kredytowa");
    lxw_worksheet *wzor = workbook_add_worksheet(wb, "Wzor");
    columns(ws, f);
    columns(wzor, f);
    worksheet_write_string(ws, 0, 0, "Rejestr sprzedaży - karta kredytowa", f.title);
    worksheet_write_string(ws, 0, 5, "Sprzedaż w/g form płatności: karta kredytowa", f.header);
    worksheet_write_string(ws, 1, 5, " Data wydruku : ", f.header);
    worksheet_write_string(ws, 0, 8, "Data wydruku : ", f.header);
    worksheet_write_string(ws, 2, 0, "Faktury zapłacone kartą kredytową, ze znakiem: korekty (rodzaj C) ujemne.", f.header);
    block(ws, f, 5, 1, true);
    worksheet_freeze_panes(ws, 7, 0);
    // A4 across: the sheet is wider than it is long per row; one page wide, as many long as needed.
    worksheet_set_paper(ws, 9);
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, 6, 6);
    worksheet_set_paper(wzor, 9);
    worksheet_set_landscape(wzor);
    block(wzor, f, 5, 6, false);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

bool invoiceStatementTemplates(const std::string &folder);
bool stockStatementTemplates(const std::string &folder);
bool partsOrderTemplates(const std::string &folder);
bool serviceStatementTemplates(const std::string &folder);
bool softwareTemplates(const std::string &folder);

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_statement_templates <folder>\n");
        return 2;
    }
    if (!creditCardTemplate(argv[1]) || !invoiceStatementTemplates(argv[1]) || !stockStatementTemplates(argv[1])
        || !partsOrderTemplates(argv[1])
        || !serviceStatementTemplates(argv[1]) || !softwareTemplates(argv[1])) {
        std::fprintf(stderr, "cannot write the templates into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
