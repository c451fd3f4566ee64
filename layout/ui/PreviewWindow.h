#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QComboBox;

namespace brx::layout {

class ReportRenderer;

// The page view of the preview: paints one page of a prepared report at a zoom (1.0 = the paper's size on
// the screen), keeping only that page's picture.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(ReportRenderer *renderer, QWidget *parent = nullptr);
    void setPage(int page);
    void setZoom(double zoom);
    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pixelSize() const;
    ReportRenderer *m_renderer;
    int m_page = 0;
    double m_zoom = 1.0;
    QPixmap m_cache;
};

// The modal preview of a prepared report: page navigation, zoom, print (the print dialog), export to PDF
// (file name through the dialog seam) and text search. The renderer is not owned and must be prepared.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(ReportRenderer *renderer, const QString &title, QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int page);
    void setZoom(double zoom);
    // Finds `text` (case-insensitively) on the pages after the current one, wrapping round; shows the page
    // and returns true, or tells the user through the dialog seam and returns false.
    bool findText(const QString &text);
    // Asks for a file name through the dialog seam and writes the PDF; false when cancelled or failed.
    bool exportPdf();
    // Shows the print dialog and prints the chosen pages.
    void print();

private:
    void updateNavigation();
    bool findTextUnguarded(const QString &text);
    bool exportPdfUnguarded();

    ReportRenderer *m_renderer;
    PageView *m_view;
    QScrollArea *m_scroll;
    QSpinBox *m_pageBox;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
    QLineEdit *m_search;
    QString m_title;
};

} // namespace brx::layout
