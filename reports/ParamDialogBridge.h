#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace brx {

class MainQueries;
class ReportVars;
class TDM;
struct ParamDialogSettings;
struct ReportState;

// The print-parameter dialog as the report handlers call it, with the report state it writes (the report
// parameters among it).
class ParamDialogBridge
{
public:
    ParamDialogBridge(MainQueries &queries, ReportState &state);
    ~ParamDialogBridge();

    ReportVars &reportVars();
    // ShowDialog(mode, page, title) with the settings' branch and library of this moment; true on OK.
    // `runReport` prints the layouts that the dialog prints itself (the PR copy).
    bool show(int mode, int page, const QString &title, int branch, const QString &library, TDM *dm,
              const QDate &today, const std::function<QString(const QString &layoutFile)> &runReport = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brx
