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

// How far reading a package may inflate one part. The sizes an archive declares are not trusted (a zip
// bomb may declare a small size, or a huge one to have it reserved): the bytes are counted while they are
// inflated, and the part is refused as soon as it outgrows either bound.
// - maxPartSize: 2 GiB. The sheet of 1,048,576 rows of 20 columns that bench/xlsx fills inflates to 1.09 GB
//   (9 times its compressed size); our templates hold tens of kilobytes.
// - maxRatio: 100 times the part's compressed bytes, once the part is past ratioFloor (1 MiB). Sheet XML
//   deflates 8 to 15 times even when every row is alike (the cell references differ); deflate itself can
//   reach 1,032 times, which only crafted data does.
struct InflateLimits
{
    qint64 maxPartSize = qint64(2) << 30;
    qint64 ratioFloor = qint64(1) << 20;
    qint64 maxRatio = 100;

    // The largest size a part of `compressedSize` stored bytes may inflate to.
    qint64 allowedSize(qint64 compressedSize) const;
};

// The zip container of a workbook: its parts by name, in the order the file holds them.
// Parts that nobody changes are written back with the same bytes.
class Package
{
public:
    // False with `detail` filled when the file is no readable zip or a part is damaged or outgrows `limits`
    // (oversizedPart() then names that part).
    bool readFile(const QString &path, QString *detail, const InflateLimits &limits = {});
    bool readData(const QByteArray &data, QString *detail, const InflateLimits &limits = {});
    // The part the last read refused for its inflated size; empty when it refused none.
    QString oversizedPart() const { return m_oversizedPart; }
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
    // The part `from` under the name `to`, its bytes as they were (compressed ones too) and in its place.
    void renamePart(const QString &from, const QString &to);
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
    bool readArchive(::zip *archive, QString *detail, const InflateLimits &limits);

    std::vector<Entry> m_entries;
    QString m_oversizedPart;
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
// The part a relationship part belongs to: "xl/worksheets/sheet1.xml" for "xl/worksheets/_rels/sheet1.xml.rels",
// "" for the package's own "_rels/.rels" (the folder's name compared without regard to case).
QString relsSourceOf(const QString &relsName);
// The part name a target points at, resolved against the folder of `sourcePart` ("" for the package).
QString resolveTarget(const QString &sourcePart, const QString &target);
std::vector<Relationship> parseRelationships(const QByteArray &xml);

} // namespace brx::xlsx
