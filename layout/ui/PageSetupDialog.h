#pragma once

#include <QDialog>
#include <QPageLayout>

class QComboBox;
class QDoubleSpinBox;

namespace brx::layout {

// Paper size, orientation and margins for printing the preview. load() shows a setup, store() gives the one
// the form holds; "Układ raportu" brings back the layout's own.
class PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PageSetupDialog(const QPageLayout &layoutDefault, QWidget *parent = nullptr);
    void load(const QPageLayout &setup);
    QPageLayout store() const;

private:
    void selectPaper(const QPageSize &size);
    QPageLayout m_default;
    QComboBox *m_paper;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_left, *m_top, *m_right, *m_bottom;
};

} // namespace brx::layout
