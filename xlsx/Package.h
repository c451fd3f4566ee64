#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QIODevice;
struct zip;

namespace brx::xlsx {

class PartSink;

// A piece of a part's bytes: `length` bytes of `data` from `offset` (data shared, not copied).
struct PartSlice
{
    QByteArray data;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The zip container of a workbook: its parts by name, in the order the file holds them.
// Parts that nobody changes are written back with the same bytes.
class Package
{
public:
    bool readFile(const QString &path, QString *detail);
    bool readData(const QByteArray &data, QString *detail);
    // The zip file of all parts, deflated at `level` (zlib's 1..9). 4 is the default: on a sheet of 100,000
    // rows it compresses 2.5 times faster than 6 (zlib's default) for 9 % more bytes.
    // Parts read from a file and not changed since are copied as they are, compressed bytes included.
    bool write(QByteArray *out, QString *detail, int level = 4) const;
    // The same into a seekable device, written front to back. A part named in `streamed` takes its bytes
    // from that function, which writes them into the sink (false and `detail` filled on failure).
    using PartWriter = std::function<bool(PartSink &, QString *detail)>;
    bool write(QIODevice *out, QString *detail, int level, const std::map<QString, PartWriter> &streamed) const;

    bool has(const QString &name) const { return find(name) >= 0; }
    QByteArray part(const QString &name) const;
    // Adds or replaces a part (added parts go to the end).
    void setPart(const QString &name, QByteArray data);
    // The same from pieces, written one after the other; a big sheet is not copied into one buffer.
    void setPart(const QString &name, std::vector<PartSlice> slices);
    void removePart(const QString &name);
    QStringList names() const;

    // The smallest workbook: one sheet named `sheetName` holding `sheetXml` (a whole worksheet part), and
    // the style part `stylesXml` when given. Tests and benchmarks grow templates from it.
    static Package singleSheet(const QString &sheetName, const QByteArray &sheetXml,
                               const QByteArray &stylesXml = QByteArray());

private:
    // A part read from a zip also keeps its compressed bytes (`raw`, deflated or stored) until it is set anew.
    struct Entry
    {
        QString name;
        std::vector<PartSlice> slices;
        QByteArray raw;
        int method = 0;
        quint32 crc = 0;
    };
    int find(const QString &name) const;
    bool readArchive(::zip *archive, QString *detail);

    std::vector<Entry> m_entries;
};

// Relationships of one part (its "_rels/<name>.rels").
struct Relationship
{
    QString id;
    QString type;   // the last segment of the type URI ("worksheet", "styles", "sharedStrings", ...)
    QString target; // as written
    bool external = false;
};

QString relsPathOf(const QString &partName);
// The part name a target points at, resolved against the folder of `sourcePart` ("" for the package).
QString resolveTarget(const QString &sourcePart, const QString &target);
std::vector<Relationship> parseRelationships(const QByteArray &xml);

} // namespace brx::xlsx
