#pragma once

#include "forms/ParamDialogQueries.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace brx {

// Plain decisions of the document-copy wizards of the print-parameter dialog.

// The rows of the local work table PR_LISTA for one run of the stock-correction wizard: the correction
// postings (FUBRAN, FUSTKM, FUDRVP, FUPODT) paired by position with the correction movement documents
// (DXBRNN, DXSTKM, DXAMOUNT, DXDATP). When there are fewer movement documents, the last one is paired with
// every further posting; with none at all the movement side is 0 and the date 1899-12-30. Surplus movement
// documents are not written. Each row maps the columns of PR_LISTA to typed values (numbers as numbers,
// texts that are no number as NULL, amounts as exact decimal texts, dates as dates).
QList<QVariantMap> correctionPairs(const QList<QVariantMap> &postings, const QList<QVariantMap> &movements);

// A number held as text on the host ("0000000004", "7001   "); NULL when it is none.
QVariant numberOrNull(const QVariant &value);

} // namespace brx
