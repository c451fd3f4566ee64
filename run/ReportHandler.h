#pragma once

#include "run/ReportContext.h"

namespace brx {

// One report (or one job step) behind one interface. The menu and the command-line jobs create a handler
// through the registry and run it the same way.
class ReportHandler
{
public:
    virtual ~ReportHandler() = default;
    // Produces the report. Returns when the report was produced, when the user cancelled it, or when it found
    // nothing to report and said so; throws when it failed: a DataError, an xlsx::XlsxError, a RunFailed or
    // any other exception, which the registry turns into one RunFailure (run/RunFailure.h).
    virtual void run(ReportContext &context) = 0;
};

} // namespace brx
