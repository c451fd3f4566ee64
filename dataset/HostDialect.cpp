#include "dataset/HostDialect.h"

#include "dataset/SqlLexer.h"

#include <QSqlDriver>
#include <QStringList>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <vector>

namespace brx {

namespace {

using sql::Token;

// One item of a nesting level: a token, a bracketed group, or text we made.
struct Node
{
    enum Kind { Tok, Group, Made } kind = Tok;
    Token token{Token::Space, QString()};
    std::vector<Node> children; // a group's content, without its brackets
    QString made;

    bool significant() const { return kind != Tok || sql::isSignificant(token); }
    bool isWord(const char *w) const
    {
        return kind == Tok && token.kind == Token::Word && token.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(const char *p) const { return kind == Tok && token.kind == Token::Punct && token.text == QLatin1String(p); }
};

QString render(const std::vector<Node> &nodes, size_t from, size_t to);

QString render(const Node &n)
{
    switch (n.kind) {
    case Node::Tok:
        return n.token.text;
    case Node::Made:
        return n.made;
    case Node::Group:
        return QLatin1Char('(') + render(n.children, 0, n.children.size()) + QLatin1Char(')');
    }
    return QString();
}

QString render(const std::vector<Node> &nodes, size_t from, size_t to)
{
    QString out;
    for (size_t i = from; i < to && i < nodes.size(); ++i)
        out += render(nodes[i]);
    return out;
}

// Builds the nesting levels; an unbalanced closing bracket stays an ordinary token.
std::vector<Node> parse(const std::vector<Token> &tokens, size_t &pos, bool inGroup)
{
    std::vector<Node> out;
    while (pos < tokens.size()) {
        const Token &t = tokens[pos];
        if (t.kind == Token::Punct && t.text == QLatin1String("(")) {
            ++pos;
            Node g;
            g.kind = Node::Group;
            g.children = parse(tokens, pos, true);
            out.push_back(std::move(g));
            continue;
        }
        if (inGroup && t.kind == Token::Punct && t.text == QLatin1String(")")) {
            ++pos;
            return out;
        }
        Node n;
        n.token = t;
        out.push_back(std::move(n));
        ++pos;
    }
    return out;
}

Node made(const QString &text)
{
    Node n;
    n.kind = Node::Made;
    n.made = text;
    return n;
}

// Index of the next / previous significant node, or npos.
constexpr size_t npos = size_t(-1);
size_t nextSig(const std::vector<Node> &v, size_t i)
{
    for (size_t j = i + 1; j < v.size(); ++j)
        if (v[j].significant())
            return j;
    return npos;
}
size_t prevSig(const std::vector<Node> &v, size_t i)
{
    for (size_t j = i; j-- > 0;)
        if (v[j].significant())
            return j;
    return npos;
}

// Splits a group's content at top-level keywords ("FROM", "FOR"); nullopt when the first keyword is missing.
std::optional<std::vector<QString>> splitAtKeywords(const std::vector<Node> &content, const std::vector<const char *> &words)
{
    std::vector<QString> parts;
    size_t start = 0;
    size_t w = 0;
    for (size_t i = 0; i < content.size() && w < words.size(); ++i) {
        if (content[i].isWord(words[w])) {
            parts.push_back(render(content, start, i).trimmed());
            start = i + 1;
            ++w;
        }
    }
    if (parts.empty())
        return std::nullopt;
    parts.push_back(render(content, start, content.size()).trimmed());
    return parts;
}

bool isReserved(const Node &n)
{
    static const char *const words[] = {"SELECT", "WHERE", "AND", "OR", "NOT", "ON", "IN", "BY", "WHEN", "THEN",
                                        "ELSE", "AS", "FROM", "EXISTS", "CASE", "HAVING", "BETWEEN", "JOIN",
                                        "VALUES", "SET", "ANY", "ALL", "SOME", "LIKE", "IS", "RETURN", "END",
                                        "DISTINCT", "UNION", "GROUP", "ORDER", "WITH"};
    for (const char *w : words)
        if (n.isWord(w))
            return true;
    return false;
}

bool isOperandToken(const Node &n)
{
    if (n.kind == Node::Made || n.kind == Node::Group)
        return true;
    if (n.kind != Node::Tok)
        return false;
    switch (n.token.kind) {
    case Token::Word:
        return !isReserved(n);
    case Token::Number:
    case Token::String:
    case Token::QuotedName:
    case Token::Param:
        return true;
    default:
        return false;
    }
}

// The primary ending at `end` (a name, a qualified name, a literal, a bracket, a function call);
// returns its first index or npos.
size_t primaryStart(const std::vector<Node> &v, size_t end)
{
    if (end == npos || !isOperandToken(v[end]))
        return npos;
    size_t start = end;
    if (v[end].kind == Node::Group) {
        const size_t p = prevSig(v, end);
        if (p != npos && v[p].kind == Node::Tok && v[p].token.kind == Token::Word && !isReserved(v[p]))
            start = p;
        return start;
    }
    // Qualified names: LIB.TABLE.COLUMN.
    while (true) {
        const size_t dot = prevSig(v, start);
        if (dot == npos || !v[dot].isPunct("."))
            break;
        const size_t q = prevSig(v, dot);
        if (q == npos || v[q].kind != Node::Tok
            || (v[q].token.kind != Token::Word && v[q].token.kind != Token::QuotedName))
            break;
        start = q;
    }
    return start;
}

enum class Unit { None, Days, Months, Years };

Unit unitOf(const Node &n)
{
    if (n.isWord("DAY") || n.isWord("DAYS"))
        return Unit::Days;
    if (n.isWord("MONTH") || n.isWord("MONTHS"))
        return Unit::Months;
    if (n.isWord("YEAR") || n.isWord("YEARS"))
        return Unit::Years;
    return Unit::None;
}

bool isIntegerLiteral(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// CAST(x AS DECIMAL(p, s)) (also DEC, NUMERIC, NUMERIC(p), a bare DECIMAL) as the stand-in extension's DEC(x, p, s),
// which cuts to the scale as the host does, and CAST(x AS DATE) as DATE(x); nullopt for a cast to any other
// type. SQLite's own cast gives a whole number such as 0 or 5826.00 an integer, and the ODBC driver types an
// expression column by its first value: a union whose first row carries CAST(0 AS DECIMAL(15, 2)) would have
// its amounts cut to whole numbers.
std::optional<QString> castSql(const std::vector<Node> &content)
{
    size_t as = npos;
    for (size_t i = 0; i < content.size(); ++i)
        if (content[i].isWord("AS"))
            as = i;
    if (as == npos)
        return std::nullopt;
    const size_t type = nextSig(content, as);
    // DATE(x) is the host's own function, a date of a date or of its text; SQLite's cast to DATE would read
    // "2026-03-19" as the number 2026.
    if (type != npos && content[type].isWord("DATE") && nextSig(content, type) == npos)
        return QStringLiteral("DATE(") + render(content, 0, as).trimmed() + QLatin1Char(')');
    if (type == npos || !(content[type].isWord("DECIMAL") || content[type].isWord("DEC") || content[type].isWord("NUMERIC")))
        return std::nullopt;
    QString precision = QStringLiteral("5"), scale = QStringLiteral("0");
    const size_t g = nextSig(content, type);
    if (g != npos) {
        if (content[g].kind != Node::Group || nextSig(content, g) != npos)
            return std::nullopt;
        const QStringList args = render(content[g].children, 0, content[g].children.size()).split(QLatin1Char(','));
        if (args.size() > 2 || !isIntegerLiteral(args.at(0).trimmed())
            || (args.size() == 2 && !isIntegerLiteral(args.at(1).trimmed())))
            return std::nullopt;
        precision = args.at(0).trimmed();
        if (args.size() == 2)
            scale = args.at(1).trimmed();
    }
    return QStringLiteral("DEC(") + render(content, 0, as).trimmed() + QStringLiteral(", ") + precision
           + QStringLiteral(", ") + scale + QLatin1Char(')');
}

// x + n DAYS / MONTHS / YEARS through the stand-in extension's date functions, which keep the host's rules
// (a month added to 01-31 gives the last day of February). `amount` is the operand as written, `negative` the
// sign of the operator: D - 12 MONTHS becomes BRX_ADD_MONTHS(D, -12), D - N DAYS BRX_ADD_DAYS(D, -(N)).
QString durationSql(const QString &x, const QString &amount, bool negative, Unit unit)
{
    const char *function = unit == Unit::Days ? "BRX_ADD_DAYS" : unit == Unit::Months ? "BRX_ADD_MONTHS" : "BRX_ADD_YEARS";
    QString n;
    if (!negative)
        n = amount;
    else if (isIntegerLiteral(amount))
        n = QLatin1Char('-') + amount;
    else
        n = QStringLiteral("-(") + amount + QLatin1Char(')');
    return QLatin1String(function) + QLatin1Char('(') + x + QStringLiteral(", ") + n + QLatin1Char(')');
}

void rewriteLevel(std::vector<Node> &v)
{
    for (Node &n : v)
        if (n.kind == Node::Group)
            rewriteLevel(n.children);

    // CURRENT DATE, SUBSTRING(.. FROM .. FOR ..), POSITION(.. IN ..), FETCH FIRST n ROWS ONLY.
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].isWord("CURRENT")) {
            const size_t d = nextSig(v, i);
            if (d != npos && v[d].isWord("DATE")) {
                v.erase(v.begin() + long(i) + 1, v.begin() + long(d) + 1);
                v[i] = made(QStringLiteral("CURDATE()"));
            }
        } else if (v[i].isWord("SUBSTRING") || v[i].isWord("POSITION")) {
            const bool substring = v[i].isWord("SUBSTRING");
            const size_t g = nextSig(v, i);
            if (g == npos || v[g].kind != Node::Group)
                continue;
            const auto parts = substring ? splitAtKeywords(v[g].children, {"FROM", "FOR"})
                                         : splitAtKeywords(v[g].children, {"IN"});
            if (!parts)
                continue;
            QString text;
            if (substring)
                text = QStringLiteral("substr(") + (*parts)[0] + QStringLiteral(", ") + (*parts)[1]
                    + (parts->size() > 2 ? QStringLiteral(", ") + (*parts)[2] : QString()) + QLatin1Char(')');
            else if (parts->size() == 2)
                text = QStringLiteral("instr(") + (*parts)[1] + QStringLiteral(", ") + (*parts)[0] + QLatin1Char(')');
            else
                continue;
            v.erase(v.begin() + long(i) + 1, v.begin() + long(g) + 1);
            v[i] = made(text);
        } else if (v[i].isWord("CAST")) {
            const size_t g = nextSig(v, i);
            if (g == npos || v[g].kind != Node::Group)
                continue;
            const std::optional<QString> text = castSql(v[g].children);
            if (!text)
                continue;
            v.erase(v.begin() + long(i) + 1, v.begin() + long(g) + 1);
            v[i] = made(*text);
        } else if (v[i].isWord("FETCH")) {
            size_t j = nextSig(v, i);
            if (j == npos || !v[j].isWord("FIRST"))
                continue;
            QString count = QStringLiteral("1");
            j = nextSig(v, j);
            if (j != npos && v[j].kind == Node::Tok && v[j].token.kind == Token::Number) {
                count = v[j].token.text;
                j = nextSig(v, j);
            }
            if (j == npos || !(v[j].isWord("ROW") || v[j].isWord("ROWS")))
                continue;
            j = nextSig(v, j);
            if (j == npos || !v[j].isWord("ONLY"))
                continue;
            v.erase(v.begin() + long(i) + 1, v.begin() + long(j) + 1);
            v[i] = made(QStringLiteral("LIMIT ") + count);
        }
    }

    // Labelled durations, left to right, so that x + 1 MONTH - 1 DAY nests as the host reads it.
    for (size_t i = 0; i < v.size(); ++i) {
        if (!(v[i].isPunct("+") || v[i].isPunct("-")))
            continue;
        // The amount: a literal, a name, a parameter, a bracket or a function call.
        size_t a = nextSig(v, i);
        if (a == npos || !isOperandToken(v[a]))
            continue;
        size_t aEnd = a;
        if (v[a].kind == Node::Tok && v[a].token.kind == Token::Word) {
            const size_t g = nextSig(v, a);
            if (g != npos && v[g].kind == Node::Group)
                aEnd = g;
        }
        const size_t u = nextSig(v, aEnd);
        if (u == npos)
            continue;
        const Unit unit = unitOf(v[u]);
        if (unit == Unit::None)
            continue;
        const size_t afterUnit = nextSig(v, u);
        if (afterUnit != npos && v[afterUnit].kind == Node::Group)
            continue; // DAY(x): a function, not a label
        const size_t left = primaryStart(v, prevSig(v, i));
        if (left == npos)
            continue;
        const QString x = render(v, left, prevSig(v, i) + 1).trimmed();
        const QString amount = render(v, a, aEnd + 1).trimmed();
        const Node result = made(durationSql(x, amount, v[i].isPunct("-"), unit));
        v.erase(v.begin() + long(left) + 1, v.begin() + long(u) + 1);
        v[left] = result;
        i = left;
    }
}

} // namespace

QString rewriteHostSqlForSqlite(const QString &hostSql)
{
    const std::vector<Token> tokens = sql::tokenize(hostSql);
    size_t pos = 0;
    std::vector<Node> top;
    // Unbalanced closing brackets end a level early; keep going so that nothing is lost.
    while (pos < tokens.size()) {
        std::vector<Node> part = parse(tokens, pos, false);
        top.insert(top.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    rewriteLevel(top);
    return render(top, 0, top.size());
}

QString odbcDbmsName(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QODBC") || !db.isOpen() || !db.driver())
        return QString();
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || !handle.data())
        return QString();
    SQLHANDLE hdbc = *static_cast<const SQLHANDLE *>(handle.constData());
    if (!hdbc)
        return QString();
    SQLCHAR name[256] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length);
    if (!SQL_SUCCEEDED(rc))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

SqlDialect dialectOf(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        return SqlDialect::Sqlite;
    if (odbcDbmsName(db).contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return SqlDialect::Sqlite;
    return SqlDialect::Host;
}

QString sqlForDatabase(const QSqlDatabase &db, const QString &hostSql)
{
    return dialectOf(db) == SqlDialect::Sqlite ? rewriteHostSqlForSqlite(hostSql) : hostSql;
}

} // namespace brx
