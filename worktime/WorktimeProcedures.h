#pragma once

#include <QDate>
#include <QString>

namespace brx {

class TDM;

// The working-time procedures of the local database, called as the data module's stored-procedure
// components call them: each parameter set by name, execute, then the data module's transaction committed
// and started again, so the copied and computed tables of a run are committed when the call returns.
// A database error (among them E_PIP_ARG for a missing date or branch, a reversed period, an unknown
// report kind or a month outside 1-12) propagates as LocalDbError/DataError; nothing is committed then.
//
// Dates are the working-time period (gPipOdDaty, gPipDoDaty) unless named otherwise; branch is the
// settings' ODDZIAL.

// spPIP. `report`: "PIP_M", "PIP_P", "PIP_ALL_SORMA", "WP_BRANCH", "WP_MZLT", "CALC_WM" or "TETA_ALL". The
// cards' today is the program's (core/Clock.h: the day of the run in progress), set in the session first.
void runPipMain(TDM &dm, const QDate &start, const QDate &end, int branch, const QString &report);
// spMechHours, spMechHoursPC.
void runPipMechHours(TDM &dm, const QDate &start, const QDate &end, int branch);
void runMechHoursPC(TDM &dm, const QDate &start, const QDate &end, int branch);
// spTETA_OT, spTETA_OR: `quarterStart` is gQuarterStart.
void runPipOvertime(TDM &dm, const QDate &start, const QDate &end, int branch, const QDate &quarterStart);
void runPipOvertimeRet(TDM &dm, const QDate &start, const QDate &end, int branch, const QDate &quarterStart);
// spTETA_IH: `excludedClass` is the setting TETA_KLASA_MECH.
void runPipInvHours(TDM &dm, const QDate &start, const QDate &end, int branch, const QString &excludedClass);
// spTETA_SP: the shift-pattern period gOdDaty..gDoDaty.
void runPipShiftPattern(TDM &dm, const QDate &start, const QDate &end, int branch);
// spTETA_BONUS: the month's PIP_SUM rows (gMonth, gYear).
void runPipBonusCalc(TDM &dm, int month, int year);
// spSALE_XJ.
void runProcSaleXJ(TDM &dm);

} // namespace brx
