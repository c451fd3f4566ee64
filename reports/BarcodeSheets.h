#pragma once

namespace brx {

class ReportRegistry;

// The barcode sheets of the mechanics and of the non-productive codes.
void registerBarcodeSheets(ReportRegistry &registry);

} // namespace brx
