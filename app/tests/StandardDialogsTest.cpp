#include "app/QtTranslations.h"
#include "core/WaitIndicator.h"
#include "reportframe/WaitCursor.h"
#include "reportframe/QtDialogSeam.h"
#include "testing/PrintQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QRegularExpression>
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

// The texts a person reads in the print dialog and in its printer properties (opened with its button): labels,
// buttons, group and tab titles, list items and tips, each with the widget it is on. Left out: the printers and
// the paper sizes (names), and the properties' last page, which holds the printer driver's own options in the
// driver's words.
QList<QPair<QString, QString>> printDialogTexts()
{
    QList<QPair<QString, QString>> texts;
    auto collect = [&texts](QWidget &dialog, const QString &part) {
        const QWidget *driverPage = dialog.findChild<QWidget *>(QStringLiteral("cupsPropertiesPage"));
        for (QWidget *w : dialog.findChildren<QWidget *>()) {
            if (driverPage && (w == driverPage || driverPage->isAncestorOf(w)))
                continue;
            const QString where = part + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className())
                                  + QLatin1Char(' ') + w->objectName();
            QStringList shown;
            if (auto *l = qobject_cast<QLabel *>(w))
                shown << l->text();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                shown << b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                shown << g->title();
            else if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i)
                    shown << t->tabText(i);
            else if (auto *c = qobject_cast<QComboBox *>(w);
                     c && w->objectName() != QLatin1String("printers") && w->objectName() != QLatin1String("pageSizeCombo"))
                for (int i = 0; i < c->count(); ++i)
                    shown << c->itemText(i);
            shown << w->toolTip();
            for (const QString &text : shown)
                texts.append({where, text});
        }
    };
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    collect(dialog, QStringLiteral("print dialog"));
    auto *properties = dialog.findChild<QAbstractButton *>(QStringLiteral("properties"));
    EXPECT_TRUE(properties && properties->isEnabled());
    if (!properties)
        return texts;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown && shown != &dialog) {
            seen = true;
            collect(*shown, QStringLiteral("properties"));
            shown->reject();
        }
    });
    properties->click();
    EXPECT_TRUE(seen) << "the printer properties did not open";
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

// The print dialog (with a printer of the system, so that its printer properties open) holds no English text:
// each text a person reads is another than Qt's English one, but for names that are the same in Polish.
TEST(QtTranslations, PrintDialogIsPolish)
{
    brx::testing::PrintQueue queue;
    ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
    const QList<QPair<QString, QString>> english = printDialogTexts();
    QString missing;
    ASSERT_TRUE(installQtTranslations(&missing)) << "missing " << missing.toStdString();
    const QList<QPair<QString, QString>> polish = printDialogTexts();
    ASSERT_EQ(polish.size(), english.size());
    // The same in both: the printer's model, "OK", the units and the pages per sheet.
    static const QRegularExpression sameInPolish(
        QStringLiteral("^(OK|Generic PDF Printer|Didot \\(DD\\)|Pica \\(.*\\)|\\d+ \\(\\d+x\\d+\\)|[^A-Za-z]*)$"));
    QStringList englishLeft;
    for (qsizetype i = 0; i < polish.size(); ++i) {
        ASSERT_EQ(polish[i].first, english[i].first);
        const QString text = polish[i].second;
        if (text == english[i].second && !sameInPolish.match(text).hasMatch())
            englishLeft << polish[i].first + QStringLiteral(": \"") + text + QLatin1Char('"');
    }
    EXPECT_TRUE(englishLeft.isEmpty()) << englishLeft.join(QLatin1Char('\n')).toStdString();
    // The page list's choice, as the user reads it.
    const auto pages = std::find_if(polish.begin(), polish.end(), [](const auto &t) {
        return t.first.endsWith(QLatin1String("QRadioButton pagesRadioButton"));
    });
    ASSERT_NE(pages, polish.end());
    EXPECT_EQ(pages->second, QStringLiteral("Lista stron"));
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
    const WaitIndicator::Hook previous = WaitIndicator::setHook([&](bool show) { waitCursorUp = show; });
    {
        WaitIndicator wait;
        ASSERT_TRUE(waitCursorUp);
        bool upWhileShown = true;
        bool boxSeen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            boxSeen = box != nullptr;
            upWhileShown = waitCursorUp || WaitIndicator::isShown();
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
        EXPECT_TRUE(WaitIndicator::isShown());
    }
    EXPECT_FALSE(waitCursorUp);
    // Without a wait cursor a message changes no cursor.
    QTimer::singleShot(0, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    QtDialogSeam().ask(DialogSeam::Message{QStringLiteral("Raport"), QStringLiteral("Gotowe")});
    EXPECT_FALSE(waitCursorUp);
    WaitIndicator::setHook(previous);
}

// A question asked while a workbook is filled: the step's own hourglass and the wait cursor of the database step
// around it both give way while the box waits, and both are up again after it, in their order.
TEST(QtDialogs, AQuestionShowsUnderTheNormalCursorWhateverBusyCursorsTheStepsHold)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    installWaitCursor();
    {
        WaitIndicator wait;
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
        EXPECT_TRUE(WaitIndicator::isShown());
        QGuiApplication::restoreOverrideCursor();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
