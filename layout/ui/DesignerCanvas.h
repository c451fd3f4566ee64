#pragma once

#include "layout/ui/DesignerModel.h"

#include <QWidget>

#include <optional>

class QMimeData;

namespace brx::layout {

// The design sheet: bands under their captions, objects with their raw texts, a grid of dots. A click
// selects (Ctrl+click adds to the selection, a click on a caption or an empty place selects the band),
// dragging moves the selected objects, dragging the corner of the primary object resizes it, dragging a
// band's lower edge changes its height, dragging over an empty place selects every object the frame touches. Arrow keys move the selection by half a millimetre (with Shift they
// resize). With an insert kind set, the next click places a new object of that kind. Fields dragged from
// the field list are dropped as text objects.
class DesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    // The drag-and-drop format of a field list entry: the expression, "[frxOddz.IMBRNM]", in UTF-8.
    static constexpr const char *kFieldMime = "application/x-brx-layout-field";

    explicit DesignerCanvas(DesignerModel *model, QWidget *parent = nullptr);
    double pixelsPerMm() const;
    // 1.0 shows millimetres at their size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    void refresh();
    QSize sizeHint() const override;
    // The next click places a new object of `kind`; a text with `field` set is a data field showing it.
    void setInsertKind(std::optional<ObjectKind> kind, const QString &field = QString())
    {
        m_insert = kind;
        m_insertField = field;
    }
    std::optional<ObjectKind> insertKind() const { return m_insert; }
    // Objects drawn with a red frame (faults found by the check).
    void setMarked(const std::vector<ObjectRef> &marked);
    QPointF toMm(const QPointF &px) const;
    // Adds the field a drag carries where it is dropped (widget pixels); false when it lands on no band.
    bool dropField(const QMimeData *mime, const QPointF &position);

signals:
    void selectionChanged();
    // A double click on an object: its text is to be edited.
    void editRequested();
    void objectInserted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintObject(QPainter &p, const LayoutObject &o, const QRectF &r) const;
    DesignerModel *m_model;
    enum class Drag { None, Move, Resize, BandHeight, Rubber } m_drag = Drag::None;
    QRectF m_rubber; // sheet millimetres
    bool m_rubberAdds = false;
    QPointF m_pressMm;
    std::optional<ObjectKind> m_insert;
    QString m_insertField;
    std::vector<ObjectRef> m_marked;
    double m_zoom = 1.0;
};

} // namespace brx::layout
