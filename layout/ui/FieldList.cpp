/*
 * Fills a tree with the report's data sets, variables and system values. Each leaf stores its
 * bracketed expression, which a drag hands to the canvas. load() rebuilds the whole tree from
 * DesignerData, and expressionOf() and dataSetOf() read the stored roles back. Group rows have
 * drag turned off and hold no expression, so only leaves yield drag data.
 */
#include "layout/ui/FieldList.h"

#include "layout/ui/DesignerCanvas.h"

#include "dataset/DataSet.h"

#include <QMimeData>
#include <QRegularExpression>

namespace brx::layout {

namespace {
// Only leaves carry the expression role, and only data set group rows carry the data set role.
constexpr int kExpressionRole = Qt::UserRole + 1;
constexpr int kDataSetRole = Qt::UserRole + 2;
}

QString fieldExpression(const QString &dataSet, const QString &field)
{
    // A field name that is a plain identifier stays bare, and any other is quoted: set "Orders"
    // with field "Total" gives Orders.Total, and with field "Net value" gives Orders."Net value".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return dataSet + QLatin1Char('.') + (plain.match(field).hasMatch() ? field : QLatin1Char('"') + field + QLatin1Char('"'));
}

FieldList::FieldList(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderLabel(QStringLiteral("Dane raportu"));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FieldList::load(const DesignerData &data)
{
    clear();
    auto entry = [](QTreeWidgetItem *parent, const QString &label, const QString &expression) {
        auto *item = new QTreeWidgetItem(parent, {label});
        item->setData(0, kExpressionRole, QString(QLatin1Char('[') + expression + QLatin1Char(']')));
        item->setToolTip(0, QLatin1Char('[') + expression + QLatin1Char(']'));
    };
    auto group = [this](const QString &label) {
        auto *item = new QTreeWidgetItem(this, {label});
        item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
        return item;
    };
    auto sets = data.dataSets;
    // Sorts a copy by name, ignoring case, so the caller's data keeps its order.
    std::sort(sets.begin(), sets.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &[name, set] : sets) {
        // A null set or one with no fields gets no group.
        if (!set || set->fieldCount() == 0)
            continue;
        QTreeWidgetItem *top = group(name);
        top->setData(0, kDataSetRole, name);
        for (const FieldDef &f : set->fields())
            entry(top, f.name, fieldExpression(name, f.name));
    }
    if (!data.variables.isEmpty()) {
        QTreeWidgetItem *vars = group(QStringLiteral("Zmienne"));
        QStringList seen;
        for (const auto &v : data.variables)
            if (!seen.contains(v.first, Qt::CaseInsensitive)) {
                seen << v.first;
                entry(vars, v.first, v.first);
            }
    }
    // The report's own data is open to see at once; the system values are one click away.
    expandAll();
    // Added after expandAll(), so this group starts collapsed.
    QTreeWidgetItem *system = group(QStringLiteral("Zmienne systemowe"));
    const QList<QPair<QString, QString>> systemValues = {
        {QStringLiteral("Page"), QStringLiteral("numer strony")},
        {QStringLiteral("TotalPages"), QStringLiteral("liczba stron")},
        {QStringLiteral("Line"), QStringLiteral("numer wiersza")},
        {QStringLiteral("Date"), QStringLiteral("data wydruku")},
        {QStringLiteral("Now"), QStringLiteral("data i godzina wydruku")}};
    for (const auto &[name, label] : systemValues)
        entry(system, name + QStringLiteral(" – ") + label, name);
}

QString FieldList::expressionOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kExpressionRole).toString() : QString();
}

QString FieldList::dataSetOf(const QTreeWidgetItem *item)
{
    // Climbs to the top-level row, so the variable and system groups give an empty name.
    while (item && item->parent())
        item = item->parent();
    return item ? item->data(0, kDataSetRole).toString() : QString();
}

QStringList FieldList::mimeTypes() const
{
    return {QLatin1String(DesignerCanvas::kFieldMime), QStringLiteral("text/plain")};
}

QMimeData *FieldList::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    const QString expression = items.isEmpty() ? QString() : expressionOf(items.first());
    // An empty selection or a group row gives no mime data.
    if (expression.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(DesignerCanvas::kFieldMime), expression.toUtf8());
    mime->setText(expression);
    return mime;
}

} // namespace brx::layout
