#pragma once

#include "layout/PreparedReport.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

namespace brx::layout {

namespace saved {
struct FileMap;
}

// The file of a saved report: the prepared pages as drawn, with their texts and the outline, so that it opens
// again later without the data or the host. Suffix ".brxr". The bytes are written and read by the program's
// own code (SavedReportFormat.h), nothing of them by a general deserialiser.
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
    // Reads a saved report file and checks all of it, every page's drawing, texts and pictures, before it is
    // shown; nullptr with a Polish message naming the file when it is missing, no regular file, no saved
    // report, written by a newer version or by an earlier one whose format this one does not read (the report
    // can be made again), or damaged (what is wrong, and where).
    static std::unique_ptr<SavedReport> load(const QString &path, QString *error, const PageProgress &progress = {});
    // The places of a well-formed file's counts, numbers and page drawings, for the fuzz check; throws
    // saved::Damage as reading does.
    static saved::FileMap mapFile(const QByteArray &bytes);

    QString title() const override { return m_title; }
    int pageCount() const override { return int(m_pages.size()); }
    QSizeF pageSize(int page) const override;
    bool isLandscape(int page) const override;
    QMarginsF pageMargins(int page) const override;
    PageDrawing pageDrawing(int page, bool withTexts) override;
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
        QByteArray packed;         // the deflated drawing
        quint32 rawSize = 0;       // its length undeflated
        quint32 firstPicture = 0;  // the number of the first picture it brings
    };
    SavedReport() = default;
    // Reads what follows the format version; throws saved::Damage.
    void read(const QByteArray &bytes, qsizetype from, saved::FileMap *map, const PageProgress &progress);
    QString m_title;
    bool m_isList = false;
    PrintSetup m_setup;
    QList<OutlineEntry> m_outline;
    std::vector<Page> m_pages;
    std::vector<QImage> m_pictures; // the report's pictures, decoded when the file was read
};

} // namespace brx::layout
