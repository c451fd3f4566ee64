/*
 * Builds the SQL text pieces of the parts-sold-per-employee queries: one part condition for the
 * current and one for the archived part-line columns, and the statement that removes repeated rows
 * of LISTA_PART.
 */
#include "reportframe/PartListConditions.h"

namespace brx {

namespace {

// Doubles each single quote and wraps the value in quotes, so O'Brien becomes 'O''Brien'.
QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString condition(const QList<PartListEntry> &parts, const QString &codeColumn, const QString &partColumn)
{
    const QString start = QStringLiteral(" and (");
    QString text = start;
    for (const PartListEntry &p : parts) {
        // Text differs from start once the first pair is in, so "or" goes only between pairs; one
        // part A/B gives " and ( ( DC.LXPRP1 = 'A' and  DC.LXPRT1 = 'B' ) )".
        if (text != start)
            text += QLatin1String("or");
        text += QLatin1String(" ( ") + codeColumn + QLatin1String(" = ") + quoted(p.partCode) + QLatin1String(" and ")
                + QLatin1Char(' ') + partColumn + QLatin1String(" = ") + quoted(p.part) + QLatin1String(" ) ");
    }
    return text + QLatin1Char(')');
}

} // namespace

PartConditions partConditions(const QList<PartListEntry> &parts)
{
    return {condition(parts, QStringLiteral("DC.LXPRP1"), QStringLiteral("DC.LXPRT1")),
            condition(parts, QStringLiteral("DC.NLPRP1"), QStringLiteral("DC.NLPRT1"))};
}

QString partListDuplicatesSql()
{
    // "is not distinct from": rows with an empty code or number are copies of each other too.
    return QStringLiteral("delete from lista_part z where exists (select 1 from lista_part y"
                          " where y.part is not distinct from z.part and y.partcode is not distinct from z.partcode"
                          " and y.id < z.id)");
}

} // namespace brx
