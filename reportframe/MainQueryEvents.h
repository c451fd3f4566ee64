#pragma once

#include <QString>
#include <QVariant>

namespace brx {

class DataSet;
class MainQueries;

// Event handlers of the main window's transfer queries.

// One piece of the 30-character batch identifier of a transfer line (1-based `from`, `count` characters)
// as an integer: characters 1-10 the sending branch, 11-20 the receiving branch, 21-26 the batch. An
// empty or non-numeric piece gives a null value.
QVariant batchIdPart(const QString &batchId, int from, int count);

// The calculated fields DXBRFROM, DXBRTO and DXBATCH of qryListaMMDet (installed by MainQueries).
void qryListaMMDetCalcFields(MainQueries &queries);
// The record filter of the transport document: outgoing transfers (DXCDE1 "M") only.
bool qryListaMMHdrFilterRecord(const DataSet &row);

} // namespace brx
