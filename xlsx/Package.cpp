/*
 * Reads a zip workbook into an ordered list of entries, each holding a part's inflated bytes as
 * slices. Deflated or stored parts that are not encrypted also keep their compressed bytes, method
 * and CRC, so write copies them back unchanged until setPart replaces them. Every part is inflated
 * under InflateLimits and checked against its declared size, and plain parts against their CRC;
 * one bad part fails the whole read. Writing goes through ZipWriter in entry order, and streamed
 * parts are filled by their PartWriter. Free functions map parts to their relationship parts,
 * resolve relationship targets and parse .rels XML, and singleSheet builds a minimal package.
 */
#include "xlsx/Package.h"

#include "xlsx/ZipLibrary.h"
#include "xlsx/ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace brx::xlsx {

namespace {

// libzip's reason in Polish: the detail reaches the user with the message it belongs to.
QString zipErrorText(zip_error_t *error)
{
    // Only libzip's numeric code is passed on; the text comes from the code-taking zipErrorText,
    // which the qualified call selects by its int argument.
    return xlsx::zipErrorText(zip_error_code_zip(error));
}

// The archive's most recent error, as set by the libzip call that just failed on it.
QString zipErrorText(zip_t *archive)
{
    return zipErrorText(zip_get_error(archive));
}

// The part's inflated size as write reports it for a raw copy: the sum of its slice lengths, not
// of the slices' buffer sizes.
qint64 partSize(const std::vector<PartSlice> &slices)
{
    qint64 size = 0;
    for (const PartSlice &p : slices)
        size += p.length;
    return size;
}

} // namespace

// With the defaults, 4 KiB compressed gives 400 KiB by ratio, which is raised to the 1 MiB floor.
// 100 MiB compressed gives about 9.8 GiB by ratio, which is capped at 2 GiB. A size whose product
// with maxRatio would overflow qint64 takes maxPartSize directly.
qint64 InflateLimits::allowedSize(qint64 compressedSize) const
{
    const qint64 byRatio = compressedSize > (std::numeric_limits<qint64>::max)() / maxRatio ? maxPartSize
                                                                                         : compressedSize * maxRatio;
    return std::min(maxPartSize, std::max(ratioFloor, byRatio));
}

namespace {

// Damaged covers zlib and libzip errors, short reads and size or CRC mismatches. TooLarge is kept
// apart so the caller can name the part in oversizedPart().
enum class PartRead { Ok, Damaged, TooLarge };

// Room for the next bytes of a part being read: doubles, never past allowed + 1 (one byte over tells).
bool growFor(QByteArray *out, qint64 filled, qint64 allowed)
{
    // If the buffer still has room past `filled` and the bound is not passed, it is left as it is.
    if (filled <= allowed && qint64(out->size()) > filled)
        return true;
    if (filled > allowed)
        return false;
    // For example, a 64 KiB buffer that is full with allowed at 10 MiB grows to 128 KiB. The size
    // stops at allowed + 1 so that inflating one byte too many can be seen.
    out->resize(qsizetype(std::min(std::max(qint64(out->size()) * 2, qint64(1) << 16), allowed + 1)));
    return true;
}

// Inflates raw deflate data, counting the bytes that come out. `declared` only sizes the first buffer.
PartRead inflateBounded(const QByteArray &compressed, qint64 declared, qint64 allowed, QByteArray *out)
{
    // Negative window bits select raw deflate without a zlib header, which is how zip stores
    // deflated data.
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return PartRead::Damaged;
    // The first buffer holds declared + 1 bytes, kept between 1 byte and min(allowed + 1, 64 MiB).
    // A huge declared size therefore reserves at most 64 MiB, and the extra byte shows data
    // running past the declared size.
    out->resize(qsizetype(std::clamp(declared + 1, qint64(1), std::min(allowed + 1, qint64(64) << 20))));
    const char *in = compressed.constData();
    qint64 inLeft = compressed.size();
    qint64 filled = 0;
    PartRead result = PartRead::Damaged;
    for (;;) {
        if (!growFor(out, filled, allowed)) {
            result = PartRead::TooLarge;
            break;
        }
        if (z.avail_in == 0 && inLeft > 0) {
            // avail_in is a uInt, so the input is handed over in slices of at most 1 GiB.
            const uInt chunk = uInt(std::min<qint64>(inLeft, qint64(1) << 30));
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
            z.avail_in = chunk;
            in += chunk;
            inLeft -= chunk;
        }
        // avail_out is capped at 1 GiB for the same reason as the input.
        const uInt room = uInt(std::min<qint64>(qint64(out->size()) - filled, qint64(1) << 30));
        z.next_out = reinterpret_cast<Bytef *>(out->data() + filled);
        z.avail_out = room;
        const int rc = inflate(&z, Z_NO_FLUSH);
        filled += room - z.avail_out;
        // Checked after every inflate call, so a bomb stops within one buffer step of the bound.
        if (filled > allowed) {
            result = PartRead::TooLarge;
            break;
        }
        if (rc == Z_STREAM_END) {
            result = PartRead::Ok;
            break;
        }
        // Input used up without the final block: whole only when it gave the declared bytes.
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0 && z.avail_out > 0) {
            result = PartRead::Ok;
            break;
        }
        // Errors such as Z_DATA_ERROR or Z_MEM_ERROR leave the result Damaged.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
    }
    inflateEnd(&z);
    // The buffer is trimmed to the bytes inflated; it never exceeds allowed + 1.
    out->resize(qsizetype(std::min(filled, allowed + 1)));
    // A stream that ends cleanly but yields more or fewer bytes than the zip entry declares is
    // treated as damaged.
    if (result == PartRead::Ok && filled != declared)
        result = PartRead::Damaged;
    return result;
}

// A part of another method (or encrypted) as libzip decodes it, counted the same way.
PartRead readDecoded(zip_file_t *file, qint64 declared, qint64 allowed, QByteArray *out)
{
    // The first buffer is sized the same way as in inflateBounded.
    out->resize(qsizetype(std::clamp(declared + 1, qint64(1), std::min(allowed + 1, qint64(64) << 20))));
    qint64 filled = 0;
    for (;;) {
        if (!growFor(out, filled, allowed))
            return PartRead::TooLarge;
        // Reads into the remaining room; zip_fread returns 0 at the end of the data and a negative
        // value on a decoding error.
        const zip_int64_t got = zip_fread(file, out->data() + filled, zip_uint64_t(qint64(out->size()) - filled));
        if (got < 0)
            return PartRead::Damaged;
        if (got == 0)
            break;
        filled += got;
    }
    out->resize(qsizetype(filled));
    return filled == declared ? PartRead::Ok : PartRead::Damaged;
}

} // namespace

// Starts with m_entries and m_oversizedPart cleared. Entries are appended in archive index order,
// which is the order write reproduces.
bool Package::readArchive(zip_t *archive, QString *detail, const InflateLimits &limits)
{
    m_entries.clear();
    m_oversizedPart.clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) {
            *detail = zipErrorText(archive);
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // folder entries carry nothing
        // Only such plain entries are read as raw compressed bytes and inflated or checked here.
        // All others are opened for libzip to decode.
        const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE
            && (st.valid & ZIP_STAT_COMP_METHOD) && (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE)
            && (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_CRC);
        // Sizes are capped at 2^62 so that the qint64 value stays positive and additions such as
        // declared + 1 cannot overflow.
        const auto sizeOf = [](zip_uint64_t size) { return qint64(std::min<zip_uint64_t>(size, zip_uint64_t(1) << 62)); };
        const qint64 declared = (st.valid & ZIP_STAT_SIZE) ? sizeOf(st.size) : 0;
        // The compressed bytes are what the file really holds: libzip reads no further than the file goes.
        const qint64 compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? sizeOf(st.comp_size) : declared;
        const qint64 allowed = limits.allowedSize(compressedSize);
        // Deflated or stored parts are read as they lie in the file, checked, and kept so for writing them back.
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), plain ? ZIP_FL_COMPRESSED : 0);
        if (!file) {
            *detail = name + QStringLiteral(": ") + zipErrorText(archive);
            return false;
        }
        QByteArray bytes;
        QByteArray data;
        PartRead read = PartRead::Damaged;
        // A part whose compressed bytes alone pass maxPartSize is refused before any of it is
        // read.
        if (compressedSize > limits.maxPartSize) {
            read = PartRead::TooLarge; // even stored, it would be too big
        } else if (plain) {
            bytes.resize(qsizetype(compressedSize));
            // The compressed bytes are read in one call; a short read leaves the result Damaged.
            const zip_int64_t got = compressedSize ? zip_fread(file, bytes.data(), zip_uint64_t(compressedSize)) : 0;
            if (got == compressedSize) {
                if (st.comp_method == ZIP_CM_DEFLATE) {
                    read = inflateBounded(bytes, declared, allowed, &data);
                } else {
                    data = bytes;
                    // For a stored part the compressed bytes are the data, so its two sizes must
                    // match.
                    read = compressedSize == declared ? PartRead::Ok : PartRead::Damaged;
                }
            }
        } else {
            read = readDecoded(file, declared, allowed, &data);
        }
        zip_fclose(file);
        if (read == PartRead::TooLarge) {
            // The message names the part, the bound it passed and its compressed size.
            m_oversizedPart = name;
            *detail = QString::fromUtf8("%1: po rozpakowaniu ponad %2 bajtów, spakowana %3 bajtów")
                          .arg(name)
                          .arg(allowed)
                          .arg(compressedSize);
            // A refused part empties the package, so no partly read workbook is kept.
            m_entries.clear();
            return false;
        }
        bool ok = read == PartRead::Ok;
        // The CRC is computed here over the inflated bytes only for plain parts, because only they
        // were read raw.
        if (ok && plain)
            ok = quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), z_size_t(data.size()))) == st.crc;
        if (!ok) {
            *detail = name + QStringLiteral(": uszkodzone dane");
            return false;
        }
        const qsizetype size = data.size();
        // The inflated bytes become one slice covering the whole buffer.
        Entry e{name, {PartSlice{std::move(data), 0, size}}, QByteArray(), 0, 0};
        if (plain) {
            e.raw = std::move(bytes);
            // Zip method numbers: 8 for deflate and 0 for stored; write hands these to addRaw with
            // the CRC and raw bytes.
            e.method = st.comp_method == ZIP_CM_DEFLATE ? 8 : 0;
            e.crc = st.crc;
        }
        m_entries.push_back(std::move(e));
    }
    return true;
}

bool Package::readFile(const QString &path, QString *detail, const InflateLimits &limits)
{
    int errorCode = 0;
    // encodeName gives the path in the local file system's encoding for libzip.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        *detail = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    const bool ok = readArchive(archive, detail, limits);
    // zip_discard closes the archive without writing anything back.
    zip_discard(archive);
    return ok;
}

bool Package::readData(const QByteArray &data, QString *detail, const InflateLimits &limits)
{
    // libzip takes no bytes at all for an archive without parts; a file of none it refuses.
    if (data.isEmpty()) {
        *detail = xlsx::zipErrorText(ZIP_ER_NOZIP);
        return false;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source reads data in place without freeing it. data outlives the archive here,
    // because the archive is discarded before returning.
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!source) {
        *detail = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        *detail = zipErrorText(&error);
        // When opening fails, the source still belongs to the caller and is freed here. After a
        // successful open, zip_discard releases it with the archive.
        zip_source_free(source);
        zip_error_fini(&error);
        return false;
    }
    const bool ok = readArchive(archive, detail, limits);
    zip_discard(archive);
    zip_error_fini(&error);
    return ok;
}

bool Package::write(QByteArray *out, QString *detail, int level) const
{
    // The QBuffer writes straight into `out`, which is emptied first.
    QBuffer buffer(out);
    out->clear();
    buffer.open(QIODevice::WriteOnly);
    // No part is streamed: every part comes from its stored bytes.
    return write(&buffer, detail, level, {});
}

bool Package::write(QIODevice *out, QString *detail, int level, const std::map<QString, PartWriter> &streamed) const
{
    ZipWriter zip(out, level);
    for (const Entry &e : m_entries) {
        const auto writer = streamed.find(e.name);
        bool ok = true;
        if (writer != streamed.end()) {
            QString error;
            // For a streamed part, the writer's own error message is preferred; ZipWriter's
            // message is used only when the writer left it empty.
            ok = zip.begin(e.name) && writer->second(zip, &error) && zip.end();
            if (!ok) {
                *detail = e.name + QStringLiteral(": ") + (error.isEmpty() ? zip.errorString() : error);
                return false;
            }
            continue;
        }
        // raw is non-null only for parts read from a file and not set since; renamePart keeps it.
        // The inflated size given to addRaw is the sum of the slice lengths.
        if (!e.raw.isNull()) {
            ok = zip.addRaw(e.name, e.method, e.crc, e.slices.empty() ? 0 : partSize(e.slices), e.raw);
        } else {
            // Changed or added parts are compressed now, one slice after another into the same
            // entry.
            ok = zip.begin(e.name);
            for (const PartSlice &p : e.slices)
                ok = ok && zip.write(p.data.constData() + p.offset, p.length);
            ok = ok && zip.end();
        }
        if (!ok) {
            *detail = e.name + QStringLiteral(": ") + zip.errorString();
            return false;
        }
    }
    if (!zip.finish()) {
        *detail = zip.errorString();
        return false;
    }
    return true;
}

// A linear search that returns the first entry with that exact, case-sensitive name, or -1.
int Package::find(const QString &name) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return int(i);
    return -1;
}

QByteArray Package::part(const QString &name) const
{
    const int i = find(name);
    if (i < 0)
        return QByteArray();
    const std::vector<PartSlice> &slices = m_entries[size_t(i)].slices;
    // A single slice covering its whole buffer is returned as that buffer, without joining.
    if (slices.size() == 1 && slices[0].offset == 0 && slices[0].length == slices[0].data.size())
        return slices[0].data;
    QByteArray joined;
    qsizetype size = 0;
    for (const PartSlice &s : slices)
        size += s.length;
    joined.reserve(size);
    for (const PartSlice &s : slices)
        joined.append(s.data.constData() + s.offset, s.length);
    return joined;
}

void Package::setPart(const QString &name, QByteArray data)
{
    const qsizetype size = data.size();
    setPart(name, std::vector<PartSlice>{PartSlice{std::move(data), 0, size}});
}

void Package::setPart(const QString &name, std::vector<PartSlice> slices)
{
    const int i = find(name);
    // A replaced part keeps its position; its raw bytes are dropped, so write compresses it anew.
    if (i >= 0)
        m_entries[size_t(i)] = Entry{name, std::move(slices), QByteArray(), 0, 0};
    else
        m_entries.push_back(Entry{name, std::move(slices), QByteArray(), 0, 0});
}

void Package::removePart(const QString &name)
{
    const int i = find(name);
    // Erasing keeps the order of the remaining parts.
    if (i >= 0)
        m_entries.erase(m_entries.begin() + i);
}

void Package::renamePart(const QString &from, const QString &to)
{
    const int i = find(from);
    if (i >= 0)
        m_entries[size_t(i)].name = to;
}

QStringList Package::names() const
{
    QStringList list;
    for (const Entry &e : m_entries)
        list << e.name;
    return list;
}

QString relsPathOf(const QString &partName)
{
    // For example, "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels". A name
    // without a slash, or an empty one, gives "_rels/<name>.rels", so "" gives "_rels/.rels".
    const int slash = int(partName.lastIndexOf(QLatin1Char('/')));
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

QString relsSourceOf(const QString &relsName)
{
    static const QString folder = QStringLiteral("_rels/");
    static const QString suffix = QStringLiteral(".rels");
    const qsizetype at = relsName.lastIndexOf(folder, -1, Qt::CaseInsensitive);
    if (at < 0 || !relsName.endsWith(suffix, Qt::CaseInsensitive))
        return QString();
    // "xl/_rels/workbook.xml.rels" gives "xl/" + "workbook.xml", while "_rels/.rels" gives "" +
    // "", which is the package itself.
    return relsName.left(at) + relsName.mid(at + folder.size()).chopped(suffix.size());
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const int slash = int(sourcePart.lastIndexOf(QLatin1Char('/')));
    const QString base = sourcePart.left(slash + 1);
    // The leading "/" keeps ".." from climbing above the package root. For example,
    // "xl/workbook.xml" with "../customXml/item1.xml" cleans to "/customXml/item1.xml", giving
    // "customXml/item1.xml".
    QString path = QDir::cleanPath(QStringLiteral("/") + base + target);
    return path.mid(1);
}

std::vector<Relationship> parseRelationships(const QByteArray &xml)
{
    std::vector<Relationship> rels;
    pugi::xml_document doc;
    // XML that does not parse yields an empty list.
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        return rels;
    for (pugi::xml_node r : doc.document_element().children("Relationship")) {
        Relationship rel;
        rel.id = QString::fromUtf8(r.attribute("Id").value());
        QString type = QString::fromUtf8(r.attribute("Type").value());
        // If the type has no '/', lastIndexOf returns -1 and the whole type is kept.
        rel.type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        rel.target = QString::fromUtf8(r.attribute("Target").value());
        rel.external = QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External");
        rels.push_back(rel);
    }
    return rels;
}

Package Package::singleSheet(const QString &sheetName, const QByteArray &sheetXml, const QByteArray &stylesXml)
{
    // The styles part, its content-type override and its relationship are all added only when
    // stylesXml is not empty.
    const bool styles = !stylesXml.isEmpty();
    Package p;
    p.setPart(QStringLiteral("[Content_Types].xml"),
              QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                  + (styles ? QByteArray("<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>")
                            : QByteArray())
                  + "</Types>");
    p.setPart(QStringLiteral("_rels/.rels"),
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    // The name is escaped, quotes included, because it goes into an attribute value.
    QString name = sheetName.toHtmlEscaped();
    p.setPart(QStringLiteral("xl/workbook.xml"),
              QByteArray("<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<sheets><sheet name=\"")
                  + name.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    p.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
              QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>")
                  + (styles ? QByteArray("<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>")
                            : QByteArray())
                  + "</Relationships>");
    if (styles)
        p.setPart(QStringLiteral("xl/styles.xml"), stylesXml);
    // The parts are added in the order write puts them into the zip: content types first, the
    // sheet last.
    p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    return p;
}

} // namespace brx::xlsx
