#pragma once

#include "testing/fuzz/Verdict.h"

#include <QString>

namespace brx::fuzz {

// A template through the workbook layer as a report takes it: copied to a work copy and opened naming the
// template (xlsx::openTemplate), every cell of every sheet read (value, text, formula, format), a row
// inserted on each sheet and a cell written, saved to a file beside the copy, and the saved file opened and
// read again. Refused: every message names the template, in Polish. Read: the template and the saved file
// are workbooks Excel takes (excelRefuses) and the saved file reads back to the same cells.
// `workDir`: an empty folder of the caller's.
Verdict probeWorkbook(const QString &templatePath, const QString &workDir);

} // namespace brx::fuzz
