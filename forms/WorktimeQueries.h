#pragma once

#include <QList>
#include <QString>

namespace brx {

// The values that the working-time copies write into their host SQL, each already in its SQL form; they
// are made only by worktimeSqlValues (worktime/WorktimeCopies), which checks them.
struct WorktimeSqlValues
{
    QString branch;         // the settings branch as digits: 1
    QString periodStart;    // 'yyyy-mm-dd' (quotes included): the working-time period
    QString periodEnd;
    QString wideStart;      // the earlier start and the later end of the working-time and shift-pattern periods
    QString wideEnd;
    QString clockingsStart; // TETA copies: the quarter start in the quarter's last month, else the period start
    QString tetaClass;      // the class left out of the TETA invoiced-hours file, as a quoted literal: 'A1'
};

// The copy routines of the working-time form, by the runs that call them.
enum class WorktimeCopyKind { PIPBranch, PIPAll, TETABranch, TETAAll, MechHours, MechHoursPC, Clockings, SalesXJ };

// One table of a copy: the local table and the host select that fills it. The selects name the dealer's
// library by the placeholders plqk1pd01 / plqk0pd01, which the host connection retargets; PIP_BONUS comes
// from the importer's query library plqk0pq01 as written.
struct WorktimeCopyStep
{
    QString table;
    QString sql;
};

// The tables of a copy routine in their copy order, with their selects.
QList<WorktimeCopyStep> worktimeCopySteps(WorktimeCopyKind kind, const WorktimeSqlValues &values);

} // namespace brx
