#include "layout/ui/DesignerWindow.h"

#include "core/DialogSeam.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace brx::layout {

namespace {
constexpr double kZoom = 1.5;
constexpr const char *kFilter = "Układy wydruku (*.fr3)";
} // namespace

DesignerCanvas::DesignerCanvas(DesignerModel *model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setMouseTracking(false);
    refresh();
}

double DesignerCanvas::pixelsPerMm() const
{
    return logicalDpiX() / 25.4 * kZoom;
}

QSize DesignerCanvas::sizeHint() const
{
    const PageDef *p = m_model->page();
    const double width = p ? p->printableWidth() : 190;
    return QSize(int(width * pixelsPerMm()) + 2, int(m_model->sheetHeight() * pixelsPerMm()) + 2);
}

void DesignerCanvas::refresh()
{
    resize(sizeHint());
    update();
}

QPointF DesignerCanvas::toMm(const QPointF &px) const
{
    return px / pixelsPerMm();
}

void DesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double k = pixelsPerMm();
    p.scale(k, k);
    const PageDef *page = m_model->page();
    const double width = page ? page->printableWidth() : 190;
    QFont captionFont(QStringLiteral("DejaVu Sans"));
    captionFont.setPixelSize(3);
    for (const auto &slot : m_model->bands()) {
        p.fillRect(QRectF(0, slot.captionTop, width, DesignerModel::kCaptionHeight), QColor(0xdd, 0xe4, 0xee));
        p.setPen(QColor(0x33, 0x44, 0x66));
        p.setFont(captionFont);
        p.drawText(QRectF(1, slot.captionTop, width - 2, DesignerModel::kCaptionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   slot.caption + QStringLiteral("  (%1 mm)").arg(slot.band->height));
        p.setPen(QPen(Qt::gray, 0.1, Qt::DashLine));
        p.drawLine(QPointF(0, slot.top + slot.band->height), QPointF(width, slot.top + slot.band->height));
        for (const LayoutObject &o : slot.band->objects) {
            const QRectF r = o.geometry.translated(0, slot.top);
            switch (o.kind) {
            case ObjectKind::Line:
                p.setPen(QPen(o.color, std::max(0.1, o.lineWidth)));
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Rect:
                if (o.fill.isValid())
                    p.fillRect(r, o.fill);
                p.setPen(QPen(o.color, std::max(0.1, o.lineWidth)));
                p.drawRect(r);
                break;
            default: {
                if (o.fill.isValid())
                    p.fillRect(r, o.fill);
                p.setPen(QPen(QColor(0xbb, 0xbb, 0xbb), 0.1, Qt::DotLine));
                p.drawRect(r);
                QFont f(o.font.family);
                f.setPixelSize(std::max(1, int(std::lround(o.font.size * 25.4 / 72))));
                f.setBold(o.font.bold);
                f.setItalic(o.font.italic);
                p.setFont(f);
                p.setPen(o.color);
                QString shown = o.text;
                if (o.kind == ObjectKind::Barcode)
                    shown = QStringLiteral("▮▯▮ ") + o.symbology + QStringLiteral(": ") + o.text;
                else if (o.kind == ObjectKind::Picture)
                    shown = QStringLiteral("Obraz: ") + (o.file.isEmpty() ? o.text : o.file);
                p.drawText(r.adjusted(0.5, 0, -0.5, 0), int(o.align) | Qt::TextWordWrap, shown);
            }
            }
        }
    }
    const QRectF sel = m_model->selectedSheetRect();
    if (sel.isValid() || (!sel.isNull() && m_model->selected())) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xe0), 0.3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(sel.normalized());
        p.fillRect(QRectF(sel.normalized().bottomRight() - QPointF(1, 1), QSizeF(2, 2)), QColor(0x20, 0x60, 0xe0));
    }
}

void DesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    const QPointF mm = toMm(event->position());
    const DesignerModel::Hit hit = m_model->hitTest(mm);
    m_model->select(hit.band, hit.object);
    m_drag = Drag::None;
    if (m_model->selected()) {
        m_drag = hit.resizeHandle ? Drag::Resize : Drag::Move;
        m_pressMm = mm;
        m_original = m_model->selected()->geometry;
    }
    emit selectionChanged();
    update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == Drag::None || !m_model->selected())
        return;
    const QPointF mm = toMm(event->position());
    if (m_drag == Drag::Move)
        m_model->moveSelected(m_pressMm, mm, m_original);
    else
        m_model->resizeSelected(m_pressMm, mm, m_original);
    emit geometryEdited();
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

DesignerWindow::DesignerWindow(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Otwórz..."), this, &DesignerWindow::openWithDialog);
    bar->addAction(QStringLiteral("Zapisz"), this, [this] { save(); });
    bar->addAction(QStringLiteral("Zapisz jako..."), this, [this] { saveAs(); });
    outer->addWidget(bar);

    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);
    m_canvas = new DesignerCanvas(&m_model, this);
    auto *scroll = new QScrollArea(this);
    scroll->setBackgroundRole(QPalette::Dark);
    scroll->setWidget(m_canvas);
    body->addWidget(scroll, 1);

    auto *panel = new QWidget(this);
    panel->setMinimumWidth(280);
    auto *panelLayout = new QVBoxLayout(panel);
    auto *form = new QFormLayout;
    panelLayout->addLayout(form);
    panelLayout->addStretch(1);
    m_objectLabel = new QLabel(QStringLiteral("(nic nie zaznaczono)"), panel);
    form->addRow(QStringLiteral("Obiekt:"), m_objectLabel);
    m_text = new QPlainTextEdit(panel);
    m_text->setMaximumHeight(90);
    form->addRow(QStringLiteral("Tekst:"), m_text);
    m_font = new QFontComboBox(panel);
    form->addRow(QStringLiteral("Czcionka:"), m_font);
    m_size = new QDoubleSpinBox(panel);
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    form->addRow(QStringLiteral("Rozmiar:"), m_size);
    m_bold = new QCheckBox(QStringLiteral("Pogrubienie"), panel);
    m_italic = new QCheckBox(QStringLiteral("Kursywa"), panel);
    form->addRow(m_bold);
    form->addRow(m_italic);
    m_format = new QLineEdit(panel);
    m_format->setPlaceholderText(QStringLiteral("np. number:2, date:yyyy-MM-dd"));
    form->addRow(QStringLiteral("Format:"), m_format);
    auto spin = [&](const QString &label) {
        auto *s = new QDoubleSpinBox(panel);
        s->setRange(-1000, 1000);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QStringLiteral(" mm"));
        form->addRow(label, s);
        return s;
    };
    m_x = spin(QStringLiteral("X:"));
    m_y = spin(QStringLiteral("Y:"));
    m_w = spin(QStringLiteral("Szerokość:"));
    m_h = spin(QStringLiteral("Wysokość:"));
    auto *apply = new QPushButton(QStringLiteral("Zastosuj"), panel);
    form->addRow(apply);
    body->addWidget(panel);

    connect(apply, &QPushButton::clicked, this, &DesignerWindow::applyProperties);
    connect(m_canvas, &DesignerCanvas::selectionChanged, this, &DesignerWindow::loadProperties);
    connect(m_canvas, &DesignerCanvas::geometryEdited, this, [this] {
        loadProperties();
        updateTitle();
    });
    loadProperties();
    updateTitle();
    resize(1100, 800);
}

bool DesignerWindow::openFile(const QString &path)
{
    QString error;
    if (!m_model.open(path, &error)) {
        DialogSeam::inform(QStringLiteral("BŁĄD !"), error, DialogSeam::Icon::Error);
        return false;
    }
    m_canvas->refresh();
    loadProperties();
    updateTitle();
    return true;
}

void DesignerWindow::openWithDialog()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Otwórz układ wydruku");
    request.directory = QFileInfo(m_model.path()).absolutePath();
    request.filter = QLatin1String(kFilter);
    const QString path = DialogSeam::current().openFileName(request);
    if (!path.isEmpty())
        openFile(path);
}

bool DesignerWindow::save()
{
    if (m_model.path().isEmpty())
        return saveAs();
    QString error;
    if (!m_model.save(&error)) {
        DialogSeam::inform(QStringLiteral("BŁĄD !"), error, DialogSeam::Icon::Error);
        return false;
    }
    updateTitle();
    return true;
}

bool DesignerWindow::saveAs()
{
    DialogSeam::FileRequest request;
    request.caption = QStringLiteral("Zapisz układ wydruku");
    request.directory = QFileInfo(m_model.path()).absolutePath();
    request.fileName = QFileInfo(m_model.path()).fileName();
    request.filter = QLatin1String(kFilter);
    request.defaultSuffix = QStringLiteral("fr3");
    const QString path = DialogSeam::current().saveFileName(request);
    if (path.isEmpty())
        return false;
    QString error;
    if (!m_model.saveAs(path, &error)) {
        DialogSeam::inform(QStringLiteral("BŁĄD !"), error, DialogSeam::Icon::Error);
        return false;
    }
    updateTitle();
    return true;
}

void DesignerWindow::loadProperties()
{
    m_loading = true;
    const LayoutObject *o = m_model.selected();
    const bool has = o != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_font, m_size, m_bold, m_italic, m_format, m_x, m_y, m_w, m_h})
        w->setEnabled(has);
    if (o) {
        m_objectLabel->setText(o->name.isEmpty() ? QStringLiteral("(bez nazwy)") : o->name);
        m_text->setPlainText(o->text);
        m_font->setCurrentFont(QFont(o->font.family));
        m_size->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        m_format->setText(o->format);
        m_x->setValue(o->geometry.x());
        m_y->setValue(o->geometry.y());
        m_w->setValue(o->geometry.width());
        m_h->setValue(o->geometry.height());
    } else {
        m_objectLabel->setText(QStringLiteral("(nic nie zaznaczono)"));
        m_text->clear();
        m_format->clear();
    }
    m_loading = false;
}

void DesignerWindow::applyProperties()
{
    if (m_loading || !m_model.selected())
        return;
    m_model.setSelectedText(m_text->toPlainText());
    FontSpec font = m_model.selected()->font;
    font.family = m_font->currentFont().family();
    font.size = m_size->value();
    font.bold = m_bold->isChecked();
    font.italic = m_italic->isChecked();
    m_model.setSelectedFont(font);
    m_model.setSelectedFormat(m_format->text().trimmed());
    m_model.setSelectedGeometry(QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value()));
    m_canvas->update();
    loadProperties();
    updateTitle();
}

void DesignerWindow::updateTitle()
{
    const QString name = m_model.path().isEmpty() ? QStringLiteral("(nowy)") : QFileInfo(m_model.path()).fileName();
    setWindowTitle(QStringLiteral("Projektant wydruku – ") + name + (m_model.isModified() ? QStringLiteral(" *") : QString()));
}

void DesignerWindow::done(int result)
{
    if (m_model.isModified()) {
        DialogSeam::Message m;
        m.title = QStringLiteral("PYTANIE...");
        m.text = QStringLiteral("Zapisać zmiany w układzie wydruku %1 ?").arg(QFileInfo(m_model.path()).fileName());
        m.icon = DialogSeam::Icon::Question;
        m.buttons = DialogSeam::Buttons::YesNoCancel;
        m.safeAnswer = DialogSeam::Answer::Cancel;
        const DialogSeam::Answer a = DialogSeam::current().ask(m);
        if (a == DialogSeam::Answer::Cancel || (a == DialogSeam::Answer::Yes && !save()))
            return;
    }
    QDialog::done(result);
}

} // namespace brx::layout
