#pragma once

#include "reportframe/MainQueryEvents.h"

#include <QString>

namespace brx {

class MainQueries;
class ReportRegistry;
struct ReportServices;
class DataSet;

// The steps after the dialog's OK, which the copies run on the documents the wizard left open.
// Each returns the Polish message of a failure, or an empty text.
QString printPZCopy(ReportServices &services, const QString &layoutFile, bool unattended);
QString printTransportDocument(ReportServices &services);
// A document layout with the issuing branch's record for its heading (the PR copy, printed by the dialog).
QString printDocumentLayout(ReportServices &services, const QString &layoutFile);

// Registers the document copies and lists.
void registerDocumentReports(ReportRegistry &registry, ReportServices &services);

} // namespace brx
