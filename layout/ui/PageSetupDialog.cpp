/*
 * Dialog that edits a print page setup: paper size, orientation and four margins in millimetres.
 * The constructor builds the form, keeps the layout's own setup in m_default and shows it through
 * load(); the reset button reloads m_default at any time without closing the dialog. load() pushes
 * a QPageLayout into the widgets, and selectPaper() matches its paper to a listed entry or adds a
 * custom one. store() reads the widgets back into a new QPageLayout, with each margin capped so it
 * stays below half the paper.
 */
#include "layout/ui/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brx::layout {

namespace {
// Margins run from 0 to 100 mm with one decimal. A loaded value outside that range is clamped by
// the spin box (120 shows as 100), and 12.34 shows as 12.3.
QDoubleSpinBox *marginBox(QWidget *parent, const QString &name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, 100);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}
} // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout &layoutDefault, QWidget *parent)
    : QDialog(parent), m_default(layoutDefault)
{
    setWindowTitle(QStringLiteral("Ustawienia strony"));
    auto *form = new QFormLayout;
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paper"));
    // Each entry carries its QPageSize as item data, so store() gets the exact size back rather
    // than only a name.
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal})
        m_paper->addItem(QPageSize(id).name(), QVariant::fromValue(QPageSize(id)));
    form->addRow(QStringLiteral("Papier:"), m_paper);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    // The orientation enum is stored as int so that load() can find it with findData() and store()
    // can cast it back.
    m_orientation->addItem(QStringLiteral("Pionowa"), int(QPageLayout::Portrait));
    m_orientation->addItem(QStringLiteral("Pozioma"), int(QPageLayout::Landscape));
    form->addRow(QStringLiteral("Orientacja:"), m_orientation);
    m_left = marginBox(this, QStringLiteral("left"));
    m_top = marginBox(this, QStringLiteral("top"));
    m_right = marginBox(this, QStringLiteral("right"));
    m_bottom = marginBox(this, QStringLiteral("bottom"));
    form->addRow(QStringLiteral("Margines lewy:"), m_left);
    form->addRow(QStringLiteral("Margines górny:"), m_top);
    form->addRow(QStringLiteral("Margines prawy:"), m_right);
    form->addRow(QStringLiteral("Margines dolny:"), m_bottom);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    auto *reset = buttons->addButton(QStringLiteral("Układ raportu"), QDialogButtonBox::ResetRole);
    // A ResetRole button does not close the dialog; it only refills the form with the layout's own
    // setup.
    connect(reset, &QPushButton::clicked, this, [this] { load(m_default); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // This runs last because load() needs every widget created.
    load(layoutDefault);
}

void PageSetupDialog::selectPaper(const QPageSize &size)
{
    for (int i = 0; i < m_paper->count(); ++i)
        if (m_paper->itemData(i).value<QPageSize>().isEquivalentTo(size)) {
            m_paper->setCurrentIndex(i);
            return;
        }
    // A paper of the layout's own size: offered as it is.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // For example, a 210 × 99 paper adds "Własny 210 × 99 mm". A later load of the same size finds
    // this entry in the loop above, so it is added only once.
    m_paper->addItem(QStringLiteral("Własny %1 × %2 mm").arg(mm.width()).arg(mm.height()), QVariant::fromValue(size));
    m_paper->setCurrentIndex(m_paper->count() - 1);
}

void PageSetupDialog::load(const QPageLayout &setup)
{
    selectPaper(setup.pageSize());
    m_orientation->setCurrentIndex(m_orientation->findData(int(setup.orientation())));
    const QMarginsF m = setup.margins(QPageLayout::Millimeter);
    m_left->setValue(m.left());
    m_top->setValue(m.top());
    m_right->setValue(m.right());
    m_bottom->setValue(m.bottom());
}

QPageLayout PageSetupDialog::store() const
{
    // The margins start at zero here, so the paper's full size can be read in the chosen
    // orientation before the capped margins are set.
    QPageLayout setup(m_paper->currentData().value<QPageSize>(), QPageLayout::Orientation(m_orientation->currentData().toInt()),
                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Margins wider than the paper leave no room: each is kept below half the paper.
    const QSizeF paper = setup.fullRect(QPageLayout::Millimeter).size();
    // Each margin is capped at half its side minus 1 mm. On A4 portrait (210 × 297) that is 104
    // and 147.5, above the boxes' 100 mm limit. On A5 landscape, whose height is 148, top and
    // bottom stop at 73.
    auto cap = [](double v, double length) { return std::min(v, length / 2 - 1); };
    setup.setMargins(QMarginsF(cap(m_left->value(), paper.width()), cap(m_top->value(), paper.height()),
                               cap(m_right->value(), paper.width()), cap(m_bottom->value(), paper.height())));
    return setup;
}

} // namespace brx::layout
