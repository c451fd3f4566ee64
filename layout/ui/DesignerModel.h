#pragma once

#include "layout/Layout.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace brx::layout {

// What the designer edits, without widgets: the layout, where each band sits on the design sheet, the
// selected object, and moving, resizing and editing it. Lengths are millimetres; the design sheet shows the
// bands of one page definition stacked from the top, each below a caption strip.
class DesignerModel
{
public:
    static constexpr double kCaptionHeight = 5.0;
    static constexpr double kSnap = 0.5;

    bool open(const QString &path, QString *error);
    // Saves to the file it was opened from (or last saved to).
    bool save(QString *error);
    bool saveAs(const QString &path, QString *error);
    QString path() const { return m_path; }
    bool isModified() const { return m_modified; }
    Layout &layout() { return m_layout; }
    const Layout &layout() const { return m_layout; }

    int pageIndex() const { return m_page; }
    void setPageIndex(int page);
    const PageDef *page() const;

    struct BandSlot
    {
        Band *band = nullptr;
        QString caption; // "Wiersz danych: frxListaPZ"
        double captionTop = 0;
        double top = 0;  // the band's own top on the sheet
    };
    const std::vector<BandSlot> &bands() const { return m_slots; }
    double sheetHeight() const;

    struct Hit
    {
        int band = -1;
        int object = -1;
        bool resizeHandle = false;
    };
    // The topmost object under `pos` (sheet millimetres); its bottom-right corner counts as the resize handle.
    Hit hitTest(const QPointF &pos) const;

    void select(int band, int object);
    int selectedBand() const { return m_band; }
    int selectedIndex() const { return m_object; }
    LayoutObject *selected();
    // The selected object's rectangle on the sheet.
    QRectF selectedSheetRect() const;

    // Edits of the selected object; each marks the layout modified. Positions snap to half millimetres and
    // stay inside the band's width; sizes stay at least one millimetre.
    void setSelectedGeometry(const QRectF &geometry);
    void moveSelected(const QPointF &from, const QPointF &to, const QRectF &original);
    void resizeSelected(const QPointF &from, const QPointF &to, const QRectF &original);
    void setSelectedText(const QString &text);
    void setSelectedFont(const FontSpec &font);
    void setSelectedFormat(const QString &format);

private:
    void rebuild();
    void touched() { m_modified = true; }

    Layout m_layout;
    QString m_path;
    bool m_modified = false;
    int m_page = 0;
    std::vector<BandSlot> m_slots;
    int m_band = -1;
    int m_object = -1;
};

} // namespace brx::layout
