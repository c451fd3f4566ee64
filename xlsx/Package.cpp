#include "xlsx/Package.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace brx::xlsx {

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// Serves a part that is made of several pieces to libzip, piece after piece.
struct SliceReader
{
    explicit SliceReader(const std::vector<PartSlice> &s) : slices(s)
    {
        for (const PartSlice &p : slices)
            size += zip_uint64_t(p.length);
    }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *self = static_cast<SliceReader *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self->index = 0;
            self->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            zip_uint64_t done = 0;
            char *out = static_cast<char *>(data);
            while (done < length && self->index < self->slices.size()) {
                const PartSlice &p = self->slices[self->index];
                const zip_uint64_t left = zip_uint64_t(p.length - self->position);
                const zip_uint64_t n = std::min(left, length - done);
                std::memcpy(out + done, p.data.constData() + p.offset + self->position, n);
                done += n;
                self->position += qsizetype(n);
                if (self->position == p.length) {
                    ++self->index;
                    self->position = 0;
                }
            }
            return zip_int64_t(done);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(data);
            zip_stat_init(st);
            st->size = self->size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            delete self;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    std::vector<PartSlice> slices;
    zip_uint64_t size = 0;
    size_t index = 0;
    qsizetype position = 0;
    zip_error_t error{};
};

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
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file) {
            *detail = name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive));
            return false;
        }
        QByteArray data;
        data.resize(qsizetype(st.size));
        const zip_int64_t got = st.size ? zip_fread(file, data.data(), st.size) : 0;
        zip_fclose(file);
        if (got != zip_int64_t(st.size)) {
            *detail = name + QStringLiteral(": uszkodzone dane");
            return false;
        }
        const qsizetype size = data.size();
        m_entries.push_back({name, {PartSlice{std::move(data), 0, size}}});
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
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) {
        *detail = zipErrorText(&error);
        zip_error_fini(&error);
        return false;
    }
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!archive) {
        *detail = zipErrorText(&error);
        zip_source_free(target);
        zip_error_fini(&error);
        return false;
    }
    zip_source_keep(target);
    auto fail = [&](const QString &text) {
        *detail = text;
        zip_discard(archive);
        zip_source_free(target);
        zip_error_fini(&error);
        return false;
    };
    for (const Entry &e : m_entries) {
        zip_source_t *s = e.slices.size() == 1
            ? zip_source_buffer(archive, e.slices[0].data.constData() + e.slices[0].offset,
                                zip_uint64_t(e.slices[0].length), 0)
            : zip_source_function(archive, &SliceReader::callback, new SliceReader(e.slices));
        if (!s)
            return fail(QString::fromUtf8(zip_strerror(archive)));
        const zip_int64_t index = zip_file_add(archive, e.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(s);
            return fail(e.name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive)));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level));
        // Excel writes no times that matter; a fixed one keeps equal workbooks equal byte for byte.
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(1577836800), 0);
    }
    if (zip_close(archive) != 0)
        return fail(QString::fromUtf8(zip_strerror(archive)));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) != 0 || zip_source_open(target) != 0) {
        *detail = QString::fromUtf8(zip_error_strerror(zip_source_error(target)));
        zip_source_free(target);
        zip_error_fini(&error);
        return false;
    }
    out->resize(qsizetype(st.size));
    const zip_int64_t got = zip_source_read(target, out->data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    if (got != zip_int64_t(st.size)) {
        *detail = QStringLiteral("zip: niepełny zapis");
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
        m_entries[size_t(i)].slices = std::move(slices);
    else
        m_entries.push_back({name, std::move(slices)});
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
