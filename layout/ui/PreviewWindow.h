#pragma once

#include "layout/PrintPlacement.h"
#include "layout/ui/PreviewFind.h"
#include "layout/ui/PreviewZoom.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QTreeWidget;

namespace brx::layout {

class PagesView;
class ReportRenderer;

// What a key of the preview does.
enum class PreviewKey { None, NextPage, PreviousPage, FirstPage, LastPage, FindNext, FindPrevious, ZoomIn, ZoomOut };
// The keys of the preview, each once: Page Down/Up, Home/End, F3 and Shift+F3, Ctrl+plus and Ctrl+minus
// (Escape closes, as in every dialog).
QList<QPair<QKeySequence, PreviewKey>> previewKeys();

// The modal preview of a prepared report: pages one or two side by side, zoom (steps, fit width, fit page,
// Ctrl+wheel), search with every place on the shown page marked, the outline of the report's groups, page
// setup, print, save and open a prepared report, export to PDF and (for a list) to a workbook. Every message
// and file name goes through the dialog seam.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // A report the renderer has just prepared (not owned; must stay prepared while the window lives).
    PreviewWindow(ReportRenderer *renderer, const QString &title, QWidget *parent = nullptr);
    // Any prepared report, for example one read from a file.
    explicit PreviewWindow(std::unique_ptr<PreparedReport> report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    PreparedReport &report() const { return *m_report; }
    int currentPage() const { return m_page; }
    // Pages side by side now (1 or 2).
    int columns() const { return m_view.columns; }
    void showPage(int page);
    void nextPage() { showPage(m_page + m_view.columns); }
    void previousPage() { showPage(m_page - m_view.columns); }
    void triggerKey(PreviewKey key);

    // Zoom: a factor (1.0 = the paper's size), or fitting the view; kept while paging.
    void setZoom(double factor);
    void setZoomMode(PreviewZoom::Mode mode);
    void zoomIn();
    void zoomOut();
    PreviewZoom::Mode zoomMode() const { return m_zoomMode; }
    double zoomFactor() const { return m_view.factor; }

    // Finds `text` (ignoring case unless "Aa" is on): the next place after the current one, across pages, wrapping round.
    // Shows its page with every place on it marked and returns true, or tells the user that no page holds it.
    bool findText(const QString &text);
    bool findNext();
    bool findPrevious();
    std::optional<FindHit> currentHit() const { return m_hit; }
    // The places marked on the shown pages (millimetres on their pages).
    QList<QPair<FindHit, bool>> marks() const;

    // Shows the page of outline entry `index` (in the order of report().outline()).
    void showOutlineEntry(int index);

    // Page setup for printing, saved with the report; nothing = each page on its layout's own paper.
    void setPrintSetup(const PrintSetup &setup);
    PrintSetup printSetup() const { return m_setup; }

    // Each asks for a file name through the dialog seam; false when cancelled or failed (told to the user).
    bool exportPdf();
    bool exportWorkbook();
    bool saveReport();
    bool openReport();
    // Shows the print dialog (after saying so when the system has no printer) and prints exactly the chosen
    // pages as the preview shows them; a job that the print queue does not take is told to the user and logged.
    void print();
    void pageSetup();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void setReport(std::unique_ptr<PreparedReport> report);
    void relayout();
    void updateMarks();
    bool moveTo(const std::optional<FindHit> &hit);
    void fillOutline();
    void syncZoomBox();
    QString askSavePath(const QString &caption, const QString &suffix, const QString &filter);
    // Asks for a file name and writes the file with a progress display (core/WorkProgress.h) whose "Anuluj"
    // leaves no file; failures are told to the user.
    struct FileStep
    {
        QString caption, suffix, filter, progressLabel;
        std::function<bool(const QString &path, QString *error, const PageProgress &progress)> write;
    };
    bool writeFile(const FileStep &step);
    bool findUnguarded(bool forward);

    std::unique_ptr<PreparedReport> m_report;
    mutable PreviewFind m_find{nullptr}; // keeps the pages' texts it has read
    std::optional<FindHit> m_hit;
    int m_page = 0;
    PreviewZoom::Mode m_zoomMode = PreviewZoom::Mode::Factor;
    double m_factor = 1.0;
    PreviewZoom::View m_view;
    PrintSetup m_setup;

    PagesView *m_pages = nullptr;
    QScrollArea *m_scroll = nullptr;
    QSplitter *m_splitter = nullptr;
    QTreeWidget *m_outline = nullptr;
    QAction *m_outlineAction = nullptr;
    QAction *m_workbookAction = nullptr;
    QAction *m_caseAction = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageCount = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace brx::layout
