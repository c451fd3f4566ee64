#pragma once

#include <QString>
#include <QStringList>

namespace brx::xlsx {

// The sheets a formula as a file stores it (without "=") names: "Dane!$A$1:$C$9" names "Dane",
// "SUM('Moje dane'!A1,Trzeci:Czwarty!B2)" names "Moje dane", "Trzeci" and "Czwarty". References to other
// workbooks ("[1]Dane!A1") and error values ("#REF!") name none. False when the text is no formula: empty,
// beginning with "=", a text or a quoted sheet name left open, parentheses that do not pair, or a "!" with no
// sheet before it.
bool formulaSheets(const QString &formula, QStringList *sheets);

} // namespace brx::xlsx
