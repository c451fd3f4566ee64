#include "app/QtTranslations.h"
#include "reportframe/QtDialogSeam.h"
#include "data/SqlWaitCursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace brx;

namespace {

QStringList buttonTexts(const QDialogButtonBox &box)
{
    QStringList texts;
    for (QAbstractButton *b : box.buttons())
        texts << b->text().remove(QLatin1Char('&'));
    texts.sort();
    return texts;
}

} // namespace

TEST(QtTranslations, StandardButtonsAndDialogsArePolish)
{
    QString missing;
    ASSERT_TRUE(installQtTranslations(&missing)) << "missing " << missing.toStdString();

    QMessageBox question(QMessageBox::Question, QStringLiteral("Pytanie"), QStringLiteral("Zapisać?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Tak"));
    EXPECT_EQ(question.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nie"));
    EXPECT_EQ(question.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Anuluj"));

    QDialogButtonBox okCancel(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttonTexts(okCancel), (QStringList{QStringLiteral("Anuluj"), QStringLiteral("OK")}));

    // The widget file dialog (what the program shows): its save button and its labels.
    QFileDialog save(nullptr, QStringLiteral("Zapisz wydruk"));
    save.setOption(QFileDialog::DontUseNativeDialog, true);
    save.setAcceptMode(QFileDialog::AcceptSave);
    auto *box = save.findChild<QDialogButtonBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Zachowaj"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Anuluj"));
    QStringList labels;
    for (QLabel *l : save.findChildren<QLabel *>())
        labels << l->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(labels.contains(QStringLiteral("Szukaj w:"))) << labels.join(QLatin1Char('|')).toStdString();
}

TEST(QtDialogs, FileDialogShowsItsColumnsUncut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Zestawienie dokumentów PZ 2026-12-14.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("Zapisz wydruk"), dir.path(), QStringLiteral("PDF (*.pdf)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    // The size of a desktop's usual font, larger than the test platform's default.
    QFont font = dialog.font();
    font.setPointSize(11);
    dialog.setFont(font);
    fitFileDialog(dialog);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 1; }, 5000));
    QCoreApplication::processEvents();
    for (int column = 1; column < view->header()->count(); ++column) {
        SCOPED_TRACE(column);
        const QString shown = view->model()->index(0, column, view->rootIndex()).data().toString();
        EXPECT_GT(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(shown))
            << shown.toStdString();
        EXPECT_GE(view->header()->sectionSize(column), view->header()->sectionSizeHint(column));
    }
    auto *places = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    ASSERT_NE(places, nullptr);
    EXPECT_GE(places->width(), places->fontMetrics().horizontalAdvance(QStringLiteral("Komputer")) + 40);
}

TEST(QtDialogs, MessageBoxIsWideEnoughForItsTitle)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("BŁĄD !"), QStringLiteral("Błędna data"), QMessageBox::Ok);
    fitTitle(box);
    QFont bold = box.font();
    bold.setBold(true);
    EXPECT_GE(box.sizeHint().width(), QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120);
}

// A message shown while a step waits on the database comes under the normal cursor, whoever shows it, and the
// wait cursor comes back after it while the step goes on.
TEST(QtDialogs, AMessageShowsUnderTheNormalCursorAndTheWaitCursorComesBack)
{
    bool waitCursorUp = false;
    const SqlWaitCursor::Hook previous = SqlWaitCursor::setHook([&](bool show) { waitCursorUp = show; });
    {
        SqlWaitCursor wait;
        ASSERT_TRUE(waitCursorUp);
        bool upWhileShown = true;
        bool boxSeen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            boxSeen = box != nullptr;
            upWhileShown = waitCursorUp || SqlWaitCursor::isShown();
            if (box)
                box->button(QMessageBox::Ok)->click();
        });
        QtDialogSeam seam;
        DialogSeam::Message m;
        m.title = QStringLiteral("Raport");
        m.text = QStringLiteral("Brak danych ");
        EXPECT_EQ(seam.ask(m), DialogSeam::Answer::Ok);
        EXPECT_TRUE(boxSeen);
        EXPECT_FALSE(upWhileShown);
        EXPECT_TRUE(waitCursorUp);
        EXPECT_TRUE(SqlWaitCursor::isShown());
    }
    EXPECT_FALSE(waitCursorUp);
    // Without a wait cursor a message changes no cursor.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    QtDialogSeam().ask(DialogSeam::Message{QStringLiteral("Raport"), QStringLiteral("Gotowe")});
    EXPECT_FALSE(waitCursorUp);
    SqlWaitCursor::setHook(previous);
}

// A question asked while a workbook is filled: the step's own hourglass and the wait cursor of the database step
// around it both give way while the box waits, and both are up again after it, in their order.
TEST(QtDialogs, AQuestionShowsUnderTheNormalCursorWhateverBusyCursorsTheStepsHold)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        SqlWaitCursor wait;
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        int overrideWhileShown = -2;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            const QCursor *cursor = QGuiApplication::overrideCursor();
            overrideWhileShown = cursor ? int(cursor->shape()) : -1;
            if (box)
                box->button(QMessageBox::Yes)->click();
        });
        DialogSeam::Message m;
        m.title = QStringLiteral("Raport");
        m.text = QStringLiteral("Powstał zbiór: a.xlsx. Czy chcesz go otworzyć ?");
        m.buttons = DialogSeam::Buttons::YesNo;
        m.safeAnswer = DialogSeam::Answer::No;
        EXPECT_EQ(QtDialogSeam().ask(m), DialogSeam::Answer::Yes);
        EXPECT_EQ(overrideWhileShown, -1) << "override cursor shape " << overrideWhileShown << " over the box";
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        EXPECT_TRUE(SqlWaitCursor::isShown());
        QGuiApplication::restoreOverrideCursor();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
