#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <set>
#include <utility>

// Cells of chosen rows of a workbook's first sheet, read by streaming its XML (a sheet of a million rows
// is never held whole): row, column -> value (double, QString or bool).
using CellSample = std::map<std::pair<int, int>, QVariant>;

bool sampleSheet(const QString &file, const std::set<int> &rows, CellSample *out, QString *error);
