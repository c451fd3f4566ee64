#include "layout/ui/PreviewWindow.h"

#include "core/DialogSeam.h"
#include "core/Log.h"
#include "layout/ReportRenderer.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brx::layout {

PageView::PageView(ReportRenderer *renderer, QWidget *parent) : QWidget(parent), m_renderer(renderer)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(pixelSize());
}

QSize PageView::pixelSize() const
{
    const QSizeF mm = m_renderer->pageSize(m_page);
    const double pxPerMm = logicalDpiX() / 25.4 * m_zoom;
    return QSize(int(mm.width() * pxPerMm), int(mm.height() * pxPerMm));
}

QSize PageView::sizeHint() const
{
    return pixelSize();
}

void PageView::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_cache = QPixmap();
    resize(pixelSize());
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    m_cache = QPixmap();
    resize(pixelSize());
    update();
}

void PageView::paintEvent(QPaintEvent *)
{
    if (m_cache.size() != size() * devicePixelRatioF()) {
        m_cache = QPixmap(size() * devicePixelRatioF());
        m_cache.setDevicePixelRatio(devicePixelRatioF());
        m_cache.fill(Qt::white);
        QPainter p(&m_cache);
        const double pxPerMm = logicalDpiX() / 25.4 * m_zoom;
        p.scale(pxPerMm, pxPerMm);
        try {
            m_renderer->paintPage(m_page, p);
        } catch (const std::exception &e) {
            // The data layer failed while re-reading the page's rows: say so on the page, never crash the
            // event loop.
            const QString message = QStringLiteral("Nie można pokazać strony %1: %2").arg(m_page + 1).arg(QString::fromUtf8(e.what()));
            writeLog(message);
            p.resetTransform();
            p.fillRect(QRect(QPoint(0, 0), size()), Qt::white);
            p.setPen(Qt::red);
            p.drawText(QRect(QPoint(20, 20), size() - QSize(40, 40)), Qt::TextWordWrap, message);
        }
    }
    QPainter w(this);
    w.drawPixmap(0, 0, m_cache);
}

PreviewWindow::PreviewWindow(ReportRenderer *renderer, const QString &title, QWidget *parent)
    : QDialog(parent), m_renderer(renderer), m_title(title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Podgląd wydruku") : title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    layout->addWidget(bar);

    bar->addAction(QStringLiteral("Drukuj..."), this, &PreviewWindow::print);
    bar->addAction(QStringLiteral("Zapisz PDF..."), this, [this] { exportPdf(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); })->setToolTip(QStringLiteral("Pierwsza strona"));
    bar->addAction(QStringLiteral("<"), this, [this] { showPage(currentPage() - 1); })->setToolTip(QStringLiteral("Poprzednia strona"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(this);
    bar->addWidget(m_pageCount);
    bar->addAction(QStringLiteral(">"), this, [this] { showPage(currentPage() + 1); })->setToolTip(QStringLiteral("Następna strona"));
    bar->addAction(QStringLiteral(">|"), this, [this] { showPage(m_renderer->pageCount() - 1); })->setToolTip(QStringLiteral("Ostatnia strona"));
    bar->addSeparator();
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoomBox->setCurrentIndex(2);
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Szukaj tekstu"));
    m_search->setMaximumWidth(200);
    bar->addWidget(m_search);
    bar->addAction(QStringLiteral("Znajdź dalej"), this, [this] { findText(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findText(m_search->text()); });

    m_view = new PageView(renderer, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    m_pageBox->setRange(1, std::max(1, renderer->pageCount()));
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int) { setZoom(m_zoomBox->currentData().toDouble()); });
    updateNavigation();
    resize(1000, 800);
}

int PreviewWindow::currentPage() const
{
    return m_view->page();
}

void PreviewWindow::showPage(int page)
{
    page = std::clamp(page, 0, std::max(0, m_renderer->pageCount() - 1));
    m_view->setPage(page);
    updateNavigation();
}

void PreviewWindow::setZoom(double zoom)
{
    m_view->setZoom(zoom);
    const int i = m_zoomBox->findData(zoom);
    if (i >= 0 && i != m_zoomBox->currentIndex())
        m_zoomBox->setCurrentIndex(i);
}

void PreviewWindow::updateNavigation()
{
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(currentPage() + 1);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(m_renderer->pageCount()));
}

namespace {
// Runs a step of the preview that reads data again; a failure of the data layer is told to the user.
template <typename F>
bool guarded(F step)
{
    try {
        return step();
    } catch (const std::exception &e) {
        writeLog(QString::fromUtf8(e.what()));
        DialogSeam::inform(QStringLiteral("BŁĄD !"), QString::fromUtf8(e.what()), DialogSeam::Icon::Error);
        return false;
    }
}
} // namespace

bool PreviewWindow::findText(const QString &text)
{
    return guarded([&] { return findTextUnguarded(text); });
}

bool PreviewWindow::findTextUnguarded(const QString &text)
{
    const int n = m_renderer->pageCount();
    if (text.trimmed().isEmpty() || n == 0)
        return false;
    for (int step = 1; step <= n; ++step) {
        const int page = (currentPage() + step) % n;
        for (const QString &t : m_renderer->pageTexts(page)) {
            if (t.contains(text, Qt::CaseInsensitive)) {
                showPage(page);
                return true;
            }
        }
    }
    DialogSeam::inform(windowTitle(), QStringLiteral("Nie znaleziono tekstu „%1”.").arg(text));
    return false;
}

bool PreviewWindow::exportPdf()
{
    return guarded([&] { return exportPdfUnguarded(); });
}

bool PreviewWindow::exportPdfUnguarded()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Zapisz raport jako PDF");
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    request.directory = docs;
    request.fileName = (m_title.isEmpty() ? QStringLiteral("Raport") : m_title) + QStringLiteral(".pdf");
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = DialogSeam::current().saveFileName(request);
    if (path.isEmpty())
        return false;
    QString error;
    if (!m_renderer->exportPdf(path, &error)) {
        DialogSeam::inform(QStringLiteral("BŁĄD !"), error, DialogSeam::Icon::Error);
        return false;
    }
    return true;
}

void PreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(m_title);
    printer.setFromTo(1, m_renderer->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_renderer->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = m_renderer->pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage() - 1;
        to = printer.toPage() - 1;
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = currentPage();
    }
    guarded([&] {
        QString error;
        if (!m_renderer->render(printer, &error, from, to))
            DialogSeam::inform(QStringLiteral("BŁĄD !"), error, DialogSeam::Icon::Error);
        return true;
    });
}

} // namespace brx::layout
