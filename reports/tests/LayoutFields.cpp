/*
 * Helpers for tests that check the shipped report layouts against a text description of the host
 * schema and against the main form's SQL. hostColumnTypes turns the schema file into column types
 * keyed by upper-case column name. selectItems breaks each SELECT list into items, and querySql
 * finds the SQL behind a data set. shippedLayouts, layoutCaseName and loadShippedLayout list and
 * load the .fr3 files under the built program folder as test parameters. fieldsOf and objectPlace
 * gather field references and describe objects for failure messages.
 */
#include "reports/tests/LayoutFields.h"

#include "dataset/SqlLexer.h"
#include "forms/MainFormQueries.h"
#include "layout/Expression.h"
#include "testing/TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cctype>

namespace brx::testing::layoutFields {

namespace {

// The first word picks the kind: C and V read a length, and N reads a length and a scale, so "N 12
// 2" gives Numeric 12,2. A missing number reads as 0. An unknown kind returns nullopt, and the
// caller then skips the whole line.
std::optional<HostType> parseType(const QStringList &words)
{
    using K = HostType::Kind;
    HostType t;
    const QString kind = words.value(0);
    if (kind == QLatin1String("C") || kind == QLatin1String("V")) {
        t.kind = kind == QLatin1String("C") ? K::Char : K::Varchar;
        t.length = words.value(1).toInt();
    } else if (kind == QLatin1String("N")) {
        t.kind = K::Numeric;
        t.length = words.value(1).toInt();
        t.scale = words.value(2).toInt();
    } else if (kind == QLatin1String("I")) {
        t.kind = K::Integer;
    } else if (kind == QLatin1String("DATE")) {
        t.kind = K::Date;
    } else if (kind == QLatin1String("TIME")) {
        t.kind = K::Time;
    } else if (kind == QLatin1String("TS")) {
        t.kind = K::Timestamp;
    } else {
        return std::nullopt;
    }
    return t;
}

// Takes upper-case text. Words found here are never recorded as columns by selectItems.
bool isKeyword(const QString &upper)
{
    static const QStringList words{QStringLiteral("AS"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
                                   QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("AND"), QStringLiteral("OR"),
                                   QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("IS"), QStringLiteral("IN"),
                                   QStringLiteral("DISTINCT"), QStringLiteral("INTEGER"), QStringLiteral("DECIMAL")};
    return words.contains(upper);
}

} // namespace

// Text after '#' is dropped. A "table NAME" line sets the table for the lines that follow, and
// "COL1 COL2: TYPE ..." gives that type to each listed column. Twin lines are applied only after
// every line is read, so a twin may name a table defined later in the file. If the file cannot be
// opened, an empty hash is returned.
QHash<QString, QList<HostType>> hostColumnTypes()
{
    QFile file(sourceDir() + QStringLiteral("/standin/host-schema.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QHash<QString, HostType>> tables;
    QList<QStringList> twins;
    QString table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words[0] == QLatin1String("table")) {
            table = words.value(1);
            continue;
        }
        if (words[0] == QLatin1String("twin")) {
            twins << words;
            continue;
        }
        std::optional<HostType> type =
            parseType(line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        if (!type)
            continue;
        type->table = table;
        for (const QString &column : line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // listedAs keeps the name as listed. Twin copies keep the source column's listedAs
            // even though they are stored under a new key.
            type->listedAs = column.toUpper();
            tables[table].insert(column.toUpper(), *type);
        }
    }
    // Copies each column of OTHER whose key starts with FROM into NAME, with FROM swapped for TO;
    // for example, "twin B A X_ Y_" stores A's X_QTY in B as Y_QTY.
    for (const QStringList &t : twins) { // twin NAME OTHER FROM TO
        const QHash<QString, HostType> other = tables.value(t.value(2));
        for (auto it = other.begin(); it != other.end(); ++it)
            if (it.key().startsWith(t.value(3))) {
                HostType twin = it.value();
                twin.table = t.value(1);
                tables[t.value(1)].insert(t.value(4) + it.key().mid(t.value(3).size()), twin);
            }
    }
    // A column name found in several tables yields one list entry per table. The order inside a
    // list follows hash iteration.
    QHash<QString, QList<HostType>> columns;
    for (const auto &t : tables)
        for (auto it = t.begin(); it != t.end(); ++it)
            columns[it.key()] << it.value();
    return columns;
}

// Every "select" word opens a list, including those in subqueries, so a nested select adds its own
// items as well.
std::vector<SelectItem> selectItems(const QString &sql)
{
    std::vector<sql::Token> tokens;
    for (const sql::Token &t : sql::tokenize(sql))
        if (sql::isSignificant(t))
            tokens.push_back(t);
    std::vector<SelectItem> items;
    for (size_t start = 0; start < tokens.size(); ++start) {
        if (tokens[start].kind != sql::Token::Word || tokens[start].text.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0)
            continue;
        std::vector<std::vector<sql::Token>> parts(1);
        // Depth keeps commas and FROM inside calls or subqueries from splitting the list. A ")"
        // that drops depth below zero ends a subquery's list at its own closing parenthesis.
        int depth = 0;
        for (size_t i = start + 1; i < tokens.size(); ++i) {
            const sql::Token &t = tokens[i];
            if (t.text == QLatin1String("("))
                ++depth;
            if (t.text == QLatin1String(")") && --depth < 0)
                break;
            if (depth == 0 && t.kind == sql::Token::Word && t.text.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
                break;
            if (depth == 0 && t.text == QLatin1String(","))
                parts.emplace_back();
            else
                parts.back().push_back(t);
        }
        for (const auto &part : parts) {
            if (part.empty())
                continue;
            SelectItem item;
            size_t end = part.size();
            const auto word = [&](size_t i) {
                return part[i].kind == sql::Token::Word || part[i].kind == sql::Token::QuotedName;
            };
            const auto bare = [&](size_t i) { return part[i].text.toUpper().remove(QLatin1Char('"')); };
            // "expr as NAME", "expr NAME", "T.NAME", "NAME"
            if (end >= 2 && word(end - 1) && (bare(end - 2) == QLatin1String("AS") || part[end - 2].text == QLatin1String(")")
                                             || part[end - 2].kind == sql::Token::Word || part[end - 2].kind == sql::Token::Number)) {
                // The last word is the alias when it follows AS, ")", a word or a number. Moving
                // end back keeps the alias, and AS, out of the column scan; for example, "sum(q)
                // as TOTAL" gives the name TOTAL and leaves end at 4.
                item.name = bare(end - 1);
                end -= bare(end - 2) == QLatin1String("AS") ? 2 : 1;
            } else if (word(end - 1)) {
                // A lone "NAME", or the tail of "T.NAME", names the item and stays inside the scan
                // range.
                item.name = bare(end - 1);
            }
            for (size_t i = 0; i < end; ++i) {
                if (part[i].text == QLatin1String("/"))
                    item.divides = true;
                if (part[i].text == QLatin1String("||"))
                    item.joins = true;
                if (!word(i))
                    continue;
                const QString w = bare(i);
                // A word before "." is a qualifier and a word before "(" is a call, so neither is
                // recorded. For example, "T.QTY / 2" yields the column QTY and sets divides.
                const bool qualifier = i + 1 < end && part[i + 1].text == QLatin1String(".");
                const bool call = i + 1 < end && part[i + 1].text == QLatin1String("(");
                if (call && w == QLatin1String("SUM"))
                    item.sums = true;
                if (!qualifier && !call && !isKeyword(w))
                    item.columns << w;
            }
            items.push_back(item);
        }
    }
    return items;
}

QString querySql(const QString &dataSet)
{
    // The first three characters of the data set name are dropped. The rest is compared
    // case-insensitively with query names stripped of "qry" or "ds", the first match wins, and an
    // empty string means no match.
    const QString name = dataSet.mid(3);
    for (const MainFormQueryText &q : mainFormQueryTexts())
        if ((q.name.startsWith(QLatin1String("qry")) && q.name.mid(3).compare(name, Qt::CaseInsensitive) == 0)
            || (q.name.startsWith(QLatin1String("ds")) && q.name.mid(2).compare(name, Qt::CaseInsensitive) == 0))
            return q.sql;
    return QString();
}

// Walks the tree depth-first and appends "first.second" for every Field node, keeping duplicates.
void fieldsOf(const layout::ExprNode &n, QStringList *out)
{
    if (n.kind == layout::ExprNode::Kind::Field)
        *out << n.first + QLatin1Char('.') + n.second;
    for (const auto &a : n.args)
        fieldsOf(*a, out);
}

std::vector<std::string> shippedLayouts()
{
    std::vector<std::string> files;
    QDirIterator it(builtProgramDir(), {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QDir(builtProgramDir()).relativeFilePath(it.next()).toStdString());
    // Sorting the relative paths keeps the order of test parameters stable between runs.
    std::sort(files.begin(), files.end());
    return files;
}

// Each non-alphanumeric character becomes '_', because test parameter names allow only letters,
// digits and underscores; for example, "a/b.fr3" becomes "a_b_fr3".
std::string layoutCaseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// On failure error must be non-null, since the loader's message is written through it.
bool loadShippedLayout(const std::string &relativePath, layout::Layout *out, QString *error)
{
    layout::LayoutError e;
    if (layout::loadLayoutFile(QDir(builtProgramDir()).filePath(QString::fromStdString(relativePath)), out, &e))
        return true;
    *error = e.message;
    return false;
}

// Non-text objects are described by position and width, and text objects by position and their
// text.
QString objectPlace(const layout::LayoutObject &o)
{
    if (o.kind != layout::ObjectKind::Text)
        return QStringLiteral("obiekt x=%1 y=%2 szer. %3").arg(o.geometry.x()).arg(o.geometry.y()).arg(o.geometry.width());
    return QStringLiteral("pole x=%1 y=%2 „%3”").arg(o.geometry.x()).arg(o.geometry.y()).arg(o.text);
}

} // namespace brx::testing::layoutFields
