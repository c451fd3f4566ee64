#pragma once

#include "reports/tests/ReportTestSupport.h"

#include "app/fDM.h"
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
// as a user would; after OK the dialog stores the report parameters, as its modal run does.
class DialogDriver
{
public:
    explicit DialogDriver(ReportBench &bench)
    {
        dm.connect();
        bench.services.dataModule = &dm;
        bench.services.showParamDialog = [this, &bench](int mode, int page, const QString &title) {
            ParamDialog::Environment env;
            env.state = &bench.state;
            env.queries = bench.services.queries;
            env.settings = {bench.services.branch(), bench.services.library(), 26};
            env.today = QDate(2026, 12, 14);
            env.seam = &dialogs;
            env.dataModule = &dm;
            env.runReport = [&bench](const QString &layoutFile) { return printDocumentLayout(bench.services, layoutFile); };
            ParamDialog d(env);
            d.prepare(mode, page, title);
            if (drive)
                drive(d);
            const bool ok = d.modalResult() == ParamDialog::mrOk;
            if (ok)
                d.StoreReportVars();
            return ok;
        };
    }

    std::function<void(ParamDialog &)> drive;
    TDM dm;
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
