#include "layout/ui/DesignerPanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace brx::layout {

namespace {

QString kindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Text: return QStringLiteral("tekst");
    case ObjectKind::Line: return QStringLiteral("linia");
    case ObjectKind::Rect: return QStringLiteral("prostokąt");
    case ObjectKind::Picture: return QStringLiteral("obraz");
    case ObjectKind::Barcode: return QStringLiteral("kod kreskowy");
    }
    return QString();
}

QDoubleSpinBox *lengthBox(QWidget *parent, double min, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(DesignerModel::kSnap);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

} // namespace

ObjectPanel::ObjectPanel(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_kind = new QLabel(this);
    form->addRow(QStringLiteral("Obiekt:"), m_kind);
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Nazwa:"), m_name);
    m_text = new QPlainTextEdit(this);
    m_text->setMaximumHeight(70);
    m_text->setTabChangesFocus(true); // a tab in a layout text is never meant; Tab goes on to the next field
    m_text->setToolTip(QStringLiteral("Tekst z wyrażeniami w nawiasach, np. [frxOddz.IMBRNM] albo "
                                      "[SUM(frxListaPZ.WARTOSC)]"));
    form->addRow(QStringLiteral("Tekst:"), m_text);
    m_file = new QLineEdit(this);
    m_file->setPlaceholderText(QStringLiteral("np. Reports/logo.png"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setMaximumWidth(32);
    fileRow->addWidget(browse);
    m_fileButton = browse;
    connect(browse, &QPushButton::clicked, this, &ObjectPanel::pictureFileWanted);
    form->addRow(QStringLiteral("Plik obrazu:"), fileRow);
    m_symbology = new QComboBox(this);
    for (const char *s : {"code128", "code39", "code93", "ean13", "interleaved2of5", "qr", "datamatrix", "pdf417"})
        m_symbology->addItem(QLatin1String(s), QLatin1String(s));
    form->addRow(QStringLiteral("Rodzaj kodu:"), m_symbology);
    m_font = new QFontComboBox(this);
    form->addRow(QStringLiteral("Czcionka:"), m_font);
    m_size = new QDoubleSpinBox(this);
    m_size->setRange(4, 72);
    m_size->setDecimals(1);
    form->addRow(QStringLiteral("Rozmiar:"), m_size);
    m_bold = new QCheckBox(QStringLiteral("Pogrubienie"), this);
    m_italic = new QCheckBox(QStringLiteral("Kursywa"), this);
    m_underline = new QCheckBox(QStringLiteral("Podkreślenie"), this);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_underline);
    m_align = new QComboBox(this);
    m_align->addItem(QStringLiteral("do lewej"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("do środka"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("do prawej"), int(Qt::AlignRight));
    form->addRow(QStringLiteral("Poziomo:"), m_align);
    m_valign = new QComboBox(this);
    m_valign->addItem(QStringLiteral("do góry"), int(Qt::AlignTop));
    m_valign->addItem(QStringLiteral("do środka"), int(Qt::AlignVCenter));
    m_valign->addItem(QStringLiteral("do dołu"), int(Qt::AlignBottom));
    form->addRow(QStringLiteral("Pionowo:"), m_valign);
    m_format = new QLineEdit(this);
    m_format->setPlaceholderText(QStringLiteral("np. number:2, date:yyyy-MM-dd"));
    form->addRow(QStringLiteral("Format:"), m_format);
    m_wrap = new QCheckBox(QStringLiteral("Zawijanie wierszy"), this);
    m_canGrow = new QCheckBox(QStringLiteral("Może rosnąć"), this);
    m_stretch = new QCheckBox(QStringLiteral("Na całą wysokość pasma"), this);
    m_hideZeros = new QCheckBox(QStringLiteral("Ukryj zera"), this);
    m_frame = new QCheckBox(QStringLiteral("Ramka"), this);
    for (QCheckBox *c : {m_wrap, m_canGrow, m_stretch, m_hideZeros, m_frame})
        form->addRow(c);
    m_lineWidth = lengthBox(this, 0, 5);
    form->addRow(QStringLiteral("Grubość linii:"), m_lineWidth);
    m_x = lengthBox(this, -1000, 1000);
    m_y = lengthBox(this, -1000, 1000);
    m_w = lengthBox(this, -1000, 1000);
    m_h = lengthBox(this, -1000, 1000);
    form->addRow(QStringLiteral("X:"), m_x);
    form->addRow(QStringLiteral("Y:"), m_y);
    form->addRow(QStringLiteral("Szerokość:"), m_w);
    form->addRow(QStringLiteral("Wysokość:"), m_h);
    auto *apply = new QPushButton(QStringLiteral("Zastosuj"), this);
    form->addRow(apply);
    connect(apply, &QPushButton::clicked, this, &ObjectPanel::applied);
    load(nullptr);
}

void ObjectPanel::load(const LayoutObject *o, int others)
{
    const bool has = o != nullptr;
    m_object = has ? *o : LayoutObject();
    const ObjectKind k = m_object.kind;
    const bool texty = has && (k == ObjectKind::Text || k == ObjectKind::Barcode);
    m_kind->setText(!has ? QStringLiteral("(nic nie zaznaczono)")
                    : others > 0 ? QStringLiteral("%1 i %2 inne (styl zmienia się we wszystkich)").arg(kindName(k)).arg(others)
                                 : kindName(k));
    m_kind->setWordWrap(true);
    m_name->setEnabled(has);
    m_text->setEnabled(has && k != ObjectKind::Line && k != ObjectKind::Rect);
    m_file->setEnabled(has && k == ObjectKind::Picture);
    m_fileButton->setEnabled(has && k == ObjectKind::Picture);
    m_symbology->setEnabled(has && k == ObjectKind::Barcode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_font, m_size, m_bold, m_italic, m_underline})
        w->setEnabled(texty);
    for (QWidget *w : std::initializer_list<QWidget *>{m_align, m_valign, m_format, m_wrap, m_canGrow, m_stretch,
                                                       m_hideZeros, m_frame})
        w->setEnabled(has && k == ObjectKind::Text);
    m_lineWidth->setEnabled(has && k != ObjectKind::Picture && k != ObjectKind::Barcode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_x, m_y, m_w, m_h})
        w->setEnabled(has);

    m_name->setText(m_object.name);
    m_text->setPlainText(m_object.text);
    m_file->setText(m_object.file);
    m_symbology->setCurrentIndex(std::max(0, m_symbology->findData(m_object.symbology)));
    m_font->setCurrentFont(QFont(m_object.font.family));
    m_size->setValue(m_object.font.size);
    m_bold->setChecked(m_object.font.bold);
    m_italic->setChecked(m_object.font.italic);
    m_underline->setChecked(m_object.font.underline);
    m_align->setCurrentIndex(std::max(0, m_align->findData(int(m_object.align & Qt::AlignHorizontal_Mask))));
    m_valign->setCurrentIndex(std::max(0, m_valign->findData(int(m_object.align & Qt::AlignVertical_Mask))));
    m_format->setText(m_object.format);
    m_wrap->setChecked(m_object.wrap);
    m_canGrow->setChecked(m_object.canGrow);
    m_stretch->setChecked(m_object.stretch);
    m_hideZeros->setChecked(m_object.hideZeros);
    m_frame->setChecked(m_object.borders == BorderAll);
    m_frame->setTristate(m_object.borders != 0 && m_object.borders != BorderAll);
    if (m_object.borders != 0 && m_object.borders != BorderAll)
        m_frame->setCheckState(Qt::PartiallyChecked);
    m_lineWidth->setValue(m_object.lineWidth);
    m_x->setValue(m_object.geometry.x());
    m_y->setValue(m_object.geometry.y());
    m_w->setValue(m_object.geometry.width());
    m_h->setValue(m_object.geometry.height());
}

void ObjectPanel::setPictureFile(const QString &file)
{
    m_file->setText(file);
}

LayoutObject ObjectPanel::store() const
{
    LayoutObject o = m_object;
    o.name = m_name->text().trimmed();
    o.text = m_text->toPlainText();
    o.file = m_file->text().trimmed();
    if (o.kind == ObjectKind::Barcode)
        o.symbology = m_symbology->currentData().toString();
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
        o.font.family = m_font->currentFont().family();
        o.font.size = m_size->value();
        o.font.bold = m_bold->isChecked();
        o.font.italic = m_italic->isChecked();
        o.font.underline = m_underline->isChecked();
    }
    if (o.kind == ObjectKind::Text) {
        o.align = Qt::Alignment(m_align->currentData().toInt() | m_valign->currentData().toInt());
        o.format = m_format->text().trimmed();
        o.wrap = m_wrap->isChecked();
        o.canGrow = m_canGrow->isChecked();
        o.stretch = m_stretch->isChecked();
        o.hideZeros = m_hideZeros->isChecked();
        // Partly framed objects keep their sides until the box is set on or off.
        if (m_frame->checkState() != Qt::PartiallyChecked)
            o.borders = m_frame->isChecked() ? BorderAll : 0;
    }
    o.lineWidth = m_lineWidth->value();
    o.geometry = QRectF(m_x->value(), m_y->value(), m_w->value(), m_h->value());
    return o;
}

BandPanel::BandPanel(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setWordWrap(true);
    form->addRow(QStringLiteral("Pasmo:"), m_caption);
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Nazwa:"), m_name);
    m_height = lengthBox(this, 0, 300);
    form->addRow(QStringLiteral("Wysokość:"), m_height);
    m_dataset = new QComboBox(this);
    m_dataset->setEditable(true);
    form->addRow(QStringLiteral("Zbiór danych:"), m_dataset);
    m_condition = new QLineEdit(this);
    m_condition->setPlaceholderText(QStringLiteral("np. frxListaPZ.TYP"));
    form->addRow(QStringLiteral("Warunek grupy:"), m_condition);
    m_repeat = new QCheckBox(QStringLiteral("Powtarzaj na każdej stronie"), this);
    m_keep = new QCheckBox(QStringLiteral("Trzymaj z następnym pasmem"), this);
    m_keep->setToolTip(QStringLiteral("Jeśli następne pasmo nie zmieści się na stronie, oba przechodzą na następną. "
                                      "Nagłówki danych i grup zawsze trzymają się swoich wierszy."));
    m_newPage = new QCheckBox(QStringLiteral("Zaczynaj od nowej strony"), this);
    form->addRow(m_repeat);
    form->addRow(m_keep);
    form->addRow(m_newPage);
    auto *apply = new QPushButton(QStringLiteral("Zastosuj"), this);
    form->addRow(apply);
    connect(apply, &QPushButton::clicked, this, &BandPanel::applied);
    load(BandProperties(), nullptr, nullptr, QString(), {});
}

void BandPanel::load(const BandProperties &p, const BandPath *path, const DataNode *node, const QString &caption,
                     const QStringList &dataSets)
{
    const bool has = path != nullptr;
    const BandKind kind = has ? path->kind : BandKind::ReportTitle;
    const bool data = has && isDataBand(kind);
    const bool group = has && isGroupBand(kind);
    const bool header = has && (kind == BandKind::DataHeader || kind == BandKind::GroupHeader);
    m_caption->setText(has ? caption : QStringLiteral("(nie zaznaczono pasma)"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_height, m_newPage})
        w->setEnabled(has);
    m_dataset->setEnabled(data);
    m_condition->setEnabled(group);
    m_repeat->setEnabled(has && canRepeat(*path, node));
    // A header is always kept with the rows after it; other bands of the data area may be.
    m_keep->setEnabled((data || group) && !header);
    m_keep->setChecked(header || p.keepWithNext);
    m_name->setText(p.name);
    m_height->setValue(p.height);
    m_newPage->setChecked(p.startNewPage);
    m_repeat->setChecked(p.repeatOnEveryPage);
    m_dataset->clear();
    m_dataset->addItems(dataSets);
    m_dataset->setCurrentText(p.dataset);
    m_condition->setText(p.condition);
}

BandProperties BandPanel::store() const
{
    BandProperties p;
    p.name = m_name->text();
    p.height = m_height->value();
    p.startNewPage = m_newPage->isChecked();
    p.repeatOnEveryPage = m_repeat->isChecked();
    p.keepWithNext = m_keep->isEnabled() && m_keep->isChecked();
    p.dataset = m_dataset->isEnabled() ? m_dataset->currentText() : QString();
    p.condition = m_condition->isEnabled() ? m_condition->text() : QString();
    return p;
}

} // namespace brx::layout
