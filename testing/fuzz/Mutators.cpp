/*
 * Seeded mutators that turn a shipped file into one changed input plus a text saying what changed.
 * mutateXml routes each kind to a change of an XML text: bytes, a cut, an extreme number, deep
 * nesting, a removed element or attribute. Most locate targets with scanXml and fall back to
 * changing bytes when nothing is found. mutateWorkbook unzips a workbook into an xlsx::Package,
 * changes one part with those mutators or edits the package itself, and zips it again. Every
 * choice comes from the Random passed in.
 */
#include "testing/fuzz/Mutators.h"

#include "testing/fuzz/XmlSpans.h"
#include "xlsx/CellRef.h"
#include "xlsx/Package.h"
#include "xlsx/testing/ZipParts.h"

#include <QRegularExpression>

#include <algorithm>

namespace brx::fuzz {

namespace {

struct KindName
{
    MutatorKind kind;
    const char *name;
};
// Each kind's name on the command line; kindName, kindFromName and allKinds scan this table, so
// allKinds lists kinds in this order.
constexpr KindName kKindNames[] = {
    {MutatorKind::Bytes, "bytes"},
    {MutatorKind::Cut, "cut"},
    {MutatorKind::CutFile, "cut-file"},
    {MutatorKind::Numbers, "numbers"},
    {MutatorKind::Nesting, "nesting"},
    {MutatorKind::PartRemoved, "part-removed"},
    {MutatorKind::ElementRemoved, "element-removed"},
    {MutatorKind::AttributeRemoved, "attribute-removed"},
    {MutatorKind::NameTwice, "name-twice"},
    {MutatorKind::NameCase, "name-case"},
    {MutatorKind::Overlap, "overlap"},
};

// Nested and repeated texts stay below this size: big enough for thousands of levels, small enough that a
// run of a thousand inputs stays quick.
constexpr int kMaxGrowth = 4 << 20;

QString hexByte(char c)
{
    // The byte goes through uchar and is padded to two digits, so 0xff prints as 0xff and 0x0a as
    // 0x0a, never as a negative number.
    return QStringLiteral("0x%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
}

Mutated changeBytes(const QByteArray &xml, Random &random)
{
    // Bytes that change what XML means, and any byte at all.
    static const char kTelling[] = {'<', '>', '&', '"', '\'', '/', '=', ' ', '0', '9', '-', '.', 'x', '\0',
                                    char(0x80), char(0xc3), char(0xff)};
    Mutated m{xml, QString()};
    // An empty file has no byte to change: it comes back as it is, with an empty description.
    if (xml.isEmpty())
        return m;
    QStringList changes;
    const int count = 1 + random.below(3);
    // A position may be drawn twice; the log reads the byte from m.bytes, so it shows what an
    // earlier change left there.
    for (int i = 0; i < count; ++i) {
        const int at = random.below(int(xml.size()));
        const char by = random.chance(60) ? random.pick(kTelling) : char(random.below(256));
        changes << QStringLiteral("byte %1 %2 -> %3").arg(at).arg(hexByte(m.bytes[at]), hexByte(by));
        m.bytes[at] = by;
    }
    m.what = changes.join(QStringLiteral(", "));
    return m;
}

Mutated cut(const QByteArray &xml, Random &random)
{
    // The kept prefix has at bytes, so a draw of 0 leaves an empty file.
    const int at = random.below(int(xml.size()));
    return {xml.left(at), QStringLiteral("cut at %1 of %2 bytes").arg(at).arg(xml.size())};
}

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

Mutated extremeNumber(const QByteArray &xml, Random &random)
{
    const XmlSpans spans = scanXml(xml);
    // With no number in the document the input falls back to a byte change.
    if (spans.numbers.empty())
        return changeBytes(xml, random);
    static const char *const kExtremes[] = {
        "0", "-1", "2147483647", "2147483648", "-2147483649", "4294967296", "9223372036854775808", "1e308",
        "-1e308", "1e309", "NaN", "nan", "inf", "-inf", "Infinity", "1048576", "1048577", "16384", "16385",
        "99999999999", "999999999999999999999999999999", "0.000000001", "1e-320", "-0", "1e9", "10000000"};
    const XmlSpans::Span span = spans.numbers[size_t(random.below(int(spans.numbers.size())))];
    // Now and then a 400-digit run of nines replaces the number instead of a listed extreme.
    QByteArray by = random.chance(5) ? QByteArray(400, '9') : QByteArray(random.pick(kExtremes));
    int from = span.start;
    // A cell reference ("A12", "$AB$7"): its column instead, now and then.
    int letters = from;
    // Walk back over upper-case letters right before the digits; 1 to 3 of them make a cell
    // reference. Example: "AB7" gives letters = from - 2, a reference; "ABCD7" gives from - 4, too
    // many.
    while (letters > 0 && isUpper(xml[letters - 1]))
        --letters;
    const bool reference = letters < from && letters + 3 >= from;
    if (reference && random.chance(35)) {
        static const char *const kColumns[] = {"XFD", "XFE", "AAAA", "ZZZZZZZZ"};
        const QByteArray column = random.pick(kColumns);
        QByteArray out = xml;
        // Only the letters are replaced: "B7" with XFD becomes "XFD7".
        out.replace(letters, from - letters, column);
        return {out, QStringLiteral("column %1 -> %2 at %3")
                         .arg(QString::fromLatin1(xml.mid(letters, from - letters)), QString::fromLatin1(column))
                         .arg(letters)};
    }
    QByteArray out = xml;
    // The number's whole span is replaced; the log shows at most 40 characters of the new text.
    out.replace(from, span.end - from, by);
    return {out, QStringLiteral("number %1 -> %2 at %3")
                     .arg(QString::fromLatin1(xml.mid(from, span.end - from)), QString::fromLatin1(by.left(40)))
                     .arg(from)};
}

// The name of the attribute whose span is `a` (" name='value'").
QByteArray attributeName(const QByteArray &xml, const XmlSpans::Span &a)
{
    const QByteArray text = xml.mid(a.start, a.end - a.start).trimmed();
    return text.left(text.indexOf('='));
}

// Where an expression stands: a layout's bracketed expressions and group conditions, a workbook's formulas.
std::vector<XmlSpans::Span> expressionSites(const QByteArray &xml, const XmlSpans &spans)
{
    std::vector<XmlSpans::Span> sites;
    auto bracketed = [&](const XmlSpans::Span &s) {
        for (int i = s.start; i < s.end; ++i) {
            if (xml[i] != '[')
                continue;
            // "[[" is skipped as a pair and opens no expression, so "[[x] [A.B]" yields the one
            // site "A.B".
            if (i + 1 < s.end && xml[i + 1] == '[') {
                ++i;
                continue;
            }
            const int close = int(xml.indexOf(']', i));
            // A ']' found only past the span's end means the rest of this span holds no complete
            // expression, so its scan stops.
            if (close < 0 || close >= s.end)
                break;
            // Empty brackets give no site; a site is the text between the brackets, without them.
            if (close > i + 1)
                sites.push_back({i + 1, close});
            i = close;
        }
    };
    for (const XmlSpans::Span &t : spans.texts)
        bracketed(t);
    for (size_t a = 0; a < spans.attributes.size(); ++a) {
        const QByteArray name = attributeName(xml, spans.attributes[a]);
        // A non-empty condition attribute is an expression as a whole, without brackets;
        // spans.attributes and spans.values are read as parallel lists.
        if (name == "condition" && spans.values[a].end > spans.values[a].start)
            sites.push_back(spans.values[a]);
        else
            bracketed(spans.values[a]);
    }
    // A workbook formula is the text between <f> and </f>; an <f> with no text adds nothing.
    for (const XmlSpans::Element &e : spans.elements)
        if (e.name == "f" && e.endTagStart > e.startTagEnd)
            sites.push_back({e.startTagEnd, e.endTagStart});
    return sites;
}

Mutated nest(const QByteArray &xml, Random &random)
{
    const XmlSpans spans = scanXml(xml);
    const std::vector<XmlSpans::Span> sites = expressionSites(xml, spans);
    // Elements that hold others (bands, data bands, rows of cells) mostly: nested in themselves they make
    // the deep structures a reader must bound.
    std::vector<const XmlSpans::Element *> elements, holders;
    for (size_t i = 0; i < spans.elements.size(); ++i) {
        const XmlSpans::Element &e = spans.elements[i];
        // The root (depth 0) and elements without extent are never picked.
        if (e.depth == 0 || e.end <= e.start)
            continue;
        elements.push_back(&e);
        // An element counts as a holder when the next element listed starts before it ends, that
        // is when it holds another.
        if (i + 1 < spans.elements.size() && spans.elements[i + 1].start < e.end)
            holders.push_back(&e);
    }
    if (!holders.empty() && random.chance(70))
        elements = holders;
    // way 0 nests an element, 1 wraps an expression in parentheses, 2 repeats it as a sum; with no
    // expression site only 0 is possible. If way is 0 but no element qualifies, an expression is
    // wrapped in parentheses.
    const int way = sites.empty() ? 0 : random.below(3);
    if (way == 0 && !elements.empty()) {
        static const int kTimes[] = {100, 1000, 3000};
        const XmlSpans::Element &e = *elements[size_t(random.below(int(elements.size())))];
        const QByteArray startTag = xml.mid(e.start, e.startTagEnd - e.start);
        const QByteArray endTag = e.empty() ? QByteArray() : xml.mid(e.endTagStart, e.end - e.endTagStart);
        // The count is at least 2 and capped so the repeated tags stay under kMaxGrowth. Example:
        // tags of 40 and 10 bytes allow 4,194,304 / 51 = 82,241, so 3000 stands; an empty element
        // with a 4,000-byte tag allows 1,048.
        const int times = std::max(2, std::min(random.pick(kTimes), kMaxGrowth / int(startTag.size() + endTag.size() + 1)));
        QByteArray out = xml.left(e.start);
        if (e.empty()) {
            // An empty element cannot hold itself: it is repeated instead.
            for (int i = 0; i < times; ++i)
                out += startTag;
        } else {
            // All start tags, then the content once, then all end tags: <b><x/></b> three times
            // gives <b><b><b><x/></b></b></b>.
            for (int i = 0; i < times; ++i)
                out += startTag;
            out += xml.mid(e.startTagEnd, e.endTagStart - e.startTagEnd);
            for (int i = 0; i < times; ++i)
                out += endTag;
        }
        out += xml.mid(e.end);
        return {out, QStringLiteral("<%1> at %2 %3 %4 times")
                         .arg(QString::fromUtf8(e.name))
                         .arg(e.start)
                         .arg(e.empty() ? QStringLiteral("repeated") : QStringLiteral("nested in itself"))
                         .arg(times)};
    }
    if (sites.empty())
        return changeBytes(xml, random);
    const XmlSpans::Span site = sites[size_t(random.below(int(sites.size())))];
    const QByteArray expr = xml.mid(site.start, site.end - site.start);
    QByteArray grown;
    QString what;
    if (way == 2) {
        // Below the renderer's bound of 100 terms too, so that a long sum it takes is printed.
        static const int kTerms[] = {90, 1000, 5000};
        // Capped like the tag count, at expr + 1 bytes a term. Example: "A.B" in 5000 terms gives
        // 5000 × 4 − 1 = 19,999 bytes.
        const int terms = std::max(2, std::min(random.pick(kTerms), kMaxGrowth / int(expr.size() + 1)));
        grown.reserve(terms * (expr.size() + 1));
        grown += expr;
        for (int i = 1; i < terms; ++i)
            grown += '+' + expr;
        what = QStringLiteral("expression at %1 summed %2 times").arg(site.start).arg(terms);
    } else {
        // Below and just past the renderer's bound of 100 levels too.
        static const int kDepth[] = {90, 101, 500, 2000, 5000};
        const int depth = random.pick(kDepth);
        // The depth is not capped by kMaxGrowth; at most 5,000 pairs add 10,000 bytes.
        grown = QByteArray(depth, '(') + expr + QByteArray(depth, ')');
        what = QStringLiteral("expression at %1 in %2 parentheses").arg(site.start).arg(depth);
    }
    QByteArray out = xml;
    out.replace(site.start, site.end - site.start, grown);
    return {out, what};
}

Mutated removeElement(const QByteArray &xml, Random &random)
{
    const XmlSpans spans = scanXml(xml);
    std::vector<const XmlSpans::Element *> elements;
    // The root is never a candidate, so what remains keeps its outermost element; a removal takes
    // the element with everything inside it.
    for (const XmlSpans::Element &e : spans.elements)
        if (e.depth > 0 && e.end > e.start)
            elements.push_back(&e);
    if (elements.empty())
        return changeBytes(xml, random);
    const XmlSpans::Element &e = *elements[size_t(random.below(int(elements.size())))];
    QByteArray out = xml;
    out.remove(e.start, e.end - e.start);
    return {out, QStringLiteral("<%1> at %2 removed").arg(QString::fromUtf8(e.name)).arg(e.start)};
}

Mutated removeAttribute(const QByteArray &xml, Random &random)
{
    const XmlSpans spans = scanXml(xml);
    if (spans.attributes.empty())
        return changeBytes(xml, random);
    const XmlSpans::Span a = spans.attributes[size_t(random.below(int(spans.attributes.size())))];
    QByteArray out = xml;
    // The attribute's span starts with the space before its name, so no double space is left.
    out.remove(a.start, a.end - a.start);
    return {out, QStringLiteral("attribute %1 at %2 removed")
                     .arg(QString::fromUtf8(attributeName(xml, a)))
                     .arg(a.start)};
}

bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// The parts a workbook's reader needs weigh more than the others (themes, properties, printer settings).
QString pickPart(const QStringList &names, bool xmlOnly, Random &random)
{
    QStringList weighted;
    for (const QString &n : names) {
        if (xmlOnly && !isXmlPart(n))
            continue;
        const bool needed = n == QLatin1String("[Content_Types].xml") || n.endsWith(QLatin1String(".rels"))
            || n.startsWith(QLatin1String("xl/worksheets/")) || n == QLatin1String("xl/workbook.xml")
            || n == QLatin1String("xl/styles.xml") || n == QLatin1String("xl/sharedStrings.xml");
        // Needed parts are entered four times, others once. Example: one needed part among three
        // gives 6 entries and a 4 in 6 draw for it.
        for (int i = 0; i < (needed ? 4 : 1); ++i)
            weighted << n;
    }
    // An empty name when no part qualifies, such as xmlOnly with only non-XML parts.
    return weighted.isEmpty() ? QString() : weighted[random.below(int(weighted.size()))];
}

// `name` with the case of some of its letters turned, at least one.
QString otherCase(const QString &name, Random &random)
{
    QString out = name;
    QList<qsizetype> letters;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i].isLetter())
            letters << i;
    if (letters.isEmpty())
        return out;
    // Letters are then turned once more each on chance(30), which can undo the first turn; when
    // the result equals the input, the whole name is upper-cased.
    const auto turn = [&out](qsizetype i) { out[i] = out[i].isUpper() ? out[i].toLower() : out[i].toUpper(); };
    turn(letters[random.below(int(letters.size()))]);
    for (const qsizetype i : letters)
        if (random.chance(30))
            turn(i);
    return out == name ? name.toUpper() : out;
}

// One part's name twice in the zip: its bytes again under the same name or the name in another case.
Mutated nameTwice(const xlsx::Package &package, Random &random)
{
    const QString part = pickPart(package.names(), false, random);
    const QString second = random.chance(50) ? part : otherCase(part, random);
    std::vector<std::pair<QString, QByteArray>> parts;
    for (const QString &name : package.names())
        parts.emplace_back(name, package.part(name));
    // The copy may go anywhere from before the first entry to after the last; the zip is built
    // from this list directly, not through package.write.
    const int at = random.below(int(parts.size()) + 1);
    parts.insert(parts.begin() + at, {second, package.part(part)});
    return {xlsx::testing::zipOfParts(parts), QStringLiteral("%1 twice, as %2 at entry %3").arg(part, second).arg(at)};
}

// The quoted values of `attribute` in `xml`: their starts and ends.
std::vector<std::pair<qsizetype, qsizetype>> attributeValues(const QByteArray &xml, const QByteArray &attribute)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    const QByteArray open = ' ' + attribute + "=\"";
    // Only double-quoted values preceded by a space match; an empty value or one with no closing
    // quote is skipped.
    for (qsizetype at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at + 1)) {
        const qsizetype start = at + open.size();
        const qsizetype end = xml.indexOf('"', start);
        if (end > start)
            out.emplace_back(start, end);
    }
    return out;
}

// A part's name in another case: the part itself, one relationship's target or one content type's part name.
Mutated nameCase(xlsx::Package &package, Random &random)
{
    const QStringList names = package.names();
    // how 0 renames a part itself, 1 re-cases a Target in a .rels part, 2 a PartName in
    // [Content_Types].xml. With no .rels part, 1 acts as 2; with no matching value, either falls
    // back to renaming a part.
    const int how = random.below(3);
    if (how > 0) {
        QStringList rels;
        for (const QString &n : names)
            if (n.endsWith(QLatin1String(".rels")))
                rels << n;
        const QString part = how == 1 && !rels.isEmpty() ? rels[random.below(int(rels.size()))] : QStringLiteral("[Content_Types].xml");
        QByteArray xml = package.part(part);
        const auto values = attributeValues(xml, how == 1 && part != QLatin1String("[Content_Types].xml") ? "Target" : "PartName");
        if (!values.empty()) {
            const auto [start, end] = values[size_t(random.below(int(values.size())))];
            const QString before = QString::fromUtf8(xml.mid(start, end - start));
            const QString after = otherCase(before, random);
            xml.replace(start, end - start, after.toUtf8());
            package.setPart(part, xml);
            // The package is changed in place and no bytes are returned: mutateWorkbook zips it.
            return {QByteArray(), QStringLiteral("%1: %2 as %3").arg(part, before, after)};
        }
    }
    const QString part = pickPart(names, false, random);
    const QString renamed = otherCase(part, random);
    package.renamePart(part, renamed);
    return {QByteArray(), QStringLiteral("%1 named %2").arg(part, renamed)};
}

// On a sheet: a merged area again or reversed, or two formulas made shared over areas that overlap.
Mutated overlap(xlsx::Package &package, Random &random)
{
    QStringList sheets;
    for (const QString &n : package.names())
        if (n.startsWith(QLatin1String("xl/worksheets/")) && n.endsWith(QLatin1String(".xml")))
            sheets << n;
    if (sheets.isEmpty())
        return {QByteArray(), QStringLiteral("unchanged: no sheet")};
    const QString sheet = sheets[random.below(int(sheets.size()))];
    QByteArray xml = package.part(sheet);
    QString what;
    // Only cells whose formula element has no attributes match, so formulas already shared are
    // left out; capture 1 is the cell reference.
    static const QRegularExpression formula(QStringLiteral("<c r=\"([A-Z]{1,3}[0-9]{1,7})\"[^>]*>\\s*<f>"));
    const QString text = QString::fromUtf8(xml);
    std::vector<QRegularExpressionMatch> formulas;
    for (auto it = formula.globalMatch(text); it.hasNext();)
        formulas.push_back(it.next());
    const int how = random.below(3);
    if (how == 2 && formulas.size() >= 2) {
        // Two masters whose areas both reach the second one's cell.
        const size_t a = size_t(random.below(int(formulas.size())));
        // b is drawn from one fewer and moved past a, so the two differ. Example: with 3 formulas
        // and a = 1, draws 0 and 1 give b = 0 and b = 2.
        size_t b = size_t(random.below(int(formulas.size()) - 1));
        b += b >= a ? 1 : 0;
        // Both areas run from A1 to the later cell, so each covers that cell; si 9000 plus the
        // index gives the two groups different ids.
        const QString area = QStringLiteral("A1:") + formulas[std::max(a, b)].captured(1);
        QString out = text;
        // capturedEnd(0) - 3 is where "<f>" begins; these offsets count in the QString, which is
        // turned back into UTF-8 afterwards.
        for (const size_t i : {std::max(a, b), std::min(a, b)}) // the later first: the earlier offsets hold
            out.replace(formulas[i].capturedEnd(0) - 3, 3, QStringLiteral("<f t=\"shared\" ref=\"%1\" si=\"%2\">").arg(area).arg(9000 + int(i)));
        xml = out.toUtf8();
        what = QStringLiteral("formulas of %1 and %2 shared over %3").arg(formulas[a].captured(1), formulas[b].captured(1), area);
    } else if (const auto refs = attributeValues(xml, "ref"); how < 2 && !refs.empty() && xml.contains("<mergeCell ")) {
        // One of the merged areas (a "ref" inside a <mergeCell>).
        std::vector<std::pair<qsizetype, qsizetype>> mergedRefs;
        // A ref lies inside a <mergeCell> tag when the last "<mergeCell " before it comes after
        // the last '>' before it.
        for (const auto &r : refs)
            if (xml.lastIndexOf("<mergeCell ", r.first) > xml.lastIndexOf('>', r.first))
                mergedRefs.push_back(r);
        if (mergedRefs.empty())
            return {QByteArray(), QStringLiteral("unchanged: no merged area in ") + sheet};
        const auto [start, end] = mergedRefs[size_t(random.below(int(mergedRefs.size())))];
        const QByteArray ref = xml.mid(start, end - start);
        const qsizetype colon = ref.indexOf(':');
        if (how == 1 && colon > 0) {
            // "A1:B2" becomes "B2:A1"; a ref without a colon is given twice instead.
            const QByteArray reversed = ref.mid(colon + 1) + ':' + ref.left(colon);
            xml.replace(start, ref.size(), reversed);
            what = QStringLiteral("merged area %1 reversed").arg(QString::fromUtf8(ref));
        } else {
            // The copy goes right before the original <mergeCell>, in the same list.
            xml.insert(xml.lastIndexOf("<mergeCell ", start), "<mergeCell ref=\"" + ref + "\"/>");
            what = QStringLiteral("merged area %1 twice").arg(QString::fromUtf8(ref));
        }
    } else if (const qsizetype end = xml.indexOf("</sheetData>"); end >= 0) {
        // Reached too when how is 2 with fewer than two formulas, or with no merged area: two new
        // areas sharing one corner. Example: row 3, column 2 gives (3,2)-(4,3) and (4,3)-(5,4),
        // both holding (4,3).
        const int row = 1 + random.below(50), column = 1 + random.below(20);
        const QString first = xlsx::cellRef(row, column) + QLatin1Char(':') + xlsx::cellRef(row + 1, column + 1);
        const QString second = xlsx::cellRef(row + 1, column + 1) + QLatin1Char(':') + xlsx::cellRef(row + 2, column + 2);
        // end + 12 is just past "</sheetData>", which is 12 characters long.
        xml.insert(end + 12, "<mergeCells count=\"2\"><mergeCell ref=\"" + first.toUtf8() + "\"/><mergeCell ref=\""
                                 + second.toUtf8() + "\"/></mergeCells>");
        what = QStringLiteral("merged areas %1 and %2 added").arg(first, second);
    } else {
        return {QByteArray(), QStringLiteral("unchanged: no sheet data in ") + sheet};
    }
    package.setPart(sheet, xml);
    return {QByteArray(), sheet + QStringLiteral(": ") + what};
}

} // namespace

QString kindName(MutatorKind kind)
{
    for (const KindName &k : kKindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return QString();
}

std::optional<MutatorKind> kindFromName(const QString &name)
{
    for (const KindName &k : kKindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    // Names match exactly, case included; any other text gives no kind.
    return std::nullopt;
}

QList<MutatorKind> allKinds()
{
    QList<MutatorKind> kinds;
    for (const KindName &k : kKindNames)
        kinds << k.kind;
    return kinds;
}

Mutated mutateXml(const QByteArray &xml, MutatorKind kind, Random &random)
{
    // CutFile acts as Cut and PartRemoved as an element removal on a lone XML text; Bytes and the
    // workbook-only kinds end in a byte change.
    switch (kind) {
    case MutatorKind::Cut:
    case MutatorKind::CutFile: return cut(xml, random);
    case MutatorKind::Numbers: return extremeNumber(xml, random);
    case MutatorKind::Nesting: return nest(xml, random);
    case MutatorKind::ElementRemoved:
    case MutatorKind::PartRemoved: return removeElement(xml, random);
    case MutatorKind::AttributeRemoved: return removeAttribute(xml, random);
    case MutatorKind::Bytes:
    case MutatorKind::NameTwice:
    case MutatorKind::NameCase:
    case MutatorKind::Overlap: break;
    }
    return changeBytes(xml, random);
}

Mutated mutateWorkbook(const QByteArray &file, MutatorKind kind, Random &random)
{
    if (kind == MutatorKind::CutFile) {
        // CutFile cuts the zip itself rather than one part, and its description says so.
        Mutated m = cut(file, random);
        m.what = QStringLiteral("file ") + m.what;
        return m;
    }
    xlsx::Package package;
    QString detail;
    // A source that does not unzip comes back unchanged, with the reason in the description.
    if (!package.readData(file, &detail))
        return {file, QStringLiteral("unchanged: the source is no workbook (%1)").arg(detail)};
    // nameTwice builds its own zip, so the package is not written here.
    if (kind == MutatorKind::NameTwice)
        return nameTwice(package, random);
    if (kind == MutatorKind::NameCase || kind == MutatorKind::Overlap) {
        Mutated m = kind == MutatorKind::NameCase ? nameCase(package, random) : overlap(package, random);
        if (!package.write(&m.bytes, &detail))
            return {file, QStringLiteral("unchanged: zipping failed (%1)").arg(detail)};
        return m;
    }
    // Every other kind changes one part, chosen among XML parts except for PartRemoved, which may
    // remove any part.
    const QString part = pickPart(package.names(), kind != MutatorKind::PartRemoved, random);
    if (part.isEmpty())
        return {file, QStringLiteral("unchanged: no part to change")};
    Mutated m;
    if (kind == MutatorKind::PartRemoved) {
        package.removePart(part);
        m.what = part + QStringLiteral(" removed");
    } else {
        const Mutated inner = mutateXml(package.part(part), kind, random);
        package.setPart(part, inner.bytes);
        m.what = part + QStringLiteral(": ") + inner.what;
    }
    if (!package.write(&m.bytes, &detail))
        return {file, QStringLiteral("unchanged: zipping failed (%1)").arg(detail)};
    return m;
}

} // namespace brx::fuzz
