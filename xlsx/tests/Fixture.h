#pragma once

// A small template workbook written from XML, with parts the layer does not model (a drawing with an
// image, a comment, printer settings, defined names, document properties), for the tests of the layer.

#include "xlsx/Package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QVariant>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

namespace brx::xlsx::testing {

// Sheets: "Dane" (header, marker row 3 "#[RECNO] #[NAZWA] #[KWOTA] #[DATA]", rows 4..6 prepared, a SUM
// in C7, merged A9:C9, "Stopka" in A9, a comment on E1, a drawing), "Wzor" (a styled block A6:C8 with a
// merged A6:B6 and a formula), "Trzeci" (one value).
// Styles: xf 1 bold, 2 date "yyyy-mm-dd", 3 number "#,##0.00", 4 yellow fill with thin borders, 5 text "@".
QByteArray templateWorkbook();

// The parts that the layer must keep byte for byte.
QStringList unmodelledParts();

} // namespace brx::xlsx::testing
