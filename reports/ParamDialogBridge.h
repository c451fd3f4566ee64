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

// The print-parameter dialog as the report handlers call it, with the report context it writes (the
// report parameters among it). Kept apart so that handler code sees only the parameters, not the context.
class ParamDialogBridge
{
public:
    explicit ParamDialogBridge(MainQueries &queries);
    ~ParamDialogBridge();

    ReportVars &reportVars();
    // ShowDialog(mode, page, title) with the settings' branch and library of this moment; true on OK.
    bool show(int mode, int page, const QString &title, int branch, const QString &library, TDM *dm,
              const QDate &today);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace brx
