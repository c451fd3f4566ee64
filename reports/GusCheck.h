#pragma once

#include <QString>

namespace brx {

struct GusAnswer;
struct ReportContext;

// The check of the invoiced customers' tax numbers in the GUS register (WeryfikacjaklientwwGUS1Click): the
// customers of the period copied into GUS_ACCOUNT, each valid tax number looked up through the register
// library of the installation settings, the answer stored beside the customer, and the workbook
// "Klienci-GUS" with the check sheet and every column of the table.
void gusCheck(ReportContext &context);

// The tax number to look up: CRVATN without its padding, "-" and "PL" (any letter case); empty when what
// remains is not digits only. Example: "PL526-025-09-95  " -> "5260250995"; "PL 5260250995" -> "" (the blank
// stays).
QString gusTaxNumber(const QString &crvatn);
// The digits of a text, in their order: "526-02-50" -> "5260250".
QString digitsOnly(const QString &text);

// Column D of the check sheet: the customer's name and address lines as the dealer system holds them, one
// line each; empty lines join their neighbours. Example: ("Firma", "", "ul. A 1", "", "Łódź", "90-001")
// -> "Firma ul. A 1 Łódź 90-001".
QString dealerAddressBlock(const QString &name, const QString &line1, const QString &line2, const QString &line3,
                           const QString &city, const QString &postCode);
// Column E: the register's full name, street with building and flat, city with postal code, one line each.
QString registerAddressBlock(const QString &fullName, const QString &street, const QString &building,
                             const QString &flat, const QString &city, const QString &postCode);

// Column F: the remark on a customer, or an empty text where the template's cell stays. `error` is the
// failure of the customer's lookup (empty: none).
QString gusRemark(const QString &fullName, const QString &gusNip, const QString &crvatn, const QString &cscush,
                  const QString &error);

} // namespace brx
