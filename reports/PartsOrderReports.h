#pragma once

namespace brx {

class ReportRegistry;

// Registers the parts and workshop-order reports: parts issued to orders, the part-line audit, the part list
// of one order, the sales per employee and per payment code, the parts issues and the invoiced labour times.
void registerPartsOrderReports(ReportRegistry &registry);

} // namespace brx
