#pragma once

namespace brx {

class ReportRegistry;

// Registers every report handler of this folder (stock, documents, sales) under its menu handler's name.
// The program calls it once at start-up; the handlers get everything else from the run context.
void registerReports(ReportRegistry &registry);

} // namespace brx
