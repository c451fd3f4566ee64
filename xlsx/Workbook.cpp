/*
 * Reads an xlsx package into memory, checks it whole, edits its sheet list and writes it back.
 * open and fromData fill the Package and call load, which finds the workbook part through the root
 * relationships, then checks part names, sheet list, defined names, relationships, styles, shared
 * strings, every worksheet and the other XML parts; each failure leaves a damaged-workbook message
 * with a detail. Sheet renames, copies, deletions and moves edit the in-memory workbook,
 * relationship and content-type documents and set flags. assemble writes those documents back into
 * the package and registers changed sheets to be streamed as writeTo, saveToData or save write the
 * zip.
 */
#include "xlsx/Workbook.h"

#include "core/Clock.h"
#include "core/OutputFile.h"
#include "xlsx/FormulaSheets.h"
#include "xlsx/Package.h"
#include "xlsx/Styles.h"
#include "xlsx/SheetXml.h"
#include "xlsx/XmlPart.h"
#include "xlsx/XmlText.h"
#include "xlsx/ZipWriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <cstring>
#include <limits>
#include <set>

namespace brx::xlsx {

namespace {

// Sheet ids are whole numbers from 1, each once.
constexpr int kMaxSheetId = std::numeric_limits<int>::max() - 1;
// The relationship type prefix; styles() and addWorksheetPart append the last segment to it, the
// segment typeTail reads back.
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char kWorksheetType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char kStylesType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Collects pugixml's output in memory so documentBytes can return it as one array.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

QByteArray documentBytes(const pugi::xml_document &doc)
{
    StringWriter w;
    // The declaration is written here and pugixml's own is suppressed, and format_raw adds no
    // indentation, so every part this layer writes starts with the same standalone declaration and
    // holds no extra whitespace text.
    w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(w.out);
}

// The relationship id attribute of an element ("r:id", whatever its prefix).
pugi::xml_attribute relationshipId(pugi::xml_node node)
{
    // Any prefix counts, since a package may bind the relationships namespace to a prefix other
    // than r; an unprefixed id attribute is not taken, and an element with none gives an empty
    // attribute.
    for (pugi::xml_attribute a : node.attributes()) {
        const char *name = a.name();
        const char *colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon, ":id") == 0)
            return a;
    }
    return {};
}

QString typeTail(const char *type)
{
    // Example: ".../relationships/worksheet" gives "worksheet"; a type without a slash is returned
    // whole.
    const char *slash = std::strrchr(type, '/');
    return QString::fromUtf8(slash ? slash + 1 : type);
}

} // namespace

// The package exists from construction, so open and fromData read into it straight away.
Workbook::Workbook() : m_package(std::make_unique<Package>()) {}

Workbook::~Workbook() = default;

namespace {

// The message of a package refused for a part that inflates too far; `what` names the file as the user knows it.
QString oversizedText(const QString &what, const QString &part)
{
    return QString::fromUtf8("Nie można otworzyć %1: część %2 po rozpakowaniu jest zbyt duża (plik uszkodzony "
                             "lub spreparowany).")
        .arg(what, part);
}

} // namespace

// What a file that begins with `head` (its first 8 bytes, or fewer when it is shorter) is when it is empty or an
// old-format workbook under an .xlsx name, with what to do; empty for anything else (the zip reader then says
// what it finds).
QString notAWorkbookText(const QByteArray &head)
{
    if (head.isEmpty())
        return QString::fromUtf8("plik jest pusty (0 bajtów); przywróć szablon z instalacji programu");
    // The compound file every Excel 97-2003 workbook is.
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return QString::fromUtf8("to skoroszyt starego formatu Excela 97-2003 (.xls) pod nazwą .xlsx; otwórz go w "
                                 "Excelu i zapisz jako skoroszyt programu Excel (.xlsx)");
    return QString();
}

QByteArray fileHead(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives "?", not an empty array, so notAWorkbookText does not
    // call it empty and the package reader reports the failure instead.
    return file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray("?");
}

std::unique_ptr<Workbook> Workbook::open(const QString &path, Error *error, const QString &templatePath)
{
    std::unique_ptr<Workbook> book(new Workbook);
    book->m_fileName = path;
    // Messages name the template a copy came from; m_fileName keeps the path actually read.
    const QString shown = templatePath.isEmpty() ? path : templatePath;
    Error e;
    // The checks run from cheapest to fullest, each presuming the one before passed: existence,
    // the first bytes, the zip, then the parts.
    if (!QFileInfo::exists(path)) {
        e.message = QStringLiteral("Brak zbioru: ") + path;
    } else if (const QString other = notAWorkbookText(fileHead(path)); !other.isEmpty()) {
        e.message = damagedWorkbookText(shown);
        e.detail = other;
    } else if (!book->m_package->readFile(path, &e.detail)) {
        // A part refused for its inflated size gets its own message, which names a template copy
        // differently from a plain workbook.
        if (!book->m_package->oversizedPart().isEmpty())
            e.message = oversizedText((templatePath.isEmpty() ? QStringLiteral("skoroszytu ") : QStringLiteral("szablonu ")) + shown,
                                      book->m_package->oversizedPart());
        else
            e.message = QStringLiteral("Zbiór nie jest skoroszytem Excela (xlsx): ") + shown;
    } else if (book->load(shown, &e)) {
        return book;
    }
    // On any failure the half-read book is discarded; error may be null.
    if (error)
        *error = e;
    return nullptr;
}

std::unique_ptr<Workbook> Workbook::fromData(const QByteArray &data, Error *error)
{
    std::unique_ptr<Workbook> book(new Workbook);
    Error e;
    // The same steps as open without the existence check; load gets an empty shown name, so its
    // messages name no file.
    if (const QString other = notAWorkbookText(data.left(8)); !other.isEmpty()) {
        e.message = QStringLiteral("Dane nie są skoroszytem Excela (xlsx)");
        e.detail = other;
    } else if (!book->m_package->readData(data, &e.detail)) {
        if (!book->m_package->oversizedPart().isEmpty())
            e.message = oversizedText(QStringLiteral("skoroszytu"), book->m_package->oversizedPart());
        else
            e.message = QStringLiteral("Dane nie są skoroszytem Excela (xlsx)");
    } else if (book->load(QString(), &e)) {
        return book;
    }
    if (error)
        *error = e;
    return nullptr;
}

QString damagedWorkbookText(const QString &shownName)
{
    return QStringLiteral("Skoroszyt jest uszkodzony: ") + shownName;
}

bool Workbook::load(const QString &shownName, Error *error)
{
    m_shownName = shownName;
    // The message is set before any check so every early return below carries it; only the success
    // path clears the error.
    error->message = damagedWorkbookText(shownName);
    QString &detail = error->detail;
    // Part names are unified first, so every has() and part() below finds a part whatever case its
    // references spell it in.
    if (!unifyPartNames(&detail))
        return false;
    // A part that is there must read whole; one that is missing is named by what it is.
    const auto readPart = [this, &detail](pugi::xml_document &doc, const QString &part, const QString &missing) {
        // An empty part name means no relationship named it, as when the root relationships give
        // no officeDocument.
        if (part.isEmpty() || !m_package->has(part)) {
            detail = missing;
            return false;
        }
        return loadXmlPart(doc, m_package->part(part), part, &detail);
    };
    if (!readPart(m_contentTypes, QStringLiteral("[Content_Types].xml"), QStringLiteral("brak [Content_Types].xml")))
        return false;
    pugi::xml_document rootRels;
    if (!readPart(rootRels, QStringLiteral("_rels/.rels"), QString::fromUtf8("brak części skoroszytu")))
        return false;
    // An empty source resolves targets against the package root; when several relationships have
    // one of these types, the last wins.
    for (pugi::xml_node r : rootRels.document_element().children("Relationship")) {
        const QString type = typeTail(r.attribute("Type").value());
        if (type == QLatin1String("officeDocument"))
            m_workbookPart = resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
        else if (type == QLatin1String("core-properties"))
            m_corePart = resolveTarget(QString(), QString::fromUtf8(r.attribute("Target").value()));
    }
    // The workbook's relationship part is found from the workbook part's own name, so it is read
    // only after that name is known.
    if (!readPart(m_workbook, m_workbookPart, QString::fromUtf8("brak części skoroszytu")))
        return false;
    if (!readPart(m_workbookRels, relsPathOf(m_workbookPart), QString::fromUtf8("brak powiązań skoroszytu")))
        return false;
    // Kept by relationship id so each sheet element can be matched to its part and type; a
    // repeated id keeps its last target.
    std::map<QString, std::pair<QString, QString>> targets; // id -> target, type
    for (pugi::xml_node r : m_workbookRels.document_element().children("Relationship")) {
        const QString id = QString::fromUtf8(r.attribute("Id").value());
        const QString target = resolveTarget(m_workbookPart, QString::fromUtf8(r.attribute("Target").value()));
        const QString type = typeTail(r.attribute("Type").value());
        targets[id] = {target, type};
        if (type == QLatin1String("styles"))
            m_stylesPart = target;
        else if (type == QLatin1String("sharedStrings"))
            m_sharedStringsPart = target;
    }
    // The sheet list is checked before any Worksheet is made, so names are valid and unique when
    // the worksheets are built.
    if (!checkSheetList(&detail))
        return false;
    // Chart sheets are skipped below, so a sheet's index in m_sheets can differ from its place
    // among the sheet elements, the place localSheetId and the view attributes count;
    // sheetPosition gives that place where it is needed.
    for (pugi::xml_node s : workbookRoot().child("sheets").children("sheet")) {
        const QString id = QString::fromUtf8(relationshipId(s).value());
        const auto it = targets.find(id);
        if (it == targets.end() || !m_package->has(it->second.first)) {
            detail = QStringLiteral("brak arkusza ") + QString::fromUtf8(s.attribute("name").value());
            return false;
        }
        // Chart sheets are not worksheets: they stay as they are, and must read whole all the same.
        if (it->second.second != QLatin1String("worksheet")) {
            pugi::xml_document other;
            // The empty missing text is never shown: the part was found just above.
            if (!readPart(other, it->second.first, QString()))
                return false;
            continue;
        }
        // Only the name and part are recorded here; sheet->load reads the part later.
        m_sheets.emplace_back(new Worksheet(this, QString::fromUtf8(s.attribute("name").value()), it->second.first));
    }
    if (m_sheets.empty()) {
        detail = QStringLiteral("skoroszyt bez arkuszy");
        return false;
    }
    // A missing sheet is told by its name above; any other part a relationship names must be there too.
    if (!checkRelationships(&detail))
        return false;
    // Everything the sheets point at is read before them, so that each cell's style and shared string is
    // checked as its sheet is read.
    if (!loadStyles(&detail) || !loadSharedStrings(&detail))
        return false;
    for (const auto &sheet : m_sheets)
        if (!sheet->load(&detail))
            return false;
    // The parts the layer copies through without reading them go to Excel as they are: they must read too.
    if (!checkOtherParts(&detail))
        return false;
    *error = Error();
    return true;
}

// Part names compare without regard to case, as the packaging rules have them. Two names that differ in case
// alone are one name twice, as are two alike. A reference spelt otherwise than its part (a relationship's target,
// a relationship part's own name, a content type's part name) takes the part's spelling, so that the saved
// workbook spells each name one way and every reader finds its parts.
bool Workbook::unifyPartNames(QString *detail)
{
    // Maps each case-folded name to the first spelling met, so a second name folding alike is a
    // duplicate: an identical repeat and a case variant get different messages.
    QHash<QString, QString> byFolded;
    for (const QString &name : m_package->names()) {
        const QString folded = name.toCaseFolded();
        if (const auto it = byFolded.constFind(folded); it != byFolded.constEnd()) {
            *detail = *it == name ? QString::fromUtf8("archiwum zip zawiera dwa razy część %1").arg(name)
                                  : QString::fromUtf8("archiwum zip zawiera dwa razy część %1, raz jako %2 (wielkość "
                                                      "liter w nazwach części się nie liczy)")
                                        .arg(*it, name);
            return false;
        }
        byFolded.insert(folded, name);
    }
    // The part's own spelling of `name`; empty when there is no such part or `name` spells it so already.
    const auto respelt = [&](const QString &name) {
        const QString own = byFolded.value(name.toCaseFolded());
        return own == name ? QString() : own;
    };
    // First a relationship part whose source part is spelt otherwise is renamed to the
    // relationship path of that spelling, then its targets are respelt; a renamed part is read
    // under its new name.
    for (const QString &rels : m_package->names()) {
        if (!rels.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            continue;
        QString name = rels;
        if (const QString source = respelt(relsSourceOf(rels)); !source.isEmpty() && relsPathOf(source) != rels) {
            name = relsPathOf(source);
            // The new name may already belong to another relationship part that differs only in
            // case; the two cannot both stay, so loading stops.
            if (byFolded.contains(name.toCaseFolded()) && byFolded.value(name.toCaseFolded()) != rels) {
                *detail = QString::fromUtf8("archiwum zip zawiera dwa razy część %1, raz jako %2 (wielkość liter w "
                                            "nazwach części się nie liczy)")
                              .arg(byFolded.value(name.toCaseFolded()), rels);
                return false;
            }
            m_package->renamePart(rels, name);
        }
        pugi::xml_document doc;
        const QByteArray bytes = m_package->part(name);
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), sheetxml::kParseOptions))
            continue; // told when the relationships are read
        const QString source = relsSourceOf(name);
        bool changed = false;
        for (pugi::xml_node r : doc.document_element().children("Relationship")) {
            if (QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External"))
                continue;
            const QString target = resolveTarget(source, QString::fromUtf8(r.attribute("Target").value()));
            // Targets found as written are left alone; only those found by case folding are
            // rewritten, as absolute names with a leading slash, so they no longer depend on the
            // source folder.
            if (m_package->has(target))
                continue;
            if (const QString own = respelt(target); !own.isEmpty()) {
                r.attribute("Target").set_value((QLatin1Char('/') + own).toUtf8().constData());
                changed = true;
            }
        }
        // The part is serialised again only when something changed, so untouched relationship
        // parts keep their bytes.
        if (changed)
            m_package->setPart(name, documentBytes(doc));
    }
    const QString typesName = QStringLiteral("[Content_Types].xml");
    const QByteArray types = m_package->part(typesName);
    pugi::xml_document doc;
    if (!doc.load_buffer(types.constData(), size_t(types.size()), sheetxml::kParseOptions))
        return true; // told when the content types are read
    bool changed = false;
    for (pugi::xml_node o : doc.document_element().children("Override")) {
        const QString partName = QString::fromUtf8(o.attribute("PartName").value());
        // PartName carries a leading slash that package names lack; mid(1) strips it before the
        // lookup, and names without the slash are left unchanged.
        if (const QString own = respelt(partName.mid(1)); partName.startsWith(QLatin1Char('/')) && !own.isEmpty()) {
            o.attribute("PartName").set_value((QLatin1Char('/') + own).toUtf8().constData());
            changed = true;
        }
    }
    if (changed)
        m_package->setPart(typesName, documentBytes(doc));
    return true;
}

// Every XML part the layer does not read itself (drawings, comments, VML drawings, the theme, the calculation
// chain, document properties, ...): named so, or given an XML content type.
bool Workbook::checkOtherParts(QString *detail)
{
    // The parts already parsed during load; every other XML part is only parsed to prove it reads.
    std::set<QString> read{QStringLiteral("[Content_Types].xml"), m_workbookPart, m_stylesPart, m_sharedStringsPart};
    for (const auto &sheet : m_sheets)
        read.insert(sheet->m_part);
    std::set<QString> xmlTyped;
    for (pugi::xml_node o : m_contentTypes.document_element().children("Override")) {
        const QByteArray type = QByteArray(o.attribute("ContentType").value()).toLower();
        // Part names in overrides start with a slash that mid(1) removes, so they compare with
        // package names.
        if (type.endsWith("+xml") || type.endsWith("/xml"))
            xmlTyped.insert(QString::fromUtf8(o.attribute("PartName").value()).mid(1));
    }
    for (const QString &part : m_package->names()) {
        if (read.count(part) || part.endsWith(QLatin1String(".rels")))
            continue; // read already (chart sheets and relationships when the package was checked)
        // A part counts as XML by its .xml or .vml ending, in any case, or by an XML content type;
        // images and other binary parts are skipped.
        const bool xml = part.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
            || part.endsWith(QLatin1String(".vml"), Qt::CaseInsensitive) || xmlTyped.count(part);
        if (!xml)
            continue;
        pugi::xml_document doc;
        if (!loadXmlPart(doc, m_package->part(part), part, detail))
            return false;
    }
    return true;
}

// Every relationship part reads whole, and every part a relationship points at inside the package is there.
bool Workbook::checkRelationships(QString *detail)
{
    for (const QString &rels : m_package->names()) {
        if (!rels.endsWith(QLatin1String(".rels")))
            continue;
        pugi::xml_document doc;
        // A relationship part that does not parse stops the load with loadXmlPart's detail.
        if (!loadXmlPart(doc, m_package->part(rels), rels, detail))
            return false;
        const QString source = relsSourceOf(rels);
        for (pugi::xml_node r : doc.document_element().children("Relationship")) {
            if (QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External"))
                continue;
            const QString target = QString::fromUtf8(r.attribute("Target").value());
            const QString part = resolveTarget(source, target);
            // A target is tried as written and then percent-decoded, so a target spelt a%20b.png
            // finds the part a b.png; the message names the undecoded resolution.
            if (!m_package->has(part) && !m_package->has(resolveTarget(source, QUrl::fromPercentEncoding(target.toUtf8())))) {
                *detail = QString::fromUtf8("część %1 wskazuje brakującą część %2").arg(rels, part);
                return false;
            }
        }
    }
    return true;
}

// Empty when Excel would take the name; otherwise the first rule it breaks, checked in this order:
// not blank, at most 31 characters, none of [ ] : * ? / \, no apostrophe at either end. Example:
// "Dane:1" fails on the colon.
QString sheetNameProblem(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    if (name.trimmed().isEmpty())
        return QString::fromUtf8("pusta nazwa arkusza");
    // size() counts UTF-16 units, so a character outside the basic plane counts as two.
    if (name.size() > 31)
        return QString::fromUtf8("nazwa arkusza %1 ma %2 znaków (najwyżej 31)").arg(quoted).arg(name.size());
    for (QChar c : name)
        if (forbidden.contains(c))
            return QString::fromUtf8("nazwa arkusza %1 zawiera niedozwolony znak %2").arg(quoted, QString(c));
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QString::fromUtf8("nazwa arkusza %1 zaczyna się lub kończy apostrofem").arg(quoted);
    return QString();
}

// The workbook's list of sheets, chart sheets included: names Excel takes, each once whatever its case, ids
// that are whole numbers, each once; and the sheet positions that names and views give within the list.
bool Workbook::checkSheetList(QString *detail)
{
    using sheetxml::parseBounded;
    // Names gathered in list order, so each duplicate check below compares with earlier sheets
    // only.
    QStringList names;
    std::set<int> ids;
    for (pugi::xml_node s : workbookRoot().child("sheets").children("sheet")) {
        const QString name = QString::fromUtf8(s.attribute("name").value());
        const QString problem = sheetNameProblem(name);
        if (!problem.isEmpty()) {
            *detail = problem;
            return false;
        }
        // Duplicates are found ignoring case, so "Dane" and "DANE" count as one name.
        for (const QString &earlier : names)
            if (earlier.compare(name, Qt::CaseInsensitive) == 0) {
                *detail = QString::fromUtf8("nazwa arkusza \"%1\" powtarza się").arg(name);
                return false;
            }
        names << name;
        int id = 0;
        // Ids must parse within kMaxSheetId, be at least 1 and be new to the set, so 0, text or a
        // repeated id stops loading.
        if (!parseBounded(s.attribute("sheetId").value(), kMaxSheetId, &id) || id < 1 || !ids.insert(id).second) {
            *detail = QString::fromUtf8("błędny numer arkusza %1: \"%2\"").arg(name, QString::fromUtf8(s.attribute("sheetId").value()));
            return false;
        }
    }
    // Places count from 0 over all sheet elements, chart sheets included: with three sheets,
    // localSheetId "2" is accepted and "3" refused; an absent attribute passes.
    const int last = int(names.size()) - 1;
    const auto checkPlace = [&](pugi::xml_attribute a, const QString &what) {
        int place = 0;
        if (!a || parseBounded(a.value(), last, &place))
            return true;
        *detail = QString::fromUtf8("%1 wskazuje arkusz \"%2\", a skoroszyt ma arkusze 0-%3")
                      .arg(what, QString::fromUtf8(a.value()))
                      .arg(last);
        return false;
    };
    for (pugi::xml_node dn : workbookRoot().child("definedNames").children("definedName"))
        if (!checkPlace(dn.attribute("localSheetId"),
                        QStringLiteral("nazwa ") + QString::fromUtf8(dn.attribute("name").value())))
            return false;
    // Runs once the places are known to be in range; it checks each formula's sheet references
    // against the names gathered above.
    if (!checkDefinedNames(names, detail))
        return false;
    for (pugi::xml_node view : workbookRoot().child("bookViews").children("workbookView"))
        if (!checkPlace(view.attribute("activeTab"), QStringLiteral("widok skoroszytu"))
            || !checkPlace(view.attribute("firstSheet"), QStringLiteral("widok skoroszytu")))
            return false;
    return true;
}

// Each defined name's formula is one, and names sheets the workbook holds (compared as Excel compares them,
// without regard to case).
bool Workbook::checkDefinedNames(const QStringList &sheetNames, QString *detail)
{
    for (pugi::xml_node dn : workbookRoot().child("definedNames").children("definedName")) {
        const QString name = QString::fromUtf8(dn.attribute("name").value());
        const QString formula = QString::fromUtf8(dn.text().get());
        QStringList sheets;
        // formulaSheets gives the sheets a formula refers to and fails on a formula it cannot
        // take; the message shows at most the first 100 characters.
        if (!formulaSheets(formula, &sheets)) {
            *detail = QString::fromUtf8("nazwa %1 nie ma poprawnej formuły: \"%2\"").arg(name, formula.left(100));
            return false;
        }
        for (const QString &sheet : sheets)
            if (!sheetNames.contains(sheet, Qt::CaseInsensitive)) {
                *detail = QString::fromUtf8("nazwa %1 wskazuje arkusz \"%2\", którego skoroszyt nie ma").arg(name, sheet);
                return false;
            }
    }
    return true;
}

bool Workbook::loadStyles(QString *detail)
{
    // A workbook without a style part gets one when a format is first set (styles()). The part a relationship
    // names is there (checkRelationships).
    if (m_stylesPart.isEmpty())
        return true;
    // The styles part is parsed into Styles, which fills detail when it refuses the part.
    m_styles = std::make_unique<Styles>();
    return m_styles->load(m_package->part(m_stylesPart), m_stylesPart, detail);
}

bool Workbook::loadSharedStrings(QString *detail)
{
    if (m_sharedStringsPart.isEmpty())
        return true;
    pugi::xml_document doc;
    if (!loadXmlPart(doc, m_package->part(m_sharedStringsPart), m_sharedStringsPart, detail))
        return false;
    // Strings are kept in the order of the si elements, the index a cell's value refers to.
    for (pugi::xml_node si : doc.document_element().children("si")) {
        m_sharedStrings.push_back(decodeCellText(inlineText(si)));
        // Each decoded string must fit a cell; the message gives its zero-based index, size() - 1
        // after the push.
        if (const qsizetype length = m_sharedStrings.back().size(); length > kMaxCellText) {
            *detail = QString::fromUtf8("część %1: tekst wspólny nr %2 ma %3 znaków, a komórka Excela mieści najwyżej %4")
                          .arg(m_sharedStringsPart)
                          .arg(m_sharedStrings.size() - 1)
                          .arg(length)
                          .arg(kMaxCellText);
            return false;
        }
    }
    return true;
}

Styles &Workbook::styles()
{
    // The new Styles starts from an empty part; the workbook relationship and content-type
    // override are added in memory and flagged, so assemble writes both, and the styles part
    // itself when Styles reports it modified.
    if (!m_styles) {
        // A workbook without a style sheet gets one, so that formats can be set.
        m_styles = std::make_unique<Styles>();
        QString detail;
        m_styles->load(QByteArray(), QString(), &detail);
        m_stylesPart = QStringLiteral("xl/styles.xml");
        pugi::xml_node rel = m_workbookRels.document_element().append_child("Relationship");
        rel.append_attribute("Id") = "rIdBrxStyles";
        rel.append_attribute("Type") = (std::string(kRelNs) + "styles").c_str();
        rel.append_attribute("Target") = "styles.xml";
        pugi::xml_node o = m_contentTypes.document_element().append_child("Override");
        o.append_attribute("PartName") = "/xl/styles.xml";
        o.append_attribute("ContentType") = kStylesType;
        m_relsModified = m_contentTypesModified = true;
    }
    return *m_styles;
}

int Workbook::dxfCount() const
{
    // Zero without a style part, since there are then no differential formats.
    return m_styles ? m_styles->dxfCount() : 0;
}

int Workbook::styleCount()
{
    // Without a style sheet a cell has the one default format.
    return m_styles ? m_styles->xfCount() : 1;
}

const QString &Workbook::sharedString(int index)
{
    // Cell values name shared strings by index; one outside the table throws, naming the shown
    // name, or the path when none was given.
    if (index < 0 || size_t(index) >= m_sharedStrings.size())
        throw XlsxError(damagedWorkbookText(m_shownName.isEmpty() ? m_fileName : m_shownName)
                        + QString::fromUtf8(" (brak tekstu wspólnego nr %1)").arg(index));
    return m_sharedStrings[size_t(index)];
}

QString Workbook::relsTargetOf(const QString &sheetPart, const QString &type)
{
    // The first internal relationship of `type` in the sheet part's relationship part, resolved
    // against the sheet part; empty when there is none.
    for (const Relationship &r : parseRelationships(m_package->part(relsPathOf(sheetPart))))
        if (r.type == type && !r.external)
            return resolveTarget(sheetPart, r.target);
    return QString();
}

bool Workbook::isModified() const
{
    return m_modified;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const auto &s : m_sheets)
        names << s->name();
    return names;
}

Worksheet *Workbook::sheet(int index) const
{
    // Indexes count worksheets from 1; 0 or past the end gives nullptr, so sheet(name) is nullptr
    // when sheetIndex finds nothing.
    return index >= 1 && index <= sheetCount() ? m_sheets[size_t(index - 1)].get() : nullptr;
}

int Workbook::sheetIndex(const QString &name) const
{
    // Blanks around both names and case are ignored: " kontrola " finds "Kontrola"; the first
    // match counts from 1, and 0 means none.
    const QString wanted = name.trimmed();
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i]->name().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i + 1);
    return 0;
}

Worksheet &Workbook::existingSheet(int index) const
{
    if (Worksheet *s = sheet(index))
        return *s;
    // Callers that need a sheet get an exception rather than nullptr for an index out of range.
    throw XlsxError(QStringLiteral("Brak arkusza nr %1").arg(index));
}

Worksheet *Workbook::sheet(const QString &name) const
{
    return sheet(sheetIndex(name));
}

int Workbook::indexOf(const Worksheet *sheet) const
{
    // 1-based like sheet(int); 0 for a sheet this workbook does not hold.
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].get() == sheet)
            return int(i + 1);
    return 0;
}

namespace {

pugi::xml_node sheetElement(pugi::xml_node workbook, const QString &name)
{
    // Matches the UTF-8 bytes exactly, unlike sheetIndex; callers pass a Worksheet's m_name, which
    // load took from this attribute and renameSheet changes together with it.
    const QByteArray utf8 = name.toUtf8();
    for (pugi::xml_node s : workbook.child("sheets").children("sheet"))
        if (utf8 == s.attribute("name").value())
            return s;
    return {};
}

int sheetPosition(pugi::xml_node workbook, pugi::xml_node element)
{
    // The zero-based place among all sheet elements, chart sheets included, the numbering
    // localSheetId and the view attributes use; -1 when the element is not in the list.
    int i = 0;
    for (pugi::xml_node s : workbook.child("sheets").children("sheet")) {
        if (s == element)
            return i;
        ++i;
    }
    return -1;
}

// A name inside a formula: 'quoted' when it has anything but letters, digits, _ and .
std::string quotedSheetName(const QString &name)
{
    // A name that is empty or starts with a digit is quoted too, and apostrophes inside are
    // doubled: "Oddział 1" gives 'Oddział 1', "a'b" gives 'a''b'.
    bool plain = !name.isEmpty() && !name.at(0).isDigit();
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            plain = false;
    if (plain)
        return name.toStdString();
    QString q = name;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return "'" + q.toStdString() + "'";
}

// A defined name's formula with every reference to the sheet `from` turned to the sheet `to`:
// "'Wzór'!$A$1:$C$9" -> "Kopia!$A$1:$C$9".
std::string withSheetRenamed(std::string text, const QString &from, const QString &to)
{
    const std::string oldRef = quotedSheetName(from) + "!";
    const std::string newRef = quotedSheetName(to) + "!";
    // The search resumes after the inserted text, so a new name containing the old one is not
    // replaced again: from "A" to "AA", "A!$B$2" becomes "AA!$B$2" once.
    for (size_t p = text.find(oldRef); p != std::string::npos; p = text.find(oldRef, p + newRef.size()))
        text.replace(p, oldRef.size(), newRef);
    return text;
}

} // namespace

bool Workbook::validSheetName(const QString &name, int except, Error *error) const
{
    // `except` is the index of the sheet being renamed, so its own name never counts as taken (0
    // for a new sheet); a clash needs the found name to equal `name` ignoring case, blanks
    // included.
    bool ok = sheetNameProblem(name).isEmpty();
    const int existing = sheetIndex(name);
    if (existing && existing != except && sheet(existing)->name().compare(name, Qt::CaseInsensitive) == 0)
        ok = false;
    if (!ok && error)
        *error = {QStringLiteral("Niedozwolona nazwa arkusza: \"") + name + QLatin1Char('"'), QString()};
    return ok;
}

bool Workbook::renameSheet(int index, const QString &name, Error *error)
{
    Worksheet *s = &existingSheet(index);
    // Setting the same name does nothing; a change of case alone goes on, and validSheetName lets
    // the sheet keep its own slot.
    if (s->name() == name)
        return true;
    if (!validSheetName(name, index, error))
        return false;
    // The element is found by the old name, so this runs before m_name changes; the formulas too
    // are rewritten from the old name.
    pugi::xml_node element = sheetElement(workbookRoot(), s->name());
    element.attribute("name").set_value(name.toUtf8().constData());
    // Defined names (print areas, titles) follow the sheet.
    for (pugi::xml_node dn : workbookRoot().child("definedNames").children("definedName"))
        dn.text().set(withSheetRenamed(dn.text().get(), s->name(), name).c_str());
    s->m_name = name;
    touchWorkbook();
    return true;
}

// The copy's XML: the source as it is now, its rows in order, without its drawings, comments and printer
// binary, and not selected.
void Workbook::sheetCopyXml(Worksheet &source, pugi::xml_document &doc)
{
    // Both run before the document is copied, so the copy holds the source's current state; text
    // rows kept outside the DOM are then parsed back in from m_arena at their offset and length.
    source.flushPending();
    source.unspool();
    doc.reset(source.m_doc);
    pugi::xml_node sheetData = doc.document_element().child("sheetData");
    for (const Worksheet::TextRow &t : source.m_textRows)
        sheetData.append_buffer(source.m_arena.constData() + t.offset, t.length, sheetxml::kParseOptions);
    // Text rows were appended after the DOM rows: order the rows again.
    std::vector<std::pair<int, pugi::xml_node>> rows;
    for (pugi::xml_node r : sheetData.children("row"))
        rows.emplace_back(r.attribute("r").as_int(), r);
    // Rows without an r attribute read as 0 and go first; stable_sort keeps equal rows in their
    // order, and append_move moves each to the end in sorted order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[row, node] : rows)
        sheetData.append_move(node);

    pugi::xml_node root = doc.document_element();
    // These elements point through relationship ids at parts of the source; the new part is
    // written without a relationship part, so ids left in the copy would point at nothing.
    // pageSetup's id goes for the same reason.
    for (const char *drop : {"drawing", "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "controls",
                             "tableParts"})
        while (pugi::xml_node n = root.child(drop))
            root.remove_child(n);
    if (pugi::xml_node setup = root.child("pageSetup"))
        if (pugi::xml_attribute id = relationshipId(setup))
            setup.remove_attribute(id);
    for (pugi::xml_node view : root.child("sheetViews").children("sheetView"))
        view.remove_attribute("tabSelected");
}

// A new worksheet part holding `doc`, with the workbook's relationship to it and its content type; the new
// relationship's id.
std::string Workbook::addWorksheetPart(const pugi::xml_document &doc, QString *part)
{
    // The first free number is taken, gaps included: with sheet1, sheet2 and sheet4 present, the
    // copy becomes xl/worksheets/sheet3.xml.
    int n = 1;
    do
        *part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n++);
    while (m_package->has(*part));
    m_package->setPart(*part, documentBytes(doc));

    std::set<std::string> ids;
    for (pugi::xml_node r : m_workbookRels.document_element().children("Relationship"))
        ids.insert(r.attribute("Id").value());
    // The id is likewise the first rIdK not yet used in the workbook relationships.
    int k = 1;
    std::string id;
    do
        id = "rId" + std::to_string(k++);
    while (ids.count(id));
    pugi::xml_node rel = m_workbookRels.document_element().append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = (std::string(kRelNs) + "worksheet").c_str();
    // Targets are written relative to the workbook part's folder: with xl/workbook.xml,
    // xl/worksheets/sheet3.xml becomes worksheets/sheet3.xml; a part outside that folder gets an
    // absolute target.
    const QString folder = m_workbookPart.left(m_workbookPart.lastIndexOf(QLatin1Char('/')) + 1);
    const QString relative = part->startsWith(folder) ? part->mid(folder.size()) : QLatin1Char('/') + *part;
    rel.append_attribute("Target") = relative.toUtf8().constData();
    pugi::xml_node o = m_contentTypes.document_element().append_child("Override");
    o.append_attribute("PartName") = ("/" + part->toStdString()).c_str();
    o.append_attribute("ContentType") = kWorksheetType;
    // The flags make assemble write both documents back into the package.
    m_relsModified = m_contentTypesModified = true;
    return id;
}

// The workbook's element of a new sheet, before the sheet at `position` (at the end when there is none).
pugi::xml_node Workbook::addSheetElement(const QString &name, const std::string &relationship, int position)
{
    pugi::xml_node wb = workbookRoot();
    pugi::xml_node sheets = wb.child("sheets");
    // A new sheet's id is the largest plus one; after the last id there can be, the first free one.
    std::set<int> sheetIds;
    std::string prefix = "r";
    for (pugi::xml_node s : sheets.children("sheet")) {
        sheetIds.insert(s.attribute("sheetId").as_int());
        // The new element reuses the prefix the list already binds to the relationships namespace.
        if (pugi::xml_attribute a = relationshipId(s))
            prefix = std::string(a.name(), std::strchr(a.name(), ':'));
    }
    // The set is never empty: load refuses a workbook without worksheets and deleteSheet keeps the
    // last one, so rbegin is valid. Ids 1, 2 and 7 give 8; at the largest allowed id, the first
    // gap is taken instead.
    int sheetId = *sheetIds.rbegin() + 1;
    if (*sheetIds.rbegin() >= kMaxSheetId)
        for (sheetId = 1; sheetIds.count(sheetId);)
            ++sheetId;
    // Position counts worksheets from 1 and the element goes before that worksheet's element; any
    // other value appends.
    const bool atEnd = position < 1 || position > sheetCount();
    pugi::xml_node element = atEnd ? sheets.append_child("sheet")
                                   : sheets.insert_child_before("sheet", sheetElement(wb, sheet(position)->name()));
    element.append_attribute("name") = name.toUtf8().constData();
    element.append_attribute("sheetId") = sheetId;
    element.append_attribute((prefix + ":id").c_str()) = relationship.c_str();
    return element;
}

// A sheet has come in at `place` (names and views count every sheet of the workbook, chart sheets too): the
// names and views of the sheets after it follow their sheets, and the print area and print titles of the sheet
// that was at `sourcePlace` before go with the copy `name`, pointing at it.
void Workbook::placeCopy(int place, int sourcePlace, const QString &sourceName, const QString &name)
{
    pugi::xml_node wb = workbookRoot();
    pugi::xml_node names = wb.child("definedNames");
    std::vector<pugi::xml_node> printNames;
    for (pugi::xml_node dn : names.children("definedName")) {
        pugi::xml_attribute local = dn.attribute("localSheetId");
        if (!local)
            continue;
        // Built-in names (_xlnm.) local to the source are collected before their place is shifted,
        // so the test reads the old place. Example: source at 0, copy at 0: the source's print
        // area becomes local 1, its copy gets 0.
        if (local.as_int() == sourcePlace && std::strncmp(dn.attribute("name").value(), "_xlnm.", 6) == 0)
            printNames.push_back(dn);
        if (local.as_int() >= place)
            local.set_value(local.as_int() + 1);
    }
    for (pugi::xml_node view : wb.child("bookViews").children("workbookView"))
        for (const char *a : {"activeTab", "firstSheet"})
            if (pugi::xml_attribute v = view.attribute(a); v && v.as_int() >= place)
                v.set_value(v.as_int() + 1);
    const std::string copyId = std::to_string(place);
    for (pugi::xml_node dn : printNames) {
        // The copy takes the shifted attribute along, which the next line overwrites with the
        // copy's place.
        pugi::xml_node copy = names.append_copy(dn);
        copy.attribute("localSheetId").set_value(copyId.c_str());
        copy.text().set(withSheetRenamed(dn.text().get(), sourceName, name).c_str());
    }
}

Worksheet *Workbook::copySheet(int index, const QString &name, Error *error, int position)
{
    Worksheet &source = existingSheet(index);
    // 0 excludes no sheet, so the name must be new.
    if (!validSheetName(name, 0, error))
        return nullptr;
    // The source is loaded and copied before any part or element is added, so a throw here leaves
    // the workbook's parts and lists unchanged.
    source.ensureLoaded();
    pugi::xml_document doc;
    sheetCopyXml(source, doc);
    QString part;
    const std::string relationship = addWorksheetPart(doc, &part);
    pugi::xml_node wb = workbookRoot();
    // Measured before the new element goes in; placeCopy needs the source's old place.
    const int sourcePlace = sheetPosition(wb, sheetElement(wb, source.name()));
    const int place = sheetPosition(wb, addSheetElement(name, relationship, position));
    placeCopy(place, sourcePlace, source.name(), name);
    touchWorkbook();
    // m_sheets has not grown yet, so this gives the same answer as in addSheetElement and the list
    // keeps the order of the worksheet elements.
    const bool atEnd = position < 1 || position > sheetCount();
    const auto at = atEnd ? m_sheets.end() : m_sheets.begin() + (position - 1);
    return m_sheets.emplace(at, new Worksheet(this, name, part))->get();
}

void Workbook::removeContentTypeOverride(const QString &part)
{
    // Only the first override naming the part is removed.
    const std::string partName = "/" + part.toStdString();
    for (pugi::xml_node o : m_contentTypes.document_element().children("Override"))
        if (partName == o.attribute("PartName").value()) {
            m_contentTypes.document_element().remove_child(o);
            return;
        }
}

bool Workbook::deleteSheet(int index, Error *error)
{
    Worksheet *s = &existingSheet(index);
    // Counts worksheets only: a workbook of one worksheet and some chart sheets keeps that
    // worksheet.
    if (sheetCount() == 1) {
        if (error)
            *error = {QStringLiteral("Nie można usunąć jedynego arkusza skoroszytu"), QString()};
        return false;
    }
    // Parts reachable now; those no longer reachable after the removal go with the sheet.
    auto reachable = [this]() {
        std::set<QString> seen;
        std::vector<QString> queue{QString()};
        while (!queue.empty()) {
            const QString part = queue.back();
            queue.pop_back();
            const QByteArray rels = part == m_workbookPart ? documentBytes(m_workbookRels)
                                                           : m_package->part(relsPathOf(part));
            for (const Relationship &r : parseRelationships(rels)) {
                if (r.external)
                    continue;
                const QString target = resolveTarget(part, r.target);
                if (seen.insert(target).second)
                    queue.push_back(target);
            }
        }
        return seen;
    };
    const std::set<QString> before = reachable();

    pugi::xml_node wb = workbookRoot();
    pugi::xml_node element = sheetElement(wb, s->name());
    const int position = sheetPosition(wb, element);
    // The element's relationship id, read before the element is removed, finds the workbook
    // relationship to drop.
    const std::string id = relationshipId(element).value();
    wb.child("sheets").remove_child(element);
    for (pugi::xml_node r : m_workbookRels.document_element().children("Relationship"))
        if (id == r.attribute("Id").value()) {
            m_workbookRels.document_element().remove_child(r);
            break;
        }
    const std::set<QString> after = reachable();
    // The removed sheet's part and whatever only it reached go with their relationship parts and
    // overrides; a part another sheet still reaches stays.
    for (const QString &part : before)
        if (!after.count(part)) {
            m_package->removePart(part);
            m_package->removePart(relsPathOf(part));
            removeContentTypeOverride(part);
        }

    // Names of the sheet go; names of later sheets keep pointing at theirs.
    const std::string ref = quotedSheetName(s->name()) + "!";
    pugi::xml_node names = wb.child("definedNames");
    for (pugi::xml_node dn = names.child("definedName"); dn;) {
        pugi::xml_node next = dn.next_sibling("definedName");
        pugi::xml_attribute local = dn.attribute("localSheetId");
        // Names local to the removed sheet go, later places shift down by one, and any other name
        // whose formula mentions the sheet becomes #REF! whole. next is taken first because
        // removal detaches dn.
        if (local && local.as_int() == position) {
            names.remove_child(dn);
        } else {
            if (local && local.as_int() > position)
                local.set_value(local.as_int() - 1);
            if (std::string(dn.text().get()).find(ref) != std::string::npos)
                dn.text().set("#REF!");
        }
        dn = next;
    }
    if (names && !names.first_child())
        wb.remove_child(names);
    const int remaining = int(std::distance(wb.child("sheets").children("sheet").begin(),
                                            wb.child("sheets").children("sheet").end()));
    for (pugi::xml_node view : wb.child("bookViews").children("workbookView"))
        for (const char *a : {"activeTab", "firstSheet"})
            if (pugi::xml_attribute v = view.attribute(a)) {
                int tab = v.as_int();
                if (tab > position)
                    --tab;
                // Views after the removed place shift down and are clamped to the last remaining
                // place: with three sheets, activeTab 2 and the sheet at place 2 removed, the
                // value stays 2 and is clamped to 1.
                v.set_value(std::min(tab, remaining - 1));
            }

    // m_sheets uses the 1-based worksheet index, not the element place.
    m_sheets.erase(m_sheets.begin() + (index - 1));
    m_relsModified = m_contentTypesModified = true;
    touchWorkbook();
    return true;
}

void Workbook::moveSheet(int index, int position)
{
    Worksheet *s = &existingSheet(index);
    // Called for its check alone: a target position out of range throws before anything changes.
    existingSheet(position);
    if (index == position)
        return;
    pugi::xml_node wb = workbookRoot();
    pugi::xml_node sheets = wb.child("sheets");
    // Names and views count every sheet of the workbook, chart sheets too: they follow the elements.
    std::vector<pugi::xml_node> before;
    // The element order before the move; after it, placeOf[i] is the new place of the element that
    // was at i.
    for (pugi::xml_node e : sheets.children("sheet"))
        before.push_back(e);
    pugi::xml_node element = sheetElement(wb, s->name());
    pugi::xml_node target = sheetElement(wb, sheet(position)->name());
    // Moving right goes after the target and moving left before it, so the sheet ends at the
    // target's place either way.
    if (index < position)
        sheets.insert_move_after(element, target);
    else
        sheets.insert_move_before(element, target);
    std::vector<int> placeOf(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        placeOf[i] = sheetPosition(wb, before[i]);
    // Example: A, B, C with A moved after C gives B, C, A and placeOf {2, 0, 1}, so activeTab 0
    // becomes 2; values out of range are left alone.
    const auto follow = [&placeOf](pugi::xml_attribute a) {
        if (a && a.as_int() >= 0 && a.as_int() < int(placeOf.size()))
            a.set_value(placeOf[size_t(a.as_int())]);
    };
    for (pugi::xml_node dn : wb.child("definedNames").children("definedName"))
        follow(dn.attribute("localSheetId"));
    for (pugi::xml_node view : wb.child("bookViews").children("workbookView"))
        for (const char *a : {"activeTab", "firstSheet"})
            follow(view.attribute(a));

    std::unique_ptr<Worksheet> moved = std::move(m_sheets[size_t(index - 1)]);
    m_sheets.erase(m_sheets.begin() + (index - 1));
    // m_sheets follows the same move, erase then insert at the target index.
    m_sheets.insert(m_sheets.begin() + (position - 1), std::move(moved));
    touchWorkbook();
}

void Workbook::shiftDefinedNames(const std::function<std::string(const std::string &)> &shift)
{
    bool changed = false;
    for (pugi::xml_node dn : workbookRoot().child("definedNames").children("definedName")) {
        const std::string before = dn.text().get();
        // `shift` gets each formula; only a changed one is written, and the workbook is flagged
        // only when one changed.
        const std::string after = shift(before);
        if (after != before) {
            dn.text().set(after.c_str());
            changed = true;
        }
    }
    if (changed)
        touchWorkbook();
}

int Workbook::activeSheetIndex()
{
    const int tab = workbookRoot().child("bookViews").child("workbookView").attribute("activeTab").as_int();
    // activeTab counts from 0 over sheet elements; absent, it reads 0 and gives sheet 1, and any
    // value is clamped into 1..sheetCount().
    return std::clamp(tab + 1, 1, sheetCount());
}

void Workbook::setActiveSheet(int index)
{
    existingSheet(index);
    pugi::xml_node wb = workbookRoot();
    pugi::xml_node views = wb.child("bookViews");
    // A missing bookViews goes before sheets, where the schema orders it.
    if (!views)
        views = wb.insert_child_before("bookViews", wb.child("sheets"));
    pugi::xml_node view = views.child("workbookView");
    if (!view)
        view = views.append_child("workbookView");
    pugi::xml_attribute a = view.attribute("activeTab");
    if (!a)
        a = view.append_attribute("activeTab");
    a.set_value(index - 1);
    touchWorkbook();
}

void Workbook::setFullCalculationOnLoad(bool on)
{
    pugi::xml_node wb = workbookRoot();
    pugi::xml_node calc = wb.child("calcPr");
    if (!calc) {
        // calcPr must come before these elements: it goes before the first one present, or at the
        // end when none is.
        static const char *const after[] = {"oleSize", "customWorkbookViews", "pivotCaches", "smartTagPr",
                                            "smartTagTypes", "webPublishing", "fileRecoveryPr",
                                            "webPublishObjects", "extLst"};
        pugi::xml_node before;
        for (const char *name : after)
            if ((before = wb.child(name)))
                break;
        calc = before ? wb.insert_child_before("calcPr", before) : wb.append_child("calcPr");
    }
    // Removed first so the attribute is never doubled; turning it off leaves calcPr without it.
    calc.remove_attribute("fullCalcOnLoad");
    if (on)
        calc.append_attribute("fullCalcOnLoad") = "1";
    touchWorkbook();
}

bool Workbook::fullCalculationOnLoad()
{
    // An absent calcPr or attribute reads false.
    return workbookRoot().child("calcPr").attribute("fullCalcOnLoad").as_bool();
}

bool Workbook::assemble(std::map<QString, Package::PartWriter> *streamed)
{
    bool cellsChanged = false;
    // cellsChanged records whether any sheet changed since the last write; only then is the
    // calculation chain dropped.
    for (const auto &s : m_sheets) {
        cellsChanged = cellsChanged || s->m_modified;
        // A sheet never changed and never written keeps the package's original bytes.
        if (!s->m_modified && !s->m_ownsPart)
            continue;
        // A changed sheet is written from its own state at this and every later save, straight into the file.
        s->m_ownsPart = true;
        // The writer holds the raw sheet pointer and runs while the zip is written; an XlsxError
        // from the sheet becomes the detail and fails the write.
        Worksheet *sheet = s.get();
        (*streamed)[s->m_part] = [sheet](PartSink &sink, QString *detail) {
            try {
                return sheet->writeXml(sink, detail);
            } catch (const XlsxError &e) {
                *detail = e.message();
                return false;
            }
        };
    }
    if (cellsChanged) {
        // The calculation chain lists formula cells by position; a stale one makes Excel call the file
        // damaged. Excel rebuilds it.
        pugi::xml_node rels = m_workbookRels.document_element();
        // next is read before removal, since a removed node has no sibling.
        for (pugi::xml_node r = rels.child("Relationship"); r;) {
            pugi::xml_node next = r.next_sibling("Relationship");
            if (typeTail(r.attribute("Type").value()) == QLatin1String("calcChain")) {
                const QString part = resolveTarget(m_workbookPart, QString::fromUtf8(r.attribute("Target").value()));
                m_package->removePart(part);
                removeContentTypeOverride(part);
                rels.remove_child(r);
                m_relsModified = m_contentTypesModified = true;
            }
            r = next;
        }
    }
    // Document properties are stamped only when m_modified is set; then each edited document is
    // serialised into the package.
    if (m_modified)
        stampModified();
    if (m_styles && m_styles->isModified())
        m_package->setPart(m_stylesPart, m_styles->save());
    if (m_workbookModified)
        m_package->setPart(m_workbookPart, documentBytes(m_workbook));
    if (m_relsModified)
        m_package->setPart(relsPathOf(m_workbookPart), documentBytes(m_workbookRels));
    if (m_contentTypesModified)
        m_package->setPart(QStringLiteral("[Content_Types].xml"), documentBytes(m_contentTypes));
    return true;
}

void Workbook::stampModified()
{
    // A workbook without a readable core part is written without the stamp; a parse failure is not
    // reported.
    if (m_corePart.isEmpty() || !m_package->has(m_corePart))
        return;
    pugi::xml_document core;
    QString detail;
    if (!loadXmlPart(core, m_package->part(m_corePart), m_corePart, &detail))
        return;
    pugi::xml_node root = core.document_element();
    // The element under whatever prefix the part gives the terms' namespace ("dcterms").
    std::string prefix = "dcterms";
    // A root declaring the terms namespace under another prefix keeps that prefix; otherwise
    // dcterms is used and declared if missing.
    for (pugi::xml_attribute a : root.attributes())
        if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), "http://purl.org/dc/terms/") == 0)
            prefix = a.name() + 6;
    const std::string name = prefix + ":modified";
    pugi::xml_node modified = root.child(name.c_str());
    if (!modified) {
        if (!root.attribute(("xmlns:" + prefix).c_str()))
            root.append_attribute(("xmlns:" + prefix).c_str()) = "http://purl.org/dc/terms/";
        if (!root.attribute("xmlns:xsi"))
            root.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
        modified = root.append_child(name.c_str());
        // A new element gets xsi:type set to the W3CDTF type, with xsi declared on the root if it
        // was not.
        modified.append_attribute("xsi:type") = (prefix + ":W3CDTF").c_str();
    }
    // Written in UTC to the second, the form the W3CDTF type takes.
    const QString stamp = Clock::now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    modified.text().set(stamp.toUtf8().constData());
    m_package->setPart(m_corePart, documentBytes(core));
}

bool Workbook::writeTo(QIODevice *out, Error *error)
{
    std::map<QString, Package::PartWriter> streamed;
    // assemble runs before the package writer so the edited documents are in the package when it
    // writes; streamed sheets are written from their state at that moment.
    if (!assemble(&streamed) || !m_package->write(out, &error->detail, m_level, streamed)) {
        // A message the caller already set is kept; otherwise a generic one goes with the writer's
        // detail.
        if (error->message.isEmpty())
            error->message = QStringLiteral("Nie można zapisać skoroszytu");
        return false;
    }
    // Sheet flags clear only after a full write, so a failed write leaves them to be written
    // again.
    for (const auto &s : m_sheets)
        s->m_modified = false;
    return true;
}

bool Workbook::saveToData(QByteArray *data, Error *error)
{
    data->clear();
    QBuffer buffer(data);
    buffer.open(QIODevice::WriteOnly);
    Error e;
    if (!writeTo(&buffer, &e)) {
        if (error)
            *error = e;
        return false;
    }
    // m_modified clears only after the whole zip was written into data.
    m_modified = false;
    return true;
}

bool Workbook::save(const QString &path, Error *error)
{
    OutputFile file(path);
    // The message names the target path; the detail says what failed.
    Error e{QStringLiteral("Nie można zapisać skoroszytu: ") + path, QString()};
    Error inner;
    if (!file.open(QIODevice::WriteOnly)) {
        e.detail = file.errorString();
    } else if (!writeTo(&file, &inner)) {
        e.detail = inner.detail;
        // A failed write cancels the output file; commit runs only after writeTo succeeded.
        file.cancelWriting();
    } else if (!file.commit()) {
        e.detail = file.errorString();
    } else {
        m_modified = false;
        // A workbook from fromData has no file name and takes this path; one opened from a file
        // keeps its own.
        if (m_fileName.isEmpty())
            m_fileName = path;
        return true;
    }
    // A file that could not be written says what happened (no space, no access, no folder); the detail keeps
    // what the writer knew.
    if (!file.errorText().isEmpty()) {
        e.message = file.errorText();
        // The detail is dropped when it would only repeat the message.
        if (e.detail == e.message)
            e.detail.clear();
    }
    if (error)
        *error = e;
    return false;
}

} // namespace brx::xlsx
