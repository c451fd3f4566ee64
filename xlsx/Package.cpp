#include "xlsx/Package.h"

#include "xlsx/ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace brx::xlsx {

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

qint64 partSize(const std::vector<PartSlice> &slices)
{
    qint64 size = 0;
    for (const PartSlice &p : slices)
        size += p.length;
    return size;
}

} // namespace

bool Package::readArchive(zip_t *archive, QString *detail)
{
    m_entries.clear();
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0) {
            *detail = QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (name.endsWith(QLatin1Char('/')))
            continue; // folder entries carry nothing
        const bool plain = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE
            && (st.valid & ZIP_STAT_COMP_METHOD) && (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE)
            && (st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_CRC);
        // Deflated or stored parts are read as they lie in the file, checked, and kept so for writing them back.
        const zip_uint64_t stored = plain ? st.comp_size : st.size;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), plain ? ZIP_FL_COMPRESSED : 0);
        if (!file) {
            *detail = name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        QByteArray bytes;
        bytes.resize(qsizetype(stored));
        const zip_int64_t got = stored ? zip_fread(file, bytes.data(), stored) : 0;
        zip_fclose(file);
        QByteArray data;
        bool ok = got == zip_int64_t(stored);
        if (ok && plain && st.comp_method == ZIP_CM_DEFLATE)
            ok = inflateRaw(bytes.constData(), bytes.size(), &data, qint64(st.size));
        else
            data = bytes;
        if (ok && plain)
            ok = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))) == st.crc;
        if (!ok) {
            *detail = name + QStringLiteral(": uszkodzone dane");
            return false;
        }
        const qsizetype size = data.size();
        Entry e{name, {PartSlice{std::move(data), 0, size}}, QByteArray(), 0, 0};
        if (plain) {
            e.raw = std::move(bytes);
            e.method = st.comp_method == ZIP_CM_DEFLATE ? 8 : 0;
            e.crc = st.crc;
        }
        m_entries.push_back(std::move(e));
    }
    return true;
}

bool Package::readFile(const QString &path, QString *detail)
{
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        *detail = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    const bool ok = readArchive(archive, detail);
    zip_discard(archive);
    return ok;
}

bool Package::readData(const QByteArray &data, QString *detail)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (!source) {
        *detail = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        *detail = zipErrorText(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        return false;
    }
    const bool ok = readArchive(archive, detail);
    zip_discard(archive);
    zip_error_fini(&error);
    return ok;
}

bool Package::write(QByteArray *out, QString *detail, int level) const
{
    QBuffer buffer(out);
    out->clear();
    buffer.open(QIODevice::WriteOnly);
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
            ok = zip.begin(e.name) && writer->second(zip, &error) && zip.end();
            if (!ok) {
                *detail = e.name + QStringLiteral(": ") + (error.isEmpty() ? zip.errorString() : error);
                return false;
            }
            continue;
        }
        if (!e.raw.isNull()) {
            ok = zip.addRaw(e.name, e.method, e.crc, e.slices.empty() ? 0 : partSize(e.slices), e.raw);
        } else {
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
    if (i >= 0)
        m_entries[size_t(i)] = Entry{name, std::move(slices), QByteArray(), 0, 0};
    else
        m_entries.push_back(Entry{name, std::move(slices), QByteArray(), 0, 0});
}

void Package::removePart(const QString &name)
{
    const int i = find(name);
    if (i >= 0)
        m_entries.erase(m_entries.begin() + i);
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
    const int slash = int(partName.lastIndexOf(QLatin1Char('/')));
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    const int slash = int(sourcePart.lastIndexOf(QLatin1Char('/')));
    const QString base = sourcePart.left(slash + 1);
    QString path = QDir::cleanPath(QStringLiteral("/") + base + target);
    return path.mid(1);
}

std::vector<Relationship> parseRelationships(const QByteArray &xml)
{
    std::vector<Relationship> rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.constData(), size_t(xml.size())))
        return rels;
    for (pugi::xml_node r : doc.document_element().children("Relationship")) {
        Relationship rel;
        rel.id = QString::fromUtf8(r.attribute("Id").value());
        QString type = QString::fromUtf8(r.attribute("Type").value());
        rel.type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        rel.target = QString::fromUtf8(r.attribute("Target").value());
        rel.external = QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External");
        rels.push_back(rel);
    }
    return rels;
}

Package Package::singleSheet(const QString &sheetName, const QByteArray &sheetXml, const QByteArray &stylesXml)
{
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
    p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml);
    return p;
}

} // namespace brx::xlsx
