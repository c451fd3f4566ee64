#pragma once

#include <QString>

class QDate;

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
// Dead stock: per part delivered last on or before :OdDaty, its sales up to :DoDaty and its last upward
// correction and transfer in (the text of the main window's qryPartsCCU).
QString deadStockSql();
// The stock card's host select: the movements of every branch in the period from the current and the archive
// files, with the movement code's text, branch and part names and the e-invoice number (else the document
// number); the codes 01 to 04, 12, 30 to 39, 53 and 80 to 99 left out. The dates go in as quoted texts.
QString stockCardHostSql(const QDate &from, const QDate &to);
// "<column> <> '01' and <column> <> '02' and ... <column> <> '99' ": the excluded movement codes.
QString stockCardExcludedCodes(const QString &column);

} // namespace brx
