// The fields of the layouts the program carries, followed to the host columns behind them: the host's column
// types (standin/host-schema.txt) and the select lists of the queries behind the data sets. Shared by the
// layout checks that ask whether a field has room for what its host column may hold (AmountFieldsTest,
// TextFieldsTest).
#pragma once

#include "layout/Layout.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brx::layout {
struct ExprNode;
}

namespace brx::testing::layoutFields {

// A host column's type as the schema writes it.
struct HostType
{
    enum class Kind { Char, Varchar, Numeric, Integer, Date, Time, Timestamp };
    Kind kind = Kind::Char;
    int length = 0; // characters of CHAR/VARCHAR, digits of NUMERIC
    int scale = 0;  // decimals of NUMERIC
    QString table;
    QString listedAs; // the column's name where the schema lists it (an archive twin's: its current column's)
};

// Every host column by name (upper case) with its type in each table that has it; the archive twins'
// columns are included. Empty when the schema cannot be read.
QHash<QString, QList<HostType>> hostColumnTypes();

// One item of a select list: the name it gives its column, the names its expression reads and what it does
// with them.
struct SelectItem
{
    QString name;
    QStringList columns; // the names its expression reads, without their table qualifiers
    bool sums = false;     // SUM(...)
    bool divides = false;  // a quotient
    bool joins = false;    // a concatenation (||)
};

// The items of every select list of `sql` (of a union's every part, of a WITH's queries).
std::vector<SelectItem> selectItems(const QString &sql);

// How a value of type T (the largest amount, the longest text) is followed through a query's select lists.
template <typename T>
struct ColumnFold
{
    // The value of a host column; nullopt when it is not one of those looked for.
    std::function<std::optional<T>(const QString &column)> host;
    // What a select item makes of the values of the columns it reads (nullopt where a column gave none).
    std::function<std::optional<T>(const SelectItem &, const std::vector<std::optional<T>> &)> item;
    // The larger of two values: of the several items that give one column (the parts of a union).
    std::function<std::optional<T>(const std::optional<T> &, const std::optional<T> &)> larger;
};

// The value of the column `name` of `sql`: each select item that names it, its columns followed to the host
// (a host column, or one the same text names: a WITH's column, a derived table's). A name no item gives
// is a host column read as it is.
template <typename T>
std::optional<T> followColumn(const QString &sql, const QString &name, const QSet<QString> &hostNames,
                              const ColumnFold<T> &fold, int depth = 0)
{
    std::optional<T> value;
    bool named = false;
    for (const SelectItem &item : selectItems(sql)) {
        if (item.name != name)
            continue;
        named = true;
        std::vector<std::optional<T>> columns;
        for (const QString &column : item.columns)
            columns.push_back(hostNames.contains(column)   ? fold.host(column)
                              : column != name && depth < 4 ? followColumn(sql, column, hostNames, fold, depth + 1)
                                                            : std::nullopt);
        value = fold.larger(value, fold.item(item, columns));
    }
    if (!named && hostNames.contains(name))
        return fold.host(name);
    return value;
}

// The SQL of the query behind a data set: "frxPartsOnOrders" reads "qryPartsOnOrders" (or "dsPartsOnOrders").
QString querySql(const QString &dataSet);

// The value of a data set's field: through its query's select lists, or the host column of its name where
// the program fills the data set itself.
template <typename T>
std::optional<T> followField(const QString &dataSet, const QString &field, const QSet<QString> &hostNames,
                             const ColumnFold<T> &fold)
{
    const QString upper = field.toUpper();
    const QString sql = querySql(dataSet);
    if (!sql.isEmpty())
        return followColumn(sql, upper, hostNames, fold);
    return hostNames.contains(upper) ? fold.host(upper) : std::nullopt;
}

// Every field an expression reads, as "dataSet.field".
void fieldsOf(const layout::ExprNode &n, QStringList *out);

// The layouts the program carries: every .fr3 below the built program folder, relative to it.
std::vector<std::string> shippedLayouts();
// A ctest name of a layout's case: "Reports/GB111.fr3" gives "Reports_GB111_fr3".
std::string layoutCaseName(const ::testing::TestParamInfo<std::string> &info);
// A shipped layout read from the built program folder; false with the reader's message.
bool loadShippedLayout(const std::string &relativePath, layout::Layout *out, QString *error);

// Where an object stands, for a fault's message: its place in its band and, for a text, its text.
QString objectPlace(const layout::LayoutObject &o);

} // namespace brx::testing::layoutFields
