#pragma once

#include "layout/ui/LayoutCheck.h"

#include <QTreeWidget>

namespace brx::layout {

// The expression that shows a field: "frxOddz.IMBRNM", or "frxListaPZ.\"NAZWA POLA\"" when the name is not a
// plain word.
QString fieldExpression(const QString &dataSet, const QString &field);

// The report's data sets with their fields, its variables and the system values, to drag onto the design
// sheet. Each entry carries its bracketed expression ("[frxOddz.IMBRNM]", "[OdDaty]", "[Page]").
class FieldList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FieldList(QWidget *parent = nullptr);
    // Fills the list from the report's data (data sets whose fields are known, i.e. open ones).
    void load(const DesignerData &data);
    // The expression of an entry; empty for the group entries.
    static QString expressionOf(const QTreeWidgetItem *item);
    // The data set an entry belongs to (the data set's own entry or one of its fields); empty otherwise.
    static QString dataSetOf(const QTreeWidgetItem *item);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

} // namespace brx::layout
