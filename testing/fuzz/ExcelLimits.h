#pragma once

// What Excel refuses in a workbook, checked without the workbook layer's reader: the check that a workbook
// the reader accepted, and the file it saved, are workbooks Excel opens. Only the parts a reader needs are
// looked at ([Content_Types].xml, the relationships, the workbook, its sheets, styles and shared strings):
// each must be well-formed XML; sheet names as Excel allows them (1 to 31 characters, none of : \ / ? * [ ],
// no apostrophe at either end, no two alike but for case); every row and cell reference within A1:XFD1048576;
// every shared-string index within the shared strings.

#include <QByteArray>
#include <QString>

namespace brx::fuzz {

// Empty when Excel takes the workbook `file`; else the first thing it would refuse, with the part. Excel finds
// a part whatever the case of its name.
QString excelRefuses(const QByteArray &file);

// Empty when every name in `file` is spelt as its part is named (relationship targets, relationship parts and
// content types), as a reader that compares names as written (LibreOffice) needs; else the first one that is not.
QString namesSpeltOtherwise(const QByteArray &file);

// "C12" is {12, 3}; {0, 0} for anything else than a reference within Excel's sheet.
struct CellPosition
{
    int row = 0;
    int column = 0;
};
CellPosition excelCell(QStringView reference);

} // namespace brx::fuzz
