#pragma once

#include "testing/fuzz/LayoutData.h"
#include "testing/fuzz/Verdict.h"

#include <QString>

namespace brx::fuzz {

// A layout file through the layout layer as a report and the designer take it: read (loadLayoutFile), saved
// as the designer saves it and read again, then bound to `data`, paginated and written as a PDF. Messages as
// the report runner shows them: a binding or pagination fault after "Raport <relativeName>: ".
// Refused: the message names the file, in Polish. Read: the layout keeps the limits of docs/layout-format.md
// (finite numbers; paper sides of 10 to 5,000 mm with 10 mm inside the margins; bands of 0 to 5,000 mm, taller
// than their page too; fonts of 1 to 400 points; lines up to 10 mm wide; object positions and sizes within a
// loose 10 m), its version is 1, the saved layout reads back the same and the PDF reads without a fault
// (pdftotext). Expressions are the binding's to refuse: the designer opens and saves a layout whose
// expressions need mending.
// `workDir`: an empty folder of the caller's.
Verdict probeLayout(const QString &path, const QString &relativeName, const LayoutData &data, const QString &workDir);

// What `layout` holds past the limits above; empty when nothing.
QString beyondAPage(const layout::Layout &layout);

} // namespace brx::fuzz
