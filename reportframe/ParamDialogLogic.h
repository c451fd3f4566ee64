#pragma once

#include "forms/ParamDialogQueries.h"

#include "reportframe/PeriodPresets.h"

#include <QDate>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace brx {

// The decisions of the print-parameter dialog as plain functions: presets per mode, sizes, the Cancel back
// steps (the SQL texts it builds are in forms/ParamDialogQueries). The form only maps widgets to these and
// back.

// A preset date range for one pair of date edits.
struct DatePreset
{
    QString fromEdit;
    QString toEdit;
    DateRange range;
    bool operator==(const DatePreset &o) const
    {
        return fromEdit == o.fromEdit && toEdit == o.toEdit && range == o.range;
    }
};

// The date pairs that a mode presets on `page` for `today` (mode 38's reporting month included, given the
// reporting-month day). Modes that preset no dates give an empty list.
QList<DatePreset> datePresets(int mode, int page, const QDate &today, int reportingMonthDay);

// The dialog's size for a mode (696 x 480 unless the mode asks for another) and whether the buttons move
// with the width (the wide layout of modes 29 and 37).
struct DialogSize
{
    QSize size;
    bool moveButtons = false;
};
DialogSize dialogSize(int mode);

// Mode 16: the dates of the customer-turnover queries.
struct CustomerDataDates
{
    QDate odDaty2, doDaty2; // the chosen period
    QDate odDaty3, doDaty3; // the same period a year before (month arithmetic, clamped)
    QDate odDaty4, doDaty4; // the whole previous year
};
CustomerDataDates customerDataDates(const QDate &from, const QDate &to, const QDate &today);

// The dates a period of the dialog may hold: from 1990-01-01 to the end of the year after `today`'s.
QDate earliestPeriodDate();
QDate latestPeriodDate(const QDate &today);
// The longest period, in days counting both ends, that a mode's report can use; 0: no bound but the dates'.
// The working-time reporting month (38) fills one card column per day, 31 at most; the TETA export (35) a
// year (its overtime runs by quarters).
int maxPeriodDays(int mode);
// Why a date pair cannot be used (Polish, for the user), or an empty text when it can: a date missing, out of
// order, outside the dates above, or a period longer than `maxDays` (0: unbounded).
QString periodError(const QDate &from, const QDate &to, const QDate &today, int maxDays);

// The error text of mode 16's checks, or an empty text when the dates pass.
QString customerDataDateError(const QDate &from, const QDate &to, const QDate &today);

// The period month of modes 19, 119 and 39 from the chosen items; nothing when no month or year is chosen.
struct PeriodMonth
{
    int year = 0;
    int month = 0;
    QDate from, to;
};
std::optional<PeriodMonth> periodMonth(int monthIndex, const QStringList &yearItems, int yearIndex);

// The Cancel back step of the document-copy wizards: the page to go back to and the main-window queries to
// close (those in `closeBeforePage` before the page changes). Nothing: Cancel closes the dialog.
struct CancelStep
{
    int page = -1;
    QStringList closeBeforePage;
    QStringList close;
};
std::optional<CancelStep> cancelBackStep(int mode, const QString &activePageName);

// One item of a payment-type list: characters 4 and 5 of JCKEY5, a blank, JCCA22 without the blanks that pad
// it on the host ("02 Kredyt kupiecki").
QString cashCreditItem(const QString &jckey5, const QString &jcca22);

} // namespace brx
