/*
 * Checks the parameter form TfrmParametryWydruku on its own, without a dialog around it: its pages
 * and their fixed indexes, its named controls and their starting state, its title and wide layout,
 * a data set attached to a grid, and its radio group defaults. Each test builds a new form, so no
 * state passes from one test to the next. Every control is found by its object name through the
 * form's lookup methods.
 */
#include "reportframe/NullableDateEdit.h"
#include "reportframe/fParametryWydruku.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace brx;

// Eight of the 39 pages are spot-checked. pageIndex must map each name to its index, and showPage
// on that index must make the same name the active page, so both lookups agree.
TEST(ParamDialogForm, HasThe39PagesAtTheirFixedIndexes)
{
    TfrmParametryWydruku form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Parametry Wydruku"));
    EXPECT_EQ(form.size(), QSize(696, 480));
    ASSERT_EQ(form.NTB()->count(), 39);
    const struct { int index; const char *name; } pages[] = {
        {0, "Rejestrsprzedaywgformp"}, {7, "ZestawienieMM_Daty"}, {19, "PIP"}, {30, "ZestawienieKosztowWewnetrznych"},
        {31, "InvoiceRegisterExcel"}, {32, "Tmp"}, {35, "Teta"}, {38, "PIPRepMonth"}};
    for (const auto &p : pages) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(form.pageIndex(QString::fromLatin1(p.name)), p.index);
        form.showPage(p.index);
        EXPECT_EQ(form.activePageName(), QString::fromLatin1(p.name));
    }
    // The button geometry is the one in the default 696x480 layout. resizeDialog moves the buttons
    // when the dialog is widened, as TitleAndWideLayout shows.
    EXPECT_EQ(form.btnOK()->geometry(), QRect(148, 10, 120, 33));
    EXPECT_EQ(form.btnCancel()->text(), QStringLiteral("Anuluj"));
}

TEST(ParamDialogForm, ControlsCarryTheirNamesAndStartEmpty)
{
    TfrmParametryWydruku form;
    // Each named date edit must exist and must start with no date in it.
    for (const char *name : {"jvDE1OdDaty", "jvDE1DoDaty", "JvDEOdDatyGB111", "jvDEPIPDoDaty", "JvDESPOdDaty"}) {
        SCOPED_TRACE(name);
        NullableDateEdit *edit = form.dateEdit(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isEmpty());
    }
    QListWidget *payCat = form.checkList(QStringLiteral("ChLBoxZnPPayCat"));
    ASSERT_NE(payCat, nullptr);
    ASSERT_EQ(payCat->count(), 4);
    EXPECT_EQ(payCat->item(0)->text(), QStringLiteral("Zewnętrzna"));
    EXPECT_EQ(payCat->item(0)->checkState(), Qt::Unchecked);
    // This list exists but starts hidden, so both the lookup and the hidden state are asserted.
    ASSERT_NE(form.checkList(QStringLiteral("ChLBoxPZOddzialyN")), nullptr);
    EXPECT_TRUE(form.checkList(QStringLiteral("ChLBoxPZOddzialyN"))->isHidden());
    ASSERT_NE(form.control<QLabel>(QStringLiteral("lbMM")), nullptr);
}

TEST(ParamDialogForm, TitleAndWideLayout)
{
    TfrmParametryWydruku form;
    // An empty title leaves the title panel's text empty.
    form.setTitle(QString());
    EXPECT_TRUE(form.pnlTitle()->text().isEmpty());
    form.setTitle(QStringLiteral("Zestawienie dokumentów PZ"));
    // A real title gives the panel a 12-point font.
    EXPECT_EQ(form.pnlTitle()->font().pointSize(), 12);

    // When the third argument is true the buttons move as well. In the 1115-wide dialog OK lands
    // at x 358 and Cancel at x 609, and the dialog takes the exact size asked for.
    form.resizeDialog(1115, 535, true);
    EXPECT_EQ(form.btnOK()->x(), 358);
    EXPECT_EQ(form.btnCancel()->x(), 609);
    EXPECT_EQ(form.size(), QSize(1115, 535));

    NullableDateEdit *edit = form.dateEdit(QStringLiteral("jvDE1OdDaty"));
    edit->setNullableDate(QDate(2026, 12, 1));
    EXPECT_EQ(edit->nullableDate(), QDate(2026, 12, 1));
    // An invalid QDate clears the edit back to empty; it does not store a date.
    edit->setNullableDate(QDate());
    EXPECT_TRUE(edit->isEmpty());
}

#include "dataset/DataSet.h"
#include "dataset/RowMarks.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QTableView>

TEST(ParamDialogForm, GridShowsItsColumnsMarksAndFollowsTheCurrentRow)
{
    TfrmParametryWydruku form;
    // The data set has five fields but only four headers are expected, so EXTRA gets no grid
    // column. The headers come from the grid's own column list, not from the field names.
    MemoryDataSet inventories(QStringLiteral("qryListaInw"),
                              {{QStringLiteral("DXBRNN")}, {QStringLiteral("DXDATP")}, {QStringLiteral("DXBTID")},
                               {QStringLiteral("DXSTKM")}, {QStringLiteral("EXTRA")}});
    inventories.appendRow({4, QDate(2026, 3, 31), QStringLiteral("INW1"), QStringLiteral("D1"), 0});
    inventories.appendRow({4, QDate(2026, 4, 30), QStringLiteral("INW2"), QStringLiteral("D2"), 0});
    // The data set's cursor is put on its first row before the grid is attached.
    inventories.first();
    RowMarks marks;
    // The grid is given a pointer to the data set and a pointer to the marks. Both live on the
    // stack until the grid is detached below. With marks attached, the first cell is expected to
    // be user-checkable.
    form.attachGrid(QStringLiteral("SMDBGListaInw"), &inventories, &marks);
    auto *view = form.control<QTableView>(QStringLiteral("SMDBGListaInw"));
    QAbstractItemModel *model = view->model();
    ASSERT_NE(model, nullptr);
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Nr oddziału"), QStringLiteral("Data inwetaryzacji"),
                                    QStringLiteral("Nr inwentaryzacji"), QStringLiteral("Nr dokumentu")}));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);

    // Making row 1 current in the view must move the data set's cursor to its second row as well.
    // That is why DXBTID then reads the second row's value.
    view->selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(static_cast<const DataSet &>(inventories).value(QStringLiteral("DXBTID")).toString(), QStringLiteral("INW2"));
    // Passing nullptr detaches the grid, and the view is left with no model.
    form.attachGrid(QStringLiteral("SMDBGListaInw"), nullptr);
    EXPECT_EQ(view->model(), nullptr);
}

TEST(ParamDialogForm, RadioGroupsStartAsTheFormDefinesThem)
{
    TfrmParametryWydruku form;
    // Three groups start on their first button. The four in the loop start with no button chosen,
    // which radioIndex reports as -1.
    EXPECT_EQ(form.radioIndex(QStringLiteral("rgBreakLvl")), 0);
    EXPECT_EQ(form.radioIndex(QStringLiteral("RGProductCode")), 0);
    EXPECT_EQ(form.radioIndex(QStringLiteral("RGProdCode")), 0);
    for (const char *group : {"RGMonth", "RGYear", "rgSortowanie", "rgPKRange"})
        EXPECT_EQ(form.radioIndex(QString::fromLatin1(group)), -1) << group;
    // -1 is accepted as a value and clears the choice.
    form.setRadioIndex(QStringLiteral("rgBreakLvl"), -1);
    EXPECT_EQ(form.radioIndex(QStringLiteral("rgBreakLvl")), -1);
}
