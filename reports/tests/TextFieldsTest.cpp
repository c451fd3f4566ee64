// Every text field of every layout the program carries that prints a name, a description or an address of
// the host prints it whole, at any length its host column holds: either the field wraps and grows with its
// band (the whole text prints on as many lines as it needs; the page footer does not grow), or its box holds
// the column's full length, on one line or wrapped within its height, measured as the renderer measures it
// at the field's font.
//
// Which host columns hold names, descriptions and addresses (standin/host-schema.txt): CHAR and VARCHAR of
// 20 characters and more (the host's codes and keys are shorter), less the identifiers of that length that
// print as they stand (kIdentifiers). A data field is followed to them through the select list of the query
// behind its data set, as the amount check follows amounts (reports/tests/LayoutFields.h); a concatenation
// holds the sum of its parts' lengths.
//
// Ordinary Polish text of length n is kOrdinaryText repeated and cut to n characters: a firm's name and its
// address in mixed case, with Polish letters, spaces and punctuation (not a row of the widest letter). Letter
// for letter it is a little wider than the dealers' buyer names: its first 45 characters take 59.8 mm at 7 pt,
// "Przedsiębiorstwo Transportowe Pszczółka s.c." (44) 56.4 mm. UPPER() and LOWER() of a field print it so,
// LEFT() and RIGHT() cut it; the literal words of the field print as they stand, its other values (numbers,
// dates) as nothing.
//
// A band that grows takes its table cells along: a frame or a filled box that reaches the band's bottom
// stretches with it, so that the row's borders stay closed around the wrapped text.
#include "reports/tests/LayoutFields.h"

#include "layout/Expression.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brx;
using namespace brx::testing::layoutFields;

namespace {

const QString kOrdinaryText = QStringLiteral("Zakład Usługowo-Handlowy „Źródło” Józef Wiśniewski s.c., ul. Świętojańska, Łódź; ");

// Host columns of 20 characters and more that hold identifiers, not words: part numbers; document numbers
// and references; tax and telephone numbers; e-mail addresses; report keys. Named as the schema lists them
// (an archive twin follows its current column).
const QStringList kIdentifiers{
    QStringLiteral("DVPRTN"), QStringLiteral("DWPRTN"), QStringLiteral("DXPRTN"), QStringLiteral("FAPRTN"),
    QStringLiteral("FMPRTN"), QStringLiteral("LXPRT1"), QStringLiteral("SNPART"), QStringLiteral("G6PART"),
    QStringLiteral("AUPANO"),
    QStringLiteral("I9EXIN"), QStringLiteral("DXINVN"), QStringLiteral("DXBTID"), QStringLiteral("FUREFE"),
    QStringLiteral("FOCREF"), QStringLiteral("FOAREF"),
    QStringLiteral("AJVATN"), QStringLiteral("CRVATN"), QStringLiteral("FOVATN"), QStringLiteral("CSCUSH"),
    QStringLiteral("AJTELO"), QStringLiteral("CSTEL1"), QStringLiteral("CSAPN1"), QStringLiteral("CSAPN2"),
    QStringLiteral("CSF064"), QStringLiteral("IZEMAL"),
    QStringLiteral("NAZWARAPORTU")};

constexpr int kShortestText = 20;

QString ordinaryText(int length)
{
    QString text;
    while (text.size() < length)
        text += kOrdinaryText;
    return text.left(length);
}

// The host's columns of names, descriptions and addresses, with their longest length, as a fold through the
// queries: an item takes the longest of its columns, a concatenation their sum.
struct HostTexts
{
    QHash<QString, int> longest;
    QSet<QString> names; // every host column: a column of another kind ends the search there
    ColumnFold<int> fold;
};

HostTexts hostTexts()
{
    HostTexts h;
    const QHash<QString, QList<HostType>> types = hostColumnTypes();
    for (auto it = types.begin(); it != types.end(); ++it) {
        h.names.insert(it.key());
        for (const HostType &t : it.value())
            if ((t.kind == HostType::Kind::Char || t.kind == HostType::Kind::Varchar) && t.length >= kShortestText
                && !kIdentifiers.contains(t.listedAs))
                h.longest.insert(it.key(), std::max(h.longest.value(it.key()), t.length));
    }
    const QHash<QString, int> longest = h.longest;
    h.fold.host = [longest](const QString &column) {
        return longest.contains(column) ? std::optional<int>(longest.value(column)) : std::nullopt;
    };
    h.fold.item = [](const SelectItem &item, const std::vector<std::optional<int>> &columns) {
        std::optional<int> value;
        for (const auto &c : columns)
            if (c)
                value = item.joins ? value.value_or(0) + *c : std::max(value.value_or(0), *c);
        return value;
    };
    h.fold.larger = [](const std::optional<int> &a, const std::optional<int> &b) {
        return a && b ? std::optional<int>(std::max(*a, *b)) : a ? a : b;
    };
    return h;
}

// What an expression prints at its longest: `bound` when a name, description or address of the host is in it.
struct LongestText
{
    QString text;
    bool bound = false;
};

LongestText longestText(const layout::ExprNode &n, const HostTexts &host)
{
    using K = layout::ExprNode::Kind;
    switch (n.kind) {
    case K::Literal:
        return {n.literal.type == layout::Value::Type::Text ? n.literal.toText() : QString(), false};
    case K::Field:
        if (const std::optional<int> length = followField(n.first, n.second, host.names, host.fold))
            return {ordinaryText(*length), true};
        return {};
    case K::Call: {
        const auto arg = [&](size_t i) { return i < n.args.size() ? longestText(*n.args[i], host) : LongestText(); };
        if (n.first == QLatin1String("TRIM") || n.first == QLatin1String("TRIMZERO"))
            return arg(0);
        if (n.first == QLatin1String("UPPER") || n.first == QLatin1String("LOWER")) {
            LongestText t = arg(0);
            t.text = n.first == QLatin1String("UPPER") ? t.text.toUpper() : t.text.toLower();
            return t;
        }
        if ((n.first == QLatin1String("LEFT") || n.first == QLatin1String("RIGHT")) && n.args.size() == 2
            && n.args[1]->kind == K::Literal && n.args[1]->literal.type == layout::Value::Type::Integer) {
            LongestText t = arg(0);
            const int count = int(n.args[1]->literal.integer);
            t.text = n.first == QLatin1String("LEFT") ? t.text.left(count) : t.text.right(count);
            return t;
        }
        if (n.first == QLatin1String("IIF") && n.args.size() == 3) {
            const LongestText a = arg(1), b = arg(2);
            return a.bound != b.bound ? (a.bound ? a : b) : a.text.size() >= b.text.size() ? a : b;
        }
        return {};
    }
    case K::Binary:
        if (n.first == QLatin1String("+") && n.args.size() == 2) {
            const LongestText a = longestText(*n.args[0], host), b = longestText(*n.args[1], host);
            return {a.text + b.text, a.bound || b.bound};
        }
        return {};
    case K::Name:
    case K::Negate:
    case K::Not:
        return {};
    }
    return {};
}

// What a text object prints at its longest, when it prints a name, description or address of the host.
std::optional<QString> longestObjectText(const layout::LayoutObject &o, const HostTexts &host)
{
    layout::TextTemplate t;
    layout::ExprError e;
    if (o.kind != layout::ObjectKind::Text || !layout::parseTemplate(o.text, &t, &e))
        return std::nullopt;
    QString text;
    bool bound = false;
    for (const auto &seg : t.segments) {
        if (!seg.expr) {
            text += seg.literal;
            continue;
        }
        const LongestText part = longestText(*seg.expr, host);
        text += part.text;
        bound = bound || part.bound;
    }
    return bound ? std::optional<QString>(text) : std::nullopt;
}

// The page footer keeps its height: the one band that does not grow.
bool grows(const layout::Band &band, const layout::LayoutObject &o)
{
    return o.kind == layout::ObjectKind::Text && o.wrap && o.canGrow && band.kind != layout::BandKind::PageFooter;
}

// A frame or a box of a table cell: it reaches the band's bottom and draws something there.
bool isCell(const layout::Band &band, const layout::LayoutObject &o)
{
    const bool draws = o.kind == layout::ObjectKind::Rect ? o.lineWidth > 0 || o.fill.isValid()
        : o.kind == layout::ObjectKind::Text             ? o.borders != 0 || o.fill.isValid()
                                                         : false;
    return draws && o.geometry.bottom() >= band.height - 0.01;
}

bool followsTheBand(const layout::LayoutObject &o)
{
    return o.stretch || (o.kind == layout::ObjectKind::Text && o.canGrow);
}

} // namespace

class TextFields : public ::testing::TestWithParam<std::string>
{
};

INSTANTIATE_TEST_SUITE_P(Layouts, TextFields, ::testing::ValuesIn(shippedLayouts()), layoutCaseName);

TEST_P(TextFields, EveryNameDescriptionAndAddressPrintsWhole)
{
    const HostTexts host = hostTexts();
    ASSERT_EQ(host.longest.value(QStringLiteral("AJCA30")), 45) << "host schema read";
    ASSERT_EQ(host.longest.value(QStringLiteral("ATCA30")), 45) << "archive twins read";
    ASSERT_FALSE(host.longest.contains(QStringLiteral("CQPRTN"))) << "identifiers of the archive twins left out";
    layout::Layout l;
    QString error;
    ASSERT_TRUE(loadShippedLayout(GetParam(), &l, &error)) << error.toStdString();
    QStringList faults;
    for (layout::PageDef &page : l.pages)
        for (const layout::Band *band : layout::allBands(page)) {
            bool growing = false;
            for (const layout::LayoutObject &o : band->objects) {
                const std::optional<QString> text = longestObjectText(o, host);
                if (!text)
                    continue;
                const layout::TextFit fit = layout::measureText(o, *text);
                const bool grown = grows(*band, o);
                growing = growing || grown;
                if (fit.fitsWidth && (grown || fit.fitsHeight))
                    continue;
                faults << QStringLiteral("%1: „%2” potrzebuje %3 x %4 mm, ma %5 x %6 mm%7")
                              .arg(objectPlace(o), *text)
                              .arg(fit.needed.width(), 0, 'f', 1)
                              .arg(fit.needed.height(), 0, 'f', 1)
                              .arg(fit.room.width(), 0, 'f', 1)
                              .arg(fit.room.height(), 0, 'f', 1)
                              .arg(o.wrap && !grown ? QStringLiteral(" (zawija, ale pasmo nie rośnie)") : QString());
            }
            if (growing)
                for (const layout::LayoutObject &o : band->objects)
                    if (isCell(*band, o) && !followsTheBand(o))
                        faults << objectPlace(o) + QStringLiteral(": komórka pasma, które rośnie, nie rośnie z nim");
        }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
