/*
 * Reads and writes the XML form of a print layout and loads and saves it as a file, checking each
 * part against the layout rules as it goes. Reader walks a QXmlStreamReader from layout to page to
 * data band to band to object, builds the structures and keeps only the first fault, with its line
 * and column; each reading loop stops once a fault is held. Writer emits the same elements,
 * leaving out attributes equal to the reader's defaults so that a written layout reads back equal
 * under the operators defined first. saveLayoutFile runs layoutFaults before writing anything, and
 * allBands lists a page's bands in print order.
 */
#include "layout/Layout.h"

#include "layout/LayoutRules.h"

#include "core/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace brx::layout {

// Sizes are compared with qFuzzyCompare, which is relative, so two sizes that differ only in their
// last bits count as equal.
bool FontSpec::operator==(const FontSpec &o) const
{
    return family == o.family && qFuzzyCompare(size, o.size) && bold == o.bold && italic == o.italic
        && underline == o.underline;
}

bool LayoutObject::operator==(const LayoutObject &o) const
{
    return kind == o.kind && name == o.name && geometry == o.geometry && text == o.text && file == o.file
        && font == o.font && align == o.align && wrap == o.wrap && canGrow == o.canGrow && stretch == o.stretch
        && hideZeros == o.hideZeros && format == o.format && borders == o.borders
        && qFuzzyCompare(lineWidth, o.lineWidth) && color == o.color && fill == o.fill
        && symbology == o.symbology && showText == o.showText;
}

bool Band::operator==(const Band &o) const
{
    // qFuzzyCompare has no tolerance at zero, so 1 is added to both heights: 0 and 1e-15 compare
    // unequal as they stand but equal as 1 and 1.000000000000001.
    return kind == o.kind && name == o.name && qFuzzyCompare(height + 1, o.height + 1)
        && startNewPage == o.startNewPage && repeatOnEveryPage == o.repeatOnEveryPage && objects == o.objects
        && keepWithNext == o.keepWithNext;
}

bool Group::operator==(const Group &o) const
{
    return name == o.name && condition == o.condition && header == o.header && footer == o.footer;
}

bool DataNode::operator==(const DataNode &o) const
{
    return name == o.name && dataset == o.dataset && header == o.header && row == o.row && footer == o.footer
        && groups == o.groups && details == o.details;
}

bool PageDef::operator==(const PageDef &o) const
{
    return name == o.name && size == o.size && landscape == o.landscape && margins == o.margins
        && reportTitle == o.reportTitle && pageHeader == o.pageHeader && columnHeader == o.columnHeader
        && reportSummary == o.reportSummary && pageFooter == o.pageFooter && data == o.data;
}

bool Layout::operator==(const Layout &o) const
{
    return name == o.name && variables == o.variables && pages == o.pages;
}

namespace {

// A named paper: its portrait width and height in millimetres.
struct PaperName
{
    const char *name;
    double w, h;
};
// The reader accepts these names in any letter case, and the writer puts the name back whenever a
// page's size matches one of them.
constexpr PaperName kPapers[] = {{"A4", 210, 297}, {"A3", 297, 420}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}};

// The element of each object kind, read and written.
struct ObjectTag
{
    ObjectKind kind;
    const char *tag;
};
// Each kind's element name; the reader matches an element against these, and the first entry is
// what objectTag falls back to.
constexpr ObjectTag kObjectTags[] = {{ObjectKind::Text, "text"},
                                     {ObjectKind::Line, "line"},
                                     {ObjectKind::Rect, "rect"},
                                     {ObjectKind::Picture, "picture"},
                                     {ObjectKind::Barcode, "barcode"}};

// A linear search; a kind not in the table is written as "text".
const char *objectTag(ObjectKind kind)
{
    for (const ObjectTag &t : kObjectTags)
        if (t.kind == kind)
            return t.tag;
    return kObjectTags[0].tag;
}

// Reads one document once. It holds the stream, the first fault with its position, and the page
// being read, so that objects can be checked against its paper.
class Reader
{
public:
    explicit Reader(const QByteArray &xml) : x(xml) {}

    // Fills `layout` as it reads and reports through `error` only on failure; `error` may be null.
    // parseLayout gives it a scratch Layout, so a half-read layout never reaches the caller.
    bool read(Layout *layout, LayoutError *error)
    {
        // False for an empty document, for text that is not XML, or for a root element of another
        // name.
        if (!x.readNextStartElement() || x.name() != QLatin1String("layout")) {
            fail(QStringLiteral("brak elementu <layout>"));
        } else {
            // A layout without a version is of the first one, the only one there is.
            const QString version = attr(QStringLiteral("version")).trimmed();
            // The version is trimmed before the comparison, so version=" 1" is accepted, while
            // version="2" fails; the message quotes the value as written.
            if (has(QStringLiteral("version")) && version != QLatin1String("1"))
                fail(QStringLiteral("nieznana wersja układu wydruku: %1 (program czyta układy w wersji 1)")
                         .arg(attr(QStringLiteral("version"))));
            layout->name = attr(QStringLiteral("name"));
            // readNextStartElement returns false at </layout>, and ok() ends the loop at the first
            // fault, so nothing after a bad element is read.
            while (ok() && x.readNextStartElement()) {
                if (x.name() == QLatin1String("variable")) {
                    VariableDef v;
                    v.name = attr(QStringLiteral("name"));
                    // The default mode of readElementText raises an XML error for a child element
                    // inside <variable>, and that error is later reported through xmlProblem.
                    v.defaultValue = x.readElementText();
                    failIf(variableProblem(v));
                    layout->variables.push_back(v);
                } else if (x.name() == QLatin1String("page")) {
                    layout->pages.push_back(readPage());
                } else {
                    unexpected();
                }
            }
            // Run only when nothing failed: otherwise a stream error that has no message yet would
            // be masked by "no pages" before the check below could name it.
            if (ok())
                failIf(pagesProblem(*layout));
        }
        // Faults the stream reader finds itself carry no message of ours; they get a Polish one
        // here, at the reader's current position.
        if (x.hasError() && m_message.isEmpty())
            fail(xmlProblem());
        if (!m_message.isEmpty()) {
            if (error) {
                error->message = m_message;
                error->line = m_line;
                error->column = m_column;
            }
            return false;
        }
        return true;
    }

private:
    bool ok() const { return m_message.isEmpty() && !x.hasError(); }
    // The first fault counts, at the place the reader stands on (an element's start tag for its attributes).
    void fail(const QString &m)
    {
        // Later faults are dropped, so the message, line and column always belong to the same
        // fault.
        if (m_message.isEmpty()) {
            m_message = m;
            m_line = int(x.lineNumber());
            m_column = int(x.columnNumber());
        }
    }
    void failIf(const QString &problem)
    {
        if (!problem.isEmpty())
            fail(problem);
    }
    void unexpected()
    {
        fail(QStringLiteral("nieoczekiwany element <%1>").arg(x.name().toString()));
        // Moves the stream past the whole element so that the reader stays at a consistent place,
        // even though the loops stop on the fault.
        x.skipCurrentElement();
    }
    // The XML reader's own texts are English: the user is told in Polish what kind of fault stands at the place.
    QString xmlProblem() const
    {
        switch (x.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return QStringLiteral("plik urywa się przed końcem układu (jest ucięty albo nie zamyka elementu)");
        case QXmlStreamReader::UnexpectedElementError:
            return QStringLiteral("element XML stoi tam, gdzie może stać tylko tekst");
        default:
            return QStringLiteral("w tym miejscu zapis XML jest niepoprawny (niedozwolony znak, niezamknięty znacznik "
                                  "lub cudzysłów, znacznik zamykający bez pary albo bajty spoza UTF-8)");
        }
    }
    // A missing attribute reads as an empty text, so callers that must tell missing from empty use
    // has().
    QString attr(const QString &n) const { return x.attributes().value(n).toString(); }
    bool has(const QString &n) const { return x.attributes().hasAttribute(n); }

    // A missing attribute gives `def`. Text that is not a number, or a number that is not finite,
    // records a fault; the value returned then does not matter, because reading stops.
    double number(const QString &n, double def)
    {
        if (!has(n))
            return def;
        bool okNum = false;
        const double v = attr(n).toDouble(&okNum);
        if (!okNum || !std::isfinite(v))
            fail(QStringLiteral("atrybut %1=\"%2\" nie jest liczbą").arg(n, attr(n)));
        return v;
    }
    // Only the exact lowercase words are accepted: "True" or "1" records a fault, and `def` is
    // returned.
    bool flag(const QString &n, bool def)
    {
        if (!has(n))
            return def;
        const QString v = attr(n);
        if (v == QLatin1String("true"))
            return true;
        if (v == QLatin1String("false"))
            return false;
        fail(QStringLiteral("atrybut %1=\"%2\" musi mieć wartość true albo false").arg(n, v));
        return def;
    }
    QColor color(const QString &n, const QColor &def)
    {
        if (!has(n))
            return def;
        // Only #rrggbb, the form the layout is written in: another form (a name, an alpha channel) would not
        // come back the same from a save.
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        // QColor::fromString also accepts names and other hex forms, so the pattern must match as
        // well: "#FF0000" passes, while "red" parses but fails.
        const QColor c = QColor::fromString(attr(n));
        if (!c.isValid() || !rgb.match(attr(n)).hasMatch())
            fail(QStringLiteral("atrybut %1=\"%2\" nie jest kolorem w postaci #rrggbb").arg(n, attr(n)));
        return c;
    }

    // Builds one page. Its size, orientation and margins are read from the start tag before the
    // children, because attributes are only available while the reader stands on that tag.
    PageDef readPage()
    {
        PageDef p;
        p.name = attr(QStringLiteral("name"));
        const QString size = attr(QStringLiteral("size"));
        if (!size.isEmpty()) {
            bool found = false;
            for (const auto &paper : kPapers) {
                // Example: "a4" or "A4" gives 210 x 297.
                if (size.compare(QLatin1String(paper.name), Qt::CaseInsensitive) == 0) {
                    p.size = QSizeF(paper.w, paper.h);
                    found = true;
                }
            }
            if (!found) {
                // The separator is a lowercase 'x' only. "210x297" gives 210 by 297, while
                // "210X297" or "210x297x1" leaves okW false and fails.
                const QStringList wh = size.split(QLatin1Char('x'));
                bool okW = false, okH = false;
                if (wh.size() == 2)
                    p.size = QSizeF(wh[0].toDouble(&okW), wh[1].toDouble(&okH));
                if (!okW || !okH || !std::isfinite(p.size.width()) || !std::isfinite(p.size.height()))
                    fail(QStringLiteral("nieznany rozmiar strony \"%1\"").arg(size));
            }
            // Run only when a size is written; without one the page keeps its default size.
            failIf(paperProblem(p.size));
        }
        const QString orient = attr(QStringLiteral("orientation"));
        // An empty value or "portrait" leaves p.landscape as it stood.
        if (orient == QLatin1String("landscape"))
            p.landscape = true;
        else if (!orient.isEmpty() && orient != QLatin1String("portrait"))
            fail(QStringLiteral("orientacja strony musi być portrait albo landscape"));
        if (has(QStringLiteral("margins"))) {
            const QStringList m = attr(QStringLiteral("margins")).split(QLatin1Char(','));
            // The order is left, top, right, bottom, which is the order of the QMarginsF
            // constructor. Each part is trimmed, so "10, 15,10,15" reads, while "10,15,10" has
            // three parts and fails. The loop stops at the first part that does not parse.
            bool all = m.size() == 4;
            double v[4] = {0, 0, 0, 0};
            for (int i = 0; all && i < 4; ++i) {
                v[i] = m[i].trimmed().toDouble(&all);
                all = all && std::isfinite(v[i]);
            }
            if (!all)
                fail(QStringLiteral("marginesy strony to cztery liczby: lewy, górny, prawy, dolny"));
            p.margins = QMarginsF(v[0], v[1], v[2], v[3]);
        }
        // Also run when no margins are written, so the default margins are checked against this
        // page's paper and orientation.
        failIf(marginsProblem(p));
        // Points at the local p only while its bands are read, and it is cleared below before p is
        // returned, so it never outlives the page.
        m_page = &p;
        while (ok() && x.readNextStartElement()) {
            const auto n = x.name();
            // A repeated band element replaces the earlier band of that kind, while <data>
            // elements add up; top-level data bands stand in no other, hence no masters.
            if (n == QLatin1String("reportTitle"))
                p.reportTitle = readBand(BandKind::ReportTitle);
            else if (n == QLatin1String("pageHeader"))
                p.pageHeader = readBand(BandKind::PageHeader);
            else if (n == QLatin1String("columnHeader"))
                p.columnHeader = readBand(BandKind::ColumnHeader);
            else if (n == QLatin1String("reportSummary"))
                p.reportSummary = readBand(BandKind::ReportSummary);
            else if (n == QLatin1String("pageFooter"))
                p.pageFooter = readBand(BandKind::PageFooter);
            else if (n == QLatin1String("data"))
                p.data.push_back(readData({}));
            else
                unexpected();
        }
        m_page = nullptr;
        return p;
    }

    // `masters`: the data bands this one stands in, outermost first. The nesting is checked before the
    // reader goes deeper, so that its recursion stays within the limit.
    DataNode readData(std::vector<const DataNode *> masters)
    {
        DataNode d;
        // Lines are kept so that faults found later, in a layout held in memory, can name the
        // file's line.
        d.line = int(x.lineNumber());
        d.name = attr(QStringLiteral("name"));
        d.dataset = attr(QStringLiteral("dataset"));
        failIf(datasetProblem(d));
        // Checked before descending, so a file nested too deep fails here and ok() stops the
        // recursion.
        failIf(nestingProblem(d, masters));
        // d lives in this frame until all nested reads return. `masters` is taken by value, so
        // sibling data bands do not see one another.
        masters.push_back(&d);
        bool hasRow = false;
        while (ok() && x.readNextStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("header")) {
                d.header = readBand(BandKind::DataHeader);
            } else if (n == QLatin1String("row")) {
                d.row = readBand(BandKind::DataRow);
                hasRow = true;
            } else if (n == QLatin1String("footer")) {
                d.footer = readBand(BandKind::DataFooter);
            } else if (n == QLatin1String("group")) {
                Group g;
                // Kept so that a header made up for the group below has a line to name.
                g.line = int(x.lineNumber());
                g.name = attr(QStringLiteral("name"));
                g.condition = attr(QStringLiteral("condition"));
                failIf(groupProblem(g));
                // Read now, while the reader is on the group's start tag, before the children move
                // it on.
                const bool newPage = flag(QStringLiteral("startNewPage"), false);
                while (ok() && x.readNextStartElement()) {
                    if (x.name() == QLatin1String("header"))
                        g.header = readBand(BandKind::GroupHeader);
                    else if (x.name() == QLatin1String("footer"))
                        g.footer = readBand(BandKind::GroupFooter);
                    else
                        unexpected();
                }
                // The group's startNewPage is moved onto its header band, and the writer writes it
                // only there. Example: <group startNewPage="true"> with no <header> gets an empty
                // GroupHeader band at the group's line with startNewPage set.
                if (newPage) {
                    if (!g.header) {
                        g.header.emplace();
                        g.header->kind = BandKind::GroupHeader;
                        g.header->line = g.line;
                    }
                    g.header->startNewPage = true;
                }
                d.groups.push_back(g);
            } else if (n == QLatin1String("data")) {
                d.details.push_back(readData(masters));
            } else {
                unexpected();
            }
        }
        // A <data> without <row> still gets a row band of kind DataRow, so every data band has
        // one; the writer always writes it.
        if (!hasRow)
            d.row.kind = BandKind::DataRow;
        return d;
    }

    // Reads a band's attributes and then takes every child element as an object. The band is
    // checked before its objects, and it is passed to them for their messages.
    Band readBand(BandKind kind)
    {
        Band b;
        b.kind = kind;
        b.line = int(x.lineNumber());
        b.name = attr(QStringLiteral("name"));
        b.height = number(QStringLiteral("height"), 0);
        b.startNewPage = flag(QStringLiteral("startNewPage"), false);
        // The attribute is named "repeat" in the file, both here and in the writer.
        b.repeatOnEveryPage = flag(QStringLiteral("repeat"), false);
        b.keepWithNext = flag(QStringLiteral("keepWithNext"), false);
        failIf(bandProblem(b));
        while (ok() && x.readNextStartElement())
            b.objects.push_back(readObject(b));
        return b;
    }

    LayoutObject readObject(const Band &band)
    {
        LayoutObject o;
        o.line = int(x.lineNumber());
        const auto tag = std::find_if(std::begin(kObjectTags), std::end(kObjectTags),
                                      [&](const ObjectTag &t) { return x.name() == QLatin1String(t.tag); });
        // An unknown element records a fault; the empty object returned is still added, but
        // reading stops.
        if (tag == std::end(kObjectTags)) {
            unexpected();
            return o;
        }
        o.kind = tag->kind;
        o.name = attr(QStringLiteral("name"));
        // A line is stored as two corner points of a QRectF that is not normalized, so its
        // direction survives. Example: x1=10, x2=0 gives left() 10 and right() 0, which the writer
        // puts back as x1 and x2.
        if (o.kind == ObjectKind::Line) {
            const double x1 = number(QStringLiteral("x1"), 0), y1 = number(QStringLiteral("y1"), 0);
            const double x2 = number(QStringLiteral("x2"), 0), y2 = number(QStringLiteral("y2"), 0);
            o.geometry = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        } else {
            o.geometry = QRectF(number(QStringLiteral("x"), 0), number(QStringLiteral("y"), 0),
                                number(QStringLiteral("width"), 0), number(QStringLiteral("height"), 0));
        }
        // An absent font keeps the object's default family, while font="" sets an empty one.
        o.font.family = has(QStringLiteral("font")) ? attr(QStringLiteral("font")) : o.font.family;
        o.font.size = number(QStringLiteral("size"), o.font.size);
        o.font.bold = flag(QStringLiteral("bold"), false);
        o.font.italic = flag(QStringLiteral("italic"), false);
        o.font.underline = flag(QStringLiteral("underline"), false);
        // Left and top are the defaults, and the writer writes neither of them.
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
        const QString align = attr(QStringLiteral("align"));
        if (align == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (align == QLatin1String("right"))
            h = Qt::AlignRight;
        else if (!align.isEmpty() && align != QLatin1String("left"))
            fail(QStringLiteral("align musi być left, center albo right"));
        const QString valign = attr(QStringLiteral("valign"));
        if (valign == QLatin1String("middle"))
            v = Qt::AlignVCenter;
        else if (valign == QLatin1String("bottom"))
            v = Qt::AlignBottom;
        else if (!valign.isEmpty() && valign != QLatin1String("top"))
            fail(QStringLiteral("valign musi być top, middle albo bottom"));
        o.align = h | v;
        o.wrap = flag(QStringLiteral("wrap"), false);
        o.canGrow = flag(QStringLiteral("canGrow"), false);
        o.stretch = flag(QStringLiteral("stretch"), false);
        o.hideZeros = flag(QStringLiteral("hideZeros"), false);
        o.format = attr(QStringLiteral("format"));
        const QString border = attr(QStringLiteral("border"));
        // Sides are separated by spaces and empty parts are skipped, so "left  top" gives
        // BorderLeft | BorderTop, and any word not listed fails.
        for (const QString &side : border.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all")) o.borders |= BorderAll;
            else if (side == QLatin1String("left")) o.borders |= BorderLeft;
            else if (side == QLatin1String("top")) o.borders |= BorderTop;
            else if (side == QLatin1String("right")) o.borders |= BorderRight;
            else if (side == QLatin1String("bottom")) o.borders |= BorderBottom;
            else fail(QStringLiteral("nieznana krawędź ramki \"%1\"").arg(side));
        }
        o.lineWidth = number(QStringLiteral("lineWidth"), o.lineWidth);
        o.color = color(QStringLiteral("color"), o.color);
        // An invalid QColor means no fill; the writer writes fill only when it is valid.
        o.fill = color(QStringLiteral("fill"), QColor());
        o.file = attr(QStringLiteral("file"));
        o.symbology = attr(QStringLiteral("type"));
        o.showText = flag(QStringLiteral("showText"), true);
        // The writer always writes the type of a barcode, so this default applies only to files
        // that leave it out.
        if (o.kind == ObjectKind::Barcode && o.symbology.isEmpty())
            o.symbology = QStringLiteral("code128");
        // The object is checked against the paper of the page being read, and only while nothing
        // has failed yet.
        if (ok() && m_page)
            failIf(objectProblem(o, band, *m_page));
        // Read last, because readElementText moves the stream past the end tag and the attributes
        // are gone after that; a nested element becomes an XML error.
        o.text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        return o;
    }

    QXmlStreamReader x;
    QString m_message;
    int m_line = 0;
    int m_column = 0;
    const PageDef *m_page = nullptr; // the page whose bands are being read
};

// The shortest text that reads back as the same number, so that a layout written and read again is the same
// ("62.666666666666664" stays so, 10 stays "10").
QString num(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Writes one layout as indented XML into a QByteArray. Attributes equal to the reader's defaults
// are left out, and empty names are not written.
class Writer
{
public:
    explicit Writer(QByteArray *out) : w(out) { w.setAutoFormatting(true); w.setAutoFormattingIndent(2); }

    void write(const Layout &l)
    {
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("layout"));
        // Always version 1, the only version the reader accepts.
        w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
        if (!l.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), l.name);
        for (const VariableDef &v : l.variables) {
            w.writeStartElement(QStringLiteral("variable"));
            w.writeAttribute(QStringLiteral("name"), v.name);
            // An empty default value gives an empty element, which readElementText reads back as
            // empty.
            if (!v.defaultValue.isEmpty())
                w.writeCharacters(v.defaultValue);
            w.writeEndElement();
        }
        for (const PageDef &p : l.pages)
            page(p);
        w.writeEndElement();
        w.writeEndDocument();
    }

private:
    void page(const PageDef &p)
    {
        w.writeStartElement(QStringLiteral("page"));
        if (!p.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), p.name);
        // Written as width x height unless it fuzzily matches a named paper: 210 by 297 becomes
        // "A4", and 215.9 by 279.4 becomes "Letter".
        QString size = num(p.size.width()) + QLatin1Char('x') + num(p.size.height());
        for (const auto &paper : kPapers)
            if (qFuzzyCompare(paper.w, p.size.width()) && qFuzzyCompare(paper.h, p.size.height()))
                size = QLatin1String(paper.name);
        w.writeAttribute(QStringLiteral("size"), size);
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("margins"), QStringList{num(p.margins.left()), num(p.margins.top()),
                                                                num(p.margins.right()), num(p.margins.bottom())}
                                                        .join(QLatin1Char(',')));
        // Bands are written in print order (title, headers, data, summary, footer); the reader
        // accepts them in any order.
        band(QStringLiteral("reportTitle"), p.reportTitle);
        band(QStringLiteral("pageHeader"), p.pageHeader);
        band(QStringLiteral("columnHeader"), p.columnHeader);
        for (const DataNode &d : p.data)
            data(d);
        band(QStringLiteral("reportSummary"), p.reportSummary);
        band(QStringLiteral("pageFooter"), p.pageFooter);
        w.writeEndElement();
    }

    void data(const DataNode &d)
    {
        w.writeStartElement(QStringLiteral("data"));
        if (!d.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), d.name);
        // The dataset is written even when empty, so that datasetProblem rather than a missing
        // attribute names the fault on reading.
        w.writeAttribute(QStringLiteral("dataset"), d.dataset);
        band(QStringLiteral("header"), d.header);
        for (const Group &g : d.groups) {
            w.writeStartElement(QStringLiteral("group"));
            if (!g.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), g.name);
            w.writeAttribute(QStringLiteral("condition"), g.condition);
            // No startNewPage on the group: the reader has already moved it onto the header band,
            // which writes it.
            band(QStringLiteral("header"), g.header);
            band(QStringLiteral("footer"), g.footer);
            w.writeEndElement();
        }
        // Always written, matching the reader, which gives every data band a row.
        band(QStringLiteral("row"), d.row);
        for (const DataNode &c : d.details)
            data(c);
        band(QStringLiteral("footer"), d.footer);
        w.writeEndElement();
    }

    // Absent bands are left out, and the reader leaves them absent.
    void band(const QString &tag, const std::optional<Band> &b)
    {
        if (b)
            band(tag, *b);
    }

    void band(const QString &tag, const Band &b)
    {
        w.writeStartElement(tag);
        if (!b.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), b.name);
        // The height is always written, even when 0, the reader's default.
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (b.startNewPage)
            w.writeAttribute(QStringLiteral("startNewPage"), QStringLiteral("true"));
        if (b.repeatOnEveryPage)
            w.writeAttribute(QStringLiteral("repeat"), QStringLiteral("true"));
        if (b.keepWithNext)
            w.writeAttribute(QStringLiteral("keepWithNext"), QStringLiteral("true"));
        for (const LayoutObject &o : b.objects)
            object(o);
        w.writeEndElement();
    }

    // `def` must equal the default the reader passes to flag for the same attribute (false, or
    // true for showText), or the value would not read back.
    void boolAttr(const QString &n, bool v, bool def)
    {
        if (v != def)
            w.writeAttribute(n, v ? QStringLiteral("true") : QStringLiteral("false"));
    }

    void object(const LayoutObject &o)
    {
        w.writeStartElement(QLatin1String(objectTag(o.kind)));
        if (!o.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), o.name);
        if (o.kind == ObjectKind::Line) {
            w.writeAttribute(QStringLiteral("x1"), num(o.geometry.left()));
            w.writeAttribute(QStringLiteral("y1"), num(o.geometry.top()));
            w.writeAttribute(QStringLiteral("x2"), num(o.geometry.right()));
            w.writeAttribute(QStringLiteral("y2"), num(o.geometry.bottom()));
        } else {
            w.writeAttribute(QStringLiteral("x"), num(o.geometry.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.geometry.y()));
            w.writeAttribute(QStringLiteral("width"), num(o.geometry.width()));
            w.writeAttribute(QStringLiteral("height"), num(o.geometry.height()));
        }
        // Font attributes are written only for text and barcode objects, and only where they
        // differ from a default FontSpec.
        const FontSpec def;
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) {
            if (o.font.family != def.family)
                w.writeAttribute(QStringLiteral("font"), o.font.family);
            if (!qFuzzyCompare(o.font.size, def.size))
                w.writeAttribute(QStringLiteral("size"), num(o.font.size));
            boolAttr(QStringLiteral("bold"), o.font.bold, false);
            boolAttr(QStringLiteral("italic"), o.font.italic, false);
            boolAttr(QStringLiteral("underline"), o.font.underline, false);
        }
        // Centre is tested before right; left and top write nothing, since they are the reader's
        // defaults.
        if (o.align & Qt::AlignHCenter)
            w.writeAttribute(QStringLiteral("align"), QStringLiteral("center"));
        else if (o.align & Qt::AlignRight)
            w.writeAttribute(QStringLiteral("align"), QStringLiteral("right"));
        if (o.align & Qt::AlignVCenter)
            w.writeAttribute(QStringLiteral("valign"), QStringLiteral("middle"));
        else if (o.align & Qt::AlignBottom)
            w.writeAttribute(QStringLiteral("valign"), QStringLiteral("bottom"));
        boolAttr(QStringLiteral("wrap"), o.wrap, false);
        boolAttr(QStringLiteral("canGrow"), o.canGrow, false);
        boolAttr(QStringLiteral("stretch"), o.stretch, false);
        boolAttr(QStringLiteral("hideZeros"), o.hideZeros, false);
        if (!o.format.isEmpty())
            w.writeAttribute(QStringLiteral("format"), o.format);
        if (o.borders) {
            QStringList sides;
            // Borders equal to BorderAll are written as "all", and anything else as its sides in
            // the order left, top, right, bottom.
            if (o.borders == BorderAll)
                sides << QStringLiteral("all");
            else {
                if (o.borders & BorderLeft) sides << QStringLiteral("left");
                if (o.borders & BorderTop) sides << QStringLiteral("top");
                if (o.borders & BorderRight) sides << QStringLiteral("right");
                if (o.borders & BorderBottom) sides << QStringLiteral("bottom");
            }
            w.writeAttribute(QStringLiteral("border"), sides.join(QLatin1Char(' ')));
        }
        if (!qFuzzyCompare(o.lineWidth, 0.2))
            w.writeAttribute(QStringLiteral("lineWidth"), num(o.lineWidth));
        // QColor::name() gives "#rrggbb", the only form the reader's colour pattern accepts.
        if (o.color != QColor(Qt::black))
            w.writeAttribute(QStringLiteral("color"), o.color.name());
        if (o.fill.isValid())
            w.writeAttribute(QStringLiteral("fill"), o.fill.name());
        if (!o.file.isEmpty())
            w.writeAttribute(QStringLiteral("file"), o.file);
        if (o.kind == ObjectKind::Barcode) {
            w.writeAttribute(QStringLiteral("type"), o.symbology);
            boolAttr(QStringLiteral("showText"), o.showText, true);
        }
        // writeCharacters escapes the text, and readElementText returns it unchanged.
        if (!o.text.isEmpty())
            w.writeCharacters(o.text);
        w.writeEndElement();
    }

    QXmlStreamWriter w;
};

} // namespace

// Parses into a local layout and moves it out only on success, so `layout` is untouched when this
// returns false.
bool parseLayout(const QByteArray &xml, Layout *layout, LayoutError *error)
{
    Layout parsed;
    Reader r(xml);
    if (!r.read(&parsed, error))
        return false;
    *layout = std::move(parsed);
    return true;
}

bool loadLayoutFile(const QString &path, Layout *layout, LayoutError *error)
{
    QFile f(path);
    // The existence check comes first, so that a missing file gets its own message rather than an
    // open error.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = LayoutError{QStringLiteral("Brak pliku układu wydruku: %1").arg(path), 0, 0};
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = LayoutError{QStringLiteral("Nie można odczytać pliku układu wydruku %1: %2").arg(path, f.errorString()), 0, 0};
        return false;
    }
    // Parse faults are caught here so that their message can be wrapped with the path, while their
    // line and column are kept in the returned error.
    LayoutError e;
    if (!parseLayout(f.readAll(), layout, &e)) {
        if (error) {
            *error = e;
            error->message = QStringLiteral("Plik układu wydruku %1 jest uszkodzony (wiersz %2, kolumna %3): %4")
                                 .arg(path).arg(e.line).arg(e.column).arg(e.message);
        }
        return false;
    }
    return true;
}

// Writes any layout as it stands without checking it; saveLayoutFile checks it first.
QByteArray writeLayout(const Layout &layout)
{
    QByteArray out;
    Writer(&out).write(layout);
    return out;
}

bool saveLayoutFile(const QString &path, const Layout &layout, QString *error)
{
    // A file the reader would refuse is never written: no report could print it, nor the designer open it.
    const std::vector<LayoutFault> faults = layoutFaults(layout);
    // Only the first fault is quoted in the message.
    if (!faults.empty()) {
        if (error)
            *error = QStringLiteral("Układ wydruku %1 nie został zapisany, bo nie dałoby się go wydrukować: %2")
                         .arg(path, faults.front().text());
        return false;
    }
    OutputFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku układu wydruku %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray data = writeLayout(layout);
    // A short write fails just as a failed commit does; both report the file's error text.
    if (f.write(data) != data.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Nie można zapisać pliku układu wydruku %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Appends the bands of a data band in print order: its header, group headers from outermost to
// innermost, the row, the nested data bands depth-first, then the group footers innermost first,
// and its footer. Example: groups g1 and g2 give g1.header, g2.header, row, g2.footer, g1.footer.
static void collect(DataNode &d, std::vector<Band *> &out)
{
    if (d.header)
        out.push_back(&*d.header);
    for (Group &g : d.groups)
        if (g.header)
            out.push_back(&*g.header);
    out.push_back(&d.row);
    for (DataNode &c : d.details)
        collect(c, out);
    for (auto it = d.groups.rbegin(); it != d.groups.rend(); ++it)
        if (it->footer)
            out.push_back(&*it->footer);
    if (d.footer)
        out.push_back(&*d.footer);
}

// The pointers point into `page` itself, so they hold only while `page` and its containers are not
// changed.
std::vector<Band *> allBands(PageDef &page)
{
    std::vector<Band *> out;
    if (page.reportTitle) out.push_back(&*page.reportTitle);
    if (page.pageHeader) out.push_back(&*page.pageHeader);
    if (page.columnHeader) out.push_back(&*page.columnHeader);
    for (DataNode &d : page.data)
        collect(d, out);
    if (page.reportSummary) out.push_back(&*page.reportSummary);
    if (page.pageFooter) out.push_back(&*page.pageFooter);
    return out;
}

} // namespace brx::layout
