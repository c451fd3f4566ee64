#pragma once

#include "layout/PreparedReport.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

namespace brx::layout {

// The file of a saved report: the prepared pages as drawn, with their texts and the outline, so that it opens
// again later without the data or the host. Suffix ".brxr".
//
// Format (QDataStream, Qt 6.4 encoding, big-endian): the bytes "BRXRAPORT", the format version (quint16, 2),
// the title, whether the report is a list, the page setup (whether there is one, then its QPageSize id, paper
// size in mm as a portrait sheet, orientation and margins in mm; version 1 files have none), the outline
// (count, then text, page, level), and the pages (count, then per page: paper size in mm as printed,
// landscape, the layout's margins, and one zlib-compressed block holding the page's drawing as a QPicture and
// its printed texts).
inline constexpr char kSavedReportSuffix[] = "brxr";

// Called after each page written or read: pages done, pages in all.
using PageProgress = std::function<void(int done, int total)>;

// Writes the report with the page setup chosen for it through QSaveFile: the file appears only when it was
// written whole. False with a Polish message naming the file when it cannot be written; what the data layer
// throws while pages are drawn goes to the caller, and no file is left then.
bool saveReportFile(PreparedReport &report, const PrintSetup &setup, const QString &path, QString *error,
                    const PageProgress &progress = {});

class SavedReport final : public PreparedReport
{
public:
    // Reads a saved report file; nullptr with a Polish message naming the file when it is missing, no saved
    // report, written by a newer version, or damaged (every page is checked on reading).
    static std::unique_ptr<SavedReport> load(const QString &path, QString *error, const PageProgress &progress = {});

    QString title() const override { return m_title; }
    int pageCount() const override { return int(m_pages.size()); }
    QSizeF pageSize(int page) const override;
    bool isLandscape(int page) const override;
    QMarginsF pageMargins(int page) const override;
    void paintPage(int page, QPainter &painter) override;
    QList<PrintedText> printedTexts(int page) override;
    QList<OutlineEntry> outline() const override { return m_outline; }
    bool isList() const override { return m_isList; }
    PrintSetup printSetup() const override { return m_setup; }

private:
    struct Page
    {
        QSizeF size;
        bool landscape = false;
        QMarginsF margins;
        QByteArray block; // compressed drawing and texts
    };
    SavedReport() = default;
    QString m_title;
    bool m_isList = false;
    PrintSetup m_setup;
    QList<OutlineEntry> m_outline;
    std::vector<Page> m_pages;
};

} // namespace brx::layout
