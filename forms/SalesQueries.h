#pragma once

#include <QDate>
#include <QString>

namespace brx {

// The SQL of the sales statements and registers that is built, not fixed: pure functions of their inputs,
// written against the library placeholder plqk0pd01. The fixed texts of the sales lists are in
// SalesQueries.cpp with the main window's queries.

// The first two characters of the settings LIBRARY, upper-cased ("PL", "SK", "RO").
QString libraryCountryCode(const QString &library);

// The credit-card register's query over the three generations of orders and invoices; the period goes in as
// quoted yyyy-mm-dd literals, the card payment codes by country.
QString creditCardRegisterSql(const QString &library, const QDate &from, const QDate &to);

// The company block of a statement for the user's branch (settings ODDZIAL): company name and the branch's
// name and address lines.
QString companyBlockSql(int branch);

} // namespace brx
