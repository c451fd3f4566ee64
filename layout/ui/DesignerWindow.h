#pragma once

#include "layout/ui/DesignerModel.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace brx::layout {

// The design sheet: bands under their captions, objects with their raw texts; click selects, dragging moves
// the selected object, dragging its bottom-right corner resizes it.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerCanvas(DesignerModel *model, QWidget *parent = nullptr);
    double pixelsPerMm() const;
    void refresh();
    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void geometryEdited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF toMm(const QPointF &px) const;
    DesignerModel *m_model;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_pressMm;
    QRectF m_original;
};

// The layout designer: open a layout, see its bands and objects, select, move and resize an object, edit its
// text, font and format, save. Dialogs (open, save as, the question on unsaved changes) go through the seam.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget *parent = nullptr);
    // Opens a layout file; false after telling the user why it could not be read.
    bool openFile(const QString &path);
    DesignerModel &model() { return m_model; }
    DesignerCanvas *canvas() const { return m_canvas; }
    bool save();
    bool saveAs();
    void openWithDialog();
    // Applies the property panel to the selected object (what editing a field does).
    void applyProperties();

    void done(int result) override;

private:
    void loadProperties();
    void updateTitle();

    DesignerModel m_model;
    DesignerCanvas *m_canvas;
    QLabel *m_objectLabel;
    QPlainTextEdit *m_text;
    QFontComboBox *m_font;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QLineEdit *m_format;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    bool m_loading = false;
};

} // namespace brx::layout
