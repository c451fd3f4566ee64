#pragma once

#include <QDateTime>
#include <QString>

namespace brx {

// How far the print date of a statement's header reads the run's moment.
enum class PrintDateClock {
    Minutes, // "2026-04-02 14:05", the statements' own
    Seconds, // "2026-04-02 14:05:00"
    Day,     // "2026-04-02"
};

// Whether the caption stands after a blank (" Data wydruku : ...", the statements' own) or without one.
enum class PrintDateLead { Blank, None };

// The print date of a header, the one text every workbook writes:
// (2026-04-02 14:05:30) -> " Data wydruku : 2026-04-02 14:05"; with Seconds and None -> "Data wydruku : 2026-04-02 14:05:30".
QString printDateText(const QDateTime &now, PrintDateClock clock = PrintDateClock::Minutes,
                      PrintDateLead lead = PrintDateLead::Blank);

} // namespace brx
