#pragma once

#include "testing/mutation/LayoutData.h"
#include "testing/mutation/Verdict.h"

#include <QString>

namespace brx::mutation {

// A layout file through the layout layer as a report and the designer take it: read (loadLayoutFile), bound
// to `data` and paginated, written as a PDF, then saved as the designer saves it and read again. Messages as
// the report runner shows them: a binding or pagination fault after "Raport <relativeName>: ".
// Refused: the message names the file, in Polish. Read: the layout holds what a page can hold (finite
// numbers within loose bounds: a paper of 5 mm to 10 m with room inside its margins, lengths within 10 m,
// bands no taller than the paper, fonts above 0 and up to 1,000 points), its version is 1, the PDF reads
// without a fault (pdftotext), and the saved layout reads back the same.
// `workDir`: an empty folder of the caller's.
Verdict probeLayout(const QString &path, const QString &relativeName, const LayoutData &data, const QString &workDir);

// What a page cannot hold of `layout` (the loose bounds above); empty when nothing.
QString beyondAPage(const layout::Layout &layout);

} // namespace brx::mutation
