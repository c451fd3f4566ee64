#include "layout/SavedReport.h"

#include "core/OutputFile.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPicture>

namespace brx::layout {

namespace {

constexpr char kMagic[] = "BRXRAPORT";
constexpr int kMagicLength = 9;
// 2: the page setup after the list flag.
constexpr quint16 kFormatVersion = 2;
// Far beyond any real report; a count above it means a damaged file, not a huge allocation.
constexpr qint32 kMaxCount = 10'000'000;

void prepareStream(QDataStream &s)
{
    s.setVersion(QDataStream::Qt_6_4);
}

QByteArray pageBlock(PreparedReport &report, int page)
{
    QPicture picture;
    {
        QPainter p(&picture);
        report.paintPage(page, p);
    }
    const QList<PrintedText> texts = report.printedTexts(page);
    QByteArray raw;
    QDataStream s(&raw, QIODevice::WriteOnly);
    prepareStream(s);
    s << QByteArray(picture.data(), qsizetype(picture.size())) << qint32(texts.size());
    for (const PrintedText &t : texts)
        s << t.text << t.rect << t.font << qint32(t.flags) << qint32(t.band) << qint32(t.bandKind) << t.number;
    return qCompress(raw, 6);
}

// The drawing and texts of a page block; false when the block is damaged.
bool readBlock(const QByteArray &block, QByteArray *picture, QList<PrintedText> *texts)
{
    const QByteArray raw = qUncompress(block);
    if (raw.isEmpty())
        return false;
    QDataStream s(raw);
    prepareStream(s);
    QByteArray pic;
    qint32 count = 0;
    s >> pic >> count;
    if (s.status() != QDataStream::Ok || count < 0 || count > kMaxCount)
        return false;
    if (picture)
        *picture = pic;
    for (qint32 i = 0; i < count; ++i) {
        PrintedText t;
        qint32 flags = 0, band = 0, kind = 0;
        s >> t.text >> t.rect >> t.font >> flags >> band >> kind >> t.number;
        if (s.status() != QDataStream::Ok || kind < 0 || kind > int(BandKind::GroupFooter))
            return false;
        t.flags = flags;
        t.band = band;
        t.bandKind = BandKind(kind);
        if (texts)
            texts->append(t);
    }
    return s.atEnd();
}

void writeSetup(QDataStream &s, const PrintSetup &setup)
{
    s << bool(setup);
    if (!setup)
        return;
    const QPageSize size = setup->pageSize();
    s << qint32(size.id()) << size.size(QPageSize::Millimeter) << qint32(setup->orientation())
      << setup->margins(QPageLayout::Millimeter);
}

// False when the stream holds no sound page setup.
bool readSetup(QDataStream &s, PrintSetup *setup)
{
    bool has = false;
    s >> has;
    if (s.status() != QDataStream::Ok)
        return false;
    if (!has)
        return true;
    qint32 id = 0, orientation = 0;
    QSizeF mm;
    QMarginsF margins;
    s >> id >> mm >> orientation >> margins;
    if (s.status() != QDataStream::Ok || id < 0 || id > QPageSize::LastPageSize
        || (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape)
        || !(mm.width() > 0 && mm.height() > 0) || margins.left() < 0 || margins.top() < 0
        || margins.right() < 0 || margins.bottom() < 0)
        return false;
    const QPageSize size = id == QPageSize::Custom ? QPageSize(mm, QPageSize::Millimeter)
                                                   : QPageSize(QPageSize::PageSizeId(id));
    const QPageLayout layout(size, QPageLayout::Orientation(orientation), margins, QPageLayout::Millimeter);
    if (!layout.isValid())
        return false;
    *setup = layout;
    return true;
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
    const int pages = report.pageCount();
    if (pages == 0)
        return fail(QStringLiteral("raport nie ma stron."));
    OutputFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QDataStream s(&file);
    prepareStream(s);
    s.writeRawData(kMagic, kMagicLength);
    s << kFormatVersion << report.title() << report.isList();
    writeSetup(s, setup);
    const QList<OutlineEntry> outline = report.outline();
    s << qint32(outline.size());
    for (const OutlineEntry &e : outline)
        s << e.text << qint32(e.page) << qint32(e.level);
    s << qint32(pages);
    for (int page = 0; page < pages; ++page) {
        // A data failure while drawing throws to the caller; the unfinished file is then discarded.
        s << report.pageSize(page) << report.isLandscape(page) << report.pageMargins(page) << pageBlock(report, page);
        if (progress)
            progress(page + 1, pages);
    }
    if (s.status() != QDataStream::Ok) {
        file.cancelWriting();
        return fail(file.errorString());
    }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nie można otworzyć pliku %1: %2").arg(path, file.errorString()));
    QDataStream s(&file);
    prepareStream(s);
    char magic[kMagicLength] = {};
    if (s.readRawData(magic, kMagicLength) != kMagicLength || memcmp(magic, kMagic, kMagicLength) != 0)
        return fail(QStringLiteral("Plik %1 nie jest zapisanym raportem.").arg(path));
    quint16 version = 0;
    s >> version;
    if (s.status() == QDataStream::Ok && version > kFormatVersion)
        return fail(QStringLiteral("Raport %1 zapisano nowszą wersją programu; tej wersji nie da się go otworzyć.").arg(path));
    const QString damaged = QStringLiteral("Plik raportu %1 jest uszkodzony.").arg(path);
    std::unique_ptr<SavedReport> report(new SavedReport);
    qint32 count = 0;
    s >> report->m_title >> report->m_isList;
    // Files of version 1 carry no page setup: they open on the layouts' own papers.
    if (version >= 2 && !readSetup(s, &report->m_setup))
        return fail(damaged);
    s >> count;
    if (s.status() != QDataStream::Ok || version == 0 || count < 0 || count > kMaxCount)
        return fail(damaged);
    for (qint32 i = 0; i < count; ++i) {
        OutlineEntry e;
        qint32 page = 0, level = 0;
        s >> e.text >> page >> level;
        e.page = page;
        e.level = level;
        report->m_outline.append(e);
    }
    qint32 pages = 0;
    s >> pages;
    if (s.status() != QDataStream::Ok || pages <= 0 || pages > kMaxCount)
        return fail(damaged);
    for (const OutlineEntry &e : std::as_const(report->m_outline))
        if (e.page < 0 || e.page >= pages || e.level < 0)
            return fail(damaged);
    report->m_pages.reserve(size_t(pages));
    for (qint32 i = 0; i < pages; ++i) {
        Page p;
        s >> p.size >> p.landscape >> p.margins >> p.block;
        if (s.status() != QDataStream::Ok || !(p.size.width() > 0 && p.size.height() > 0)
            || !readBlock(p.block, nullptr, nullptr))
            return fail(damaged);
        report->m_pages.push_back(std::move(p));
        if (progress)
            progress(i + 1, pages);
    }
    if (!s.atEnd())
        return fail(damaged);
    return report;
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

void SavedReport::paintPage(int page, QPainter &painter)
{
    if (page < 0 || page >= pageCount())
        return;
    QByteArray data;
    if (!readBlock(m_pages[size_t(page)].block, &data, nullptr))
        return; // checked on loading
    QPicture picture;
    picture.setData(data.constData(), uint(data.size()));
    painter.save();
    painter.drawPicture(QPointF(0, 0), picture);
    painter.restore();
}

QList<PrintedText> SavedReport::printedTexts(int page)
{
    QList<PrintedText> texts;
    if (page >= 0 && page < pageCount())
        readBlock(m_pages[size_t(page)].block, nullptr, &texts);
    return texts;
}

} // namespace brx::layout
