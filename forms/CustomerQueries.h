#pragma once

#include <QDate>
#include <QString>

namespace brx {

// The selects of the customer reports that the handlers build from the period: dates go in as quoted
// "yyyy-mm-dd" literals made from QDate values, so nothing typed reaches the text.

// Customers of the name and address file invoiced in [from, to] (current or archive invoices) with their
// vehicles counted by brand code: KT ('0'), KU ('2'), ZT ('5'). A customer without such a vehicle is left
// out. Ordered by CSCUNO, CSCNMZ, CSBODY, CSF064.
QString activeCustomersSql(const QDate &from, const QDate &to);

// The customers invoiced in [from, to] with their master data, tax numbers and the date of their last
// invoice in the period from either invoice file: the rows copied into GUS_ACCOUNT.
QString gusCustomersSql(const QDate &from, const QDate &to);

} // namespace brx
