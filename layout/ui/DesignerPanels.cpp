#include "layout/ui/DesignerPanels.h"

#include "layout/LayoutRules.h"
#include "layout/ui/NumberBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <memory>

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

// A length in millimetres, shown and taken as the layout holds it (NumberBox); the layout's rules judge it
// when it is applied.
NumberBox *lengthBox(QWidget *parent)
{
    return new NumberBox(parent, DesignerModel::kSnap, QStringLiteral(" mm"));
}

// Number boxes and choices under the mouse while the panel scrolls must not change: they take the wheel
// only when they have the focus, otherwise it goes on to the scrolling panel.
class WheelNeedsFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void guardWheel(QWidget *panel)
{
    auto *guard = new WheelNeedsFocus(panel);
    const QList<QWidget *> children = panel->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)) {
            w->setFocusPolicy(Qt::StrongFocus); // a wheel turned over it does not take the focus either
            w->installEventFilter(guard);
        }
    }
}

// Calls `commit` when the user has finished an edit of `field`: a typed text on Enter or when the focus
// leaves it, a box when it is ticked, a choice when it is made, a number when it is typed or stepped.
void connectCommit(QWidget *field, QObject *context, const std::function<void()> &commit)
{
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        QObject::connect(line, &QLineEdit::editingFinished, context, [line, commit] {
            if (line->isModified())
                commit();
        });
    } else if (auto *number = qobject_cast<QDoubleSpinBox *>(field)) {
        number->setKeyboardTracking(false);
        QObject::connect(number, &QDoubleSpinBox::valueChanged, context, commit);
    } else if (auto *box = qobject_cast<QCheckBox *>(field)) {
        QObject::connect(box, &QCheckBox::clicked, context, commit);
    } else if (auto *choice = qobject_cast<QComboBox *>(field)) {
        QObject::connect(choice, &QComboBox::activated, context, commit);
        if (QLineEdit *line = choice->lineEdit()) {
            // The box itself may set the typed text again (an item of the list matched, a completion taken),
            // which clears the line's modified flag: what the user typed is remembered apart from it.
            auto typed = std::make_shared<bool>(false);
            QObject::connect(line, &QLineEdit::textEdited, context, [typed] { *typed = true; });
            QObject::connect(line, &QLineEdit::editingFinished, context, [line, typed, commit] {
                if (line->isModified() || *typed) {
                    *typed = false;
                    commit();
                }
            });
        }
    }
}

// Registers `field` of a panel under its object name `name` (for tests) with `take`, which puts its value into
// the panel's value; `commit` runs when the user has finished an edit of it.
template <typename Fields, typename Take>
void addField(Fields &fields, QWidget *field, const char *name, Take take, QObject *panel,
              const std::function<void()> &commit)
{
    field->setObjectName(QLatin1String(name));
    fields.emplace_back(field, std::move(take));
    connectCommit(field, panel, commit);
}

// Puts the value of `field` into `value`; false when `field` is none of `fields`.
template <typename Fields, typename Value>
bool takeField(const Fields &fields, QWidget *field, Value &value)
{
    for (const auto &[w, take] : fields) {
        if (w == field) {
            take(value);
            return true;
        }
    }
    return false;
}

// The field among `fields` that holds the focus (or whose part does), or nullptr.
template <typename Fields>
QWidget *focusedField(const Fields &fields)
{
    // The window's focus widget, also while a popup of the toolbar is open.
    const QWidget *focus = fields.empty() ? nullptr : fields.front().first->window()->focusWidget();
    for (const auto &field : fields)
        if (focus && (field.first == focus || field.first->isAncestorOf(focus)))
            return field.first;
    return nullptr;
}

// Whether the focused `field` holds a typed edit not committed yet; a number box is read first, which
// commits it through its own signal.
bool hasTypedEdit(QWidget *field)
{
    if (auto *number = qobject_cast<QAbstractSpinBox *>(field)) {
        number->interpretText();
        return false;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->document()->isModified();
    if (auto *choice = qobject_cast<QComboBox *>(field))
        return choice->lineEdit() && choice->lineEdit()->isModified();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->isModified();
    return false;
}

// Sets a shown text without moving the cursor of a field whose text is already that.
void showText(QLineEdit *line, const QString &text)
{
    if (line->text() != text)
        line->setText(text);
    line->setModified(false);
}

// Shows `value` in a choice of fixed items (by item data when `byData`, else by text). A value the list does
// not have (a symbology the list does not offer, a font not installed here) is shown as the layout holds it,
// as an item of its own at the top, so that the field shows what the layout holds; such an item left from an
// earlier object goes.
void showChoice(QComboBox *choice, const QString &value, bool byData)
{
    constexpr int kHeld = Qt::UserRole + 1;
    if (choice->count() > 0 && choice->itemData(0, kHeld).toBool()
        && (byData ? choice->itemData(0).toString() : choice->itemText(0)) != value)
        choice->removeItem(0);
    int at = byData ? choice->findData(value) : choice->findText(value);
    if (at < 0 && !value.isEmpty()) {
        choice->insertItem(0, value, value);
        choice->setItemData(0, true, kHeld);
        at = 0;
    }
    choice->setCurrentIndex(std::max(0, at));
}

} // namespace

ObjectPanel::ObjectPanel(QWidget *parent) : QWidget(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_kind = new QLabel(this);
    m_kind->setWordWrap(true);
    form->addRow(QStringLiteral("Obiekt:"), m_kind);
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Nazwa:"), m_name);
    m_text = new QPlainTextEdit(this);
    m_text->setMaximumHeight(70);
    m_text->setTabChangesFocus(true); // a tab in a layout text is never meant; Tab goes on to the next field
    m_text->setToolTip(QStringLiteral("Tekst z wyrażeniami w nawiasach, np. [frxOddz.IMBRNM] albo "
                                      "[SUM(frxListaPZ.WARTOSC)]. Enter zatwierdza tekst, Shift+Enter "
                                      "zaczyna nowy wiersz."));
    m_text->installEventFilter(this);
    form->addRow(QStringLiteral("Tekst:"), m_text);
    m_file = new QLineEdit(this);
    m_file->setPlaceholderText(QStringLiteral("np. Reports/logo.png"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setMaximumWidth(32);
    // Enter in a field commits it; it must not press this button as the dialog's default.
    browse->setAutoDefault(false);
    fileRow->addWidget(browse);
    m_fileButton = browse;
    connect(browse, &QPushButton::clicked, this, &ObjectPanel::pictureFileWanted);
    form->addRow(QStringLiteral("Plik obrazu:"), fileRow);
    m_symbology = new QComboBox(this);
    for (const char *s : {"code128", "code39", "code93", "ean13", "interleaved2of5", "qr", "datamatrix", "pdf417"})
        m_symbology->addItem(QLatin1String(s), QLatin1String(s));
    form->addRow(QStringLiteral("Rodzaj kodu:"), m_symbology);
    m_font = new QComboBox(this); // not editable: the font shown is the font chosen
    m_font->addItems(QFontDatabase::families());
    form->addRow(QStringLiteral("Czcionka:"), m_font);
    auto *size = new NumberBox(this, 0.5);
    size->setStepBounds(limits::kMinFontSize, limits::kMaxFontSize);
    m_size = size;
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
    auto *lineWidth = lengthBox(this);
    lineWidth->setStepBounds(0, limits::kMaxLineWidth);
    m_lineWidth = lineWidth;
    form->addRow(QStringLiteral("Grubość linii:"), m_lineWidth);
    m_x = lengthBox(this);
    m_y = lengthBox(this);
    m_w = lengthBox(this);
    m_h = lengthBox(this);
    form->addRow(QStringLiteral("X:"), m_x);
    form->addRow(QStringLiteral("Y:"), m_y);
    form->addRow(QStringLiteral("Szerokość:"), m_w);
    form->addRow(QStringLiteral("Wysokość:"), m_h);

    commitOn(m_name, "name", [this](LayoutObject &o) { o.name = m_name->text().trimmed(); });
    commitOn(m_text, "text", [this](LayoutObject &o) { o.text = m_text->toPlainText(); });
    commitOn(m_file, "file", [this](LayoutObject &o) { o.file = m_file->text().trimmed(); });
    commitOn(m_symbology, "symbology",
             [this](LayoutObject &o) { o.symbology = m_symbology->currentData().toString(); });
    commitOn(m_font, "font", [this](LayoutObject &o) { o.font.family = m_font->currentText(); });
    commitOn(m_size, "size", [this](LayoutObject &o) { o.font.size = m_size->value(); });
    commitOn(m_bold, "bold", [this](LayoutObject &o) { o.font.bold = m_bold->isChecked(); });
    commitOn(m_italic, "italic", [this](LayoutObject &o) { o.font.italic = m_italic->isChecked(); });
    commitOn(m_underline, "underline", [this](LayoutObject &o) { o.font.underline = m_underline->isChecked(); });
    commitOn(m_align, "align", [this](LayoutObject &o) {
        o.align = (o.align & ~Qt::AlignHorizontal_Mask) | Qt::Alignment(m_align->currentData().toInt());
    });
    commitOn(m_valign, "valign", [this](LayoutObject &o) {
        o.align = (o.align & ~Qt::AlignVertical_Mask) | Qt::Alignment(m_valign->currentData().toInt());
    });
    commitOn(m_format, "format", [this](LayoutObject &o) { o.format = m_format->text().trimmed(); });
    commitOn(m_wrap, "wrap", [this](LayoutObject &o) { o.wrap = m_wrap->isChecked(); });
    commitOn(m_canGrow, "canGrow", [this](LayoutObject &o) { o.canGrow = m_canGrow->isChecked(); });
    commitOn(m_stretch, "stretch", [this](LayoutObject &o) { o.stretch = m_stretch->isChecked(); });
    commitOn(m_hideZeros, "hideZeros", [this](LayoutObject &o) { o.hideZeros = m_hideZeros->isChecked(); });
    commitOn(m_frame, "frame", [this](LayoutObject &o) {
        // Partly framed objects keep their sides until the box is set on or off.
        if (m_frame->checkState() != Qt::PartiallyChecked)
            o.borders = m_frame->isChecked() ? BorderAll : 0;
    });
    commitOn(m_lineWidth, "lineWidth", [this](LayoutObject &o) { o.lineWidth = m_lineWidth->value(); });
    commitOn(m_x, "x", [this](LayoutObject &o) { o.geometry.moveLeft(m_x->value()); });
    commitOn(m_y, "y", [this](LayoutObject &o) { o.geometry.moveTop(m_y->value()); });
    commitOn(m_w, "width", [this](LayoutObject &o) { o.geometry.setWidth(m_w->value()); });
    commitOn(m_h, "height", [this](LayoutObject &o) { o.geometry.setHeight(m_h->value()); });
    guardWheel(this);
    load(nullptr);
}

void ObjectPanel::commitOn(QWidget *field, const char *name, std::function<void(LayoutObject &)> take)
{
    addField(m_fields, field, name, std::move(take), this, [this, field] { commit(field); });
}

void ObjectPanel::commit(QWidget *field)
{
    if (m_loading || !m_has)
        return;
    LayoutObject o = m_object;
    if (!takeField(m_fields, field, o))
        return;
    if (field == m_text)
        m_text->document()->setModified(false);
    if (!(o == m_object))
        emit edited(o);
}

void ObjectPanel::commitFocused()
{
    QWidget *field = focusedField(m_fields);
    if (field && hasTypedEdit(field))
        commit(field);
}

bool ObjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut) {
        // Its own context menu (copy, paste) leaves the edit going on.
        const QWidget *popup = QApplication::activePopupWidget();
        const QWidget *owner = popup ? popup->parentWidget() : nullptr;
        const bool ownMenu = static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason && owner
            && (owner == m_text || m_text->isAncestorOf(owner));
        if (!ownMenu && m_text->document()->isModified())
            commit(m_text);
    } else if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                m_text->insertPlainText(QStringLiteral("\n"));
            else
                commit(m_text);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ObjectPanel::load(const LayoutObject *o, int others)
{
    // Fields disabled or set here may lose the focus or signal a change: neither is an edit.
    const QScopedValueRollback<bool> loading(m_loading, true);
    m_has = o != nullptr;
    m_object = m_has ? *o : LayoutObject();
    const bool has = m_has;
    const ObjectKind k = m_object.kind;
    const bool texty = has && (k == ObjectKind::Text || k == ObjectKind::Barcode);
    m_kind->setText(!has ? QStringLiteral("(nic nie zaznaczono)")
                    : others > 0 ? QStringLiteral("%1 i %2 inne (styl zmienia się we wszystkich)").arg(kindName(k)).arg(others)
                                 : kindName(k));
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

    showText(m_name, m_object.name);
    if (m_text->toPlainText() != m_object.text)
        m_text->setPlainText(m_object.text);
    m_text->document()->setModified(false);
    showText(m_file, m_object.file);
    showChoice(m_symbology, m_object.symbology, true);
    showChoice(m_font, m_object.font.family, false);
    m_size->setValue(m_object.font.size);
    m_bold->setChecked(m_object.font.bold);
    m_italic->setChecked(m_object.font.italic);
    m_underline->setChecked(m_object.font.underline);
    m_align->setCurrentIndex(std::max(0, m_align->findData(int(m_object.align & Qt::AlignHorizontal_Mask))));
    m_valign->setCurrentIndex(std::max(0, m_valign->findData(int(m_object.align & Qt::AlignVertical_Mask))));
    showText(m_format, m_object.format);
    m_wrap->setChecked(m_object.wrap);
    m_canGrow->setChecked(m_object.canGrow);
    m_stretch->setChecked(m_object.stretch);
    m_hideZeros->setChecked(m_object.hideZeros);
    const bool partlyFramed = m_object.borders != 0 && m_object.borders != BorderAll;
    m_frame->setTristate(partlyFramed);
    m_frame->setCheckState(partlyFramed                     ? Qt::PartiallyChecked
                           : m_object.borders == BorderAll ? Qt::Checked
                                                           : Qt::Unchecked);
    m_lineWidth->setValue(m_object.lineWidth);
    m_x->setValue(m_object.geometry.x());
    m_y->setValue(m_object.geometry.y());
    m_w->setValue(m_object.geometry.width());
    m_h->setValue(m_object.geometry.height());
}

void ObjectPanel::setPictureFile(const QString &file)
{
    m_file->setText(file);
    commit(m_file);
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
    auto *height = lengthBox(this);
    height->setStepBounds(0, limits::kMaxBandHeight);
    m_height = height;
    form->addRow(QStringLiteral("Wysokość:"), m_height);
    m_dataset = new QComboBox(this);
    m_dataset->setEditable(true);
    m_dataset->setInsertPolicy(QComboBox::NoInsert); // the list shows the data sets the layout reads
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

    commitOn(m_name, "name", [this](BandProperties &p) { p.name = m_name->text(); });
    commitOn(m_height, "height", [this](BandProperties &p) { p.height = m_height->value(); });
    commitOn(m_dataset, "dataset", [this](BandProperties &p) { p.dataset = m_dataset->currentText(); });
    commitOn(m_condition, "condition", [this](BandProperties &p) { p.condition = m_condition->text(); });
    commitOn(m_repeat, "repeat", [this](BandProperties &p) { p.repeatOnEveryPage = m_repeat->isChecked(); });
    commitOn(m_keep, "keep", [this](BandProperties &p) { p.keepWithNext = m_keep->isChecked(); });
    commitOn(m_newPage, "newPage", [this](BandProperties &p) { p.startNewPage = m_newPage->isChecked(); });
    guardWheel(this);
    load(BandProperties(), nullptr, nullptr, QString(), {});
}

void BandPanel::commitOn(QWidget *field, const char *name, std::function<void(BandProperties &)> take)
{
    addField(m_fields, field, name, std::move(take), this, [this, field] { commit(field); });
}

void BandPanel::commit(QWidget *field)
{
    if (m_loading || !m_has)
        return;
    BandProperties p = m_properties;
    if (takeField(m_fields, field, p) && !(p == m_properties))
        emit edited(p);
}

void BandPanel::commitFocused()
{
    QWidget *field = focusedField(m_fields);
    if (field && hasTypedEdit(field))
        commit(field);
}

void BandPanel::load(const BandProperties &p, const BandPath *path, const DataNode *node, const QString &caption,
                     const QStringList &dataSets)
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    const bool has = path != nullptr;
    m_has = has;
    m_properties = p;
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
    showText(m_name, p.name);
    m_height->setValue(p.height);
    m_newPage->setChecked(p.startNewPage);
    m_repeat->setChecked(p.repeatOnEveryPage);
    QStringList shown;
    for (int i = 0; i < m_dataset->count(); ++i)
        shown << m_dataset->itemText(i);
    if (shown != dataSets) {
        m_dataset->clear();
        m_dataset->addItems(dataSets);
    }
    if (m_dataset->currentText() != p.dataset)
        m_dataset->setCurrentText(p.dataset);
    m_dataset->lineEdit()->setModified(false);
    showText(m_condition, p.condition);
}

} // namespace brx::layout
