#pragma once

// The one writer of the statement templates of Skeleton/: header texts, the column headings with their
// widths and formats, the marker row (or the first data row) below them and formatted spare rows; A4 across,
// the heading row repeated, "Strona x / y" in the footer.
#include <xlsxwriter.h>

#include <string>
#include <vector>

namespace templates {

// Amount: "##0,00" as the Polish interface shows it ("##0.00" in the file); Rate: four decimals.
enum Kind { Text, Whole, Date, Money, Code, Quantity, Percent, Stamp, Amount, Rate, kKinds };

struct Col
{
    const char *field; // marker name ("" in the register)
    const char *heading;
    double width;
    Kind kind;
    bool indent = false; // a text one indent in (a text after a money, quantity or amount column always is)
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
    int headingRow; // 0-based; the marker (or first data) row follows it
    std::vector<Col> columns;
    bool markers;
    int spareRows;
};

// The formats every template shares: the bold title, the italic header note and the shaded column heading.
struct SharedFormats
{
    lxw_format *title, *header, *heading;
};
SharedFormats sharedFormats(lxw_workbook *wb);

// A column at least as wide as the heading's longest word, so that a wrapped heading breaks between words.
double headingWidth(const char *heading, double width);

// A4 across, one page wide, the heading row repeated and frozen, "Strona x / y" in the footer.
void setPage(lxw_worksheet *ws, int headingRow);

// Writes the sheets, in order, into one workbook named by the first sheet's file. False when it cannot be written.
bool writeTemplate(const std::string &folder, const std::vector<Sheet> &sheets);

} // namespace templates
