/*
 * Changes a saved report at places its format defines. mutateSavedReport maps the file with the
 * report layer's mapFile, picks a count or a number among the file's own places and those of the
 * pages' drawings, and writes a new value there. A value inside a drawing goes into the inflated
 * drawing, which is deflated again and spliced back with its raw and packed sizes rewritten. Kinds
 * the map does not serve fall back to cutShort or bytesChanged.
 */
#include "testing/fuzz/SavedReportMutators.h"

#include "layout/SavedReport.h"
#include "layout/SavedReportFormat.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace brx::fuzz {

using namespace layout::saved;

namespace {

// Values are written big-endian, four bytes for a count and eight for a number, matching how the
// places are read back with qFromBigEndian.
QByteArray u32At(quint32 v)
{
    const quint32 big = qToBigEndian(v);
    return QByteArray(reinterpret_cast<const char *>(&big), 4);
}

QByteArray f64At(double v)
{
    quint64 bits = 0;
    // The double's bits are copied rather than cast, then swapped to big-endian like the counts.
    std::memcpy(&bits, &v, 8);
    const quint64 big = qToBigEndian(bits);
    return QByteArray(reinterpret_cast<const char *>(&big), 8);
}

// The file with page `page`'s drawing replaced by `raw` (deflated here), or by `packed` as it is.
QByteArray withDrawing(const QByteArray &file, const FileMap::Page &page, quint32 rawSize, const QByteArray &packed)
{
    // Relies on the raw size, the packed size and the packed bytes lying back to back from
    // rawSizeAt. Everything from rawSizeAt to the end of the old packed bytes is replaced, and the
    // rest of the file is kept.
    QByteArray out = file.left(page.rawSizeAt);
    out += u32At(rawSize);
    out += u32At(quint32(packed.size()));
    out += packed;
    out += file.mid(page.packedAt + page.packedSize);
    return out;
}

QByteArray drawingOf(const QByteArray &file, const FileMap::Page &page)
{
    // The raw size stored before the packed bytes tells inflateBytes how many bytes to expect.
    const quint32 rawSize = qFromBigEndian<quint32>(file.constData() + page.rawSizeAt);
    return inflateBytes(file.mid(page.packedAt, page.packedSize), rawSize);
}

// A place among the file's own and its drawings' (`numbers` or counts): -1 for the file itself, else a page.
struct Place
{
    int page = -1;
    qsizetype at = 0;
};

// Collects every place of the wanted sort, the file's first and then page by page, and picks one
// with equal likelihood. For example, 3 file counts plus 2 counts in each of 2 drawings give 7
// places, each chosen one time in 7. Returns false when there are none.
bool pick(const FileMap &map, bool numbers, Random &random, Place *place)
{
    std::vector<Place> all;
    for (qsizetype at : numbers ? map.file.numbers : map.file.counts)
        all.push_back({-1, at});
    for (size_t p = 0; p < map.pages.size(); ++p)
        for (qsizetype at : numbers ? map.pages[p].drawing.numbers : map.pages[p].drawing.counts)
            all.push_back({int(p), at});
    if (all.empty())
        return false;
    *place = all[size_t(random.below(int(all.size())))];
    return true;
}

Mutated replaced(const QByteArray &file, const FileMap &map, const Place &place, const QByteArray &value,
                 const QString &what)
{
    // File-level values are overwritten in place with the same number of bytes, so the file keeps
    // its length and every other offset in the map stays valid.
    if (place.page < 0) {
        QByteArray out = file;
        out.replace(place.at, value.size(), value);
        return {out, QStringLiteral("%1 at byte %2").arg(what).arg(place.at)};
    }
    const FileMap::Page &page = map.pages[size_t(place.page)];
    QByteArray raw = drawingOf(file, page);
    raw.replace(place.at, value.size(), value);
    return {withDrawing(file, page, quint32(raw.size()), deflateBytes(raw)),
            QStringLiteral("page %1: %2 at byte %3 of its drawing").arg(place.page + 1).arg(what).arg(place.at)};
}

Mutated changeCount(const QByteArray &file, const FileMap &map, Random &random)
{
    Place place;
    if (!pick(map, false, random, &place))
        return bytesChanged(file, random);
    // The current value is read from the bytes the offset belongs to: the file itself, or the
    // inflated drawing.
    const QByteArray &holder = place.page < 0 ? file : drawingOf(file, map.pages[size_t(place.page)]);
    const quint32 was = qFromBigEndian<quint32>(holder.constData() + place.at);
    // was + 1 is unsigned, so a count of 0xffffffff becomes 0.
    const quint32 values[] = {0, was + 1, 0x80000000u, 0xffffffffu, 10'000'000u};
    const quint32 v = random.pick(values);
    return replaced(file, map, place, u32At(v), QStringLiteral("count %1 -> %2").arg(was).arg(v));
}

Mutated changeNumber(const QByteArray &file, const FileMap &map, Random &random)
{
    Place place;
    if (!pick(map, true, random, &place))
        return bytesChanged(file, random);
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e308, -1e308, -1, 0, 2147483648.0,
                             std::numeric_limits<double>::denorm_min(), 5000.001, 1e6 + 1};
    const double v = random.pick(values);
    return replaced(file, map, place, f64At(v), QStringLiteral("number -> %1").arg(v));
}

Mutated nest(const QByteArray &file, const FileMap &map, Random &random)
{
    // This branch is also taken whenever the report has no pages, because the other branch needs
    // one.
    if (random.chance(50) || map.pages.empty()) {
        // The second format's header, then a list in a list ... as Qt's variant stream writes one.
        const int levels = random.chance(50) ? 100 + random.below(1000) : 100'000 + random.below(100'000);
        QByteArray out = file.left(kMagicLength);
        out += QByteArray("\x00\x02", 2);
        QDataStream s(&out, QIODevice::Append);
        // A fixed stream version keeps the encoding, and so the bytes, the same whatever Qt runs
        // the fuzzer.
        s.setVersion(QDataStream::Qt_6_4);
        s << QStringLiteral("Stan magazynu") << true << false << qint32(0) << qint32(1);
        for (int i = 0; i < levels; ++i)
            out.append("\x00\x00\x00\x09\x00\x00\x00\x00\x01", 9);
        return {out, QStringLiteral("the second format with a list nested %1 deep").arg(levels)};
    }
    const int p = random.below(int(map.pages.size()));
    const FileMap::Page &page = map.pages[size_t(p)];
    QByteArray packed = file.mid(page.packedAt, page.packedSize);
    QByteArray inner = packed;
    // times runs from 2 to 200. The loop leaves packed deflated times - 1 more times, and inner
    // one layer less. For example, times 2 gives inner the original packed bytes and packed their
    // deflation. The raw size written is inner's, so it matches what inflating the outer layer
    // yields.
    const int times = 2 + random.below(199);
    for (int i = 1; i < times; ++i) {
        inner = packed;
        packed = deflateBytes(packed);
    }
    return {withDrawing(file, page, quint32(inner.size()), packed),
            QStringLiteral("page %1: its drawing deflated %2 times").arg(p + 1).arg(times)};
}

} // namespace

// Each call maps the file afresh and leaves the description empty.
QByteArray withCount(const QByteArray &file, int page, qsizetype at, quint32 value)
{
    return replaced(file, layout::SavedReport::mapFile(file), {page, at}, u32At(value), QString()).bytes;
}

QByteArray withNumber(const QByteArray &file, int page, qsizetype at, double value)
{
    return replaced(file, layout::SavedReport::mapFile(file), {page, at}, f64At(value), QString()).bytes;
}

Mutated mutateSavedReport(const QByteArray &file, MutatorKind kind, Random &random)
{
    if (kind == MutatorKind::Cut || kind == MutatorKind::CutFile)
        return cutShort(file, random);
    if (kind != MutatorKind::Counts && kind != MutatorKind::Numbers && kind != MutatorKind::Nesting)
        return bytesChanged(file, random);
    FileMap map;
    try {
        // mapFile throws Damage on a file it cannot map; the input is then returned unchanged,
        // with the reason in what.
        map = layout::SavedReport::mapFile(file);
    } catch (const Damage &d) {
        return {file, QStringLiteral("unchanged: the source is no saved report (%1)").arg(d.why)};
    }
    switch (kind) {
    case MutatorKind::Counts: return changeCount(file, map, random);
    case MutatorKind::Numbers: return changeNumber(file, map, random);
    default: return nest(file, map, random);
    }
}

} // namespace brx::fuzz
