// The templates of the stock statements: header texts the statements leave alone, the column headings in the
// row above the first data row, and column formats.
//   Zestawienie-PZ.xlsx: A1 to A5 company and branch, D2 title, D4/D5 period, G1 print date; headings row 8, data
//     from row 9 in A to I.
//   ZestawienieDeadstock.xlsx: A1 title, I1 print date, E2 caption, F3/F4 the dates; headings row 7, data from
//     row 8 in A to O.
//   Inwentaryzacja.xlsx: A1 print date, A2 batch number, A4 title; headings row 6, data from row 7 in A to H.
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace {

enum Kind { Text, Whole, Date, Money, Code, Quantity };

struct Col
{
    const char *heading;
    double width;
    Kind kind;
};

struct Cell
{
    int row, column; // 0-based
    const char *text;
    bool title;
};

struct Sheet
{
    const char *file;
    const char *sheetName;
    std::vector<Cell> header;
    int headingRow; // 0-based; the data follow it
    std::vector<Col> columns;
};

// Writes the sheets into one workbook, named by the first sheet's file.
bool write(const std::string &folder, const std::vector<Sheet> &sheets)
{
    const std::string path = folder + "/" + sheets.front().file;
    lxw_workbook *wb = workbook_new(path.c_str());
    if (!wb)
        return false;
    lxw_format *title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format *header = workbook_add_format(wb);
    format_set_italic(header);
    lxw_format *heading = workbook_add_format(wb);
    format_set_bold(heading);
    format_set_bg_color(heading, 0xD9E1F2);
    format_set_border(heading, LXW_BORDER_THIN);
    format_set_text_wrap(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    const char *codes[6] = {nullptr, "0", "yyyy-mm-dd", "#,##0.00", nullptr, "#,##0.###"};
    lxw_format *kinds[6];
    for (int k = 0; k < 6; ++k) {
        kinds[k] = workbook_add_format(wb);
        if (codes[k])
            format_set_num_format(kinds[k], codes[k]);
        if (k == Date || k == Code)
            format_set_align(kinds[k], LXW_ALIGN_CENTER);
    }
    for (const Sheet &s : sheets) {
    lxw_worksheet *ws = workbook_add_worksheet(wb, s.sheetName);
    for (const Cell &c : s.header)
        worksheet_write_string(ws, c.row, c.column, c.text, c.title ? title : header);
    worksheet_set_row(ws, s.headingRow, 30, nullptr);
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const Col &col = s.columns[i];
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), col.width, kinds[col.kind]);
        worksheet_write_string(ws, s.headingRow, lxw_col_t(i), col.heading, heading);
    }
    worksheet_freeze_panes(ws, s.headingRow + 1, 0);
    worksheet_set_paper(ws, 9);
    worksheet_set_landscape(ws);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, s.headingRow, s.headingRow);
    worksheet_set_footer(ws, "&CStrona &P / &N");
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

} // namespace

bool stockStatementTemplates(const std::string &folder)
{
    const Sheet receipts{"Zestawienie-PZ.xlsx", "Dokumenty PZ",
                         {{1, 3, "Zestawienie dokumentów PZ", true}},
                         7,
                         {{"Lp", 6, Text},
                          {"Data księgowania", 12, Date},
                          {"Nr PZ", 10, Code},
                          {"Wartość", 14, Money},
                          {"Dokument dostawcy", 32, Text},
                          {"Data faktury", 12, Date},
                          {"Użytkownik", 12, Text},
                          {"Nr dostawcy", 10, Code},
                          {"Dostawca", 46, Text}}};
    const Sheet deadStock{"ZestawienieDeadstock.xlsx", "Arkusz1",
                          {{0, 0, "Eksport części: stan i sprzedaż (dead stock)", true},
                           {2, 4, "Ostatnia dostawa do:", false},
                           {3, 4, "Sprzedaż do:", false}},
                          6,
                          {{"Lp", 6, Text},
                           {"Oddział", 8, Code},
                           {"Prefiks", 8, Code},
                           {"Nr części", 28, Text},
                           {"Nazwa", 32, Text},
                           {"Cena zakupu", 12, Money},
                           {"Cena sprzedaży", 12, Money},
                           {"Cena ewidencyjna", 12, Money},
                           {"Stan", 10, Quantity},
                           {"Ilość sprzedana", 10, Quantity},
                           {"Wartość sprzedaży", 14, Money},
                           {"Ostatnia dostawa", 12, Code},
                           {"Ostatnia korekta PR", 12, Code},
                           {"Ostatnie przyjęcie MM", 12, Code},
                           {"Lokalizacja", 12, Text}}};
    const Sheet inventory{"Inwentaryzacja.xlsx", "Inwentaryzacja",
                          {{3, 0, "Części na otwartej inwentaryzacji", true}},
                          5,
                          {{"Nr linii", 8, Whole},
                           {"Nazwa", 32, Text},
                           {"Lokalizacja", 12, Text},
                           {"Cena", 12, Money},
                           {"Prefiks", 8, Code},
                           {"Nr części", 28, Text},
                           {"Policzono", 14, Code},
                           {"Ilość", 10, Quantity}}};
    // The stock card: per branch and day, per movement group, every line; A1 and A2 written by the report.
    const std::vector<Cell> card = {{3, 0, "Kartoteka - obroty magazynowe", true},
                                    {4, 0, "Wartości w cenie średniej; wiersz \"Suma:\" zamyka oddział.", false}};
    const Sheet days{"Kartoteka.xlsx", "Dni", card, 7,
                     {{"Oddział", 30, Text}, {"Data", 12, Date}, {"", 4, Text}, {"", 4, Text}, {"Wartość", 16, Money},
                      {"", 4, Text}}};
    const Sheet groups{"Kartoteka.xlsx", "Grupy ruchów", card, 7,
                       {{"Oddział", 30, Text}, {"Data", 12, Date}, {"Nr dok.", 10, Code}, {"Referencja", 16, Text},
                        {"Nr faktury", 38, Text}, {"Kod ruchu", 8, Code}, {"Opis", 46, Text}, {"Wartość", 16, Money}}};
    const Sheet lines{"Kartoteka.xlsx", "Pozycje", card, 7,
                      {{"Oddział", 30, Text}, {"Data", 12, Date}, {"Prefiks", 8, Code}, {"Nr części", 24, Text},
                       {"Nr dok.", 10, Code}, {"Referencja", 16, Text}, {"Nr faktury", 38, Text}, {"Kod ruchu", 8, Code},
                       {"Opis", 46, Text}, {"Ilość", 10, Quantity}, {"Wartość", 16, Money}}};
    return write(folder, {receipts}) && write(folder, {deadStock}) && write(folder, {inventory})
           && write(folder, {days, groups, lines});
}
