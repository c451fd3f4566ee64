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
#include "reports/tests/LayoutFields.h"

#include "layout/Expression.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"
#include "layout/Value.h"

#include <QHash>

#include <gtest/gtest.h>

#include <optional>

using namespace brx;
using namespace brx::testing::layoutFields;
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
QHash<QString, Decimal> hostColumnLargest(const QHash<QString, QList<HostType>> &types)
{
    QHash<QString, Decimal> columns;
    for (auto it = types.begin(); it != types.end(); ++it)
        for (const HostType &t : it.value()) {
            std::optional<Decimal> largest;
            if (t.kind == HostType::Kind::Numeric) {
                qint64 units = 1;
                for (int i = 0; i < t.length; ++i)
                    units *= 10;
                largest = Decimal{units - 1, t.scale};
            } else if (t.kind == HostType::Kind::Integer) {
                largest = Decimal{2147483647, 0};
            }
            if (largest)
                columns.insert(it.key(), larger(columns.value(it.key(), *largest), *largest));
        }
    return columns;
}

// The host's numeric columns as a fold through the queries: an item takes the largest of its columns; a
// quotient is a ratio, a sum a total.
struct HostAmounts
{
    QHash<QString, Decimal> largest;
    QSet<QString> names; // the numeric ones
    ColumnFold<Decimal> fold;
};

HostAmounts hostAmounts()
{
    HostAmounts h;
    h.largest = hostColumnLargest(hostColumnTypes());
    for (auto it = h.largest.begin(); it != h.largest.end(); ++it)
        h.names.insert(it.key());
    const QHash<QString, Decimal> largest = h.largest;
    h.fold.host = [largest](const QString &column) {
        return largest.contains(column) ? std::optional<Decimal>(largest.value(column)) : std::nullopt;
    };
    h.fold.item = [](const SelectItem &item, const std::vector<std::optional<Decimal>> &columns) {
        std::optional<Decimal> value;
        for (const auto &c : columns)
            value = larger(value, c);
        if (value && item.divides)
            return std::optional<Decimal>(kRatioAtMost);
        if (value && item.sums)
            return std::optional<Decimal>(larger(*value, kTotalAtLeast));
        return value;
    };
    h.fold.larger = [](const std::optional<Decimal> &a, const std::optional<Decimal> &b) { return larger(a, b); };
    return h;
}

// The fields the program computes itself, beside the queries' columns: what they are made of.
std::optional<Decimal> programFieldLargest(const QString &field, const HostAmounts &host)
{
    // The invoice lists' amounts signed by the document (reports/SalesReports.cpp): the invoice's net, VAT and
    // gross of QKF010.
    if (field == QLatin1String("NETTO") || field == QLatin1String("BRUTTO") || field == QLatin1String("VAT"))
        return host.largest.value(QStringLiteral("AJITOT"));
    // The workshop's clocked hours in one two-hour band of one weekday, over the period
    // (worktime/WorkshopUtilisation.cpp): 2 h on each of the 53 such days of a year for each of up to 900
    // mechanics stays below 99 999,99 hours.
    if (field.startsWith(QLatin1String("WSUORDER")) || field.startsWith(QLatin1String("WSUAVAIL")))
        return Decimal{9999999, 2};
    return std::nullopt;
}

std::optional<Decimal> fieldLargest(const QString &dataSet, const QString &field, const HostAmounts &host)
{
    if (auto v = programFieldLargest(field.toUpper(), host))
        return v;
    return followField(dataSet, field, host.names, host.fold);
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
std::optional<Decimal> expressionLargest(const layout::ExprNode &n, const HostAmounts &host)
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

std::optional<AmountField> largestText(const layout::LayoutObject &o, const HostAmounts &host)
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

} // namespace

class AmountFields : public ::testing::TestWithParam<std::string>
{
};

INSTANTIATE_TEST_SUITE_P(Layouts, AmountFields, ::testing::ValuesIn(shippedLayouts()), layoutCaseName);

TEST_P(AmountFields, EveryAmountFieldHoldsItsLargestValue)
{
    const HostAmounts host = hostAmounts();
    ASSERT_TRUE(host.largest.contains(QStringLiteral("AJITOT")) && host.largest.contains(QStringLiteral("ATITOT"))) << "host schema read";
    layout::Layout l;
    QString error;
    ASSERT_TRUE(loadShippedLayout(GetParam(), &l, &error)) << error.toStdString();
    QStringList faults;
    for (layout::PageDef &page : l.pages)
        for (const layout::Band *band : layout::allBands(page))
            for (const layout::LayoutObject &o : band->objects) {
                const std::optional<AmountField> field = largestText(o, host);
                if (!field)
                    continue;
                const QString where = objectPlace(o);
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
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
