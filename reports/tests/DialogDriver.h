#pragma once

#include "reports/tests/ReportTestSupport.h"

#include "dataset/Query.h"
#include "dataset/RowMarks.h"
#include "reportframe/NullableDateEdit.h"
#include "reportframe/ParamDialog.h"
#include "reportframe/fParametryWydruku.h"
#include "testing/ScriptedDialogs.h"

#include <QTableView>

#include <functional>

#include <gtest/gtest.h>

namespace brx::testing {

// The print-parameter dialog itself in place of the window, on a report bench: `drive` presses its buttons
// as a user would, and the dialog's messages go through the scripted seam `dialogs`.
class DialogDriver
{
public:
    explicit DialogDriver(ReportBench &bench)
    {
        bench.dialogs = &dialogs;
        bench.drive = [this](ParamDialog &d) {
            if (drive)
                drive(d);
        };
    }

    std::function<void(ParamDialog &)> drive;
    ScriptedDialogs dialogs;
};

// Types the period into the dialog's two date fields.
inline void setPeriod(ParamDialog &d, const char *from, const char *to, const QDate &first, const QDate &last)
{
    d.form().dateEdit(QString::fromLatin1(from))->setNullableDate(first);
    d.form().dateEdit(QString::fromLatin1(to))->setNullableDate(last);
}

// Marks row `row` of a list grid and stands on it.
inline void chooseRow(ParamDialog &d, const char *grid, Query &list, int row)
{
    ASSERT_TRUE(list.isActive());
    ASSERT_TRUE(list.seek(row));
    d.marks(QString::fromLatin1(grid)).setMarked(list, true);
    auto *view = d.form().control<QTableView>(QString::fromLatin1(grid));
    ASSERT_TRUE(view && view->model());
    view->setCurrentIndex(view->model()->index(row, 1));
}

} // namespace brx::testing
