#pragma once

#include "layout/Layout.h"
#include "layout/ui/LayoutEdit.h"

#include <QByteArray>
#include <QPointF>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QUndoStack;

namespace brx::layout {

// An object on the design sheet: the index of its band in bands() and its index in that band.
struct ObjectRef
{
    int band = -1;
    int object = -1;
    bool operator==(const ObjectRef &o) const { return band == o.band && object == o.object; }
};

// What a band's property panel edits. `dataset` belongs to data bands (header, row and footer share it),
// `condition` to group bands.
struct BandProperties
{
    QString name;
    double height = 0;
    bool startNewPage = false;
    bool repeatOnEveryPage = false;
    bool keepWithNext = false;
    QString dataset;
    QString condition;
    bool operator==(const BandProperties &o) const;
};

// What the designer edits, without widgets: the layout, where each band sits on the design sheet, the
// selection (several objects, one of them the primary whose properties the panel shows, and the current
// band), and every change. Every change is one command on the undo stack (undo and redo restore the layout
// and the selection as they were); the layout is modified while the stack is not at its saved state.
// Lengths are millimetres; the design sheet shows the bands of one page definition stacked from the top,
// each below a caption strip.
class DesignerModel
{
public:
    static constexpr double kCaptionHeight = 5.0;
    static constexpr double kSnap = 0.5;
    static constexpr double kGrid = 2.5;
    static constexpr double kNewBandHeight = 8.0;

    DesignerModel();
    ~DesignerModel();
    DesignerModel(const DesignerModel &) = delete;
    DesignerModel &operator=(const DesignerModel &) = delete;

    bool open(const QString &path, QString *error);
    // Saves to the file it was opened from (or last saved to), through the layout layer's atomic save. The
    // first save of a file in this session first keeps the previous file beside it as "<name>.bak"; if that
    // copy cannot be written, nothing is saved.
    bool save(QString *error);
    bool saveAs(const QString &path, QString *error);
    static QString backupPath(const QString &path) { return path + QStringLiteral(".bak"); }
    QString path() const { return m_path; }
    bool isModified() const;
    const Layout &layout() const { return m_state.layout; }
    QUndoStack *undoStack() const { return m_undo.get(); }

    int pageIndex() const { return m_state.page; }
    void setPageIndex(int page);
    const PageDef *page() const;

    struct BandSlot
    {
        const Band *band = nullptr;
        BandPath path;
        QString caption; // "Wiersz danych: frxListaPZ"
        double captionTop = 0;
        double top = 0;  // the band's own top on the sheet
    };
    const std::vector<BandSlot> &bands() const { return m_slots; }
    double sheetHeight() const;
    double sheetWidth() const;

    struct Hit
    {
        int band = -1;
        int object = -1;
        bool resizeHandle = false;
        bool caption = false;    // on the band's caption strip
        bool bandBottom = false; // on the band's lower edge (dragging it changes the height)
    };
    // The topmost object under `pos` (sheet millimetres); its bottom-right corner counts as the resize handle.
    Hit hitTest(const QPointF &pos) const;
    // The band whose area (caption strip included) holds the height `y`, and the position relative to the
    // band's top; -1 below the last band.
    int bandAtY(double y, double *withinBand = nullptr) const;

    // --- Selection
    // Selects one object (object -1: only the band, so that its properties show).
    void select(int band, int object);
    // Adds the object to the selection or takes it out (Ctrl+click).
    void toggleSelection(int band, int object);
    void selectAllInBand();
    void clearSelection();
    // Selects every object that the sheet rectangle touches (a rubber band); with `add` the ones selected stay.
    void selectInRect(const QRectF &sheetRect, bool add);
    const std::vector<ObjectRef> &selection() const { return m_state.selection; }
    bool isSelected(int band, int object) const;
    int currentBand() const { return m_state.band; }
    // The primary object: the last one selected.
    const LayoutObject *selected() const;
    int selectedBand() const;
    int selectedIndex() const;
    QRectF selectedSheetRect() const;
    QRectF sheetRect(const ObjectRef &ref) const;
    const LayoutObject *object(const ObjectRef &ref) const;

    // --- Edits of the primary object. Positions snap to half millimetres and stay inside the band's width;
    // sizes stay at least one millimetre (lines may have any extent).
    void setSelectedGeometry(const QRectF &geometry);
    void setSelectedText(const QString &text);
    void setSelectedFont(const FontSpec &font);
    void setSelectedFormat(const QString &format);
    // Replaces the whole primary object (the property panel's apply), geometry rules as above.
    void setSelectedObject(const LayoutObject &object);
    // Applies `edited`, the primary object as the panel changed it, to the primary object (its values as they
    // are: nothing snapped or moved), and the style changes in it (see copyChangedStyle) to every other
    // selected object: one undo step.
    void applyToSelection(const LayoutObject &edited);
    // What the layout's rules (LayoutRules) find wrong with the primary object edited to `edited`, in their
    // words naming the limit ("rozmiar czcionki 500 pt poza zakresem od 1 do 400 pt"); empty when the edit
    // brings no fault the object did not have before.
    QString objectEditFault(const LayoutObject &edited) const;

    // --- Mouse gestures: everything between begin and end is one undo step.
    void beginGesture();
    // Moves every selected object by `delta` from where it was when the gesture began; the group stays
    // inside the band's width and below the band's top.
    void dragMove(const QPointF &delta);
    // Resizes the primary object by `delta` from its size when the gesture began.
    void dragResize(const QPointF &delta);
    // Sets the current band's height to its height at the gesture's start plus `delta` (at least 0).
    void dragBandHeight(double delta);
    void endGesture();

    // Arrow keys: moves (or, with `resize`, resizes) every selected object by dx, dy millimetres.
    void nudge(double dx, double dy, bool resize);
    // Aligns the selected objects to the first one selected (or each to the grid).
    void align(AlignMode mode);

    // --- Objects. New and pasted objects become the selection.
    bool addObject(ObjectKind kind, int band, const QPointF &at);
    // A text object showing `expression` ("[frxOddz.IMBRNM]"), named after the field.
    bool addField(int band, const QPointF &at, const QString &expression);
    bool deleteSelection();
    // The selected objects as layout XML (empty when nothing is selected); paste() takes it back.
    QByteArray copySelection() const;
    // Pastes objects copied by copySelection() into `band` (-1: the current band), keeping their positions
    // inside the band and giving them free names. False for anything that is not such a copy.
    bool paste(const QByteArray &copied, int band = -1);

    // --- Bands. `argument`: the data set of a data band, the condition of a group.
    bool addBand(NewBand what, const QString &argument, QString *error);
    bool deleteBand();
    bool moveBand(int step);
    BandProperties bandProperties() const;
    // False when nothing changed, or (with `error` set) when a data band would lose its data set or a group
    // its condition. The height is taken as it is, not snapped.
    bool setBandProperties(const BandProperties &properties, QString *error = nullptr);
    // The same for the current band given `properties`: its height past the limit, or an object of it that the
    // new height leaves outside the band and the paper.
    QString bandEditFault(const BandProperties &properties) const;

    // The data sets the layout's data bands read, for the property panel's choices.
    QStringList dataBandSets() const;

private:
    struct State
    {
        Layout layout;
        int page = 0;
        std::vector<ObjectRef> selection;
        int band = -1;
        bool operator==(const State &o) const;
    };
    class Command;
    friend class Command;

    // Runs `change` on a copy of the state and pushes the result as one command (merged into the running
    // gesture when there is one). Returns false when nothing changed.
    bool edit(const QString &text, const std::function<bool(State &)> &change);
    void restore(const State &state);
    void rebuild();
    PageDef *pageOf(State &s) const;
    Band *bandOf(State &s, int band) const;
    QRectF fitted(const LayoutObject &o, QRectF r) const;
    void setPrimary(const QString &text, const std::function<void(LayoutObject &)> &change);
    // Adds the object to the band (kept inside its width) and selects it.
    bool placeObject(int band, LayoutObject object, const QString &text);

    State m_state;
    QString m_path;
    std::vector<BandSlot> m_slots;
    std::unique_ptr<QUndoStack> m_undo;
    // The running gesture: its number (commands of one gesture merge) and what it started from.
    int m_gesture = 0;
    bool m_inGesture = false;
    std::vector<QRectF> m_gestureStart;
    double m_gestureBandHeight = 0;
    // Files whose previous version was kept in this session.
    QSet<QString> m_backedUp;
};

} // namespace brx::layout
