#pragma once

// Tests only: what a spreadsheet computes for a cell, so that a test checks a total without opening the file
// in LibreOffice. It knows the formulas the statements write: SUM over ranges and cells, cell references,
// numbers, + - * / and parentheses. A cell without a formula gives its stored number (empty is 0). Anything
// else (another function, a reference to another sheet, text in arithmetic, a formula referring to itself)
// has no value: the test then fails instead of guessing.

#include "xlsx/CellRef.h"
#include "xlsx/Worksheet.h"

#include <QString>

#include <optional>

namespace brx::xlsx::testing {

namespace detail {

class FormulaEvaluator
{
public:
    FormulaEvaluator(Worksheet &sheet, int depth) : m_sheet(sheet), m_depth(depth) {}

    std::optional<double> evaluate(const QString &formula)
    {
        m_text = formula.toUpper();
        m_text.remove(QLatin1Char(' '));
        m_pos = 0;
        const std::optional<double> v = sum();
        if (m_pos != m_text.size())
            return std::nullopt;
        return v;
    }

    // The value of one cell: its formula computed, or its stored number.
    static std::optional<double> cell(Worksheet &sheet, int row, int column, int depth)
    {
        if (depth > 64)
            return std::nullopt;
        const QString f = sheet.formula(row, column);
        if (!f.isEmpty())
            return FormulaEvaluator(sheet, depth + 1).evaluate(f);
        const QVariant v = sheet.value(row, column);
        if (!v.isValid())
            return 0.0;
        if (v.typeId() == QMetaType::Double)
            return v.toDouble();
        return std::nullopt;
    }

private:
    bool eat(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<double> sum()
    {
        std::optional<double> v = product();
        while (v) {
            if (eat(u'+')) {
                const auto r = product();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (eat(u'-')) {
                const auto r = product();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> product()
    {
        std::optional<double> v = unary();
        while (v) {
            if (eat(u'*')) {
                const auto r = unary();
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (eat(u'/')) {
                const auto r = unary();
                v = r && *r != 0 ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> unary()
    {
        if (eat(u'-')) {
            const auto v = unary();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (eat(u'+'))
            return unary();
        return primary();
    }

    // A name or reference: letters, digits and '$'.
    QString word()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'$'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    std::optional<double> primary()
    {
        if (eat(u'(')) {
            const auto v = sum();
            return eat(u')') ? v : std::nullopt;
        }
        if (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
                ++m_pos;
            bool ok = false;
            const double v = m_text.mid(start, m_pos - start).toDouble(&ok);
            return ok ? std::optional<double>(v) : std::nullopt;
        }
        const QString name = word();
        if (name.isEmpty())
            return std::nullopt;
        if (eat(u'(')) {
            if (name != QStringLiteral("SUM"))
                return std::nullopt;
            double total = 0;
            if (eat(u')'))
                return total;
            do {
                const auto v = sumArgument();
                if (!v)
                    return std::nullopt;
                total += *v;
            } while (eat(u','));
            return eat(u')') ? std::optional<double>(total) : std::nullopt;
        }
        int row = 0, column = 0;
        if (!parseCellRef(name, &row, &column))
            return std::nullopt;
        return cell(m_sheet, row, column, m_depth);
    }

    // An argument of SUM: a range or a cell adds its numbers and skips texts; anything else is a value.
    std::optional<double> sumArgument()
    {
        const qsizetype start = m_pos;
        const QString first = word();
        int row = 0, column = 0;
        if (!first.isEmpty() && parseCellRef(first, &row, &column) && (m_pos == m_text.size() || m_text[m_pos] == u':'
                                                                     || m_text[m_pos] == u',' || m_text[m_pos] == u')')) {
            Range range = Range::cell(row, column);
            if (eat(u':')) {
                const QString second = word();
                if (!parseRange(QString(first + QLatin1Char(':') + second), &range))
                    return std::nullopt;
            }
            double total = 0;
            for (int r = range.firstRow; r <= range.lastRow; ++r)
                for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                    const QVariant v = m_sheet.value(r, c);
                    if (!m_sheet.formula(r, c).isEmpty()) {
                        const auto f = cell(m_sheet, r, c, m_depth);
                        if (!f)
                            return std::nullopt;
                        total += *f;
                    } else if (v.typeId() == QMetaType::Double) {
                        total += v.toDouble();
                    }
                }
            return total;
        }
        m_pos = start;
        return sum();
    }

    Worksheet &m_sheet;
    int m_depth;
    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace detail

// The value the cell shows once computed; nothing when its formula is beyond what is computed here.
inline std::optional<double> computedValue(Worksheet &sheet, int row, int column)
{
    return detail::FormulaEvaluator::cell(sheet, row, column, 0);
}

} // namespace brx::xlsx::testing
