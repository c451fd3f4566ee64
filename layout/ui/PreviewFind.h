#pragma once

#include "layout/PreparedReport.h"

#include <QHash>
#include <QList>
#include <QRectF>

#include <optional>

namespace brx::layout {

// One place where the text looked for stands: on `page`, in its printed text number `text`, from `start`
// for `length` characters.
struct FindHit
{
    int page = -1;
    int text = -1;
    int start = 0;
    int length = 0;
    bool operator==(const FindHit &o) const
    {
        return page == o.page && text == o.text && start == o.start && length == o.length;
    }
};

// Finding text in a prepared report, without a window: every place on a page, and the next or previous
// place across pages, wrapping round. Case is ignored by default (Polish letters too: "łódź" finds "ŁÓDŹ"). A page's
// texts are read once and kept. The report is not owned.
class PreviewFind
{
public:
    explicit PreviewFind(PreparedReport *report) : m_report(report) {}
    // Forgets what was read (another report is shown).
    void setReport(PreparedReport *report);

    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }
    // Case is ignored unless this is set.
    void setCaseSensitive(bool on) { m_case = on ? Qt::CaseSensitive : Qt::CaseInsensitive; }
    bool caseSensitive() const { return m_case == Qt::CaseSensitive; }

    // Every place on the page, in the order the page prints its texts. None for an empty text.
    QList<FindHit> hitsOn(int page);
    // The place after `from`; without one, the first place on `page` or a page after it. Wraps round past
    // the last page. Nothing when no page holds the text.
    std::optional<FindHit> next(int page, const std::optional<FindHit> &from);
    // The place before `from`; without one, the last place on `page` or a page before it. Wraps round.
    std::optional<FindHit> previous(int page, const std::optional<FindHit> &from);
    // Where a place is on its page: a rectangle per line it covers, millimetres from the paper's corner.
    QList<QRectF> hitRects(const FindHit &hit);

    // Where characters `start` to `start + length` of a printed text stand, laid out as the page draws it
    // (font, alignment, word wrap): a rectangle per line, millimetres from the paper's corner.
    static QList<QRectF> textRects(const PrintedText &text, int start, int length);

private:
    const QList<PrintedText> &texts(int page);
    PreparedReport *m_report;
    QString m_text;
    Qt::CaseSensitivity m_case = Qt::CaseInsensitive;
    QHash<int, QList<PrintedText>> m_pages;
};

} // namespace brx::layout
