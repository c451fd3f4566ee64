// Writes the templates of the customer reports into the folder given as the only argument:
// CustomerDataSkeleton.xlsx, CustomerDataPYSkeleton.xlsx, CustomerListSkeleton.xlsx (headings, two prepared data
// rows, the totals row below them), CustomerListWithVehQty.xlsx and Obroty-Klientow-Podzial.xlsx (marker row 7),
// Klienci-GUS.xlsx (check sheet from row 9, sheet of every GUS_ACCOUNT column with marker row 7).
#include "TemplateWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Describes one column. In the customer sheets and the GUS check sheet only name and width are
// used, with name as the heading. In markerSheet, name becomes the marker "#[name]" and heading is
// written above it. kind picks the data format through cellFormat.
struct Column
{
    const char *name;    // heading (sheets) or field (marker rows)
    const char *heading; // marker rows: the heading above the marker
    double width;
    int kind;            // 0 text, 1 integer, 2 amount "0.00" / "##0.00", 3 date, 4 wrapped text
};

// Holds the format handles of one workbook. They are added to that workbook, so each template
// builds its own set through makeFormats before writing cells.
struct Formats
{
    lxw_format *title, *note, *heading, *text, *integer, *money, *date, *wrapped, *total, *totalCount, *totalLabel;
    lxw_format *textAfterMoney; // one indent in, so that a text does not run into the amount before it
};

// Data cells with hairline borders (the customer sheets, whose rows are copied from the first data row), or
// without (column formats of the sheets filled below a marker row, where the header rows share the columns).
Formats makeFormats(lxw_workbook *wb, const char *moneyCode, bool borders)
{
    // Title, note and heading formats come from templates::sharedFormats. The other templates
    // build their titles and headings from the same shared set.
    const templates::SharedFormats shared = templates::sharedFormats(wb);
    // Value-initialised, so every pointer starts null until it is assigned below.
    Formats f{};
    f.title = shared.title;
    f.note = shared.header;
    f.heading = shared.heading;
    f.text = workbook_add_format(wb);
    f.integer = workbook_add_format(wb);
    format_set_num_format(f.integer, "0");
    f.money = workbook_add_format(wb);
    format_set_num_format(f.money, moneyCode);
    f.date = workbook_add_format(wb);
    format_set_num_format(f.date, "yyyy-mm-dd");
    format_set_align(f.date, LXW_ALIGN_CENTER);
    f.wrapped = workbook_add_format(wb);
    format_set_text_wrap(f.wrapped);
    // Only the five data formats get top alignment and, when asked, hairline borders. The total
    // formats and textAfterMoney never get hairline borders.
    for (lxw_format *cell : {f.text, f.integer, f.money, f.date, f.wrapped}) {
        // A cell beside a wrapped address block starts on its first line.
        format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);
        if (borders)
            format_set_border(cell, LXW_BORDER_HAIR);
    }
    // Total formats carry a thin top border that rules off the totals row. The amount total uses
    // "0.00" whatever moneyCode was passed.
    f.total = workbook_add_format(wb);
    format_set_bold(f.total);
    format_set_num_format(f.total, "0.00");
    format_set_top(f.total, LXW_BORDER_THIN);
    f.totalCount = workbook_add_format(wb);
    format_set_bold(f.totalCount);
    format_set_num_format(f.totalCount, "0");
    format_set_top(f.totalCount, LXW_BORDER_THIN);
    f.textAfterMoney = workbook_add_format(wb);
    format_set_indent(f.textAfterMoney, 1);
    format_set_align(f.textAfterMoney, LXW_ALIGN_VERTICAL_TOP);
    f.totalLabel = workbook_add_format(wb);
    format_set_bold(f.totalLabel);
    format_set_align(f.totalLabel, LXW_ALIGN_RIGHT);
    format_set_top(f.totalLabel, LXW_BORDER_THIN);
    return f;
}

// Any kind other than 1 to 4, including 0, falls back to plain text.
lxw_format *cellFormat(const Formats &f, int kind)
{
    switch (kind) {
    case 1: return f.integer;
    case 2: return f.money;
    case 3: return f.date;
    case 4: return f.wrapped;
    default: return f.text;
    }
}

// The customer sheets: columns A to W (as many as the kind writes).
const Column kCustomerColumns[] = {
    {"Lp", nullptr, 5, 0},
    {"Nr klienta", nullptr, 10, 0},
    {"Nazwa klienta", nullptr, 38, 0},
    {"Adres 1", nullptr, 26, 0},
    {"Adres 2", nullptr, 22, 0},
    {"Adres 3", nullptr, 18, 0},
    {"Miasto", nullptr, 18, 0},
    {"Kod pocztowy", nullptr, 10, 0},
    {"Telefon", nullptr, 16, 0},
    {"Oddział", nullptr, 8, 0},
    {"Saldo", nullptr, 13, 2},
    {"Limit kredytowy", nullptr, 13, 2},
    {"Wykorzystanie limitu %", nullptr, 14, 2},
    {"Kod kontroli kredytu", nullptr, 10, 1},
    {"Kod warunków płatności", nullptr, 10, 1},
    {"Rabat DLPE %", nullptr, 9, 2},
    {"Rabat DIPA %", nullptr, 9, 2},
    {"Rabat DIDP %", nullptr, 9, 2},
    {"Kod rabatu", nullptr, 8, 1},
    {"Liczba pojazdów", nullptr, 9, 1},
    {"Obrót od początku roku", nullptr, 14, 2},
    {"Obrót r. ub. do dnia", nullptr, 14, 2},
    {"Obrót roku ubiegłego", nullptr, 14, 2},
};

// Title, header rows, headings above the first data row, two prepared data rows and the totals row.
bool customerSheet(const std::string &path, const char *title, int titleRow, int firstDataRow, int lastColumn,
                   const char *turnoverHeading)
{
    // If the workbook cannot be created, the function reports failure at once. The result returned
    // at the end is workbook_close's, so a failure at close time also returns false.
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    // Borders are on because the statement copies the prepared data rows down.
    const Formats f = makeFormats(wb, "0.00", true);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Klienci");
    // firstDataRow is 1-based and the headings sit one row above it. Example: firstDataRow 7 gives
    // heading 5 (row 6), prepared rows 6 and 7 (rows 7 and 8), and the totals at 8 (row 9).
    const int heading = firstDataRow - 2; // 0-based row of the headings
    // The title goes into column C of titleRow, which is 0-based: row 1 for the first skeleton,
    // row 2 for the others.
    worksheet_write_string(ws, titleRow, 2, title, f.title);
    // The heading row is made 45 points high so the long Polish headings have room.
    worksheet_set_row(ws, heading, 45, nullptr);
    // lastColumn is an inclusive index into kCustomerColumns and must not exceed 22. The calls use
    // 22 (A to W), 20 (A to U) and 19 (A to T).
    for (int c = 0; c <= lastColumn; ++c) {
        const Column &col = kCustomerColumns[c];
        worksheet_set_column(ws, c, c, col.width, nullptr);
        // Column 20 (U) normally has the heading "Obrót od początku roku". The previous-year
        // skeleton replaces it with turnoverHeading.
        const char *h = (c == 20 && turnoverHeading) ? turnoverHeading : col.name;
        worksheet_write_string(ws, heading, c, h, f.heading);
        for (int r = 0; r < 2; ++r)
            worksheet_write_blank(ws, heading + 1 + r, c, cellFormat(f, col.kind));
        // In the totals row, T (vehicle count) gets the integer total and columns right of T get
        // amount totals. Columns left of T get the label format, so the thin top border spans the
        // whole row. With lastColumn 19, T is the only total cell.
        worksheet_write_blank(ws, heading + 3, c, c == 19 ? f.totalCount : c > 19 ? f.total : f.totalLabel);
    }
    // This overwrites the blank written into S by the loop, which every call reaches because
    // lastColumn is at least 19. The label is right-aligned against the first total in T.
    worksheet_write_string(ws, heading + 3, 18, "Razem:", f.totalLabel);
    templates::setPage(ws, heading);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// A marker-row sheet: headings in row 6, markers in row 7 (1-based).
void markerSheet(lxw_worksheet *ws, const Formats &f, const std::vector<Column> &cols)
{
    // Row index 5 is row 6. It is given 32 points for the headings.
    worksheet_set_row(ws, 5, 32, nullptr);
    for (size_t c = 0; c < cols.size(); ++c) {
        // The column's format serves every row filled below the marker row.
        lxw_format *cell = c > 0 && cols[c].kind == 0 && cols[c - 1].kind == 2 ? f.textAfterMoney : cellFormat(f, cols[c].kind);
        // Setting the column format lets cells written later without a format of their own inherit
        // it.
        worksheet_set_column(ws, int(c), int(c), cols[c].width, cell);
        worksheet_write_string(ws, 5, int(c), cols[c].heading, f.heading);
        // For example, the field CSCUNO gives the marker "#[CSCUNO]".
        const std::string marker = std::string("#[") + cols[c].name + "]";
        // The marker cell carries the column's own format as well.
        worksheet_write_string(ws, 6, int(c), marker.c_str(), cell);
    }
    templates::setPage(ws, 5);
}

bool activeCustomers(const std::string &folder)
{
    lxw_workbook *wb = workbook_new((folder + "/CustomerListWithVehQty.xlsx").c_str());
    if (!wb)
        return false;
    // No column in this sheet is of kind 2, so the amount format passed here is never used.
    const Formats f = makeFormats(wb, "##0.00", false);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Klienci");
    worksheet_write_string(ws, 1, 2, "Lista aktywnych klientów z liczbą pojazdów", f.title);
    worksheet_write_string(ws, 2, 4, "Faktury w okresie:", f.note);
    // The brace list becomes the vector of 15 columns, A to O. Kind 1 columns (the vehicle counts)
    // get the integer format.
    markerSheet(ws, f, {{"CSSTCN", "Status", 8, 0},        {"CSCUNO", "Nr klienta", 10, 0},
                        {"CSCNMZ", "Nazwa klienta", 38, 0}, {"CSBODY", "Osoba kontaktowa", 22, 0},
                        {"CSF064", "E-mail", 30, 0},        {"CSSAD1", "Adres 1", 24, 0},
                        {"CSSAD2", "Adres 2", 20, 0},       {"CSADD3", "Adres 3", 16, 0},
                        {"CSPSCD", "Kod pocztowy", 10, 0},  {"CSCITY", "Miasto", 18, 0},
                        {"CSFREE", "Kod kraju", 7, 0},      {"CSCTRY", "Kraj", 10, 0},
                        {"KT", "Pojazdy KT", 9, 1},        {"KU", "Pojazdy KU", 9, 1},
                        {"ZT", "Pojazdy ZT", 9, 1}});
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool turnoverSplit(const std::string &folder)
{
    lxw_workbook *wb = workbook_new((folder + "/Obroty-Klientow-Podzial.xlsx").c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb, "##0.00", false);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Obroty");
    // The title goes into A3. [OdDaty] and [DoDaty] stay in the text as written.
    worksheet_write_string(ws, 2, 0,
                           "Obroty klientów w podziale na zewnętrzne, wewnętrzne, kontrakty i gwarancje od [OdDaty] do [DoDaty]",
                           f.title);
    markerSheet(ws, f, {{"CUSTOMER_NO", "Nr klienta", 10, 0},     {"CUSTOMER_NAME", "Nazwa klienta", 38, 0},
                        {"BRANCH", "Oddział", 9, 0},             {"INVOICE_NO", "Nr faktury", 10, 0},
                        {"INVOICE_DATE", "Data faktury", 11, 0}, {"INVOICE_CREDIT", "F/K", 5, 0},
                        {"ORDER_NO", "Nr zlecenia", 10, 0},      {"BRAND", "Marka", 9, 0},
                        {"LINE_TYPE", "Rodzaj pozycji", 9, 0},   {"PAYMENT_CODE", "Kod płatności", 11, 0},
                        {"ITEXTI", "Klasa", 7, 0},               {"PARTCODE", "Prefiks", 9, 0},
                        {"PART", "Część / operacja", 18, 0},     {"DESCRIPTION", "Opis", 30, 0},
                        {"QUANTITY", "Ilość", 9, 2},             {"TAXABLE_AMOUNT", "Wartość netto", 12, 2},
                        {"PART_E", "Części zewn.", 11, 2},       {"PART_I", "Części wewn.", 11, 2},
                        {"PART_M", "Części kontrakt M", 11, 2},  {"PART_S", "Części kontrakt S", 11, 2},
                        {"PART_W", "Części gwar.", 11, 2},       {"LABOUR_E", "Robocizna zewn.", 11, 2},
                        {"LABOUR_I", "Robocizna wewn.", 11, 2},  {"LABOUR_M", "Robocizna kontrakt M", 11, 2},
                        {"LABOUR_S", "Robocizna kontrakt S", 11, 2}, {"LABOUR_W", "Robocizna gwar.", 11, 2},
                        {"L99B", "Operacje 99L/99B", 11, 2},     {"PACKAGE_ID", "Pakiet", 12, 0},
                        {"PACKAGE_AMOUNT", "Wartość pakietu", 12, 2}, {"INVOICE_NO_ORG", "Faktura korygowana", 12, 0},
                        {"VIN", "VIN", 19, 0}});
    return workbook_close(wb) == LXW_NO_ERROR;
}

bool gusTemplate(const std::string &folder)
{
    lxw_workbook *wb = workbook_new((folder + "/Klienci-GUS.xlsx").c_str());
    if (!wb)
        return false;
    const Formats f = makeFormats(wb, "##0.00", false);
    const char *period = "Klienci z fakturami wystawionymi od [OdDaty] do [DoDaty] - weryfikacja w rejestrze GUS";
    lxw_worksheet *check = workbook_add_worksheet(wb, "Weryfikacja");
    worksheet_write_string(check, 2, 0, period, f.title);
    // The check sheet has no marker row. The formats set on whole columns give B the date format
    // and D to F wrapped text for the rows written from row 9.
    const Column checkColumns[] = {{"Nr klienta", nullptr, 10, 0},        {"Data ostatniej faktury", nullptr, 12, 3},
                                   {"NIP klienta", nullptr, 16, 0},       {"Dane w systemie dealera", nullptr, 42, 4},
                                   {"Dane w rejestrze GUS", nullptr, 42, 4}, {"Uwagi", nullptr, 34, 4}};
    worksheet_set_row(check, 7, 45, nullptr);
    // The limit 6 equals the number of entries in checkColumns; a column added there must also
    // raise it.
    for (int c = 0; c < 6; ++c) {
        worksheet_set_column(check, c, c, checkColumns[c].width, cellFormat(f, checkColumns[c].kind));
        worksheet_write_string(check, 7, c, checkColumns[c].name, f.heading);
    }
    templates::setPage(check, 7);

    lxw_worksheet *all = workbook_add_worksheet(wb, "GUS_ACCOUNT");
    worksheet_write_string(all, 2, 0, period, f.title);
    std::vector<Column> cols;
    // Each name serves as both the marker field and the heading, and every column is text. The
    // rfind at position 0 is a prefix test: GUS_NAZWA_SKROCONA and GUS_NAZWA_PELNA get width 36,
    // and all others, such as GUS_NIP, get 14.
    for (const char *name : {"ID", "CRCUNO", "CSCNMZ", "CSSAD1", "CSSAD2", "CSADD3", "CSCITY", "CSPSCD", "CSTEL1", "CRBRN2",
                             "CRBALN", "CRCRDL", "CRVATN", "CSCUSH", "FXIDAT", "GUS_NIP", "GUS_NAZWA_SKROCONA",
                             "GUS_NAZWA_PELNA", "GUS_REGON", "GUS_WOJ", "GUS_POWIAT", "GUS_GMINA", "GUS_MIASTO",
                             "GUS_MIEJSC", "GUS_KOD_POCZ", "GUS_ULICA", "GUS_BUDYNEK", "GUS_LOKAL", "GUS_ADRES",
                             "GUS_TELEFON", "OD_DATY", "DO_DATY", "CR_DATE"})
        cols.push_back({name, name, std::string(name).rfind("GUS_NAZWA", 0) == 0 ? 36.0 : 14.0, 0});
    markerSheet(all, f, cols);
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means a wrong argument count; nothing is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_customer_templates <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    // The && chain stops at the first template that fails, and the workbooks written before it
    // remain in the folder. The skeletons differ as follows: the data skeleton has its title in
    // C1, data from row 7, and A to W. The previous-year skeleton has its title in C2, data from
    // row 6, A to U, and a renamed U. The list skeleton has its title in C2, data from row 6, and
    // A to T.
    const bool ok =
        customerSheet(folder + "/CustomerDataSkeleton.xlsx", "Dane klientów i ich obroty", 0, 7, 22, nullptr)
        && customerSheet(folder + "/CustomerDataPYSkeleton.xlsx", "Dane klientów z obrotami w roku ubiegłym", 1, 6, 20,
                         "Obrót roku ubiegłego")
        && customerSheet(folder + "/CustomerListSkeleton.xlsx", "Lista klientów", 1, 6, 19, nullptr)
        && activeCustomers(folder) && turnoverSplit(folder) && gusTemplate(folder);
    // Exit code 1 means some template could not be written; the message does not say which.
    if (!ok) {
        std::fprintf(stderr, "cannot write the customer templates into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
