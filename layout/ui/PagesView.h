#pragma once

#include "layout/PrintPlacement.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

namespace brx::layout {

// The pages of the preview: one page, or two side by side, at a zoom, on the paper of the page setup, with
// the places of a search marked. Keeps only the pictures of the pages it shows.
class PagesView : public QWidget
{
    Q_OBJECT
public:
    struct Mark
    {
        int page = 0;
        QRectF rect;          // millimetres on the prepared page
        bool current = false; // the place the search stands on
    };

    explicit PagesView(QWidget *parent = nullptr);
    // Shows pages `first` .. `first + columns - 1` of `report` (not owned).
    void display(PreparedReport *report, int first, int columns, double zoom, const PrintSetup &setup);
    void setMarks(const QList<Mark> &marks);
    // Pixels per millimetre at zoom 1 on this screen.
    double pixelsPerMm() const;
    // Where a rectangle of a shown page (millimetres on the prepared page) is in this widget.
    QRectF toWidget(int page, const QRectF &mm) const;
    // Drops the pictures (the report or the setup changed).
    void clearPictures();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF paperRect(int page) const; // where the page's paper is in this widget
    QPixmap picture(int page, const QSize &size);
    PreparedReport *m_report = nullptr;
    int m_first = 0;
    int m_columns = 1;
    double m_zoom = 1.0;
    PrintSetup m_setup;
    QList<Mark> m_marks;
    QHash<int, QPixmap> m_pictures;
};

} // namespace brx::layout
