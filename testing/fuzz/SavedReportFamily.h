#pragma once

#include "testing/fuzz/FuzzFamily.h"
#include "testing/fuzz/LayoutData.h"

namespace brx::fuzz {

// Saved reports (.brxr): each shipped layout prepared with its data (LayoutData) and saved as the preview saves
// it; that file is changed by mutateSavedReport and opened by probeSavedReport.
const FuzzFamily &savedReportFamily();

// The saved report of a shipped layout bound to `data`; empty with `fault` set when it cannot be made.
QByteArray savedReportOf(const layout::Layout &layout, const LayoutData &data, QString *fault);

// Opens a saved report as the preview does. Refused: with the message naming the file. Read: every page within
// the layout format's limits, painted, its texts read, written as the preview's PDF, saved again and the
// saved copy read again with as many pages (else NotReadAgain or AcceptedBad).
Verdict probeSavedReport(const QString &path, const QString &workDir);

} // namespace brx::fuzz
