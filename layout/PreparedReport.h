#pragma once

#include "layout/PageDrawing.h"
#include "layout/ReportRenderer.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>

namespace brx::layout {

// Page setup of the preview: the paper, orientation and margins pages print on. Without one, every page
// prints on its layout's own paper as prepared.
using PrintSetup = std::optional<QPageLayout>;

// A report ready to be shown: prepared by the renderer just now, or read back from a saved report file.
// The preview, printing, PDF and workbook export and saving all work on this, so a saved report behaves
// like a fresh one.
class PreparedReport
{
public:
    virtual ~PreparedReport() = default;

    virtual QString title() const = 0;
    virtual int pageCount() const = 0;
    // Paper size of a page in millimetres, as printed (landscape pages are wider than high).
    virtual QSizeF pageSize(int page) const = 0;
    virtual bool isLandscape(int page) const = 0;
    // The layout's margins of the page in millimetres.
    virtual QMarginsF pageMargins(int page) const = 0;
    // The page as drawn, with its printed texts when `withTexts`. May throw when the data behind a freshly
    // prepared report cannot be read again.
    virtual PageDrawing pageDrawing(int page, bool withTexts) = 0;
    // Paints the page's drawing. Painter coordinates: millimetres, origin at the paper's top-left corner.
    // May throw as pageDrawing().
    void paintPage(int page, QPainter &painter) { pageDrawing(page, false).paint(painter); }
    virtual QList<PrintedText> printedTexts(int page) = 0;
    virtual QList<OutlineEntry> outline() const = 0;
    // True when the report is one list of rows (a workbook can be made of it).
    virtual bool isList() const = 0;
    // The page setup the report comes with (a saved report keeps the one it was saved with).
    virtual PrintSetup printSetup() const { return std::nullopt; }
};

// A report the renderer has just prepared. The renderer is not owned and must be prepared.
class RendererReport final : public PreparedReport
{
public:
    RendererReport(ReportRenderer *renderer, const QString &title) : m_renderer(renderer), m_title(title) {}

    QString title() const override { return m_title; }
    int pageCount() const override { return m_renderer->pageCount(); }
    QSizeF pageSize(int page) const override { return m_renderer->pageSize(page); }
    bool isLandscape(int page) const override { return m_renderer->isLandscape(page); }
    QMarginsF pageMargins(int page) const override { return m_renderer->pageMargins(page); }
    PageDrawing pageDrawing(int page, bool withTexts) override { return m_renderer->pageDrawing(page, withTexts); }
    QList<PrintedText> printedTexts(int page) override { return m_renderer->printedTexts(page); }
    QList<OutlineEntry> outline() const override { return m_renderer->outline(); }
    bool isList() const override { return m_renderer->isList(); }

private:
    ReportRenderer *m_renderer;
    QString m_title;
};

} // namespace brx::layout
