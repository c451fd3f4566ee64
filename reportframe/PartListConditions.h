#pragma once

#include <QList>
#include <QString>

namespace brx {

// One part of the part list of the parts-sold-per-employee report: product code and part number.
struct PartListEntry
{
    QString partCode;
    QString part;
};

// The two part conditions of the parts-sold-per-employee queries, each " and (" + one bracketed pair of
// equalities per listed part, the pairs joined by "or", + ")". `current` compares the current order part
// lines (DC.LXPRP1, DC.LXPRT1), `archived` the archived ones (DC.NLPRP1, DC.NLPRT1). Codes and numbers go
// in as quoted SQL texts with every quote doubled, so no value can change the statement. The list is never
// empty where the dialog builds them (an empty list is refused first); an empty list gives " and ()".
struct PartConditions
{
    QString current;
    QString archived;
};
PartConditions partConditions(const QList<PartListEntry> &parts);

// The statement that leaves one row of each part in LISTA_PART: of rows with the same product code and part
// number only the one with the lowest ID stays, however many copies there were.
QString partListDuplicatesSql();

} // namespace brx
