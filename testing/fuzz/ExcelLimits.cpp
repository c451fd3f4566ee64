/*
 * Checks a zipped workbook against what Excel refuses, reading its parts with plain XML stream
 * readers. excelRefuses first copies every part under its case-folded name, then follows the
 * relationships from the package root to the workbook. From there it checks the styles, shared
 * strings and each listed sheet, and returns the first fault as a message that names its part.
 * namesSpeltOtherwise works on the names as written and reports the first relationship, target or
 * content-type override that matches a part only once case is folded. excelCell turns an A1-style
 * reference into row and column, with {0, 0} meaning outside the sheet.
 */
#include "testing/fuzz/ExcelLimits.h"

#include "xlsx/Package.h"

#include <QSet>
#include <QXmlStreamReader>

#include <map>
#include <memory>

namespace brx::fuzz {

namespace {

// The last row and column of Excel's sheet, the bounds of A1:XFD1048576 used by excelCell and
// sheetFault.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;

// "xl/worksheets/../sharedStrings.xml" from a relationship's source part and target.
QString resolve(const QString &sourcePart, const QString &target)
{
    // A target starting with '/' is taken from the package root; any other target is appended to
    // the source part's folder. With an empty source part (the root relationships) the target
    // stays as written. Example: "xl/worksheets/sheet1.xml" with "../sharedStrings.xml" becomes
    // "xl/worksheets/../sharedStrings.xml", then "xl/sharedStrings.xml".
    QString path;
    if (target.startsWith(QLatin1Char('/'))) {
        path = target.mid(1);
    } else {
        const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
        path = (slash < 0 ? QString() : sourcePart.left(slash + 1)) + target;
    }
    QStringList out;
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        // A ".." that would climb above the root is dropped rather than refused; "." and empty
        // segments (as from "//") vanish.
        if (segment == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!segment.isEmpty() && segment != QLatin1String("."))
            out << segment;
    }
    return out.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a name without '/' gives
// "_rels/name.rels", since lastIndexOf's -1 makes left() empty and mid() whole.
QString relsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Reads a part through to its end; the fault, if any, with its place. Excel finds a part whatever the case of
// its name: the package's names are folded (foldedNames), and so is `part` here.
class PartReader
{
public:
    // The part is looked up by its folded name, so this only finds parts in a package whose names
    // were folded when it was built, as excelRefuses does. All of the part's bytes are handed to
    // the XML reader at once; callers then read tokens until atEnd.
    PartReader(const xlsx::Package &package, const QString &part)
        : m_part(part), m_has(package.has(part.toCaseFolded()))
    {
        if (m_has) {
            m_bytes = package.part(part.toCaseFolded());
            m_xml.addData(m_bytes);
        }
    }
    bool exists() const { return m_has; }
    QXmlStreamReader &xml() { return m_xml; }
    // Meaningful only after the caller has read to the end or to an error. A missing part wins
    // over a parse error, messages use the name as the caller spelt it, and an empty string means
    // neither.
    QString fault()
    {
        if (!m_has)
            return m_part + QStringLiteral(": missing");
        if (m_xml.hasError())
            return QStringLiteral("%1: not well-formed, line %2: %3").arg(m_part).arg(m_xml.lineNumber()).arg(m_xml.errorString());
        return QString();
    }

private:
    QString m_part;
    bool m_has = false;
    QByteArray m_bytes;
    QXmlStreamReader m_xml;
};

// Matches the local name, so "id" also finds "r:id" (the workbook's sheet relation). It returns
// the first match, and an absent attribute reads as an empty value.
QString attribute(const QXmlStreamReader &x, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : x.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

// The relationships of `part`: id -> (type's last segment, resolved target).
struct Relations
{
    std::map<QString, std::pair<QString, QString>> byId;
    QString fault;
};

// An empty `part` reads the root relationships. Only the Type's last URI segment is kept
// ("…/relationships/officeDocument" becomes "officeDocument"). External targets are stored empty,
// and a repeated Id keeps its last entry. A missing relationships part yields no entries and the
// "missing" fault.
Relations relations(const xlsx::Package &package, const QString &part)
{
    Relations r;
    PartReader reader(package, part.isEmpty() ? QStringLiteral("_rels/.rels") : relsOf(part));
    while (reader.exists() && !reader.xml().atEnd()) {
        if (reader.xml().readNext() != QXmlStreamReader::StartElement || reader.xml().name() != QLatin1String("Relationship"))
            continue;
        const QString type = attribute(reader.xml(), QLatin1String("Type"));
        const bool external = attribute(reader.xml(), QLatin1String("TargetMode")) == QLatin1String("External");
        r.byId[attribute(reader.xml(), QLatin1String("Id"))] = {
            type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
            external ? QString() : resolve(part, attribute(reader.xml(), QLatin1String("Target")))};
    }
    r.fault = reader.fault();
    return r;
}

// Checks in a fixed order and reports the first failure. Length counts UTF-16 units. Duplicates
// are compared lower-cased ("Sheet1" then "SHEET1" is refused), and a name is added to `seen` only
// when it passes.
QString sheetNameFault(const QString &name, QSet<QString> *seen)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty())
        return QStringLiteral("an empty sheet name");
    if (name.size() > 31)
        return QStringLiteral("sheet name over 31 characters: ") + name;
    for (const QChar c : name)
        if (forbidden.contains(c))
            return QStringLiteral("sheet name with %1: %2").arg(c).arg(name);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("sheet name with an apostrophe at an end: ") + name;
    if (seen->contains(name.toLower()))
        return QStringLiteral("two sheets named ") + name;
    seen->insert(name.toLower());
    return QString();
}

// Rows, cells, merged areas and shared-string indices of one sheet.
QString sheetFault(const xlsx::Package &package, const QString &part, int sharedStrings)
{
    // Tracks two flags while reading: sharedCell is set at each <c> from t="s", and inValue holds
    // between <v> and </v>. Text inside the value of a shared cell must parse as an index from 0
    // to sharedStrings - 1; with 3 shared strings, "3" is refused.
    PartReader reader(package, part);
    QXmlStreamReader &x = reader.xml();
    bool sharedCell = false;
    bool inValue = false;
    while (reader.exists() && !x.atEnd()) {
        const QXmlStreamReader::TokenType token = x.readNext();
        if (token == QXmlStreamReader::EndElement && x.name() == QLatin1String("v")) {
            inValue = false;
        } else if (token == QXmlStreamReader::Characters && inValue && sharedCell) {
            bool ok = false;
            const qlonglong index = x.text().trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= sharedStrings)
                return QStringLiteral("%1: shared string %2 of %3").arg(part, x.text().toString().left(40)).arg(sharedStrings);
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = x.name();
        if (name == QLatin1String("row")) {
            const QString r = attribute(x, QLatin1String("r"));
            bool ok = false;
            const qlonglong row = r.toLongLong(&ok);
            // A row without r passes; one with r must be a whole number from 1 to 1048576.
            if (!r.isEmpty() && (!ok || row < 1 || row > kMaxRow))
                return QStringLiteral("%1: row %2").arg(part, r.left(40));
        } else if (name == QLatin1String("c")) {
            const QString r = attribute(x, QLatin1String("r"));
            // excelCell's row 0 marks a reference outside the sheet or not a reference at all.
            if (!r.isEmpty() && excelCell(r).row == 0)
                return QStringLiteral("%1: cell %2").arg(part, r.left(40));
            sharedCell = attribute(x, QLatin1String("t")) == QLatin1String("s");
        } else if (name == QLatin1String("v")) {
            inValue = true;
        } else if (name == QLatin1String("mergeCell")) {
            const QString ref = attribute(x, QLatin1String("ref"));
            // "A1:B2" gives two corners and "A1" one, and both pass. Three or more corners are
            // refused, and so is an empty ref, whose single empty corner excelCell rejects.
            const QStringList corners = ref.split(QLatin1Char(':'));
            for (const QString &corner : corners)
                if (corners.size() > 2 || excelCell(corner).row == 0)
                    return QStringLiteral("%1: merged area %2").arg(part, ref.left(40));
        }
    }
    return reader.fault();
}

// Counts every <si> start tag and hands any read fault back through `fault`; callers must check it
// before trusting the count.
int sharedStringCount(const xlsx::Package &package, const QString &part, QString *fault)
{
    PartReader reader(package, part);
    int count = 0;
    while (reader.exists() && !reader.xml().atEnd())
        if (reader.xml().readNext() == QXmlStreamReader::StartElement && reader.xml().name() == QLatin1String("si"))
            ++count;
    *fault = reader.fault();
    return count;
}

// Only well-formedness is checked; the content is not looked at.
QString wellFormedFault(const xlsx::Package &package, const QString &part)
{
    PartReader reader(package, part);
    while (reader.exists() && !reader.xml().atEnd())
        reader.xml().readNext();
    return reader.fault();
}

} // namespace

// Uses the names as stored. `otherwise` is true only for a name absent as written but present
// under another case; a name missing in every case passes here. For each relationships part it
// checks the part it belongs to and each internal target, then each Override in
// [Content_Types].xml, whose PartName loses its leading '/'.
QString namesSpeltOtherwise(const QByteArray &file)
{
    xlsx::Package package;
    QString detail;
    if (!package.readData(file, &detail))
        return QStringLiteral("no zip: ") + detail;
    const QStringList names = package.names();
    QSet<QString> folded;
    for (const QString &name : names)
        folded.insert(name.toCaseFolded());
    // A name that is there in another case only (a missing part is the reader's to refuse).
    const auto otherwise = [&](const QString &name) { return !names.contains(name) && folded.contains(name.toCaseFolded()); };
    for (const QString &part : names) {
        if (!part.endsWith(QLatin1String(".rels")))
            continue;
        const QString source = xlsx::relsSourceOf(part);
        if (!source.isEmpty() && otherwise(source))
            return part + QStringLiteral(": belongs to a part spelt otherwise");
        for (const xlsx::Relationship &r : xlsx::parseRelationships(package.part(part)))
            if (!r.external && otherwise(xlsx::resolveTarget(source, r.target)))
                return part + QStringLiteral(": target spelt otherwise than its part: ") + r.target;
    }
    QXmlStreamReader x(package.part(QStringLiteral("[Content_Types].xml")));
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Override"))
            if (const QString name = attribute(x, QLatin1String("PartName")); otherwise(name.mid(1)))
                return QStringLiteral("[Content_Types].xml: part name spelt otherwise than its part: ") + name;
    return QString();
}

// Takes up to four capital letters, read as a base-26 column with A as 1, then up to eight digits.
// "C12" gives column 3 and row 12; "AA1" gives column 27. Lower-case letters, a fifth letter, a
// ninth digit, trailing text, a leading zero, no letters or no digits all return {0, 0}. Reading
// reference[digits] needs at least one digit, which the earlier `i == digits` test ensures.
CellPosition excelCell(QStringView reference)
{
    qsizetype i = 0;
    qint64 column = 0;
    while (i < reference.size() && reference[i] >= QLatin1Char('A') && reference[i] <= QLatin1Char('Z') && i < 4)
        column = column * 26 + (reference[i++].unicode() - 'A' + 1);
    qint64 row = 0;
    const qsizetype digits = i;
    while (i < reference.size() && reference[i].isDigit() && i - digits < 8)
        row = row * 10 + reference[i++].digitValue();
    if (digits == 0 || i == digits || i != reference.size() || reference[digits] == QLatin1Char('0') || column > kMaxColumn
        || row > kMaxRow)
        return {};
    return {int(row), int(column)};
}

// The check order fixes which fault is reported first: content types, root relationships, the
// workbook part, its relationships, styles, shared strings, then sheets in document order. Folding
// every name on copy lets later lookups by toCaseFolded find a part in any spelling.
QString excelRefuses(const QByteArray &file)
{
    xlsx::Package read;
    QString detail;
    if (!read.readData(file, &detail))
        return QStringLiteral("no zip: ") + detail;
    xlsx::Package package;
    for (const QString &name : read.names())
        package.setPart(name.toCaseFolded(), read.part(name));
    if (QString f = wellFormedFault(package, QStringLiteral("[Content_Types].xml")); !f.isEmpty())
        return f;
    const Relations root = relations(package, QString());
    if (!root.fault.isEmpty())
        return root.fault;
    QString workbook;
    // The map iterates in Id order, so with several officeDocument relations the one with the
    // greatest Id wins.
    for (const auto &[id, typeAndTarget] : root.byId)
        if (typeAndTarget.first == QLatin1String("officeDocument"))
            workbook = typeAndTarget.second;
    if (workbook.isEmpty())
        return QStringLiteral("_rels/.rels: no workbook");
    const Relations parts = relations(package, workbook);
    if (!parts.fault.isEmpty())
        return parts.fault;

    QString sharedPart;
    for (const auto &[id, typeAndTarget] : parts.byId) {
        // Every styles relation must be well-formed; when there are several shared-strings
        // relations, the one with the greatest Id is used.
        if (typeAndTarget.first == QLatin1String("styles"))
            if (QString f = wellFormedFault(package, typeAndTarget.second); !f.isEmpty())
                return f;
        if (typeAndTarget.first == QLatin1String("sharedStrings"))
            sharedPart = typeAndTarget.second;
    }
    // Without a shared-strings part the count stays 0, so any cell with t="s" and a value is then
    // refused.
    int sharedStrings = 0;
    if (!sharedPart.isEmpty()) {
        QString f;
        sharedStrings = sharedStringCount(package, sharedPart, &f);
        if (!f.isEmpty())
            return f;
    }

    PartReader reader(package, workbook);
    QXmlStreamReader &x = reader.xml();
    QSet<QString> names;
    int sheets = 0;
    while (reader.exists() && !x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("sheet"))
            continue;
        ++sheets;
        if (QString f = sheetNameFault(attribute(x, QLatin1String("name")), &names); !f.isEmpty())
            return workbook + QStringLiteral(": ") + f;
        // Found by the local name "id", which matches r:id. Every sheet's target must exist, but
        // only "worksheet" targets get sheetFault; other sheet kinds are not read.
        const auto it = parts.byId.find(attribute(x, QLatin1String("id")));
        if (it == parts.byId.end() || !package.has(it->second.second.toCaseFolded()))
            return workbook + QStringLiteral(": sheet without its part: ") + attribute(x, QLatin1String("name"));
        if (it->second.first == QLatin1String("worksheet"))
            if (QString f = sheetFault(package, it->second.second, sharedStrings); !f.isEmpty())
                return f;
    }
    if (QString f = reader.fault(); !f.isEmpty())
        return f;
    // A workbook that lists no sheet is refused.
    return sheets == 0 ? workbook + QStringLiteral(": no sheet") : QString();
}

} // namespace brx::fuzz
