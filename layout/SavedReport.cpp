/*
 * Writes a prepared report to a file and reads it back as a SavedReport that needs no data. The
 * file holds the magic, a 16-bit format version, the title, the list flag, the optional page
 * setup, the outline and the page count, then one record per page: paper, orientation, margins,
 * the raw and packed lengths, and the deflated drawing. Loading reads the whole file under a size
 * cap and checks the magic and version; read() then parses the rest, checks every value and
 * decodes each page once, so later drawing only inflates and decodes again. Damage carries a
 * Polish reason, prefixed with the page where there is one, and load() turns it into the message.
 * mapFile() reuses read() to record byte positions.
 */
#include "layout/SavedReport.h"

#include "layout/LayoutRules.h"
#include "layout/SavedReportFormat.h"

#include "core/OutputFile.h"
#include "core/RegularFile.h"

#include <cstring>

namespace brx::layout {

using namespace saved;

namespace {

// The fixed part of an outline entry (an empty text, page, level) and of a page (paper, landscape, margins,
// the drawing's two lengths), for bounding their counts by the bytes that remain.
constexpr qsizetype kOutlineEntryBytes = 4 + 4 + 4;
// 57 bytes: two paper doubles (16), the orientation byte (1), four margin doubles (32) and the two
// lengths (8); the packed drawing may add nothing. The 12 of an outline entry are a 4-byte length
// of an empty text plus page and level.
constexpr qsizetype kPageBytes = 2 * 8 + 1 + 4 * 8 + 4 + 4;

// The field order must match readSetup: presence byte, size id, portrait millimetre size,
// orientation, then margins.
void writeSetup(Writer &w, const PrintSetup &setup)
{
    w.u8(setup ? 1 : 0);
    if (!setup)
        return;
    const QPageSize size = setup->pageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const QMarginsF margins = setup->margins(QPageLayout::Millimeter);
    // The id lets a standard paper reload as that named size; only Custom is rebuilt from the
    // millimetres.
    w.i32(size.id());
    w.f64(mm.width());
    w.f64(mm.height());
    w.u8(setup->orientation() == QPageLayout::Landscape ? 1 : 0);
    w.f64(margins.left());
    w.f64(margins.top());
    w.f64(margins.right());
    w.f64(margins.bottom());
}

void writeMargins(Writer &w, const QMarginsF &m)
{
    w.f64(m.left());
    w.f64(m.top());
    w.f64(m.right());
    w.f64(m.bottom());
}

// Any size is read; checkPaper() then holds it to the limits (no NaN or infinity passes) in the layout format's
// words.
QSizeF readPaper(Reader &r)
{
    // The width goes into its own variable because the order in which a constructor's arguments
    // are evaluated is unspecified; QSizeF(r.f64(), r.f64()) could swap the two sides.
    const double width = r.f64();
    return QSizeF(width, r.f64());
}

QMarginsF readMargins(Reader &r, const QString &what)
{
    // Initialisers in one declaration run in order, so the margins are read as left, top, right,
    // bottom, each held to 0..kMaxPaperSide.
    const double left = r.number(what, 0, limits::kMaxPaperSide), top = r.number(what, 0, limits::kMaxPaperSide);
    const double right = r.number(what, 0, limits::kMaxPaperSide), bottom = r.number(what, 0, limits::kMaxPaperSide);
    return QMarginsF(left, top, right, bottom);
}

// The paper (as printed) and margins of a page or of the page setup, within the layout format's limits.
void checkPaper(const QSizeF &paper, const QMarginsF &margins, const QString &where)
{
    // The margins are judged only on a paper that passed, through a PageDef so the layout's own
    // rules apply; the first problem found is the one thrown.
    QString problem = paperProblem(paper);
    if (problem.isEmpty()) {
        PageDef page;
        page.size = paper;
        page.margins = margins;
        problem = marginsProblem(page);
    }
    // An empty `where` (page records) gives the bare problem, since read() prefixes the page label
    // itself.
    if (!problem.isEmpty())
        throw Damage{where.isEmpty() ? problem : where + QStringLiteral(": ") + problem};
}

PrintSetup readSetup(Reader &r)
{
    const QString where = QStringLiteral("ustawienia strony");
    if (!r.flag(where))
        return std::nullopt;
    const qint32 id = r.i32();
    // The id is range-checked before it is cast to PageSizeId.
    if (id < 0 || id > QPageSize::LastPageSize)
        throw Damage{QStringLiteral("%1: nieznany rodzaj papieru %2").arg(where).arg(id)};
    const QSizeF portrait = readPaper(r);
    const bool landscape = r.flag(where + QStringLiteral(", orientacja"));
    const QMarginsF margins = readMargins(r, where + QStringLiteral(", marginesy"));
    // The setup stores the portrait size, so a landscape setup is checked as printed: A4 at
    // 210×297 with landscape set is checked as 297×210.
    checkPaper(landscape ? portrait.transposed() : portrait, margins, where);
    // For a standard id Qt's own size is used, and the stored millimetres serve only the check
    // above.
    const QPageSize size = id == QPageSize::Custom ? QPageSize(portrait, QPageSize::Millimeter)
                                                   : QPageSize(QPageSize::PageSizeId(id));
    const QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                             QPageLayout::Millimeter);
    if (!layout.isValid())
        throw Damage{QStringLiteral("%1: papier i marginesy nie tworzą strony").arg(where)};
    return layout;
}

QString pageLabel(qint64 page)
{
    return QStringLiteral("strona %1").arg(page + 1);
}

} // namespace

bool saveReportFile(PreparedReport &report, const PrintSetup &setup, const QString &path, QString *error,
                    const PageProgress &progress)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Nie można zapisać raportu do pliku %1: %2").arg(path, why);
        return false;
    };
    // A file with no pages is never written; read() would reject one.
    const int pages = report.pageCount();
    if (pages == 0)
        return fail(QStringLiteral("raport nie ma stron."));
    OutputFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The whole head is built in memory and written in one call, so a short write shows as a size
    // mismatch.
    QByteArray head;
    Writer w(head);
    w.raw(QByteArray::fromRawData(kMagic, kMagicLength));
    w.u16(kFormatVersion);
    w.text(report.title());
    w.u8(report.isList() ? 1 : 0);
    writeSetup(w, setup);
    const QList<OutlineEntry> outline = report.outline();
    w.u32(quint32(outline.size()));
    for (const OutlineEntry &e : outline) {
        w.text(e.text);
        w.u32(quint32(e.page));
        w.u32(quint32(e.level));
    }
    // The page count precedes the pages, so the reader can bound it by the bytes left.
    w.u32(quint32(pages));
    bool written = file.write(head) == head.size();
    // One table serves all pages; the reader likewise appends each page's pictures to one list and
    // keeps where each page's pictures begin.
    PictureTable pictures;
    for (int page = 0; written && page < pages; ++page) {
        // A data failure while drawing throws to the caller; the unfinished file is then discarded.
        const QByteArray raw = encodePage(report.pageDrawing(page, true), pictures);
        const QByteArray packed = deflateBytes(raw);
        // An empty result means deflating failed. A raw drawing over kMaxPageBytes is refused
        // here, and the unfinished file is discarded.
        if (packed.isEmpty() || raw.size() > qsizetype(kMaxPageBytes)) {
            file.cancelWriting();
            return fail(QStringLiteral("strona %1 jest za duża do zapisania.").arg(page + 1));
        }
        QByteArray record;
        Writer pw(record);
        const QSizeF size = report.pageSize(page);
        pw.f64(size.width());
        pw.f64(size.height());
        pw.u8(report.isLandscape(page) ? 1 : 0);
        writeMargins(pw, report.pageMargins(page));
        // The raw length comes before the packed length, the order read() expects.
        pw.u32(quint32(raw.size()));
        pw.u32(quint32(packed.size()));
        // A failed write ends the loop through its condition; the file is then cancelled below.
        written = file.write(record) == record.size() && file.write(packed) == packed.size();
        if (progress)
            progress(page + 1, pages);
    }
    if (!written) {
        file.cancelWriting();
        return fail(file.errorString());
    }
    // The file takes its name only on a successful commit.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

std::unique_ptr<SavedReport> SavedReport::load(const QString &path, QString *error, const PageProgress &progress)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return nullptr;
    };
    QByteArray bytes;
    QString why;
    // The file is read whole, up to kMaxFileBytes, before any parsing.
    if (!readRegularFile(path, kMaxFileBytes, &bytes, &why))
        return fail(QStringLiteral("Nie można otworzyć pliku %1: %2.").arg(path, why));
    // The magic is checked before the Reader exists, so a foreign file gets a plain "not a saved
    // report" message, not a damage report.
    if (bytes.size() < kMagicLength || std::memcmp(bytes.constData(), kMagic, kMagicLength) != 0)
        return fail(QStringLiteral("Plik %1 nie jest zapisanym raportem.").arg(path));
    std::unique_ptr<SavedReport> report(new SavedReport);
    try {
        Reader r(bytes);
        r.skip(kMagicLength);
        // Newer and too-old versions get separate messages; the version is not passed on to
        // read().
        const quint16 version = r.u16();
        if (version > kFormatVersion)
            return fail(QStringLiteral("Raport %1 zapisano nowszą wersją programu; tej wersji nie da się go otworzyć.")
                            .arg(path));
        if (version < kFirstReadableVersion)
            return fail(QStringLiteral("Raport %1 zapisano wcześniejszą wersją programu, w zapisie, którego ta wersja nie "
                                       "odczytuje. Raport można przygotować ponownie i zapisać na nowo.")
                            .arg(path));
        // Damage thrown anywhere inside reading becomes the one message below, and no report is
        // returned.
        report->read(bytes, r.position(), nullptr, progress);
    } catch (const Damage &d) {
        return fail(QStringLiteral("Plik raportu %1 jest uszkodzony: %2.").arg(path, d.why));
    }
    return report;
}

FileMap SavedReport::mapFile(const QByteArray &bytes)
{
    FileMap map;
    SavedReport report;
    // Skips the magic and the 16-bit version without checking them; Damage reaches the caller.
    report.read(bytes, kMagicLength + 2, &map, {});
    return map;
}

void SavedReport::read(const QByteArray &bytes, qsizetype from, FileMap *map, const PageProgress &progress)
{
    Reader r(bytes);
    r.skip(from);
    r.trace(map ? &map->file : nullptr);
    m_title = r.text(QStringLiteral("tytuł"));
    m_isList = r.flag(QStringLiteral("rodzaj raportu"));
    m_setup = readSetup(r);
    // The count is bounded by the bytes that remain, so the reserve below cannot be driven by a
    // huge false count.
    const quint32 entries = r.count(QStringLiteral("spis treści"), kOutlineEntryBytes);
    m_outline.reserve(entries);
    for (quint32 i = 0; i < entries; ++i) {
        OutlineEntry e;
        e.text = r.text(QStringLiteral("pozycja spisu treści"));
        // The page number must fit an int here; whether it is inside the report is checked once
        // the page count is known.
        e.page = int(r.index(QStringLiteral("strona pozycji spisu treści"), quint32(std::numeric_limits<qint32>::max())));
        e.level = int(r.index(QStringLiteral("poziom pozycji spisu treści"), kMaxOutlineLevel + 1));
        m_outline.append(e);
    }
    const quint32 pages = r.count(QStringLiteral("liczba stron"), kPageBytes);
    if (pages == 0)
        throw Damage{QStringLiteral("raport nie ma stron")};
    // For example, an entry on page index 4 (shown as page 5) in a 3-page report throws.
    for (const OutlineEntry &e : std::as_const(m_outline))
        if (quint32(e.page) >= pages)
            throw Damage{QStringLiteral("pozycja spisu treści „%1” wskazuje stronę %2, a raport ma %3")
                             .arg(e.text)
                             .arg(e.page + 1)
                             .arg(pages)};
    m_pages.reserve(pages);
    for (quint32 i = 0; i < pages; ++i) {
        Page p;
        // With a map, a page entry is added before its record is read, so byte positions are
        // recorded as reading proceeds.
        FileMap::Page *placed = nullptr;
        if (map)
            placed = &map->pages.emplace_back();
        try {
            p.size = readPaper(r);
            p.landscape = r.flag(QStringLiteral("orientacja"));
            p.margins = readMargins(r, QStringLiteral("marginesy"));
            // A page's paper is stored as printed, so it is checked as it stands, unlike the
            // setup, which is transposed for landscape.
            checkPaper(p.size, p.margins, QString());
            if (placed)
                placed->rawSizeAt = r.position();
            p.rawSize = r.u32();
            if (placed)
                placed->packedSizeAt = r.position();
            const quint32 packedSize = r.u32();
            if (placed) {
                placed->packedAt = r.position();
                placed->packedSize = packedSize;
            }
            p.packed = r.bytes(packedSize);
            // The page's first picture number is the count of pictures so far; decoding here adds
            // this page's pictures and surfaces any damage now, not when the page is shown.
            p.firstPicture = quint32(m_pictures.size());
            decodePage(inflateBytes(p.packed, p.rawSize), m_pictures, true, p.firstPicture, true,
                       placed ? &placed->drawing : nullptr);
        } catch (const Damage &d) {
            // The page label, counted from 1, goes in front of the reason.
            throw Damage{pageLabel(i) + QStringLiteral(": ") + d.why};
        }
        m_pages.push_back(std::move(p));
        if (progress)
            progress(int(i) + 1, int(pages));
    }
    // Any bytes after the last page make the file damaged.
    if (!r.atEnd())
        throw Damage{QStringLiteral("po ostatniej stronie zostało %1 nieznanych bajtów").arg(r.remaining())};
}

QSizeF SavedReport::pageSize(int page) const
{
    return page >= 0 && page < pageCount() ? m_pages[size_t(page)].size : QSizeF();
}

bool SavedReport::isLandscape(int page) const
{
    return page >= 0 && page < pageCount() && m_pages[size_t(page)].landscape;
}

QMarginsF SavedReport::pageMargins(int page) const
{
    return page >= 0 && page < pageCount() ? m_pages[size_t(page)].margins : QMarginsF();
}

PageDrawing SavedReport::pageDrawing(int page, bool withTexts)
{
    if (page < 0 || page >= pageCount())
        return PageDrawing();
    const Page &p = m_pages[size_t(page)];
    try {
        // Each call inflates and decodes the page again; pictures come from the list decoded when
        // the file was read.
        return decodePage(inflateBytes(p.packed, p.rawSize), m_pictures, false, p.firstPicture, withTexts);
    } catch (const Damage &) {
        return PageDrawing(); // every page was read whole when the file was opened
    }
}

QList<PrintedText> SavedReport::printedTexts(int page)
{
    return pageDrawing(page, true).texts;
}

} // namespace brx::layout
