#pragma once

#include <QString>

namespace brx {

// Host SQL of the stock and inventory reports that their handlers run themselves (the main window's stock
// queries are in stockQueryTexts()). Values are bound: the parameter names are given with each text.

// Goods receipts (GR postings) of one branch and period, summed per receipt: :pOddzial, :OdDaty, :DoDaty.
QString goodsReceiptStatementSql();
// The stock-movement lines of one receipt, current then archive: :FUBRAN, :FUPODT, :FUREFE.
QString goodsReceiptLinesSql();
// The supplier of a movement line: :DXSUCD.
QString supplierSql();
// The inventory documents (F movements) of the branch, the highest document number first.
QString inventoryListSql(int branch);
// The lines of one stock-take batch (:Wsad) with the part's description and cost, by part or by location.
QString openInventorySql(bool byLocation);

} // namespace brx
