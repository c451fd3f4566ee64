// No host query leaves the type of a computed column to its first row.
//
// The stand-in's ODBC driver types a column that is no plain table column (SQLite gives it no declared type)
// by the value of the first row: a first NULL makes it text for every row, a first whole number an integer
// that cuts the later decimals. So every such column that is not certainly a text carries a cast in the
// outermost select list, which the query layer takes as its type (dataset/ResultColumns.h). SQLite itself
// tells which columns have no declared type: each host query is prepared on the demo host with the
// extension loaded, as the driver prepares it.
#include "forms/tests/DemoHostFile.h"
#include "forms/tests/HostQueryList.h"

#include "dataset/ResultColumns.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace brx;
using brx::sql::Token;

namespace {

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token &t, const char *text)
{
    return t.kind == Token::Punct && t.text == QLatin1String(text);
}

using Tokens = std::vector<Token>;

// The index of the bracket that closes the one opened at `open`, or e.size().
size_t closing(const Tokens &e, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < e.size(); ++i) {
        if (isPunct(e[i], "("))
            ++depth;
        else if (isPunct(e[i], ")") && --depth == 0)
            return i;
    }
    return e.size();
}

// The parts of e[from, to) between commas (or the given words) of its own depth.
std::vector<Tokens> split(const Tokens &e, size_t from, size_t to, std::initializer_list<const char *> words)
{
    std::vector<Tokens> parts(1);
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (isPunct(e[i], "("))
            ++depth;
        else if (isPunct(e[i], ")"))
            --depth;
        bool cut = false;
        if (depth == 0)
            for (const char *w : words)
                cut = cut || (w[0] == ',' ? isPunct(e[i], ",") : isWord(e[i], w));
        if (cut)
            parts.emplace_back();
        else
            parts.back().push_back(e[i]);
    }
    return parts;
}

// What a stand-in host knows of its tables: the declared type of every column, by upper-cased name.
using ColumnTypes = QHash<QString, QString>;

// What a name of a statement may stand for: a table's column, or an item of a sub-select or a WITH table
// named in the statement (by the upper-cased name it is given: "K" of "( select ... ) K", "TMP" of "TMP as
// ( select ... )").
struct Names
{
    ColumnTypes columns;
    QHash<QString, QString> selects;
};

QString textOf(const Tokens &e, size_t from, size_t to)
{
    QStringList parts;
    for (size_t i = from; i < to; ++i)
        parts << e[i].text;
    return parts.join(QLatin1Char(' '));
}

Names namesOf(const QString &statement, const ColumnTypes &columns)
{
    Names names{columns, {}};
    Tokens e;
    for (const Token &t : sql::tokenize(statement))
        if (sql::isSignificant(t))
            e.push_back(t);
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        if (!isPunct(e[i], "(") || !(isWord(e[i + 1], "SELECT") || isWord(e[i + 1], "WITH")))
            continue;
        const size_t close = closing(e, i);
        if (close >= e.size())
            continue;
        QString name;
        if (i >= 2 && isWord(e[i - 1], "AS") && e[i - 2].kind == Token::Word)
            name = e[i - 2].text; // a WITH table
        else if (close + 1 < e.size() && isWord(e[close + 1], "AS") && close + 2 < e.size())
            name = e[close + 2].text;
        else if (close + 1 < e.size() && e[close + 1].kind == Token::Word)
            name = e[close + 1].text;
        if (!name.isEmpty())
            names.selects.insert(name.toUpper(), textOf(e, i + 1, close));
    }
    return names;
}

bool certainlyText(const Tokens &e, const Names &names, int depth = 0);

// A name of the statement: the item of that name of the sub-select it is qualified by (any sub-select when
// it is not qualified), else the table column of that name.
bool certainlyTextName(const QString &qualifier, const QString &name, const Names &names, int depth)
{
    const auto itemIn = [&](const QString &select) -> const SelectItem * {
        static thread_local std::vector<SelectItem> items;
        items = outerSelectItems(select);
        for (const SelectItem &item : items)
            if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    };
    if (depth < 8) {
        const QStringList selects = qualifier.isEmpty() ? names.selects.values() : QStringList{names.selects.value(qualifier.toUpper())};
        for (const QString &select : selects) {
            if (select.isEmpty())
                continue;
            if (const SelectItem *item = itemIn(select)) {
                const Tokens expression = item->expression;
                if (!(expression.size() == 1 || (expression.size() == 3 && isPunct(expression[1], ".")))
                    || expression.back().text.compare(name, Qt::CaseInsensitive) != 0)
                    return certainlyText(expression, names, depth + 1);
                break; // the item is the column itself
            }
        }
    }
    const QString type = names.columns.value(name.toUpper());
    return type.startsWith(QLatin1String("CHAR")) || type.startsWith(QLatin1String("VARCHAR"));
}

// An expression whose value is a text or NULL whatever the rows: a literal, a concatenation, a text
// function, a text column, or a CASE, COALESCE, MIN or MAX of such. Its first row makes it text as well.
bool certainlyText(const Tokens &e, const Names &names, int depth)
{
    if (e.empty())
        return false;
    if (e.size() == 1 && (e[0].kind == Token::String || isWord(e[0], "NULL")))
        return true;
    int level = 0;
    for (const Token &t : e) {
        level += isPunct(t, "(") ? 1 : isPunct(t, ")") ? -1 : 0;
        if (level == 0 && isPunct(t, "||"))
            return true;
    }
    if (const auto cast = castType(e))
        return cast->type == FieldType::Text;
    if (e.size() == 1 && e[0].kind == Token::Word)
        return certainlyTextName(QString(), e[0].text, names, depth);
    if (e.size() == 3 && isPunct(e[1], "."))
        return certainlyTextName(e[0].text, e[2].text, names, depth);
    if (isWord(e[0], "CASE") && isWord(e.back(), "END")) {
        // The results: what follows each THEN and the ELSE, up to the next WHEN, ELSE or END of this CASE.
        bool any = false;
        for (size_t k = 1; k < e.size() - 1; ++k) {
            if (!isWord(e[k], "THEN") && !isWord(e[k], "ELSE"))
                continue;
            int d = 0;
            size_t end = k + 1;
            for (; end < e.size() - 1; ++end) {
                d += isPunct(e[end], "(") ? 1 : isPunct(e[end], ")") ? -1 : 0;
                if (d == 0 && (isWord(e[end], "WHEN") || isWord(e[end], "ELSE") || isWord(e[end], "CASE")))
                    break;
            }
            if (end < e.size() - 1 && isWord(e[end], "CASE"))
                return false; // a CASE inside a result is not followed
            if (!certainlyText(Tokens(e.begin() + long(k) + 1, e.begin() + long(end)), names, depth))
                return false;
            any = true;
            k = end - 1;
        }
        return any;
    }
    if (e.size() >= 3 && e[0].kind == Token::Word && isPunct(e[1], "(") && closing(e, 1) == e.size() - 1) {
        static const QStringList textFunctions{
            QStringLiteral("CHAR"),   QStringLiteral("VARCHAR"), QStringLiteral("TRIM"),     QStringLiteral("RTRIM"),
            QStringLiteral("LTRIM"),  QStringLiteral("STRIP"),   QStringLiteral("SUBSTR"),   QStringLiteral("SUBSTRING"),
            QStringLiteral("LPAD"),   QStringLiteral("RPAD"),    QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),
            QStringLiteral("UPPER"),  QStringLiteral("LOWER"),   QStringLiteral("UCASE"),    QStringLiteral("LCASE"),
            QStringLiteral("REPLACE"), QStringLiteral("CONCAT"), QStringLiteral("DIGITS"),   QStringLiteral("TRANSLATE")};
        const QString f = e[0].text.toUpper();
        if (textFunctions.contains(f))
            return true;
        if (f == QLatin1String("COALESCE") || f == QLatin1String("VALUE") || f == QLatin1String("IFNULL")
            || f == QLatin1String("MIN") || f == QLatin1String("MAX")) {
            for (const Tokens &arg : split(e, 2, e.size() - 1, {","}))
                if (!certainlyText(arg, names, depth))
                    return false;
            return true;
        }
    }
    return false;
}

// COUNT is a whole number in every row, never NULL: its first row types it right.
bool isCount(const Tokens &e)
{
    return e.size() >= 3 && isWord(e[0], "COUNT") && isPunct(e[1], "(") && closing(e, 1) == e.size() - 1;
}

// The demo's stand-in host and what it knows of its columns.
struct DemoHost : brx::testing::DemoHostFile
{
    ColumnTypes columns;

    DemoHost()
    {
        if (!db)
            return;
        // Every column of every library, by its declared type.
        for (const QString &schema : column(QStringLiteral("select name from pragma_database_list")))
            for (const QString &table : column(QStringLiteral("select name from \"%1\".sqlite_master where type = 'table'").arg(schema)))
                for (const QString &pair : column(QStringLiteral("select name || ' ' || type from pragma_table_info('%1', '%2')").arg(table, schema)))
                    columns.insert(pair.section(QLatin1Char(' '), 0, 0).toUpper(), pair.section(QLatin1Char(' '), 1).toUpper());
    }

    // The names of the columns of `hostSql` that the driver would type by their first row, as "NAME in
    // query"; a statement SQLite refuses is reported too.
    QStringList untypedColumns(const QString &name, const QString &hostSql) const
    {
        const QString text = withDialogWords(hostSql);
        const QString sent = sentText(hostSql);
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sent.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return {name + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))};
        const Names names = namesOf(text, columns);
        QHash<QString, SelectItem> items;
        for (const SelectItem &item : outerSelectItems(text))
            items.insert(item.name.toUpper(), item);
        QStringList found;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (sqlite3_column_decltype(stmt, i))
                continue; // a table's column: the driver types it by its declaration
            const QString column = QString::fromUtf8(sqlite3_column_name(stmt, i));
            const auto item = items.constFind(column.toUpper());
            if (item != items.cend()
                && (castType(item->expression) || isCount(item->expression) || certainlyText(item->expression, names)))
                continue;
            found << column + QStringLiteral(" in ") + name
                         + (item == items.cend() ? QString() : QStringLiteral(": ") + textOf(item->expression, 0, item->expression.size()));
        }
        sqlite3_finalize(stmt);
        return found;
    }
};

Tokens tokensOf(const char *expression)
{
    Tokens out;
    for (const Token &t : sql::tokenize(QString::fromLatin1(expression)))
        if (sql::isSignificant(t))
            out.push_back(t);
    return out;
}

} // namespace

// The check itself on a table of expressions: what it takes for certainly text, and what it does not.
TEST(ComputedColumnTypes, TheCheckTellsATextFromAnExpressionTypedByItsFirstRow)
{
    const Names names = namesOf(QStringLiteral("select K.A, K.B from (select I9EXIN A, AJETOT B from T) K"),
                                {{QStringLiteral("I9EXIN"), QStringLiteral("CHAR(26)")},
                                 {QStringLiteral("AJETOT"), QStringLiteral("NUMERIC_REAL_2(13,2)")}});
    struct Case
    {
        const char *expression;
        bool text;
    } cases[] = {
        {"'A'", true},
        {"A.X || B.Y", true},
        {"trim(CAST(ATORNO AS CHAR(7)))", true},
        {"case when trim(I9EXIN) <> '' then I9EXIN else CAST(ATINVN as VARCHAR(26)) end", true},
        {"coalesce(R.I9EXIN, '')", true},
        {"max(I9EXIN)", true},
        {"case when X = 'E' then HDR.AJETOT else 0 end", false},
        {"case when X = 'E' then I9EXIN else 0 end", false},
        {"max(AJETOT)", false},
        {"AJETOT * 2", false},
        {"coalesce(I9EXIN, 0)", false},
        {"UNKNOWN_NAME", false},
        {"max(K.A)", true},
        {"max(K.B)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(certainlyText(tokensOf(c.expression), names), c.text);
    }
}

// Every host query: each column without a declared type is cast, a count or certainly a text. Add a cast
// (`cast(sum(X) as decimal(31, 2)) NAME`, `cast(D + 5 days as date) NAME`) to the column named in a failure.
TEST(ComputedColumnTypes, NoHostQueryLeavesAColumnTypeToItsFirstRow)
{
    DemoHost host;
    ASSERT_TRUE(host.db);
    ASSERT_FALSE(host.columns.isEmpty());
    QStringList found;
    int queries = 0;
    for (const brx::testing::HostQuery &q : brx::testing::everyHostQuery()) {
        found << host.untypedColumns(q.name, q.sql);
        ++queries;
    }
    EXPECT_GT(queries, 100);
    EXPECT_TRUE(found.isEmpty()) << found.size() << " columns:\n" << found.join(QStringLiteral("\n")).toStdString();
}
