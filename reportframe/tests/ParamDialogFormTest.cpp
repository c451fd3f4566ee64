#include "reportframe/NullableDateEdit.h"
#include "reportframe/fParametryWydruku.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace brx;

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
    EXPECT_EQ(form.btnOK()->geometry(), QRect(148, 10, 120, 33));
    EXPECT_EQ(form.btnCancel()->text(), QStringLiteral("Anuluj"));
}

TEST(ParamDialogForm, ControlsCarryTheirNamesAndStartEmpty)
{
    TfrmParametryWydruku form;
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
    ASSERT_NE(form.checkList(QStringLiteral("ChLBoxPZOddzialyN")), nullptr);
    EXPECT_TRUE(form.checkList(QStringLiteral("ChLBoxPZOddzialyN"))->isHidden());
    ASSERT_NE(form.control<QLabel>(QStringLiteral("lbMM")), nullptr);
}

TEST(ParamDialogForm, TitleAndWideLayout)
{
    TfrmParametryWydruku form;
    form.setTitle(QString());
    EXPECT_TRUE(form.pnlTitle()->text().isEmpty());
    form.setTitle(QStringLiteral("Zestawienie dokumentów PZ"));
    EXPECT_EQ(form.pnlTitle()->font().pointSize(), 12);

    form.resizeDialog(1115, 535, true);
    EXPECT_EQ(form.btnOK()->x(), 358);
    EXPECT_EQ(form.btnCancel()->x(), 609);
    EXPECT_EQ(form.size(), QSize(1115, 535));

    NullableDateEdit *edit = form.dateEdit(QStringLiteral("jvDE1OdDaty"));
    edit->setNullableDate(QDate(2026, 12, 1));
    EXPECT_EQ(edit->nullableDate(), QDate(2026, 12, 1));
    edit->setNullableDate(QDate());
    EXPECT_TRUE(edit->isEmpty());
}
