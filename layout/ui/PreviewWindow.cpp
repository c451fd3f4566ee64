/*
 * Builds and drives the modal preview of a prepared report: a toolbar of print, file, paging, zoom
 * and search controls sits above a splitter that holds the group outline and a scroll area with
 * the pages view. The window owns the report. setReport resets the search state, the page range,
 * the outline and the page setup. Every change of page, zoom, window size or setup goes through
 * relayout, which recomputes the zoom view, redraws the pages and marks the search hits again.
 * Steps that read report data or write files run inside guarded, so a failure becomes a logged
 * error dialog and a cancellation stays silent.
 */
#include "layout/ui/PreviewWindow.h"

#include "core/DialogSeam.h"
#include "core/WorkProgress.h"
#include "core/Log.h"
#include "core/WindowFit.h"
#include "layout/ReportRenderer.h"
#include "layout/ui/ListWorkbook.h"
#include "layout/ui/PageSetupDialog.h"
#include "layout/ui/PagesView.h"
#include "layout/ui/PrintJob.h"
#include "layout/ui/PrintService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace brx::layout {

// ZoomIn is listed twice, once for Ctrl+plus and once for Ctrl+equal, so both sequences zoom in;
// build turns each pair into one shortcut action and triggerKey dispatches the enum.
QList<QPair<QKeySequence, PreviewKey>> previewKeys()
{
    return {
        {QKeySequence(Qt::Key_PageDown), PreviewKey::NextPage},
        {QKeySequence(Qt::Key_PageUp), PreviewKey::PreviousPage},
        {QKeySequence(Qt::Key_Home), PreviewKey::FirstPage},
        {QKeySequence(Qt::Key_End), PreviewKey::LastPage},
        {QKeySequence(Qt::Key_F3), PreviewKey::FindNext},
        {QKeySequence(Qt::SHIFT | Qt::Key_F3), PreviewKey::FindPrevious},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), PreviewKey::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), PreviewKey::ZoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), PreviewKey::ZoomOut},
    };
}

namespace {

// Negative item data in the zoom box marks the two fit modes; every factor from
// PreviewZoom::steps() is positive, so a factor is never mistaken for a mode.
constexpr int kFitWidth = -1;
constexpr int kFitPage = -2;
// Shared by the save and open dialogs so both show the same saved-report files.
constexpr char kReportFilter[] = "Zapisany raport (*.brxr)";

// Runs a step of the preview that reads data again; a failure of the data layer is told to the user.
template <typename F>
bool guarded(F step)
{
    // Returns the step's own result when nothing is thrown, and false otherwise; the message of a
    // std::exception goes both to the log and to an error dialog.
    try {
        return step();
    } catch (const WorkCancelled &) {
        return false; // stopped with "Anuluj" on its progress display: nothing written, nothing to tell
    } catch (const std::exception &e) {
        writeLog(QString::fromUtf8(e.what()));
        DialogSeam::inform(QStringLiteral("BŁĄD !"), QString::fromUtf8(e.what()), DialogSeam::Icon::Error);
        return false;
    }
}

// For failures that arrive as text rather than as exceptions, such as the error out-parameter of
// the file writers.
void showError(const QString &text)
{
    DialogSeam::inform(QStringLiteral("BŁĄD !"), text, DialogSeam::Icon::Error);
}

} // namespace

// Wraps the renderer in a RendererReport so that both constructors share one setup path.
PreviewWindow::PreviewWindow(ReportRenderer *renderer, const QString &title, QWidget *parent)
    : PreviewWindow(std::make_unique<RendererReport>(renderer, title), parent)
{
}

PreviewWindow::PreviewWindow(std::unique_ptr<PreparedReport> report, QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // build must come before setReport, which fills the page box, the outline and the workbook
    // action that build creates.
    build();
    setReport(std::move(report));
    // Restored from maximised, the window with its frame stays on the screen's free area.
    setGeometry(fitWindow(QSize(1000, 800).grownBy(kUsualWindowFrame), kUsualWindowFrame, screen()->availableGeometry()));
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::build()
{
    // Zero margins let the toolbar and the splitter reach the dialog's edges.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    bar->addAction(QStringLiteral("Drukuj..."), this, &PreviewWindow::print);
    bar->addAction(QStringLiteral("Ustawienia strony..."), this, &PreviewWindow::pageSetup);
    bar->addAction(QStringLiteral("Otwórz..."), this, [this] { openReport(); })->setToolTip(QStringLiteral("Otwórz zapisany raport"));
    bar->addAction(QStringLiteral("Zapisz..."), this, [this] { saveReport(); })->setToolTip(QStringLiteral("Zapisz przygotowany raport do pliku"));
    auto *exportMenu = new QMenu(this);
    exportMenu->addAction(QStringLiteral("Do pliku PDF..."), this, [this] { exportPdf(); });
    // Kept so that setReport can enable the workbook export only for list reports.
    m_workbookAction = exportMenu->addAction(QStringLiteral("Do arkusza Excel..."), this, [this] { exportWorkbook(); });
    auto *exportButton = new QToolButton(this);
    exportButton->setText(QStringLiteral("Eksport"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();

    // These buttons rely on showPage clamping: for an empty report, pageCount() - 1 is -1 and ends
    // up as page 0.
    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); })->setToolTip(QStringLiteral("Pierwsza strona (Home)"));
    bar->addAction(QStringLiteral("<"), this, [this] { previousPage(); })->setToolTip(QStringLiteral("Poprzednia strona (Page Up)"));
    // The box counts from 1 while m_page counts from 0; the valueChanged handler subtracts 1.
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    // A typed number counts when it is complete (Enter or leaving the box), not at every digit.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    bar->addWidget(m_pageCount);
    bar->addAction(QStringLiteral(">"), this, [this] { nextPage(); })->setToolTip(QStringLiteral("Następna strona (Page Down)"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(m_report->pageCount() - 1); })->setToolTip(QStringLiteral("Ostatnia strona (End)"));
    bar->addSeparator();

    bar->addAction(QStringLiteral("–"), this, &PreviewWindow::zoomOut)->setToolTip(QStringLiteral("Pomniejsz (Ctrl+minus)"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_zoomBox->addItem(QStringLiteral("Do szerokości"), kFitWidth);
    m_zoomBox->addItem(QStringLiteral("Cała strona"), kFitPage);
    // Item data holds the factor itself (0.75 shows as "75%"), so syncZoomBox can find an item by
    // factor with findData.
    for (double f : PreviewZoom::steps())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(qRound(f * 100)), f);
    bar->addWidget(m_zoomBox);
    bar->addAction(QStringLiteral("+"), this, &PreviewWindow::zoomIn)->setToolTip(QStringLiteral("Powiększ (Ctrl+plus)"));
    bar->addSeparator();

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj tekstu"));
    m_search->setMaximumWidth(200);
    m_search->setClearButtonEnabled(true);
    bar->addWidget(m_search);
    bar->addAction(QStringLiteral("Poprzedni"), this, [this] { findPrevious(); })->setToolTip(QStringLiteral("Poprzednie wystąpienie (Shift+F3)"));
    bar->addAction(QStringLiteral("Następny"), this, [this] { findNext(); })->setToolTip(QStringLiteral("Następne wystąpienie (F3)"));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findNext(); });
    m_caseAction = bar->addAction(QStringLiteral("Aa"));
    m_caseAction->setObjectName(QStringLiteral("matchCase"));
    m_caseAction->setCheckable(true);
    m_caseAction->setToolTip(QStringLiteral("Uwzględniaj wielkość liter"));
    // The current hit may not match once case matters, so it is dropped and the marks are redrawn
    // under the new rule.
    connect(m_caseAction, &QAction::toggled, this, [this](bool on) {
        m_find.setCaseSensitive(on);
        m_hit.reset();
        updateMarks();
    });
    bar->addSeparator();
    m_outlineAction = bar->addAction(QStringLiteral("Konspekt"));
    m_outlineAction->setCheckable(true);
    m_outlineAction->setToolTip(QStringLiteral("Grupy raportu z ich stronami"));

    // Each entry becomes a hidden action on the dialog with window context, active while this
    // window is active; the key is copied into the lambda.
    for (const auto &[keys, key] : previewKeys()) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, key = key] { triggerKey(key); });
        addAction(action);
    }

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setHeaderLabels({QStringLiteral("Grupa"), QStringLiteral("Strona")});
    m_outline->header()->setStretchLastSection(false);
    m_outline->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outline->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Picking an entry, with the mouse or the arrow keys, jumps to the zero-based page stored
    // under UserRole in column 1; a null item arrives while the tree is cleared.
    connect(m_outline, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            showPage(item->data(1, Qt::UserRole).toInt());
    });
    connect(m_outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);

    m_pages = new PagesView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_pages);
    // The filter sees wheel events on the viewport before the scroll area scrolls, which lets
    // Ctrl+wheel zoom instead.
    m_scroll->viewport()->installEventFilter(this);

    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_outline);
    m_splitter->addWidget(m_scroll);
    // Extra width goes to the pages; the outline keeps its initial 260 pixels.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({260, 740});
    layout->addWidget(m_splitter, 1);

    // With keyboard tracking off, this fires for arrows and for completed entries only.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    // activated fires only on a user's choice, not on the setCurrentIndex calls in syncZoomBox, so
    // syncing never loops back here; the mode markers were stored as whole numbers and compare
    // exactly.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const double data = m_zoomBox->itemData(i).toDouble();
        if (data == kFitWidth)
            setZoomMode(PreviewZoom::Mode::FitWidth);
        else if (data == kFitPage)
            setZoomMode(PreviewZoom::Mode::FitPage);
        else
            setZoom(data);
    });
}

// Order matters: m_find must point at the new report and the old hit must be gone before anything
// lays out; setPrintSetup at the end does the relayout that shows page 0.
void PreviewWindow::setReport(std::unique_ptr<PreparedReport> report)
{
    m_report = std::move(report);
    m_find.setReport(m_report.get());
    m_hit.reset();
    m_page = 0;
    setWindowTitle(m_report->title().isEmpty() ? QStringLiteral("Podgląd wydruku") : m_report->title());
    m_workbookAction->setEnabled(m_report->isList());
    {
        // Blocked so that a change of range, which can clamp the current value, does not call
        // showPage while the report is half set up; the range stays at least 1 even for an empty
        // report.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setRange(1, std::max(1, m_report->pageCount()));
    }
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_report->pageCount()));
    // The outline is rebuilt for each report, since its entries and their pages belong to that
    // report.
    fillOutline();
    // A saved report opens on the page setup it was saved with; one without opens on its layout's own.
    setPrintSetup(m_report->printSetup());
}

// Clamping the level keeps the tree valid for jumps: for levels 0, 2, 1 the second entry gets only
// one parent, so it goes under the first; the third trims the chain back to the first and becomes
// its sibling.
void PreviewWindow::fillOutline()
{
    m_outline->clear();
    // Entries nest by level: each goes under the last entry one level up.
    QList<QTreeWidgetItem *> parents;
    bool nested = false;
    for (const OutlineEntry &e : m_report->outline()) {
        // Root decoration is shown only when some entry is nested, so a flat list gets no empty
        // indent.
        nested = nested || e.level > 0;
        const int level = std::min(e.level, int(parents.size()));
        parents.resize(level);
        auto *item = level == 0 ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.text);
        item->setText(1, QString::number(e.page + 1));
        item->setData(1, Qt::UserRole, e.page);
        parents.append(item);
    }
    m_outline->expandAll();
    m_outline->setRootIsDecorated(nested);
    // The outline starts shown and its toggle enabled only when the report has entries.
    const bool any = m_outline->topLevelItemCount() > 0;
    m_outlineAction->setEnabled(any);
    m_outlineAction->setChecked(any);
    m_outline->setVisible(any);
}

// Indices out of range are ignored.
void PreviewWindow::showOutlineEntry(int index)
{
    const QList<OutlineEntry> entries = m_report->outline();
    if (index >= 0 && index < entries.size())
        showPage(entries[index].page);
}

// The page is clamped again because the page count or the column count may have changed since it
// was set.
void PreviewWindow::relayout()
{
    const int count = m_report->pageCount();
    m_page = std::clamp(m_page, 0, std::max(0, count - 1));
    // Paper in millimetres times pixels per millimetre gives the page in pixels at factor 1; an
    // empty report passes an empty size, for which PreviewZoom::view keeps the factor and one
    // column.
    const QSizeF page = count > 0 ? placePage(*m_report, m_page, m_setup).paper * m_pages->pixelsPerMm() : QSizeF();
    // The room the pages have: the scroll area without its frame; the bars are left out so that a fitted
    // page needs none.
    const QSizeF viewport = m_scroll->contentsRect().size();
    // Two pages side by side are allowed only when the report has more than one.
    m_view = PreviewZoom::view(m_zoomMode, m_factor, page, viewport, count > 1);
    // With 5 pages and page index 4 shown, 4 + 1 >= 5, so the last page stands alone instead of
    // beside an empty space.
    if (m_view.columns > 1 && m_page + 1 >= count)
        m_view.columns = 1; // the last page alone
    m_pages->display(m_report.get(), m_page, m_view.columns, m_view.factor, m_setup);
    {
        // Blocked so that setting the box does not come back into showPage.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    syncZoomBox();
    updateMarks();
}

void PreviewWindow::syncZoomBox()
{
    const double data = m_zoomMode == PreviewZoom::Mode::FitWidth ? kFitWidth
        : m_zoomMode == PreviewZoom::Mode::FitPage                 ? kFitPage
                                                                   : m_view.factor;
    const int i = m_zoomBox->findData(data);
    const QSignalBlocker block(m_zoomBox);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
}

// After the clamp and the relayout, the view scrolls to the top, so each new page shows from its
// top.
void PreviewWindow::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, m_report->pageCount() - 1));
    relayout();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::triggerKey(PreviewKey key)
{
    switch (key) {
    case PreviewKey::NextPage: nextPage(); break;
    case PreviewKey::PreviousPage: previousPage(); break;
    case PreviewKey::FirstPage: showPage(0); break;
    case PreviewKey::LastPage: showPage(m_report->pageCount() - 1); break;
    case PreviewKey::FindNext: findNext(); break;
    case PreviewKey::FindPrevious: findPrevious(); break;
    case PreviewKey::ZoomIn: zoomIn(); break;
    case PreviewKey::ZoomOut: zoomOut(); break;
    case PreviewKey::None: break;
    }
}

// Leaves any fit mode; the factor is held within 0.25 to 4.0.
void PreviewWindow::setZoom(double factor)
{
    m_zoomMode = PreviewZoom::Mode::Factor;
    m_factor = std::clamp(factor, PreviewZoom::kMinFactor, PreviewZoom::kMaxFactor);
    relayout();
}

void PreviewWindow::setZoomMode(PreviewZoom::Mode mode)
{
    m_zoomMode = mode;
    relayout();
}

void PreviewWindow::zoomIn()
{
    // Steps from the factor in view rather than m_factor, so from a fit mode the zoom continues
    // from what is seen: a fitted 0.83 steps in to 1.0.
    setZoom(PreviewZoom::stepIn(m_view.factor));
}

void PreviewWindow::zoomOut()
{
    setZoom(PreviewZoom::stepOut(m_view.factor));
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fit modes and the choice of two columns depend on the viewport size.
    relayout();
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() > 0)
                zoomIn();
            else if (wheel->angleDelta().y() < 0)
                zoomOut();
            // Consumed even when the vertical delta is zero, so Ctrl+wheel never scrolls the view;
            // without Ctrl the event passes on.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PreviewWindow::setPrintSetup(const PrintSetup &setup)
{
    // The layout's own setup is no setup: pages of different layouts keep their own papers then.
    m_setup = setup && setup->isEquivalentTo(layoutPageSetup(*m_report, 0)) ? std::nullopt : setup;
    // Cleared before the relayout, so nothing drawn under the previous setup is shown again.
    m_pages->clearPictures();
    relayout();
}

void PreviewWindow::pageSetup()
{
    // An empty report has no page 0 whose layout could seed the dialog.
    if (m_report->pageCount() == 0)
        return;
    // The layout's own setup is passed as the dialog's base; the current override is loaded when
    // there is one.
    PageSetupDialog dialog(layoutPageSetup(*m_report, 0), this);
    dialog.load(m_setup ? *m_setup : layoutPageSetup(*m_report, 0));
    if (dialog.exec() == QDialog::Accepted)
        setPrintSetup(dialog.store());
}

// ---- search ------------------------------------------------------------------------------------------

bool PreviewWindow::findText(const QString &text)
{
    // The box is set only when the text differs, then the search goes on as with F3.
    if (m_search->text() != text)
        m_search->setText(text);
    return findNext();
}

bool PreviewWindow::findNext()
{
    // Reading page texts can throw or be cancelled from its progress display.
    return guarded([&] { return findUnguarded(true); });
}

bool PreviewWindow::findPrevious()
{
    return guarded([&] { return findUnguarded(false); });
}

bool PreviewWindow::findUnguarded(bool forward)
{
    const QString text = m_search->text();
    // Blank or whitespace-only text is ignored without a message.
    if (text.trimmed().isEmpty())
        return false;
    // New text starts a fresh search from the page in view.
    if (text != m_find.text()) {
        m_find.setText(text);
        m_hit.reset();
    }
    // A place on another page than the one shown is left behind: the search goes on from the page in view.
    if (m_hit && (m_hit->page < m_page || m_hit->page >= m_page + m_view.columns))
        m_hit.reset();
    const std::optional<FindHit> hit = forward ? m_find.next(m_page, m_hit) : m_find.previous(m_page, m_hit);
    if (!hit) {
        // Refreshes the marks, so marks for an earlier text go away before the message.
        updateMarks();
        DialogSeam::inform(windowTitle(), QStringLiteral("Nie znaleziono tekstu „%1”.").arg(text));
        return false;
    }
    return moveTo(hit);
}

bool PreviewWindow::moveTo(const std::optional<FindHit> &hit)
{
    // Stored first, so the marking done by showPage or updateMarks draws this hit as the current
    // one.
    m_hit = hit;
    if (hit->page < m_page || hit->page >= m_page + m_view.columns)
        showPage(hit->page);
    else
        updateMarks();
    const QList<QRectF> rects = m_find.hitRects(*hit);
    if (!rects.isEmpty()) {
        const QRectF r = m_pages->toWidget(hit->page, rects.first());
        // Scrolls to the first rectangle of the hit with 40 pixels of room beside it and 60 above
        // and below, after showPage has scrolled to the top.
        m_scroll->ensureVisible(int(r.center().x()), int(r.center().y()), int(r.width() / 2) + 40, int(r.height() / 2) + 60);
    }
    return true;
}

QList<QPair<FindHit, bool>> PreviewWindow::marks() const
{
    QList<QPair<FindHit, bool>> out;
    // Nothing is marked while the box holds text that has not been searched for yet.
    if (m_find.text().isEmpty() || m_find.text() != m_search->text())
        return out;
    // Covers the shown columns only, capped at the page count; the bool marks the current hit.
    for (int p = m_page; p < std::min(m_page + m_view.columns, m_report->pageCount()); ++p)
        for (const FindHit &h : m_find.hitsOn(p))
            out.append({h, m_hit && *m_hit == h});
    return out;
}

void PreviewWindow::updateMarks()
{
    QList<PagesView::Mark> list;
    // Any marks collected before a failure are still set.
    guarded([&] {
        for (const auto &[hit, current] : marks())
            for (const QRectF &r : m_find.hitRects(hit))
                list.append({hit.page, r, current});
        return true;
    });
    m_pages->setMarks(list);
}

// ---- files -------------------------------------------------------------------------------------------

QString PreviewWindow::askSavePath(const QString &caption, const QString &suffix, const QString &filter)
{
    DialogSeam::FileRequest request;
    request.caption = caption;
    // Documents folder, or home when the platform gives none; the default file name is the title
    // or "Raport" with the suffix.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    request.directory = docs;
    const QString title = m_report->title().isEmpty() ? QStringLiteral("Raport") : m_report->title();
    request.fileName = title + QLatin1Char('.') + suffix;
    request.filter = filter;
    request.defaultSuffix = suffix;
    return DialogSeam::current().saveFileName(request);
}

bool PreviewWindow::writeFile(const FileStep &step)
{
    const QString path = askSavePath(step.caption, step.suffix, step.filter);
    // An empty path means the user cancelled; nothing is shown.
    if (path.isEmpty())
        return false;
    return guarded([&] {
        // The progress display lives only inside the step, so it has closed once the step returns.
        WorkProgress progress(step.progressLabel);
        QString error;
        // The writer's own false reports its error text here; an exception or a cancellation is
        // handled by guarded.
        if (!step.write(path, &error, progress.pageSteps(step.progressLabel))) {
            showError(error);
            return false;
        }
        return true;
    });
}

bool PreviewWindow::exportPdf()
{
    return writeFile({QStringLiteral("Zapisz raport jako PDF"), QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
                      QStringLiteral("Zapisywanie PDF"),
                      [this](const QString &path, QString *error, const PageProgress &progress) {
                          return exportReportPdf(*m_report, m_setup, path, error, progress);
                      }});
}

bool PreviewWindow::exportWorkbook()
{
    // Checked here too because this method is public, not only reachable through the disabled menu
    // item.
    if (!m_report->isList()) {
        showError(QStringLiteral("Do arkusza można wyeksportować tylko raport będący jedną listą wierszy."));
        return false;
    }
    return writeFile({QStringLiteral("Eksport raportu do arkusza"), QStringLiteral("xlsx"), QStringLiteral("Excel (*.xlsx)"),
                      QStringLiteral("Eksport do arkusza"),
                      [this](const QString &path, QString *error, const PageProgress &progress) {
                          return exportListWorkbook(*m_report, path, error, progress);
                      }});
}

bool PreviewWindow::saveReport()
{
    return writeFile({QStringLiteral("Zapisz przygotowany raport"), QLatin1String(kSavedReportSuffix),
                      QString::fromUtf8(kReportFilter), QStringLiteral("Zapisywanie raportu"),
                      [this](const QString &path, QString *error, const PageProgress &progress) {
                          return saveReportFile(*m_report, m_setup, path, error, progress);
                      }});
}

bool PreviewWindow::openReport()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Otwórz zapisany raport");
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.directory = docs.isEmpty() ? QDir::homePath() : docs;
    request.filter = QString::fromUtf8(kReportFilter);
    const QString path = DialogSeam::current().openFileName(request);
    if (path.isEmpty())
        return false;
    QString error;
    std::unique_ptr<SavedReport> loaded;
    // A false result means an exception already told to the user, or a cancellation.
    const bool read = guarded([&] {
        WorkProgress progress(QStringLiteral("Wczytywanie raportu"));
        loaded = SavedReport::load(path, &error, progress.pageSteps(QStringLiteral("Wczytywanie raportu")));
        return true;
    });
    if (!read)
        return false;
    // A null result with no exception means the loader reported its reason in error.
    if (!loaded) {
        showError(error);
        return false;
    }
    // Replacing the report resets the page, the search, the outline and the page setup.
    setReport(std::move(loaded));
    return true;
}

void PreviewWindow::print()
{
    const int count = m_report->pageCount();
    // Nothing to print; no dialog opens.
    if (count == 0)
        return;
    // Without a printer the dialog offers only a file; the user is told why before choosing one.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        const bool service = printServiceRunning();
        DialogSeam::inform(windowTitle(),
                           service ? QStringLiteral("W systemie nie ma żadnej drukarki: raport można teraz tylko zapisać do "
                                                    "pliku PDF. Aby drukować na papierze, dodaj drukarkę w ustawieniach "
                                                    "drukarek systemu.")
                                   : QStringLiteral("Usługa drukowania (CUPS) nie działa, więc żadna drukarka nie jest "
                                                    "dostępna: raport można teraz tylko zapisać do pliku PDF. Aby drukować "
                                                    "na papierze, uruchom usługę drukowania (albo poproś o to "
                                                    "administratora) i wydrukuj jeszcze raz."),
                           DialogSeam::Icon::Warning);
    }
    // Full-page mode with the current override, or page 0's layout, and the whole report as the
    // initial range.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_report->title());
    printer.setPageLayout(m_setup ? *m_setup : layoutPageSetup(*m_report, 0));
    printer.setFromTo(1, count);
    QPrintDialog dialog(&printer, this);
    // Limits the dialog's page fields to the report's pages.
    dialog.setMinMax(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guarded([&] {
        QString error;
        QString warning;
        bool printed = false;
        {
            // Scoped so the progress display closes before any error or warning dialog; m_page
            // serves the dialog's current-page choice.
            WorkProgress progress(QStringLiteral("Drukowanie"));
            printed = printChosenPages(*m_report, m_setup, printer, m_page, &error, &warning,
                                       progress.pageSteps(QStringLiteral("Drukowanie")));
        }
        if (!printed)
            showError(error);
        else if (!warning.isEmpty())
            DialogSeam::inform(windowTitle(), warning, DialogSeam::Icon::Warning);
        return true;
    });
}

} // namespace brx::layout
