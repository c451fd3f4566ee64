#pragma once

#include <QList>
#include <QString>

namespace brx {

// The host queries of the main window as the form holds them: name, SQL text and master. The texts are the
// host's own SQL written against the library placeholders plqk0pd01 / plqk1pd01, which the host connection
// retargets to the dealer's library. A query with a master takes the parameters named like the master's
// fields from the master's current row (the branch list queries take :LNBRAN from qryOddzialy).
struct MainFormQueryText
{
    QString name;
    QString sql;    // empty: the text is written at run time (qryWartMagNaDzien)
    QString master; // empty: none
};

// Every host query of the main window that the print-parameter dialog presets, fills or opens, in the
// order masters before details.
const QList<MainFormQueryText> &mainFormQueryTexts();

// The families of report queries, each in its own file; mainFormQueryTexts() collects them after its own.
QList<MainFormQueryText> salesQueryTexts();    // sales registers and invoice lists (SalesQueries.cpp)
QList<MainFormQueryText> stockQueryTexts();    // stock reports (StockQueries.cpp)
QList<MainFormQueryText> documentQueryTexts(); // PZ, PR and MM documents (DocumentQueries.cpp)
QList<MainFormQueryText> barcodeQueryTexts();  // mechanics and non-productive codes (BarcodeQueries.cpp)
QList<MainFormQueryText> customerQueryTexts(); // customer lists and turnover (CustomerQueries.cpp)
// Closed orders, parts and kits sold per employee (EmployeeSalesQueries.cpp): templates with the dialog's words.
QList<MainFormQueryText> employeeSalesQueryTexts();

} // namespace brx
