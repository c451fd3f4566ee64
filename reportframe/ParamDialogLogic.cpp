/*
 * Maps the dialog's mode (an int cast to ParamMode), page and today's date to the decisions the
 * form applies: which date edits to preset and with which range, the window size, the Cancel back
 * step of the copy wizards, and the checks a chosen period must pass. periodError, the per-mode
 * maxPeriodDays bound and the two fixed limits earliestPeriodDate and latestPeriodDate form one
 * check that the OK step calls for most date modes, while the customer-data mode has its own
 * customerDataDateError. The functions keep no state; results depend only on their arguments and,
 * when today is invalid, on the clock.
 */
#include "reportframe/ParamDialogLogic.h"

#include "core/Clock.h"
#include "data/fTools.h"
#include "reportframe/ParamModes.h"

namespace brx {

namespace {
// Edit names are plain ASCII object names, so Latin-1 conversion is enough.
DatePreset pair(const char *from, const char *to, const DateRange &range)
{
    return {QString::fromLatin1(from), QString::fromLatin1(to), range};
}
} // namespace

QList<DatePreset> datePresets(int mode, int page, const QDate &today, int reportingMonthDay)
{
    // Modes not listed fall to the default and preset nothing; the period modes also look at the
    // page, where page 11 is the active-customers pair from the year start.
    switch (ParamMode(mode)) {
    case ParamMode::Period: case ParamMode::PeriodPage24: case ParamMode::PeriodPage25: case ParamMode::PeriodPage31:
        if (page == 11)
            return {pair("JvDEActiveCustomersOdDaty", "JvDEActiveCustomersDoDaty", yearStartToToday(today))};
        return {pair("jvDE1OdDaty", "jvDE1DoDaty", monthStartToYesterday(today))};
    case ParamMode::GoodsReceiptCopy: case ParamMode::GoodsReceiptList: case ParamMode::GoodsReceiptSingleCopy:
        return {pair("JvDEPZOdDaty", "JvDEPZDoDaty", monthStartToToday(today))};
    case ParamMode::StockCorrectionList: case ParamMode::StockCorrectionCopy:
        return {pair("JvDEPROdDaty", "JvDEPRDoDaty", monthStartToToday(today))};
    case ParamMode::InternalIssueList: return {pair("JvDERWOdDaty", "JvDERWDoDaty", monthStartToToday(today))};
    case ParamMode::StockValueOnDays: return {pair("jvDEWMOdDaty", "jvDEWMDoDaty", monthStartToToday(today))};
    case ParamMode::Gb110Statement: return {pair("JvDEOdDatyGB111", "JvDEDoDatyGB111", monthStartToToday(today))};
    case ParamMode::CustomerTurnover: return {pair("JvDECTOOdDaty", "JvDECTODoDaty", monthStartToToday(today))};
    case ParamMode::CustomerData: return {pair("JvDECDOdDaty", "JvDECDDoDaty", yearStartToToday(today))};
    case ParamMode::PartsOnOrders: return {pair("JvDEPonOOdDaty", "JvDEPonODoDaty", monthStartToToday(today))};
    case ParamMode::SundryInvoices: return {pair("JvDESIOdDaty", "JvDESIDoDaty", monthStartToToday(today))};
    case ParamMode::OrderPartLineChanges: return {pair("JvDEPAOdDaty", "JvDEPADoDaty", monthStartToToday(today))};
    case ParamMode::PartsSalesForPaymentCode: return {pair("JvDEPSOdDaty", "JvDEPSDoDaty", monthStartToToday(today))};
    case ParamMode::ClosedOrdersPerEmployee: return {pair("jv27OdDaty", "jv27DoDaty", previousMonth(today))};
    case ParamMode::ClaimList: return {pair("JvDEGwarOdDaty", "JvDEGwarDoDaty", monthStartToToday(today))};
    case ParamMode::PartsSoldPerEmployee: return {pair("jv29OdDaty", "jv29DoDaty", previousMonth(today))};
    case ParamMode::InvoiceRegister: return {pair("JvDEIRExcOdDaty", "JvDEIRExcDoDaty", monthStartToToday(today))};
    case ParamMode::TransportDocument: return {pair("JvDEMMOdDaty", "JvDEMMDoDaty", monthStartToToday(today))};
    case ParamMode::WorkingTimeExport:
        // Only the working-time export presets two pairs: the hours as the previous month and the
        // second pair by monthStartToEndInTwoMonths.
        return {pair("JvDEHoursOdDaty", "JvDEHoursDoDaty", previousMonth(today)),
                pair("JvDESPOdDaty", "JvDESPDoDaty", monthStartToEndInTwoMonths(today))};
    case ParamMode::KitsPerEmployee: return {pair("jv37OdDaty", "jv37DoDaty", previousMonth(today))};
    case ParamMode::WorkingTimePeriod:
        // The reporting month depends on the configured day, passed through as given.
        return {pair("jvDEPIPOdDaty", "jvDEPIPDoDaty", reportingMonth(today, reportingMonthDay))};
    default: return {};
    }
}

DialogSize dialogSize(int mode)
{
    // The two employee modes are wide and set moveButtons so the buttons follow the width;
    // unlisted modes get 696 x 480.
    switch (ParamMode(mode)) {
    case ParamMode::OrderPartLineChanges: return {QSize(850, 700), false};
    case ParamMode::PartsSoldPerEmployee: return {QSize(1115, 535), true};
    case ParamMode::OpenInventory: return {QSize(950, 500), false};
    case ParamMode::WorkingTimeExport: return {QSize(850, 720), false};
    case ParamMode::KitsPerEmployee: return {QSize(1115, 720), true};
    default: return {QSize(696, 480), false};
    }
}

CustomerDataDates customerDataDates(const QDate &from, const QDate &to, const QDate &today)
{
    // A year back by calendar months: 29 February 2024 - 12 months = 28 February 2023.
    const QDate yearStart = FirstDayOfYear(today);
    // The previous-year pair runs from 1 January of last year to the day before this year's first
    // day: for any today it covers the whole of last year.
    return {from, to, addMonthsClamped(from, -12), addMonthsClamped(to, -12),
            QDate(yearStart.year() - 1, 1, 1), yearStart.addDays(-1)};
}

QString customerDataDateError(const QDate &from, const QDate &to, const QDate &today)
{
    // The start must lie in the current year, and an invalid start fails the same way; the first
    // failing check's text is returned, and an empty text when both pass.
    if (!from.isValid() || from < FirstDayOfYear(today))
        return QString::fromUtf8("Błędna data - wybierz rok bieżący");
    if (!to.isValid() || to < from)
        return QString::fromUtf8("Błędna data - data początku nie może być większa od daty końcowej");
    return {};
}

std::optional<PeriodMonth> periodMonth(int monthIndex, const QStringList &yearItems, int yearIndex)
{
    // Month indexes 0 to 11 map to months 1 to 12; an index out of range or a year item that does
    // not parse as an integer gives nothing.
    if (monthIndex < 0 || monthIndex > 11 || yearIndex < 0 || yearIndex >= yearItems.size())
        return std::nullopt;
    bool ok = false;
    const int year = yearItems.at(yearIndex).toInt(&ok);
    if (!ok)
        return std::nullopt;
    PeriodMonth p;
    p.year = year;
    p.month = monthIndex + 1;
    p.from = QDate(year, p.month, 1);
    // Month index 1 with a leap year item gives 1 February to 29 February.
    p.to = LastDayOfMonth(p.from);
    return p;
}

std::optional<CancelStep> cancelBackStep(int mode, const QString &activePageName)
{
    // Builds a QStringList from literal query names.
    const auto names = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *n : list)
            out << QString::fromLatin1(n);
        return out;
    };
    const QString page = activePageName;
    // Each wizard page maps to the page to return to and the queries to close; only the
    // stock-correction parts page closes one query before the page changes, and the last transfer
    // page goes back to 8 closing none.
    if (ParamMode(mode) == ParamMode::GoodsReceiptCopy && page == QLatin1String("KopiaPZ_Lista"))
        return CancelStep{1, {}, names({"qryListaPZ"})};
    if (ParamMode(mode) == ParamMode::GoodsReceiptCopy && page == QLatin1String("KopiaPZ_Czesci"))
        return CancelStep{2, {}, names({"qryPZCzesci", "qrySupplier", "qryParts", "qryDostawy"})};
    if (ParamMode(mode) == ParamMode::StockCorrectionCopy && page == QLatin1String("KopiaPR_Lista"))
        return CancelStep{4, {}, names({"qryListaPR"})};
    if (ParamMode(mode) == ParamMode::StockCorrectionCopy && page == QLatin1String("KopiaPR_Czesci"))
        return CancelStep{5, names({"qryPRNumerCzesci"}), names({"qryPRCzesci", "qryPRParts"})};
    if (ParamMode(mode) == ParamMode::TransferCopy && page == QLatin1String("KopiaMM_Lista"))
        return CancelStep{7, {}, names({"qryListaMMHdr", "qryListaMMDet", "qryMMCzesci"})};
    if (ParamMode(mode) == ParamMode::TransferCopy && page == QLatin1String("KopiaMM_Czesci"))
        return CancelStep{8, {}, {}};
    return std::nullopt;
}

QString cashCreditItem(const QString &jckey5, const QString &jcca22)
{
    // The code is the two characters at index 3 and 4 of the key; the name loses its host padding.
    return jckey5.mid(3, 2) + QLatin1Char(' ') + jcca22.trimmed();
}

QDate earliestPeriodDate()
{
    return QDate(1990, 1, 1);
}

QDate latestPeriodDate(const QDate &today)
{
    // An invalid today falls back to the clock, so the bound is always 31 December of the year
    // after.
    const QDate base = today.isValid() ? today : Clock::today();
    return QDate(base.year() + 1, 12, 31);
}

int maxPeriodDays(int mode)
{
    // Only the two working-time modes are bounded; 0 tells periodError to skip the length check.
    switch (ParamMode(mode)) {
    case ParamMode::WorkingTimePeriod: return 31;
    case ParamMode::WorkingTimeExport: return 366;
    default: return 0;
    }
}

QString periodError(const QDate &from, const QDate &to, const QDate &today, int maxDays)
{
    // An empty edit is no date at all, so it cannot pass either.
    if (!from.isValid() || !to.isValid() || to < from)
        return QStringLiteral("Błędna data");
    const QDate first = earliestPeriodDate(), last = latestPeriodDate(today);
    if (from < first || to > last)
        return QStringLiteral("Błędna data: okres musi mieścić się między %1 a %2.")
            .arg(first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd")));
    // Both ends count: the 1st to the 31st of a month is 30 days apart plus one, 31, which mode 38
    // still allows; one day more fails.
    if (maxDays > 0 && from.daysTo(to) + 1 > maxDays)
        return QStringLiteral("Za długi okres: to zestawienie obejmuje najwyżej %1 dni.").arg(maxDays);
    return QString();
}

} // namespace brx
