#pragma once

#include "reportframe/ReportVars.h"

#include <QDate>
#include <QString>

namespace brx {

// What the reports share with the print-parameter dialog: the report parameter array and the period state
// (beside the run context of run/ReportRegistry.h). One object, owned by the main window and passed by
// reference to the dialog and the report handlers.
// Only the dialog's mode blocks named for each value write it; every other run leaves it as it was.
struct ReportState
{
    ReportVars reportVars;

    QDate gOdDaty;       // report period
    QDate gDoDaty;
    QDate gPipOdDaty;    // working-time period
    QDate gPipDoDaty;
    int gYear = 0;       // the period month of the working-time reports
    int gMonth = 0;
    int gDay = 0;
    QDate gDate;
    QDate gQuarterStart;
    QString gPipMode;     // "M" calendar month, "P" reporting month: set by the card front ends
    QString gPaymentCode; // the parts sales report for one payment code
    // The working-time export sends its files to TETA; the page's "Pliki bez wysyłania do TETY" clears it.
    bool SendToTeta = true;
};

} // namespace brx
