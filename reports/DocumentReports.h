#pragma once

#include <QString>
#include <QVariant>

namespace brx {

class MainQueries;
class ReportRegistry;
struct ReportServices;
class DataSet;

// One piece of the 30-character batch identifier of a transfer line (1-based `from`, `count` characters)
// as an integer: characters 1-10 the sending branch, 11-20 the receiving branch, 21-26 the batch. An
// empty or non-numeric piece gives a null value.
QVariant batchIdPart(const QString &batchId, int from, int count);

// The calculated fields DXBRFROM, DXBRTO and DXBATCH of qryListaMMDet (added once, while it is closed).
void qryListaMMDetCalcFields(MainQueries &queries);
// The record filter of the transport document: outgoing transfers (DXCDE1 "M") only.
bool qryListaMMHdrFilterRecord(const DataSet &row);

// The steps after the dialog's OK, which the copies run on the documents the wizard left open.
// Each returns the Polish message of a failure, or an empty text.
QString printPZCopy(ReportServices &services, const QString &layoutFile, bool unattended);
QString printTransportDocument(ReportServices &services);

// Registers the document copies and lists.
void registerDocumentReports(ReportRegistry &registry, ReportServices &services);

} // namespace brx
