// Every amount field of every layout the program carries has room for the largest value it may print, at
// its own font and size, measured as the renderer measures it. The renderer shrinks an amount that does not
// fit rather than cut it; this check keeps that for the exceptional figure, not for a column too narrow for
// what its host column holds.
//
// The largest value of a field comes from the host's column types (standin/host-schema.txt): a data field is
// followed through the select list of the query behind its data set (an alias to the columns of its
// expression, through a WITH's columns); N(13,2) holds 99 999 999 999,99, INTEGER 2 147 483 647. A value the
// SQL or the layout sums is a total: at least 999 999 999,99. A quotient of the SQL (a percentage) is at most
// 99 999,99. A sum of fields may reach the sum of their largest values; any other expression of several
// fields (a product of quantity and price) the largest of them.
#include "forms/MainFormQueries.h"
#include "layout/Expression.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"
#include "layout/Value.h"
#include "dataset/SqlLexer.h"
#include "testing/TempProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

using namespace brx;
using brx::layout::Decimal;

namespace {

// A total of the layout or of the SQL may reach this at least.
const Decimal kTotalAtLeast{99999999999, 2}; // 999 999 999,99

// A quotient of the SQL (a margin in per cent of the sales) is no amount of a column: up to a thousand
// times its base in per cent.
const Decimal kRatioAtMost{9999999, 2}; // 99 999,99

Decimal larger(const Decimal &a, const Decimal &b)
{
    return a.compare(b) >= 0 ? a : b;
}

std::optional<Decimal> larger(const std::optional<Decimal> &a, const std::optional<Decimal> &b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return larger(*a, *b);
}

// The largest value of each numeric host column, by name (upper case): a name that several tables use takes
// the largest of them; the archive twins' columns are included.
QHash<QString, Decimal> hostColumnLargest()
{
    QFile file(brx::testing::sourceDir() + QStringLiteral("/standin/host-schema.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QHash<QString, Decimal>> tables;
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
        const QStringList type = line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::optional<Decimal> largest;
        if (type.value(0) == QLatin1String("N")) {
            const int precision = type.value(1).toInt(), scale = type.value(2).toInt();
            qint64 units = 1;
            for (int i = 0; i < precision; ++i)
                units *= 10;
            largest = Decimal{units - 1, scale};
        } else if (type.value(0) == QLatin1String("I")) {
            largest = Decimal{2147483647, 0};
        }
        if (largest)
            for (const QString &column : line.section(QLatin1Char(':'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                tables[table].insert(column.toUpper(), *largest);
    }
    for (const QStringList &t : twins) { // twin NAME OTHER FROM TO
        const QHash<QString, Decimal> other = tables.value(t.value(2));
        for (auto it = other.begin(); it != other.end(); ++it)
            if (it.key().startsWith(t.value(3)))
                tables[t.value(1)].insert(t.value(4) + it.key().mid(t.value(3).size()), it.value());
    }
    QHash<QString, Decimal> columns;
    for (const auto &t : tables)
        for (auto it = t.begin(); it != t.end(); ++it)
            columns.insert(it.key(), larger(columns.value(it.key(), it.value()), it.value()));
    return columns;
}

// One item of a select list: the name it gives its column, its words and whether it sums.
struct SelectItem
{
    QString name;
    QStringList columns; // the names its expression reads, without their table qualifiers
    bool sums = false;
    bool divides = false;
};

bool isKeyword(const QString &upper)
{
    static const QStringList words{QStringLiteral("AS"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
                                   QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("AND"), QStringLiteral("OR"),
                                   QStringLiteral("NOT"), QStringLiteral("NULL"), QStringLiteral("IS"), QStringLiteral("IN"),
                                   QStringLiteral("DISTINCT"), QStringLiteral("INTEGER"), QStringLiteral("DECIMAL")};
    return words.contains(upper);
}

// The items of every select list of `sql` (of a union's every part, of a WITH's queries).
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
                item.name = bare(end - 1);
                end -= bare(end - 2) == QLatin1String("AS") ? 2 : 1;
            } else if (word(end - 1)) {
                item.name = bare(end - 1);
            }
            for (size_t i = 0; i < end; ++i) {
                if (part[i].text == QLatin1String("/"))
                    item.divides = true;
                if (!word(i))
                    continue;
                const QString w = bare(i);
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

// The largest value a column named `name` of `sql` may hold; nullopt when nothing numeric of the host is
// behind it.
std::optional<Decimal> sqlColumnLargest(const QString &sql, const QString &name, const QHash<QString, Decimal> &host,
                                        int depth = 0)
{
    std::optional<Decimal> largest;
    bool named = false;
    for (const SelectItem &item : selectItems(sql)) {
        if (item.name != name)
            continue;
        named = true;
        std::optional<Decimal> value;
        for (const QString &column : item.columns) {
            // A column of the host, or one the same text names (a WITH's column, a derived table's).
            const std::optional<Decimal> c = host.contains(column) ? std::optional<Decimal>(host.value(column))
                : column != name && depth < 4                      ? sqlColumnLargest(sql, column, host, depth + 1)
                                                                   : std::nullopt;
            value = larger(value, c);
        }
        if (value && item.divides)
            value = kRatioAtMost;
        else if (value && item.sums)
            value = larger(*value, kTotalAtLeast);
        largest = larger(largest, value);
    }
    if (!named && host.contains(name))
        return host.value(name);
    return largest;
}

// The fields the program computes itself, beside the queries' columns: what they are made of.
std::optional<Decimal> programFieldLargest(const QString &field, const QHash<QString, Decimal> &host)
{
    // The invoice lists' amounts signed by the document (reports/SalesReports.cpp): the invoice's net, VAT and
    // gross of QKF010.
    if (field == QLatin1String("NETTO") || field == QLatin1String("BRUTTO") || field == QLatin1String("VAT"))
        return host.value(QStringLiteral("AJITOT"));
    // The workshop's clocked hours in one two-hour band of one weekday, over the period
    // (worktime/WorkshopUtilisation.cpp): 2 h on each of the 53 such days of a year for each of up to 900
    // mechanics stays below 99 999,99 hours.
    if (field.startsWith(QLatin1String("WSUORDER")) || field.startsWith(QLatin1String("WSUAVAIL")))
        return Decimal{9999999, 2};
    return std::nullopt;
}

// The SQL of the query behind a data set: "frxPartsOnOrders" reads "qryPartsOnOrders" (or "dsPartsOnOrders").
QString querySql(const QString &dataSet)
{
    const QString name = dataSet.mid(3);
    for (const MainFormQueryText &q : mainFormQueryTexts())
        if ((q.name.startsWith(QLatin1String("qry")) && q.name.mid(3).compare(name, Qt::CaseInsensitive) == 0)
            || (q.name.startsWith(QLatin1String("ds")) && q.name.mid(2).compare(name, Qt::CaseInsensitive) == 0))
            return q.sql;
    return QString();
}

std::optional<Decimal> fieldLargest(const QString &dataSet, const QString &field, const QHash<QString, Decimal> &host)
{
    const QString upper = field.toUpper();
    if (auto v = programFieldLargest(upper, host))
        return v;
    const QString sql = querySql(dataSet);
    if (!sql.isEmpty())
        return sqlColumnLargest(sql, upper, host);
    return host.contains(upper) ? std::optional<Decimal>(host.value(upper)) : std::nullopt;
}

// Every field an expression reads.
void fieldsOf(const layout::ExprNode &n, QStringList *out)
{
    if (n.kind == layout::ExprNode::Kind::Field)
        *out << n.first + QLatin1Char('.') + n.second;
    for (const auto &a : n.args)
        fieldsOf(*a, out);
}

// A data set the program fills with a fixed number of rows, so that a sum over it is bounded by that many
// of its largest value: the workshop's hours by weekday (worktime/WorkshopUtilisation.cpp), one row a day.
int fixedRowCount(const layout::ExprNode &n)
{
    QStringList fields;
    fieldsOf(n, &fields);
    if (fields.isEmpty())
        return 0;
    for (const QString &f : fields)
        if (!f.startsWith(QLatin1String("frxWSUtilization."), Qt::CaseInsensitive))
            return 0;
    return 7;
}

// The largest value of a layout expression.
std::optional<Decimal> expressionLargest(const layout::ExprNode &n, const QHash<QString, Decimal> &host)
{
    using K = layout::ExprNode::Kind;
    switch (n.kind) {
    case K::Literal:
        if (n.literal.type == layout::Value::Type::Decimal)
            return n.literal.decimal.units < 0 ? -n.literal.decimal : n.literal.decimal;
        if (n.literal.type == layout::Value::Type::Integer)
            return Decimal::fromInt(std::abs(n.literal.integer));
        return std::nullopt;
    case K::Field: return fieldLargest(n.first, n.second, host);
    case K::Name: return std::nullopt;
    case K::Negate: return n.args.empty() ? std::nullopt : expressionLargest(*n.args[0], host);
    case K::Not: return std::nullopt;
    case K::Call: {
        if (n.first == QLatin1String("SUM") && !n.args.empty()) {
            const auto inner = expressionLargest(*n.args[0], host);
            if (!inner)
                return std::nullopt;
            if (const int rows = fixedRowCount(*n.args[0])) {
                Decimal total = *inner;
                for (int i = 1; i < rows; ++i)
                    total = total + *inner;
                return total;
            }
            return larger(*inner, kTotalAtLeast);
        }
        if ((n.first == QLatin1String("MIN") || n.first == QLatin1String("MAX")) && !n.args.empty())
            return expressionLargest(*n.args[0], host);
        if (n.first == QLatin1String("IIF") && n.args.size() == 3)
            return larger(expressionLargest(*n.args[1], host), expressionLargest(*n.args[2], host));
        return std::nullopt;
    }
    case K::Binary: {
        if (n.args.size() != 2)
            return std::nullopt;
        const auto a = expressionLargest(*n.args[0], host), b = expressionLargest(*n.args[1], host);
        if (n.first == QLatin1String("+") || n.first == QLatin1String("-"))
            return a && b ? std::optional<Decimal>(*a + *b) : larger(a, b);
        if (n.first == QLatin1String("*"))
            return larger(a, b);
        if (n.first == QLatin1String("/"))
            return a;
        return std::nullopt;
    }
    }
    return std::nullopt;
}


// What a text object prints at its largest: each amount of its template at its largest value, as the
// object formats it, its literal text as it is; other expressions print nothing here. Empty when the
// object prints no amount.
struct AmountField
{
    QString text;
    QString where;
    QStringList unknown; // fields of a number format whose host type is not known
};

std::optional<AmountField> largestText(const layout::LayoutObject &o, const QHash<QString, Decimal> &host)
{
    layout::TextTemplate t;
    layout::ExprError e;
    if (o.kind != layout::ObjectKind::Text || !layout::parseTemplate(o.text, &t, &e))
        return std::nullopt;
    const bool numberFormat = o.format.startsWith(QLatin1String("number:")) || o.format.startsWith(QLatin1String("fixed:"));
    const int decimals = numberFormat ? o.format.section(QLatin1Char(':'), 1).toInt() : 0;
    AmountField field;
    bool amount = false;
    for (const auto &seg : t.segments) {
        if (!seg.expr) {
            field.text += seg.literal;
            continue;
        }
        const std::optional<Decimal> largest = expressionLargest(*seg.expr, host);
        if (!largest) {
            if (numberFormat && seg.expr->kind != layout::ExprNode::Kind::Name) {
                QStringList fields;
                fieldsOf(*seg.expr, &fields);
                field.unknown << fields;
                amount = true;
            }
            continue;
        }
        amount = true;
        const layout::Value v = layout::Value::fromDecimal(*largest);
        field.text += numberFormat ? layout::formatPolishNumber(v, decimals, o.format.startsWith(QLatin1String("number:")))
                                   : v.toText();
    }
    if (!amount)
        return std::nullopt;
    return field;
}

void collectBands(layout::DataNode &node, std::vector<layout::Band *> *bands)
{
    if (node.header)
        bands->push_back(&*node.header);
    bands->push_back(&node.row);
    if (node.footer)
        bands->push_back(&*node.footer);
    for (layout::Group &g : node.groups) {
        if (g.header)
            bands->push_back(&*g.header);
        if (g.footer)
            bands->push_back(&*g.footer);
    }
    for (layout::DataNode &d : node.details)
        collectBands(d, bands);
}

// The layouts the program carries: every .fr3 below the built program folder.
std::vector<std::string> shippedLayouts()
{
    std::vector<std::string> files;
    QDirIterator it(brx::testing::builtProgramDir(), {QStringLiteral("*.fr3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QDir(brx::testing::builtProgramDir()).relativeFilePath(it.next()).toStdString());
    std::sort(files.begin(), files.end());
    return files;
}

std::string layoutCaseName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

class AmountFields : public ::testing::TestWithParam<std::string>
{
};

INSTANTIATE_TEST_SUITE_P(Layouts, AmountFields, ::testing::ValuesIn(shippedLayouts()), layoutCaseName);

TEST_P(AmountFields, EveryAmountFieldHoldsItsLargestValue)
{
    const QHash<QString, Decimal> host = hostColumnLargest();
    ASSERT_TRUE(host.contains(QStringLiteral("AJITOT")) && host.contains(QStringLiteral("ATITOT"))) << "host schema read";
    layout::Layout l;
    layout::LayoutError error;
    const QString path = QDir(brx::testing::builtProgramDir()).filePath(QString::fromStdString(GetParam()));
    ASSERT_TRUE(layout::loadLayoutFile(path, &l, &error)) << error.message.toStdString();
    QStringList faults;
    for (layout::PageDef &page : l.pages) {
        std::vector<layout::Band *> bands = layout::allBands(page);
        for (layout::DataNode &d : page.data)
            collectBands(d, &bands);
        std::sort(bands.begin(), bands.end());
        bands.erase(std::unique(bands.begin(), bands.end()), bands.end());
        for (const layout::Band *band : bands)
            for (const layout::LayoutObject &o : band->objects) {
                const std::optional<AmountField> field = largestText(o, host);
                if (!field)
                    continue;
                const QString where = QStringLiteral("pole x=%1 y=%2 „%3”").arg(o.geometry.x()).arg(o.geometry.y()).arg(o.text);
                if (!field->unknown.isEmpty()) {
                    faults << where + QStringLiteral(": nie wiadomo, jak duże może być ") + field->unknown.join(QStringLiteral(", "));
                    continue;
                }
                const layout::LineFit fit = layout::measureLine(o, field->text);
                if (!fit.fits)
                    faults << QStringLiteral("%1: „%2” potrzebuje %3 mm, ma %4 mm")
                                  .arg(where, field->text)
                                  .arg(fit.needed, 0, 'f', 1)
                                  .arg(fit.room, 0, 'f', 1);
            }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
