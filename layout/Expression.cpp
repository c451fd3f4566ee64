/*
 * Parses layout expressions and bracketed text templates into ExprNode trees, and evaluates those
 * trees. Parser is a recursive descent parser with these levels, from loosest to tightest: or,
 * and, not, one comparison, + and -, * and /, unary minus, then the primary forms. Only the first
 * failure's message and position are recorded, and a failed parse returns null. evaluate reads
 * each node's dataSet, index, isDecimal and isSystem, none of which the parser sets, so those must
 * be filled before a tree is evaluated. Function calls go through a registry that starts with the
 * builtins and grows with registerFunction. Arithmetic stays exact for integers and decimals until
 * a result overflows, and a type error throws EvalFailure.
 */
#include "layout/Expression.h"

#include "dataset/DataSet.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace brx::layout {

namespace {

// Holds a reference to the text, so the text must outlive the parser. pos is the current index
// into it, and every parse step advances pos.
class Parser
{
public:
    Parser(const QString &text, ExprError *error) : s(text), err(error) {}

    // Whatever is left after the top-level expression is an error: "a b" parses the name a and
    // then stops at b.
    std::unique_ptr<ExprNode> parseAll()
    {
        auto n = parseOr();
        skipWs();
        if (n && pos < s.size())
            return fail(QStringLiteral("nieoczekiwany znak „%1”").arg(s.at(pos)));
        return n;
    }

private:
    // The first failure wins. As the recursion unwinds, outer levels return null without
    // overwriting the message, and the position stays where the fault was found.
    std::unique_ptr<ExprNode> fail(const QString &m)
    {
        if (err && err->message.isEmpty()) {
            err->message = m;
            err->position = pos;
        }
        failed = true;
        return nullptr;
    }
    void skipWs()
    {
        while (pos < s.size() && s.at(pos).isSpace())
            ++pos;
    }
    // Compares case-insensitively and requires a word boundary after the match, so "order" is not
    // read as "or" followed by "der". Nothing is consumed.
    bool peekWord(const char *w)
    {
        skipWs();
        const QLatin1String word(w);
        if (s.mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const int end = pos + int(word.size());
        return end >= s.size() || !(s.at(end).isLetterOrNumber() || s.at(end) == QLatin1Char('_'));
    }
    bool takeWord(const char *w)
    {
        if (!peekWord(w))
            return false;
        // peekWord has already skipped the spaces, so this step skips only the word itself.
        pos += int(qstrlen(w));
        return true;
    }
    // Operators match exactly and with no boundary check.
    bool take(const char *op)
    {
        skipWs();
        const QLatin1String o(op);
        if (s.mid(pos, o.size()) == o) {
            pos += int(o.size());
            return true;
        }
        return false;
    }
    // A node over `args`, refused when the tree grows past the limit (a long chain of one operator).
    std::unique_ptr<ExprNode> withArgs(std::unique_ptr<ExprNode> n, std::vector<std::unique_ptr<ExprNode>> args)
    {
        for (auto &a : args) {
            // A node is one taller than its tallest child. A chain such as a+b+c+… is built by
            // loops, not recursion, so it grows taller by one per operator, and only this check
            // bounds it.
            n->height = std::max(n->height, a->height + 1);
            n->args.push_back(std::move(a));
        }
        // On failure the node just built is dropped and null is returned in its place.
        if (n->height > kMaxExpressionDepth)
            return fail(QStringLiteral("wyrażenie jest zbyt złożone: ponad %1 poziomów działań i wywołań")
                            .arg(kMaxExpressionDepth));
        return n;
    }
    std::unique_ptr<ExprNode> binary(const QString &op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Binary;
        n->first = op;
        std::vector<std::unique_ptr<ExprNode>> args;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        return withArgs(std::move(n), std::move(args));
    }
    std::unique_ptr<ExprNode> unary(ExprNode::Kind kind, std::unique_ptr<ExprNode> inner)
    {
        auto n = std::make_unique<ExprNode>();
        n->kind = kind;
        std::vector<std::unique_ptr<ExprNode>> args;
        args.push_back(std::move(inner));
        return withArgs(std::move(n), std::move(args));
    }
    // Every place where the parser calls itself again one level deeper goes through here, so that no text
    // can make it recurse past the limit.
    template <class F>
    std::unique_ptr<ExprNode> deeper(F parse)
    {
        // The depth is checked before stepping down, so at most kMaxExpressionDepth recursive
        // steps are ever active.
        if (nesting >= kMaxExpressionDepth)
            return fail(QStringLiteral("wyrażenie ma ponad %1 poziomów zagnieżdżenia (nawiasów, wywołań funkcji, zaprzeczeń i minusów)")
                            .arg(kMaxExpressionDepth));
        ++nesting;
        auto n = parse();
        --nesting;
        return n;
    }

    // Builds a left-leaning tree: "a or b or c" becomes or(or(a, b), c). A failed right side
    // discards the left side as well.
    std::unique_ptr<ExprNode> parseOr()
    {
        auto l = parseAnd();
        while (l && takeWord("or")) {
            auto r = parseAnd();
            if (!r)
                return nullptr;
            l = binary(QStringLiteral("or"), std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseAnd()
    {
        auto l = parseNot();
        while (l && takeWord("and")) {
            auto r = parseNot();
            if (!r)
                return nullptr;
            l = binary(QStringLiteral("and"), std::move(l), std::move(r));
        }
        return l;
    }
    // not binds looser than comparison, so "not a = b" means not(a = b). "not not x" recurses
    // through deeper.
    std::unique_ptr<ExprNode> parseNot()
    {
        if (takeWord("not")) {
            auto inner = deeper([this] { return parseNot(); });
            if (!inner)
                return nullptr;
            return unary(ExprNode::Kind::Not, std::move(inner));
        }
        return parseCmp();
    }
    std::unique_ptr<ExprNode> parseCmp()
    {
        auto l = parseSum();
        if (!l)
            return nullptr;
        // Two-character operators are tried first so that "<=" is not read as "<". Only one
        // comparison is taken: in "a < b < c" the "< c" is left over and reported as an unexpected
        // character.
        static const char *ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char *op : ops) {
            if (take(op)) {
                auto r = parseSum();
                if (!r)
                    return nullptr;
                return binary(QLatin1String(op), std::move(l), std::move(r));
            }
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseSum()
    {
        auto l = parseProduct();
        while (l) {
            QString op;
            // This minus is binary. "a - -b" still works, because parseProduct reaches parseUnary,
            // which takes the second minus.
            if (take("+"))
                op = QStringLiteral("+");
            else if (take("-"))
                op = QStringLiteral("-");
            else
                break;
            auto r = parseProduct();
            if (!r)
                return nullptr;
            l = binary(op, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<ExprNode> parseProduct()
    {
        auto l = parseUnary();
        while (l) {
            QString op;
            if (take("*"))
                op = QStringLiteral("*");
            else if (take("/"))
                op = QStringLiteral("/");
            else
                break;
            auto r = parseUnary();
            if (!r)
                return nullptr;
            l = binary(op, std::move(l), std::move(r));
        }
        return l;
    }
    // Unary minus binds tighter than * and /, so "-a*b" is (-a)*b. "-5" becomes Negate over the
    // literal 5, not a negative literal.
    std::unique_ptr<ExprNode> parseUnary()
    {
        if (take("-")) {
            auto inner = deeper([this] { return parseUnary(); });
            if (!inner)
                return nullptr;
            return unary(ExprNode::Kind::Negate, std::move(inner));
        }
        return parsePrimary();
    }
    // Can return an empty string. Callers either check the first character beforehand or treat an
    // empty result as an error.
    QString name()
    {
        skipWs();
        const int start = pos;
        while (pos < s.size() && (s.at(pos).isLetterOrNumber() || s.at(pos) == QLatin1Char('_')))
            ++pos;
        return s.mid(start, pos - start);
    }
    bool quoted(QChar q, QString *out)
    {
        // pos stands on the opening quote; a doubled quote inside stands for one.
        ++pos;
        while (pos < s.size()) {
            if (s.at(pos) == q) {
                if (pos + 1 < s.size() && s.at(pos + 1) == q) {
                    *out += q;
                    pos += 2;
                    continue;
                }
                ++pos;
                return true;
            }
            *out += s.at(pos++);
        }
        // The text ended before the closing quote. For example, 'it''s' yields it's, but 'abc
        // yields false.
        return false;
    }
    std::unique_ptr<ExprNode> parsePrimary()
    {
        skipWs();
        if (pos >= s.size())
            return fail(QStringLiteral("wyrażenie urywa się"));
        const QChar c = s.at(pos);
        // A bracketed expression adds one level of nesting.
        if (c == QLatin1Char('(')) {
            ++pos;
            auto n = deeper([this] { return parseOr(); });
            if (!n)
                return nullptr;
            if (!take(")"))
                return fail(QStringLiteral("brak nawiasu zamykającego"));
            return n;
        }
        if (c == QLatin1Char('\'')) {
            QString text;
            if (!quoted(c, &text))
                return fail(QStringLiteral("niezamknięty tekst w apostrofach"));
            auto n = std::make_unique<ExprNode>();
            n->literal = Value::fromText(text);
            return n;
        }
        // Reads a run of digits and dots. Any dot sends the run to Decimal::parse. Otherwise the
        // run must fit a 64-bit integer: 9223372036854775808 fails. ".5" never gets here, because
        // a number must start with a digit.
        if (c.isDigit()) {
            const int start = pos;
            while (pos < s.size() && (s.at(pos).isDigit() || s.at(pos) == QLatin1Char('.')))
                ++pos;
            const QString t = s.mid(start, pos - start);
            auto n = std::make_unique<ExprNode>();
            if (t.contains(QLatin1Char('.'))) {
                const auto d = Decimal::parse(t);
                if (!d)
                    return fail(QStringLiteral("niepoprawna liczba „%1”").arg(t));
                n->literal = Value::fromDecimal(*d);
            } else {
                bool ok = false;
                n->literal = Value::fromInt(t.toLongLong(&ok));
                if (!ok)
                    return fail(QStringLiteral("niepoprawna liczba „%1”").arg(t));
            }
            return n;
        }
        // An identifier must start with a letter or an underscore.
        if (!(c.isLetter() || c == QLatin1Char('_')))
            return fail(QStringLiteral("nieoczekiwany znak „%1”").arg(c));
        const QString id = name();
        skipWs();
        // A field is written source.name or source."any name", and spaces may stand around the
        // dot.
        if (pos < s.size() && s.at(pos) == QLatin1Char('.')) {
            ++pos;
            skipWs();
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Field;
            n->first = id;
            if (pos < s.size() && s.at(pos) == QLatin1Char('"')) {
                if (!quoted(QLatin1Char('"'), &n->second))
                    return fail(QStringLiteral("niezamknięta nazwa pola w cudzysłowie"));
            } else {
                n->second = name();
            }
            if (n->second.isEmpty())
                return fail(QStringLiteral("brak nazwy pola po „%1.”").arg(id));
            return n;
        }
        // The name is upper-cased, and registerFunction upper-cases keys too, so calls match
        // case-insensitively. The number of arguments is not checked here.
        if (pos < s.size() && s.at(pos) == QLatin1Char('(')) {
            ++pos;
            auto n = std::make_unique<ExprNode>();
            n->kind = ExprNode::Kind::Call;
            n->first = id.toUpper();
            std::vector<std::unique_ptr<ExprNode>> args;
            if (!take(")")) {
                do {
                    auto a = deeper([this] { return parseOr(); });
                    if (!a)
                        return nullptr;
                    args.push_back(std::move(a));
                } while (take(","));
                if (!take(")"))
                    return fail(QStringLiteral("brak nawiasu zamykającego wywołania %1").arg(id));
            }
            return withArgs(std::move(n), std::move(args));
        }
        // true and false are literals only when followed by neither a dot nor a bracket.
        if (id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || id.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            auto n = std::make_unique<ExprNode>();
            n->literal = Value::fromBool(id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            return n;
        }
        // Any other identifier becomes a Name, to be resolved later to a variable or a system
        // value.
        auto n = std::make_unique<ExprNode>();
        n->kind = ExprNode::Kind::Name;
        n->first = id;
        return n;
    }

    const QString &s;
    ExprError *err;
    int pos = 0;
    int nesting = 0; // levels the parser has gone down into
    bool failed = false;
};

QHash<QString, FunctionDef> &registry();

QString trimmed(const Value &v)
{
    return v.toText().trimmed();
}

// Each entry gives the least and most arguments, then the body. FORMATNUMBER defaults to 2
// decimals, bounds them to 0–8, and turns null into empty text. LEFT and RIGHT take their count
// only from an Integer value: LEFT('ABCDE', 2) is 'AB', and any other count type counts as 0 and
// gives ''.
void registerBuiltins(QHash<QString, FunctionDef> &r)
{
    r.insert(QStringLiteral("FORMATDATE"), {2, 2, [](const std::vector<Value> &a) {
                 return Value::fromText(formatDateValue(a[0], a[1].toText()));
             }});
    r.insert(QStringLiteral("FORMATNUMBER"), {1, 2, [](const std::vector<Value> &a) {
                 const int decimals = a.size() > 1 ? int(a[1].type == Value::Type::Integer ? a[1].integer : a[1].toText().toInt()) : 2;
                 if (a[0].isNull())
                     return Value::fromText(QString());
                 return Value::fromText(formatPolishNumber(a[0], qBound(0, decimals, 8)));
             }});
    r.insert(QStringLiteral("TRIM"), {1, 1, [](const std::vector<Value> &a) { return Value::fromText(trimmed(a[0])); }});
    r.insert(QStringLiteral("UPPER"), {1, 1, [](const std::vector<Value> &a) { return Value::fromText(a[0].toText().toUpper()); }});
    r.insert(QStringLiteral("LOWER"), {1, 1, [](const std::vector<Value> &a) { return Value::fromText(a[0].toText().toLower()); }});
    r.insert(QStringLiteral("LEFT"), {2, 2, [](const std::vector<Value> &a) {
                 return Value::fromText(a[0].toText().left(int(a[1].type == Value::Type::Integer ? a[1].integer : 0)));
             }});
    r.insert(QStringLiteral("RIGHT"), {2, 2, [](const std::vector<Value> &a) {
                 return Value::fromText(a[0].toText().right(int(a[1].type == Value::Type::Integer ? a[1].integer : 0)));
             }});
}

QHash<QString, FunctionDef> &registry()
{
    // The hash is built on the first call, so the builtins are in place before any
    // registerFunction or findFunction, whatever the order of static initialisation.
    static QHash<QString, FunctionDef> r = [] {
        QHash<QString, FunctionDef> h;
        registerBuiltins(h);
        return h;
    }();
    return r;
}

Decimal asDecimal(const Value &v)
{
    // Any non-integer value is read from its decimal member. arithmetic calls this only when
    // neither operand is Real.
    return v.type == Value::Type::Integer ? Decimal::fromInt(v.integer) : v.decimal;
}

double asReal(const Value &v)
{
    // Values that are not numbers count as 0.
    switch (v.type) {
    case Value::Type::Integer: return double(v.integer);
    case Value::Type::Decimal: return v.decimal.toDouble();
    case Value::Type::Real: return v.real;
    default: return 0;
    }
}

// A value as a failure quotes it: "„abc” (tekst)".
QString quoted(const Value &v)
{
    const QString text = v.toText();
    // Texts longer than 40 characters are cut and end in an ellipsis. Text, dates, booleans and
    // bytes are named by kind, and numbers are shown bare.
    const QString shown = text.size() > 40 ? text.left(40) + QStringLiteral("…") : text;
    switch (v.type) {
    case Value::Type::Text: return QStringLiteral("tekst „%1”").arg(shown);
    case Value::Type::Date:
    case Value::Type::DateTime: return QStringLiteral("data %1").arg(shown);
    case Value::Type::Bool: return QStringLiteral("wartość logiczna %1").arg(v.boolean ? QStringLiteral("prawda") : QStringLiteral("fałsz"));
    case Value::Type::Bytes: return QStringLiteral("dane binarne (%1 bajtów)").arg(v.bytes.size());
    default: return shown;
    }
}

Value finite(const Value &v)
{
    // Only Real results can be infinite or NaN, so only they are checked.
    if (v.type == Value::Type::Real && !std::isfinite(v.real))
        throw EvalFailure{QStringLiteral("wynik nie jest skończoną liczbą")};
    return v;
}

Value arithmetic(const QString &op, const Value &a, const Value &b)
{
    // A + with a non-number joins the two operands as text, except when null meets a number: null
    // + 5 gives 5.
    if (op == QLatin1String("+") && !(a.isNumber() && b.isNumber())) {
        if (a.isNull() && b.isNumber())
            return b;
        if (b.isNull() && a.isNumber())
            return a;
        return Value::fromText(a.toText() + b.toText());
    }
    // For every other case a null operand makes the result null: 5 * null is null.
    if (a.isNull() || b.isNull())
        return Value();
    // The message quotes the left operand when it is not a number, otherwise the right one.
    if (!a.isNumber() || !b.isNumber())
        throw EvalFailure{QStringLiteral("działanie „%1” na wartości, która nie jest liczbą: %2")
                              .arg(op, quoted(a.isNumber() ? b : a))};
    // Division always gives a Real: 6 / 3 is 2.0. The zero test runs after conversion, so a
    // decimal 0.00 divisor fails too.
    if (op == QLatin1String("/")) {
        const double d = asReal(b);
        if (d == 0)
            throw EvalFailure{QStringLiteral("dzielenie przez zero")};
        return finite(Value::fromReal(asReal(a) / d));
    }
    const bool plus = op == QLatin1String("+"), minus = op == QLatin1String("-");
    // Exact while the result fits 64 bits; past that (a layout's literal may be any size) a real number.
    const auto inexact = [&] {
        const double x = asReal(a), y = asReal(b);
        return finite(Value::fromReal(plus ? x + y : minus ? x - y : x * y));
    };
    if (a.type == Value::Type::Real || b.type == Value::Type::Real)
        return inexact();
    // Two integers use checked arithmetic. An overflow falls back to a double: 2^62 * 4 gives
    // 1.8e19.
    if (a.type == Value::Type::Integer && b.type == Value::Type::Integer) {
        qint64 r = 0;
        const bool overflow = plus    ? __builtin_add_overflow(a.integer, b.integer, &r)
                              : minus ? __builtin_sub_overflow(a.integer, b.integer, &r)
                                      : __builtin_mul_overflow(a.integer, b.integer, &r);
        return overflow ? inexact() : Value::fromInt(r);
    }
    // Mixed integer and decimal, or two decimals, stay exact unless the Decimal operation gives
    // up, in which case the result is a double.
    const Decimal x = asDecimal(a), y = asDecimal(b);
    const std::optional<Decimal> r = plus ? x.tryAdd(y) : minus ? x.trySubtract(y) : x.tryMultiply(y);
    return r ? Value::fromDecimal(*r) : inexact();
}

} // namespace

std::unique_ptr<ExprNode> parseExpression(const QString &text, ExprError *error)
{
    ExprError local;
    // A local error gives the parser somewhere to write when the caller passes none.
    Parser p(text, error ? error : &local);
    return p.parseAll();
}

bool TextTemplate::isConstant() const
{
    // A template with no segments counts as constant.
    for (const Segment &s : segments)
        if (s.expr)
            return false;
    return true;
}

// "[[" and "]]" are literal brackets, and "[...]" holds an expression. "Total: [[x]] [a+1]" gives
// the literal "Total: [x] " and then the expression a+1.
bool parseTemplate(const QString &text, TextTemplate *out, ExprError *error)
{
    // Cleared first; after a failure, out keeps the segments parsed so far.
    out->segments.clear();
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[') && i + 1 < n && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
        } else if (c == QLatin1Char(']') && i + 1 < n && text.at(i + 1) == QLatin1Char(']')) {
            literal += c;
            i += 2;
        } else if (c == QLatin1Char('[')) {
            // The closing bracket is the first one outside quotes.
            int j = i + 1;
            // A ] inside quotes does not close the expression, as in [IIF(x, ']', '')]. A doubled
            // quote closes and reopens the quote, so the text stays quoted.
            QChar quote;
            while (j < n) {
                const QChar d = text.at(j);
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                    quote = d;
                } else if (d == QLatin1Char(']')) {
                    break;
                }
                ++j;
            }
            // This position is the opening bracket's index in the template. Errors from
            // parseExpression below are instead offsets within the bracketed text.
            if (j >= n) {
                if (error) {
                    error->message = QStringLiteral("brak nawiasu ] zamykającego wyrażenie");
                    error->position = i;
                }
                return false;
            }
            // The pending literal is flushed first, so the segments keep the order of the text.
            if (!literal.isEmpty()) {
                out->segments.push_back({literal, nullptr});
                literal.clear();
            }
            auto expr = parseExpression(text.mid(i + 1, j - i - 1), error);
            if (!expr)
                return false;
            out->segments.push_back({QString(), std::move(expr)});
            i = j + 1;
        } else {
            literal += c;
            ++i;
        }
    }
    if (!literal.isEmpty())
        out->segments.push_back({literal, nullptr});
    return true;
}

void registerFunction(const QString &name, int minArgs, int maxArgs, LayoutFunction call)
{
    // Keys are upper-case. Registering an existing name replaces it, builtins included.
    registry().insert(name.toUpper(), FunctionDef{minArgs, maxArgs, std::move(call)});
}

const FunctionDef *findFunction(const QString &upperName)
{
    // The caller must pass the name upper-cased. The pointer is into the hash, and a later
    // registerFunction insert may invalidate it.
    auto &r = registry();
    auto it = r.constFind(upperName);
    return it == r.constEnd() ? nullptr : &it.value();
}

bool isAggregateFunction(const QString &n)
{
    // evaluate takes these from the environment by node index and never calls them as functions.
    return n == QLatin1String("SUM") || n == QLatin1String("COUNT") || n == QLatin1String("MIN")
        || n == QLatin1String("MAX");
}

int systemValueIndex(const QString &name)
{
    // Indexes follow this order, so "totalpages" gives 1. Unknown names give -1.
    static const char *names[] = {"Page", "TotalPages", "Line", "Date", "Now", "Continued"};
    for (int i = 0; i < 6; ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Value addValues(const Value &a, const Value &b)
{
    // Follows the same rules as + in an expression, including text joining and null + number.
    return arithmetic(QStringLiteral("+"), a, b);
}

Value evaluate(const ExprNode &n, const EvalEnvironment &env)
{
    switch (n.kind) {
    case ExprNode::Kind::Literal:
        return n.literal;
    case ExprNode::Kind::Field:
        // A field with no data set evaluates to null.
        return n.dataSet ? Value::fromVariant(n.dataSet->value(n.index), n.isDecimal) : Value();
    case ExprNode::Kind::Name:
        return n.isSystem ? env.system(n.index) : env.variable(n.index);
    case ExprNode::Kind::Negate: {
        const Value v = evaluate(*n.args[0], env);
        if (!v.isNull() && !v.isNumber())
            throw EvalFailure{QStringLiteral("zmiana znaku wartości, która nie jest liczbą: %1").arg(quoted(v))};
        // Negation is computed as 0 - v, so it follows the subtraction rules: negating the
        // smallest 64-bit integer overflows and gives a Real. Null stays null.
        return v.isNumber() ? arithmetic(QStringLiteral("-"), Value::fromInt(0), v) : Value();
    }
    case ExprNode::Kind::Not:
        return Value::fromBool(!evaluate(*n.args[0], env).truthy());
    case ExprNode::Kind::Binary: {
        const QString &op = n.first;
        // and and or stop early, so a right side that would throw is never evaluated when the left
        // already decides. The result is always a Bool.
        if (op == QLatin1String("and"))
            return Value::fromBool(evaluate(*n.args[0], env).truthy() && evaluate(*n.args[1], env).truthy());
        if (op == QLatin1String("or"))
            return Value::fromBool(evaluate(*n.args[0], env).truthy() || evaluate(*n.args[1], env).truthy());
        // Both sides are evaluated, left first, before any comparison or arithmetic.
        const Value a = evaluate(*n.args[0], env), b = evaluate(*n.args[1], env);
        if (op == QLatin1String("=")) return Value::fromBool(a.equals(b));
        if (op == QLatin1String("<>")) return Value::fromBool(!a.equals(b));
        if (op == QLatin1String("<")) return Value::fromBool(a.compare(b) < 0);
        if (op == QLatin1String(">")) return Value::fromBool(a.compare(b) > 0);
        if (op == QLatin1String("<=")) return Value::fromBool(a.compare(b) <= 0);
        if (op == QLatin1String(">=")) return Value::fromBool(a.compare(b) >= 0);
        return arithmetic(op, a, b);
    }
    case ExprNode::Kind::Call: {
        // Only the chosen branch is evaluated. args[0] to args[2] are read unchecked, so the node
        // needs at least three arguments.
        if (n.first == QLatin1String("IIF"))
            return evaluate(*n.args[0], env).truthy() ? evaluate(*n.args[1], env) : evaluate(*n.args[2], env);
        if (isAggregateFunction(n.first))
            return env.aggregate(n.index);
        const FunctionDef *f = findFunction(n.first);
        // An unknown function gives null rather than an error. Argument counts are not checked
        // against minArgs or maxArgs here.
        if (!f)
            return Value();
        std::vector<Value> args;
        args.reserve(n.args.size());
        // All arguments are evaluated, left to right, before the call.
        for (const auto &a : n.args)
            args.push_back(evaluate(*a, env));
        return f->call(args);
    }
    }
    return Value();
}

} // namespace brx::layout
