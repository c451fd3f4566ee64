#pragma once

namespace brx {

class ReportRegistry;

// The customer reports: turnover per customer (printed), the customer data sheets of the period and of the
// previous year, the customer list, the active customers with their vehicles, the turnover split and the
// tax-number check in the GUS register.
void registerCustomerReports(ReportRegistry &registry);

} // namespace brx
