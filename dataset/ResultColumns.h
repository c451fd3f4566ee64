#pragma once

#include "dataset/DataSet.h"
#include "dataset/SqlLexer.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace brx {

// The columns of a statement's result as its text writes them, and the types the text declares.
//
// A host query makes the type of a computed column certain by casting it: `cast(sum(X) as decimal(31, 2)) S`,
// `cast(D + 5 days as date) P`. The host types such a column by the cast anyway; the stand-in's ODBC driver
// types a computed column by the value of its first row (a NULL there makes it text, a whole number an
// integer), so the query layer takes the declared type over the driver's for every column whose item in the
// outermost select list is a cast (`Query`, when it describes its fields). Columns that are not cast keep the
// driver's type.

// One item of the outermost select list (of the first arm of a union; after the common table expressions of
// a WITH): the name the result gives it (the alias, else the column name of `T.X` or `X`, else empty) and its
// significant tokens without the alias.
struct SelectItem
{
    QString name;
    std::vector<sql::Token> expression;
};
std::vector<SelectItem> outerSelectItems(const QString &sql);

// The type a cast declares: `CAST(x AS DECIMAL(p, s))` (also DEC, NUMERIC) a Decimal of scale s (0 when not
// given), INTEGER/INT/SMALLINT/BIGINT an Integer, DATE a Date, TIMESTAMP a DateTime, TIME a Time,
// DOUBLE/FLOAT/REAL a Float, CHAR/VARCHAR/CHARACTER a Text; the host's typing functions declare too:
// DEC/DECIMAL(x, p, s) a Decimal of scale s, DATE(x) a Date. nullopt when the expression is not one whole cast
// or typing function.
struct DeclaredType
{
    FieldType type = FieldType::Text;
    int scale = -1; // decimal places of a Decimal, else -1
};
std::optional<DeclaredType> castType(const std::vector<sql::Token> &expression);

// The declared types of the outermost select list, by upper-cased column name; items without a name are left
// out.
QHash<QString, DeclaredType> declaredColumnTypes(const QString &sql);

} // namespace brx
