#include "layout/ui/PrintJob.h"
#include "layout/ui/PreviewWindow.h"
#include "layout/ui/tests/PreviewFixture.h"

#include "core/Clock.h"
#include "testing/PrintQueue.h"
#include "testing/ScriptedDialogs.h"
#include "testing/TempProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace brx;
using namespace brx::layout;
using brx::layout::test::CityList;

namespace {

QList<int> fromOne(std::initializer_list<int> pages)
{
    QList<int> out;
    for (int p : pages)
        out.append(p - 1);
    return out;
}

// The text of each page of a PDF file.
QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The paper of each page of a PDF file as pdfinfo names it ("595.276 x 841.89 pts (A4)"), with the page's
// rotation when it has one.
QStringList pdfPageSizes(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), pdf});
    if (!p.waitForFinished(30000))
        return {};
    QStringList sizes;
    static const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +(.*)$"));
    static const QRegularExpression rotation(QStringLiteral("^Page +\\d+ rot: +(\\d+)$"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const auto m = size.match(line.trimmed()); m.hasMatch())
            sizes << m.captured(1);
        else if (const auto r = rotation.match(line.trimmed()); r.hasMatch() && r.captured(1) != QLatin1String("0")
                 && !sizes.isEmpty())
            sizes.last() += QStringLiteral(" rot ") + r.captured(1);
    }
    return sizes;
}

// The size in points of the first box of `word` on a page (from 1) of a PDF file, its longer side first, so that
// a page turned on its paper gives the same; empty when the word is not there.
QSizeF pdfWordSize(const QString &pdf, int page, const QString &word)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    static const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = box.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(5) != word)
            continue;
        const double w = m.captured(3).toDouble() - m.captured(1).toDouble();
        const double h = m.captured(4).toDouble() - m.captured(2).toDouble();
        return QSizeF(std::max(w, h), std::min(w, h));
    }
    return {};
}

// Answers the real print dialog of the next print(): `fill` sets its fields as a user would, then it is
// accepted with its Print button (or closed, `accept` false).
void answerPrintDialog(const std::function<void(QPrintDialog &)> &fill, bool *seen, bool accept = true)
{
    QTimer::singleShot(0, [fill, seen, accept] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            answerPrintDialog(fill, seen, accept);
            return;
        }
        *seen = true;
        fill(*dialog);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

template <typename T>
T *field(QPrintDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString logText(const brx::testing::TempProgramFolder &folder)
{
    QFile f(folder.filePath(QStringLiteral("log/log_txt.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The preview's own PDF in `dir`, which what the printer receives must match page for page.
QString writePreviewPdf(const PreviewWindow &window, const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("podglad.pdf"));
    QString error;
    EXPECT_TRUE(exportReportPdf(window.report(), window.printSetup(), path, &error)) << error.toStdString();
    return path;
}

} // namespace

// The pages a choice of the print dialog sends out, in their order; copies here are those the program
// paints itself (a file), collated or not.
TEST(PrintPages, ChoicesGiveExactlyTheirPagesInOrder)
{
    using Set = PrintChoice::PageSet;
    const struct
    {
        const char *name;
        QPrinter::PrintRange range;
        const char *list;
        Set set;
        bool lastFirst;
        int copies;
        bool collate;
        QList<int> expected;
    } cases[] = {
        {"all pages", QPrinter::AllPages, "", Set::All, false, 1, true, fromOne({1, 2, 3, 4, 5, 6})},
        {"a list not starting at the first page", QPrinter::PageRange, "3,5", Set::All, false, 1, true, fromOne({3, 5})},
        {"a range and a page beyond the report", QPrinter::PageRange, "1-3,7", Set::All, false, 1, true, fromOne({1, 2, 3})},
        {"a range with collated copies", QPrinter::PageRange, "2-3", Set::All, false, 2, true, fromOne({2, 3, 2, 3})},
        {"a range with copies page by page", QPrinter::PageRange, "2-3", Set::All, false, 2, false, fromOne({2, 2, 3, 3})},
        {"odd pages by their numbers", QPrinter::PageRange, "2-6", Set::Odd, false, 1, true, fromOne({3, 5})},
        {"even pages of a list", QPrinter::PageRange, "1,2,5,6", Set::Even, false, 1, true, fromOne({2, 6})},
        {"last page first", QPrinter::PageRange, "2-4", Set::All, true, 1, true, fromOne({4, 3, 2})},
        {"the page shown", QPrinter::CurrentPage, "", Set::All, false, 1, true, fromOne({4})},
        {"pages beyond the report", QPrinter::PageRange, "9-12", Set::All, false, 1, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PrintChoice choice;
        choice.range = c.range;
        choice.pages = QPageRanges::fromString(QString::fromLatin1(c.list));
        choice.currentPage = 3;
        choice.pageSet = c.set;
        choice.lastPageFirst = c.lastFirst;
        choice.copies = c.copies;
        choice.collate = c.collate;
        EXPECT_EQ(pagesToPrint(choice, 6), c.expected);
    }
    EXPECT_EQ(pageListText(fromOne({1, 2, 3, 5, 2})), QStringLiteral("1-3, 5, 2"));
}

// Through a print queue of the system: the pages listed in the dialog come out of the printer, each as the
// preview's PDF shows it, copies and page sets included.
TEST(PrintQueueJob, TheListedPagesComeOutOfThePrinter)
{
    brx::testing::PrintQueue queue;
    ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
    ASSERT_EQ(window.report().pageCount(), 4);
    QTemporaryDir dir;
    const QString previewPdf = writePreviewPdf(window, dir);
    const QStringList preview = pdfPages(previewPdf);
    ASSERT_EQ(preview.size(), window.report().pageCount());

    const struct
    {
        const char *name;
        const char *list; // the dialog's page list; empty: its from-to range
        int from, to;
        const char *pageSet;
        int copies;
        QList<int> expected;
    } cases[] = {
        {"a page list not starting at the first page", "2,4", 0, 0, "", 1, fromOne({2, 4})},
        {"a range and a page", "1,3-4", 0, 0, "", 1, fromOne({1, 3, 4})},
        {"a range with two collated copies", "", 2, 3, "", 2, fromOne({2, 3, 2, 3})},
        {"odd pages of a range starting on an even page", "", 2, 4, "Odd Pages", 1, fromOne({3})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool seen = false;
        answerPrintDialog(
            [&](QPrintDialog &dialog) {
                EXPECT_EQ(field<QComboBox>(dialog, "printers")->currentText(), queue.name());
                if (*c.list) {
                    field<QRadioButton>(dialog, "pagesRadioButton")->setChecked(true);
                    field<QLineEdit>(dialog, "pagesLineEdit")->setText(QString::fromLatin1(c.list));
                } else {
                    field<QRadioButton>(dialog, "printRange")->setChecked(true);
                    field<QSpinBox>(dialog, "from")->setValue(c.from);
                    field<QSpinBox>(dialog, "to")->setValue(c.to);
                }
                if (*c.pageSet) {
                    auto *set = field<QComboBox>(dialog, "pageSetCombo");
                    set->setCurrentIndex(set->findText(QString::fromLatin1(c.pageSet)));
                    EXPECT_GE(set->currentIndex(), 0);
                }
                field<QSpinBox>(dialog, "copies")->setValue(c.copies);
                field<QCheckBox>(dialog, "collate")->setChecked(true);
            },
            &seen);
        window.print();
        EXPECT_TRUE(seen);
        const QString out = queue.waitForOutput();
        ASSERT_FALSE(out.isEmpty()) << "no job came out of the queue: " << queue.log().toStdString();
        const QStringList printed = pdfPages(out);
        QStringList expected;
        for (int page : c.expected)
            expected << preview[page];
        EXPECT_EQ(printed.join(QStringLiteral("\f\n")).toStdString(), expected.join(QStringLiteral("\f\n")).toStdString());
        QFile::remove(out);
    }
    EXPECT_EQ(dialogs.shown().size(), 0);
}

// A job the queue does not take is told to the user with the printer's name and the queue's reason, and
// written to the log with its pages: a queue that refuses jobs, chosen in the dialog; a print service that
// stopped after the printer was chosen, or while the dialog was open.
TEST(PrintQueueJob, AJobTheQueueDoesNotTakeIsToldAndLogged)
{
    enum class Way { RefusedInTheDialog, StoppedAfterTheDialog, StoppedInTheDialog };
    const struct
    {
        const char *name;
        Way way;
        const char *reason;
    } cases[] = {
        {"the queue refuses jobs", Way::RefusedInTheDialog, "not accepting jobs"},
        {"the print service stopped after the dialog", Way::StoppedAfterTheDialog, "usługa drukowania (CUPS) nie działa"},
        {"the print service stopped while the dialog was open", Way::StoppedInTheDialog, "usługa drukowania (CUPS) nie działa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::TempProgramFolder folder;
        brx::testing::PrintQueue queue;
        ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
        CityList data;
        auto renderer = data.prepare();
        brx::testing::ScriptedDialogs dialogs;
        PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
        QString text;
        if (c.way == Way::StoppedAfterTheDialog) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(queue.name());
            ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
            printer.setDocName(QStringLiteral("Lista części"));
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2,4")));
            queue.stop();
            QString warning;
            EXPECT_FALSE(printChosenPages(window.report(), window.printSetup(), printer, 0, &text, &warning));
        } else {
            dialogs.expectMessage(QStringLiteral("Nic nie zostało wydrukowane"));
            bool seen = false;
            answerPrintDialog(
                [&](QPrintDialog &dialog) {
                    field<QRadioButton>(dialog, "pagesRadioButton")->setChecked(true);
                    field<QLineEdit>(dialog, "pagesLineEdit")->setText(QStringLiteral("2,4"));
                    if (c.way == Way::StoppedInTheDialog)
                        queue.stop();
                    else
                        EXPECT_TRUE(queue.refuseJobs()) << queue.error().toStdString();
                },
                &seen);
            window.print();
            EXPECT_TRUE(seen);
            ASSERT_EQ(dialogs.pending(), 0);
            text = dialogs.lastText();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("Drukarka „%1” nie przyjęła wydruku „Lista części”").arg(queue.name())))
                << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Nic nie zostało wydrukowane"))) << text.toStdString();
        const QString log = logText(folder);
        EXPECT_TRUE(log.contains(QStringLiteral("Wydruk \"Lista części\" (strony 2, 4) nie został"))) << log.toStdString();
    }
}

// With no printer at all the user is told so before the dialog, which then offers only a file; a print service
// that does not run (no scheduler on its socket) is told as such, not as a system without printers.
TEST(PrintQueueJob, NoPrinterIsTold)
{
    const struct
    {
        const char *name;
        bool serviceRuns;
        const char *told;
        const char *notTold;
    } cases[] = {
        {"a print service without printers", true, "W systemie nie ma żadnej drukarki", "Usługa drukowania"},
        {"no print service", false, "Usługa drukowania (CUPS) nie działa", "nie ma żadnej drukarki"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::PrintQueue queue(!c.serviceRuns);
        ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
        if (!c.serviceRuns)
            queue.stop();
        CityList data;
        auto renderer = data.prepare();
        brx::testing::ScriptedDialogs dialogs;
        dialogs.expectMessage(QString::fromUtf8(c.told));
        PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
        bool seen = false;
        // The message comes first, then the dialog, which the user closes.
        answerPrintDialog([](QPrintDialog &) {}, &seen, false);
        window.print();
        EXPECT_TRUE(seen);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(dialogs.lastText().contains(QString::fromUtf8(c.notTold))) << dialogs.lastText().toStdString();
    }
}

// A stopped queue takes the job and keeps it: the user is told that the printer is stopped, the queue's reason,
// and that the print waits in its queue; the log says the same. Started again, the queue prints the pages.
TEST(PrintQueueJob, AStoppedQueueIsToldAndTheJobWaitsInIt)
{
    brx::testing::TempProgramFolder folder;
    brx::testing::PrintQueue queue;
    ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
    ASSERT_TRUE(queue.pause(QStringLiteral("Brak papieru"))) << queue.error().toStdString();
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    dialogs.expectMessage(QStringLiteral("Brak papieru"));
    PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
    QTemporaryDir dir;
    const QString previewPdf = writePreviewPdf(window, dir);
    const QStringList preview = pdfPages(previewPdf);
    ASSERT_EQ(preview.size(), 4);

    bool seen = false;
    answerPrintDialog(
        [](QPrintDialog &dialog) {
            field<QRadioButton>(dialog, "pagesRadioButton")->setChecked(true);
            field<QLineEdit>(dialog, "pagesLineEdit")->setText(QStringLiteral("2,4"));
        },
        &seen);
    window.print();
    EXPECT_TRUE(seen);
    ASSERT_EQ(dialogs.pending(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    const DialogSeam::Message &message = dialogs.shown().first().message;
    EXPECT_EQ(message.icon, DialogSeam::Icon::Warning);
    const QString text = message.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Drukarka „%1” jest zatrzymana: Brak papieru").arg(queue.name())))
            << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wydruk „Lista części” (strony 2, 4) czeka w jej kolejce"))) << text.toStdString();
    const QString log = logText(folder);
    EXPECT_TRUE(log.contains(QStringLiteral("Wydruk \"Lista części\" (strony 2, 4) czeka w kolejce zatrzymanej drukarki %1: Brak papieru")
                                 .arg(queue.name())))
            << log.toStdString();

    EXPECT_TRUE(queue.waitForOutput(1500).isEmpty()) << "the stopped queue printed the job";
    ASSERT_TRUE(queue.resume()) << queue.error().toStdString();
    const QString out = queue.waitForOutput();
    ASSERT_FALSE(out.isEmpty()) << "no job came out of the queue: " << queue.log().toStdString();
    EXPECT_EQ(pdfPages(out).join(QStringLiteral("\f\n")).toStdString(),
              (QStringList{preview[1], preview[3]}).join(QStringLiteral("\f\n")).toStdString());
}

// The job goes out on the report's own paper whatever the queue's default: an A4 report on a queue whose default
// is Letter comes out on A4, every page whole, its foot included, at its own size; landscape pages come out whole
// and unshrunk, turned on the A4 sheet as a printer takes it.
TEST(PrintQueueJob, TheReportsOwnPaperGoesOutWhateverTheQueuesDefault)
{
    const struct
    {
        const char *name;
        bool landscape;
        const char *queuePaper;
    } cases[] = {
        {"an A4 report on a Letter queue", false, "Letter"},
        {"an A4 landscape report on a Letter queue", true, "Letter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        brx::testing::PrintQueue queue(true, QString::fromLatin1(c.queuePaper));
        ASSERT_TRUE(queue.error().isEmpty()) << queue.error().toStdString();
        CityList data;
        auto renderer = data.prepare(c.landscape);
        brx::testing::ScriptedDialogs dialogs;
        PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
        QTemporaryDir dir;
        const QString previewPdf = writePreviewPdf(window, dir);
        const QStringList preview = pdfPages(previewPdf);
        const QStringList previewSizes = pdfPageSizes(previewPdf);
        ASSERT_GE(preview.size(), 2);
        ASSERT_EQ(previewSizes.size(), preview.size());
        for (const QString &size : previewSizes)
            ASSERT_TRUE(size.startsWith(QLatin1String(c.landscape ? "842 x 595 pts (A4)" : "595 x 842 pts (A4)"))) << size.toStdString();
        // The foot of the last page: its page number, the lowest line.
        const QString foot = QStringLiteral("Strona %1 / %1").arg(preview.size());
        ASSERT_TRUE(preview.last().trimmed().endsWith(foot)) << preview.last().toStdString();

        bool seen = false;
        answerPrintDialog([](QPrintDialog &) {}, &seen);
        window.print();
        EXPECT_TRUE(seen);
        EXPECT_EQ(dialogs.shown().size(), 0);
        const QString out = queue.waitForOutput();
        ASSERT_FALSE(out.isEmpty()) << "no job came out of the queue: " << queue.log().toStdString();
        const QStringList sizes = pdfPageSizes(out);
        EXPECT_EQ(sizes.size(), preview.size());
        for (const QString &size : sizes)
            EXPECT_TRUE(size.startsWith(QLatin1String("595 x 842 pts (A4)"))) << size.toStdString();
        EXPECT_EQ(pdfPages(out).join(QStringLiteral("\f\n")).toStdString(), preview.join(QStringLiteral("\f\n")).toStdString());
        for (const QString &word : {QStringLiteral("Zestawienie"), QStringLiteral("Strona")}) {
            const QSizeF printed = pdfWordSize(out, int(preview.size()), word);
            const QSizeF shown = pdfWordSize(previewPdf, int(preview.size()), word);
            ASSERT_FALSE(shown.isEmpty()) << word.toStdString();
            EXPECT_NEAR(printed.width(), shown.width(), 0.5) << word.toStdString() << " is not printed at its size";
            EXPECT_NEAR(printed.height(), shown.height(), 0.5) << word.toStdString();
        }
    }
}

// Printed to a file from the print dialog: the chosen pages as the preview's own PDF, dated with the run's
// moment, written beside the file and renamed over it, so the file the user had is replaced whole.
TEST(PrintToFile, TheChosenPagesAsThePreviewsPdfDatedWithTheRunsMoment)
{
    CityList data;
    auto renderer = data.prepare();
    brx::testing::ScriptedDialogs dialogs;
    PreviewWindow window(renderer.get(), QStringLiteral("Lista części"));
    ASSERT_EQ(window.report().pageCount(), 4);
    QTemporaryDir dir;
    const QStringList preview = pdfPages(writePreviewPdf(window, dir));

    const QString target = dir.filePath(QStringLiteral("wydruk.pdf"));
    {
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("poprzedni") == 9);
    }
    const QDateTime moment(QDate(2027, 1, 31), QTime(23, 59, 46));
    const Clock::RunMoment run(moment);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    printer.setDocName(QStringLiteral("Lista części"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("2,4")));
    QString error, warning;
    ASSERT_TRUE(printChosenPages(window.report(), window.printSetup(), printer, 0, &error, &warning)) << error.toStdString();

    EXPECT_EQ(pdfPages(target).join(QStringLiteral("\f\n")).toStdString(),
              (QStringList{preview[1], preview[3]}).join(QStringLiteral("\f\n")).toStdString());
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    static const QRegularExpression dated(QStringLiteral("/CreationDate \\(D:(\\d{14})(Z|([+-])(\\d\\d)'(\\d\\d)')"));
    const auto m = dated.match(QString::fromLatin1(written.readAll()));
    ASSERT_TRUE(m.hasMatch());
    QDateTime created = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    const int offset = m.captured(2) == QLatin1String("Z")
                           ? 0
                           : (m.captured(3) == QLatin1String("-") ? -1 : 1)
                                 * (m.captured(4).toInt() * 3600 + m.captured(5).toInt() * 60);
    created.setOffsetFromUtc(offset);
    EXPECT_EQ(created.toUTC(), moment.toUTC()) << m.captured(0).toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the preview's PDF and the print";
}
