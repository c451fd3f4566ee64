#include "worktime/RegisterWorktime.h"

#include "app/ReportRegistry.h"

namespace brx {

void registerWorktime(ReportRegistry &)
{
    // No working-time handler is built yet: their menu items say that their report is not available.
}

} // namespace brx
