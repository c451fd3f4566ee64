#pragma once

// Changes of a saved report (.brxr) that know its format (layout/SavedReportFormat.h): its counts and numbers
// are found by the program's own map of the file, and a change inside a page's drawing is deflated again with
// the page's lengths set to match, so that it reaches the reader behind the deflating.

#include "testing/fuzz/Mutators.h"

namespace brx::fuzz {

// Bytes: one to three bytes changed anywhere. Cut: the file cut short. Counts: a count of the file or of a
// page's drawing replaced by 0, one more, 2^31, 2^32-1 or 10,000,000. Numbers: a number of the file or of a
// drawing replaced by NaN, an infinity, +-1e308, -1, 0, 2^31, the smallest subnormal or just past the largest
// paper. Nesting: a page's drawing deflated inside itself 2 to 200 times, or the second format's nested list
// (hundreds to 200,000 levels) behind its header.
Mutated mutateSavedReport(const QByteArray &file, MutatorKind kind, Random &random);

// The file with the count (u32) or number (f64) at byte `at` set to `value`: of the file itself when `page` is
// -1, else of that page's drawing (0-based), which is deflated again with its lengths set to match. The places
// are those of layout::SavedReport::mapFile.
QByteArray withCount(const QByteArray &file, int page, qsizetype at, quint32 value);
QByteArray withNumber(const QByteArray &file, int page, qsizetype at, double value);

} // namespace brx::fuzz
