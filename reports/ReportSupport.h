#pragma once

#include "app/ReportRegistry.h"
#include "reportframe/ReportRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace brx {

class Query;
struct ReportServices;

// Every query of the main window as its report data set: "qryOddz" is "frxOddz".
ReportDataSets mainReportDataSets(const ReportServices &services);

// RunReport with the services' window, preview and library; the command line goes along only in an
// unattended run, so a menu run always previews.
ReportRunResult runLayout(ReportServices &services, const ReportContext &context, const QString &layoutFile);

// Closes `query`, sets its pNrOddz to the settings' branch and opens it.
void openWithBranch(Query &query, int branch);

// A report handler made of one function: the function throws DataError or returns the Polish message of a
// failure (empty when it worked).
class FunctionReport : public ReportHandler
{
public:
    using Body = std::function<QString(ReportContext &)>;
    explicit FunctionReport(Body body) : m_body(std::move(body)) {}
    bool run(ReportContext &context) override;
    QString errorString() const override { return m_error; }

private:
    Body m_body;
    QString m_error;
};

} // namespace brx
