/*
 * Builds data to bind a layout to without the host. Uses walks every band, object, group condition
 * and detail node of each page, recording each data-set field and undeclared variable an
 * expression names and keeping the strongest use seen. The constructor turns each recorded set
 * into a three-row MemoryDataSet typed by those uses, registered in m_sources while m_sets owns
 * it. It then gives each recorded variable a value.
 */
#include "testing/fuzz/LayoutData.h"

#include "layout/Expression.h"

#include <QDate>

#include <map>

namespace brx::fuzz {

namespace {

// Ordered Text < Date < Number; note keeps the greater, so a field both formatted as a date and
// summed becomes Number.
enum class Use { Text, Date, Number };

// Data set -> field -> use; variables -> use. Names as the layout first writes them.
struct Uses
{
    std::map<QString, std::map<QString, Use>> fields;
    std::map<QString, Use> variables;
    QStringList declared;

    void note(Use &slot, Use use) { slot = std::max(slot, use); }

    void expr(const layout::ExprNode &n, Use use)
    {
        using Kind = layout::ExprNode::Kind;
        switch (n.kind) {
        case Kind::Field: {
            // Set and field names are upper-cased, so spellings differing only in case share one
            // entry.
            auto &set = fields[n.first.toUpper()];
            note(set.try_emplace(n.second.toUpper(), Use::Text).first->second, use);
            return;
        }
        case Kind::Name:
            // System values and declared variables (in any case) are skipped, so declared must be
            // filled before the walk.
            if (layout::systemValueIndex(n.first) < 0 && !declared.contains(n.first, Qt::CaseInsensitive))
                note(variables.try_emplace(n.first, Use::Text).first->second, use);
            return;
        case Kind::Negate:
        case Kind::Binary:
            // Negation and + - * / make their operands Number; any other binary operator, such as
            // a comparison, makes them Text.
            for (const auto &a : n.args)
                expr(*a, n.kind == Kind::Negate || QStringLiteral("+-*/").contains(n.first) ? Use::Number : Use::Text);
            return;
        case Kind::Call:
            for (size_t i = 0; i < n.args.size(); ++i) {
                // IIF's condition stays Text while its branches take the use of the whole call;
                // arguments not listed here are Text.
                Use inner = Use::Text;
                if (i == 0 && (n.first == QLatin1String("SUM") || n.first == QLatin1String("MIN")
                               || n.first == QLatin1String("MAX") || n.first == QLatin1String("FORMATNUMBER")))
                    inner = Use::Number;
                else if (i == 0 && n.first == QLatin1String("FORMATDATE"))
                    inner = Use::Date;
                else if (i > 0 && n.first == QLatin1String("IIF"))
                    inner = use;
                expr(*n.args[i], inner);
            }
            return;
        default:
            for (const auto &a : n.args)
                expr(*a, use);
        }
    }

    void object(const layout::LayoutObject &o)
    {
        // A picture's text is bracketed so the template parse reads all of it as one expression.
        const QString text = o.kind == layout::ObjectKind::Picture && !o.text.isEmpty()
            ? QLatin1Char('[') + o.text + QLatin1Char(']') : o.text;
        layout::TextTemplate t;
        if (!layout::parseTemplate(text, &t, nullptr))
            return;
        const Use use = o.format.startsWith(QLatin1String("number")) || o.format.startsWith(QLatin1String("fixed")) ? Use::Number
            : o.format.startsWith(QLatin1String("date")) ? Use::Date
                                                          : Use::Text;
        for (const auto &segment : t.segments)
            if (segment.expr)
                expr(*segment.expr, use);
    }

    void band(const std::optional<layout::Band> &b)
    {
        if (b)
            for (const layout::LayoutObject &o : b->objects)
                object(o);
    }

    void node(const layout::DataNode &d)
    {
        // The entry is made even when the set's bands name no field.
        fields[d.dataset.toUpper()];
        band(d.header);
        band(d.row);
        band(d.footer);
        for (const layout::Group &g : d.groups) {
            if (auto e = layout::parseExpression(g.condition, nullptr))
                expr(*e, Use::Text);
            band(g.header);
            band(g.footer);
        }
        for (const layout::DataNode &c : d.details)
            node(c);
    }
};

QVariant valueFor(Use use, int row)
{
    switch (use) {
    case Use::Number: {
        static const char *const amounts[] = {"1234.50", "-0.05", "999999.99"};
        return QString::fromLatin1(amounts[row % 3]);
    }
    // Rows fall a week apart: days 2, 9 and 16 of one month.
    case Use::Date: return QDate(2026, 11, 2 + 7 * row);
    case Use::Text: break;
    }
    static const char *const texts[] = {"Łódź 01", "Żółw sp. z o.o.", "00012345"};
    return QString::fromUtf8(texts[row % 3]);
}

} // namespace

LayoutData::LayoutData(const layout::Layout &shipped)
{
    // Declared names are gathered first so the walk can skip them.
    Uses uses;
    for (const layout::VariableDef &v : shipped.variables)
        uses.declared << v.name;
    for (const layout::PageDef &p : shipped.pages) {
        uses.band(p.reportTitle);
        uses.band(p.pageHeader);
        uses.band(p.columnHeader);
        for (const layout::DataNode &d : p.data)
            uses.node(d);
        uses.band(p.reportSummary);
        uses.band(p.pageFooter);
    }
    for (const auto &[setName, fields] : uses.fields) {
        QList<FieldDef> defs;
        // Definitions and row values iterate the same sorted map, so value i of each row belongs
        // to field i; decimals get 15 and 2 as their two size arguments.
        for (const auto &[field, use] : fields)
            defs << FieldDef{field, use == Use::Number ? FieldType::Decimal : use == Use::Date ? FieldType::Date : FieldType::Text,
                             use == Use::Number ? 15 : 0, use == Use::Number ? 2 : 0};
        auto set = std::make_unique<MemoryDataSet>(setName, defs);
        for (int row = 0; row < 3; ++row) {
            QVariantList values;
            for (const auto &[field, use] : fields)
                values << valueFor(use, row);
            set->appendRow(values);
        }
        // m_sources keeps a raw pointer; the unique_ptr moved into m_sets afterwards keeps the set
        // alive as long as this object.
        m_sources.add(setName, set.get());
        m_sets.push_back(std::move(set));
    }
    // Date-used variables get a date text, all others the text "1".
    for (const auto &[name, use] : uses.variables)
        m_variables.append({name, use == Use::Date ? QVariant(QStringLiteral("2026-11-01")) : QVariant(QStringLiteral("1"))});
}

} // namespace brx::fuzz
