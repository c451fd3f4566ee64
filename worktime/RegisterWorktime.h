#pragma once

namespace brx {

class ReportRegistry;

// Registers every handler of the working-time subsystem under its menu handler's name. The program calls it
// once at start-up, beside registerReports.
void registerWorktime(ReportRegistry &registry);

} // namespace brx
