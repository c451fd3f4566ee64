#pragma once

#include "worktime/WorktimeFrontEnd.h"

#include <QDateTime>
#include <QString>

namespace brx {

struct ReportContext;

// The working-time summary export of the dealer group: the group's monthly chain (all branches copied,
// PIP_MAIN "PIP_ALL_SORMA", the group card) on the group's data library PLQK0PD11 and branch 1, then the
// month's PIP_SUM rows as a TETA CSV file in the documents folder and its copy for the group.

// The two files of a run in `folder`: "PIP-ALL_20261214_0730.csv" and its copy "PIP-XJ-ALL_20261214_0730.csv".
struct SummaryExportFiles
{
    QString summary;
    QString groupCopy;
};
SummaryExportFiles summaryExportFiles(const QString &folder, const QDateTime &now);

// Writes the summary of the period state's month (gMonth, gYear) from the local PIP_SUM and PIP_MECH and
// copies it to the group copy, which is never overwritten (a copy of the same minute left by an earlier run
// counts as sent). Returns " - OK", or " - ZAKOŃCZONA BŁĘDEM" when the group copy is missing afterwards (the
// user was told that the file stays local) or the summary could not be written. Throws DataError when the
// select fails.
QString writeWorkingTimeSummary(ReportContext &context);

// MIPIPexportClick. The group library and branch hold for this run only: the settings keep what they hold.
void runWorkingTimeSummaryExport(ReportContext &context);

} // namespace brx
