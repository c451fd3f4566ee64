#pragma once

#include <QList>
#include <QString>

namespace brx::testing {

// Every host query that forms/ writes, as the program sends it with example arguments (a branch, March 2026),
// named for a failure message. Texts run on the local database are not here.
struct HostQuery
{
    QString name;
    QString sql;
    QString master = QString(); // a detail query runs again for every row of this query; empty: none
};
QList<HostQuery> everyHostQuery();

} // namespace brx::testing
