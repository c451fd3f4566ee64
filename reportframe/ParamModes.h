#pragma once

namespace brx {

// The modes of the print-parameter dialog: each presets the form and runs its own OK block. The values are
// the mode numbers the dialog's tables are keyed by. A report names its mode here, never as a bare number.
enum class ParamMode : int {
    Period = 0,                  // a date pair (sales registers, invoice lists, active customers)
    GoodsReceiptCopy = 1,        // PZ wizard, receipts per invoice
    GoodsReceiptList = 2,        // list of PZ documents
    StockCorrectionList = 3,     // list of PR documents
    StockCorrectionCopy = 4,     // PR wizard, prints the copy itself
    TransferList = 5,            // list of MM documents
    TransferCopy = 6,            // MM wizard
    InternalIssueList = 7,       // RW documents
    StockValueOnDays = 10,       // stock value on chosen days
    Gb110Statement = 13,         // GB110 queries for a period and the branch
    InventoryPrint = 14,         // the inventory row of the page's grid
    CustomerTurnover = 15,
    CustomerData = 16,
    StockCardMonths = 17,        // two months and the control check box; no OK block, only Cancel ends it
    PartsOnOrders = 18,
    PeriodMonth = 19,            // a month of the period radio groups
    SundryInvoices = 20,
    OrderPartLineChanges = 21,
    PartsSalesForPaymentCode = 22,
    OrderPartLines = 23,
    PeriodPage24 = 24,           // a date pair on page 24
    PeriodPage25 = 25,           // a date pair on page 25
    StockBelowMinimum = 26,
    ClosedOrdersPerEmployee = 27,
    ClaimList = 28,
    PartsSoldPerEmployee = 29,   // with the part list
    GoodsReceiptSingleCopy = 30, // PZ wizard, one receipt
    PeriodPage31 = 31,           // a date pair on page 31
    InvoiceRegister = 32,
    OpenInventory = 33,
    TransportDocument = 34,      // runs the MM wizard
    WorkingTimeExport = 35,
    InvoicedHours = 36,          // hours and the period two months on
    KitsPerEmployee = 37,
    WorkingTimePeriod = 38,
    PeriodMonth39 = 39,
    PeriodMonth119 = 119,
};

} // namespace brx
