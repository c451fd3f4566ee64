/*
 * Reads a statement's outermost select list and the types its items declare. outerSelectItems
 * picks the SELECT of lowest bracket depth and splits its list at the commas of that depth. itemOf
 * takes each item's alias off its tokens. castType and typingFunction, both built on
 * insideBracket, match what is left against one whole cast or typing function. declaredColumnTypes
 * joins the names and types into a map.
 */
#include "dataset/ResultColumns.h"

namespace brx {

namespace {

using sql::Token;

bool isWord(const Token &t, const char *word)
{
    // Words match in any case; isPunct needs the exact text.
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token &t, const char *text)
{
    return t.kind == Token::Punct && t.text == QLatin1String(text);
}

bool isAnyWord(const Token &t, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (isWord(t, w))
            return true;
    return false;
}

QString nameOf(const Token &t)
{
    // A quoted name drops its outer characters and collapses doubled double quotes, so "My ""X"""
    // gives My "X"; other tokens give their text as written.
    if (t.kind == Token::QuotedName)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.text;
}

// Splits an item into its expression and the name the result gives it.
SelectItem itemOf(std::vector<Token> tokens)
{
    SelectItem item;
    const size_t n = tokens.size();
    const auto isName = [](const Token &t) { return t.kind == Token::Word || t.kind == Token::QuotedName; };
    // An explicit alias: "SUM ( X ) AS S" is named S and keeps SUM ( X ) as its expression.
    if (n >= 3 && isWord(tokens[n - 2], "AS") && isName(tokens[n - 1])) {
        item.name = nameOf(tokens[n - 1]);
        tokens.resize(n - 2);
    } else if (n >= 2 && isName(tokens[n - 1]) && !isPunct(tokens[n - 2], ".")
               && (tokens[n - 2].kind != Token::Punct || isPunct(tokens[n - 2], ")"))
               && !isWord(tokens[n - 1], "END")
               // "D + 5 DAYS" ends with a duration, not a name
               && !(tokens[n - 2].kind != Token::Punct
                    && isAnyWord(tokens[n - 1], {"DAY", "DAYS", "MONTH", "MONTHS", "YEAR", "YEARS"}))) {
        // An implicit alias follows a non-punctuation token or a ")", so "SUM ( X ) S" and "X Y"
        // take S and Y. "T . X", "A + B", "CASE ... END" and "D + 5 DAYS" take no alias here.
        item.name = nameOf(tokens[n - 1]);
        tokens.resize(n - 1);
    } else if (n == 1 && isName(tokens[0])) {
        // A bare or qualified column is named after its column, but it keeps all its tokens as the
        // expression.
        item.name = nameOf(tokens[0]);
    } else if (n == 3 && isName(tokens[0]) && isPunct(tokens[1], ".") && isName(tokens[2])) {
        item.name = nameOf(tokens[2]);
    }
    item.expression = std::move(tokens);
    return item;
}

} // namespace

std::vector<SelectItem> outerSelectItems(const QString &sqlText)
{
    std::vector<Token> tokens;
    for (Token &t : sql::tokenize(sqlText))
        if (sql::isSignificant(t))
            tokens.push_back(std::move(t));
    // The first SELECT of the lowest bracket depth that has one: after a WITH's tables, the first arm of a union.
    std::vector<int> depths(tokens.size());
    int depth = 0;
    size_t select = tokens.size();
    int selectDepth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // A bracket counts at its outer depth, because ")" lowers the depth before it is recorded
        // and "(" raises it after.
        if (isPunct(tokens[i], ")"))
            --depth;
        depths[i] = depth;
        if (isPunct(tokens[i], "("))
            ++depth;
        // The strict < keeps the first SELECT among equal depths, so the first arm of a union
        // wins. In "WITH T AS ( SELECT ... ) SELECT A FROM T", the depth-0 SELECT replaces the
        // depth-1 one.
        if (isWord(tokens[i], "SELECT") && (select == tokens.size() || depth < selectDepth)) {
            select = i;
            selectDepth = depth;
        }
    }
    std::vector<SelectItem> items;
    if (select == tokens.size())
        return items;
    size_t i = select + 1;
    if (i < tokens.size() && (isWord(tokens[i], "DISTINCT") || isWord(tokens[i], "ALL")))
        ++i;
    std::vector<Token> item;
    for (; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        // A lower depth means the bracket that closes an enclosing subquery, which ends the list.
        if (depths[i] < selectDepth)
            break;
        if (depths[i] == selectDepth
            && (isAnyWord(t, {"FROM", "UNION", "INTO", "EXCEPT", "INTERSECT"}) || isPunct(t, ";")))
            break;
        // Commas at a deeper depth, as in "F ( a , b )", stay inside their item.
        if (depths[i] == selectDepth && isPunct(t, ",")) {
            items.push_back(itemOf(std::move(item)));
            item.clear();
            continue;
        }
        item.push_back(t);
    }
    if (!item.empty())
        items.push_back(itemOf(std::move(item)));
    return items;
}

namespace {

// The positions of the tokens that stand directly inside the bracket opened at e[1], when that bracket closes
// at the end of `e` ("F ( a , b ( c ) )": a and the comma and b); nullopt otherwise.
std::optional<std::vector<size_t>> insideBracket(const std::vector<Token> &e)
{
    if (e.size() < 4 || !isPunct(e[1], "(") || !isPunct(e.back(), ")"))
        return std::nullopt;
    std::vector<size_t> inside;
    int depth = 0;
    for (size_t i = 1; i < e.size(); ++i) {
        // A token counts when it stands at depth one before its own bracket changes the depth.
        // Reaching depth zero before the end, as in "F ( a ) + G ( b )", means e is not one call.
        if (depth == 1 && !isPunct(e[i], ")"))
            inside.push_back(i);
        if (isPunct(e[i], "("))
            ++depth;
        else if (isPunct(e[i], ")") && --depth == 0 && i + 1 != e.size())
            return std::nullopt;
    }
    return inside;
}

// The host's typing functions over the whole expression: DEC/DECIMAL(x, p, s) a Decimal of scale s (0 when
// not given), DATE(x) a Date.
std::optional<DeclaredType> typingFunction(const std::vector<Token> &e)
{
    const std::optional<std::vector<size_t>> inside = insideBracket(e);
    if (!inside)
        return std::nullopt;
    std::vector<size_t> commas;
    for (size_t i : *inside)
        if (isPunct(e[i], ","))
            commas.push_back(i);
    if (isWord(e[0], "DATE") && commas.empty())
        return DeclaredType{FieldType::Date, -1};
    if (isAnyWord(e[0], {"DEC", "DECIMAL"}) && commas.size() <= 2) {
        DeclaredType d{FieldType::Decimal, 0};
        // In "DECIMAL ( X , 31 , 2 )" the commas are at 3 and 5, and 5 + 2 is the closing position
        // 7, so e[6] gives scale 2; any other form keeps 0.
        if (commas.size() == 2 && commas[1] + 2 == e.size() - 1 && e[commas[1] + 1].kind == Token::Number)
            d.scale = e[commas[1] + 1].text.toInt();
        return d;
    }
    return std::nullopt;
}

} // namespace

std::optional<DeclaredType> castType(const std::vector<Token> &e)
{
    if (e.empty() || !isWord(e[0], "CAST"))
        return typingFunction(e);
    const std::optional<std::vector<size_t>> inside = insideBracket(e);
    if (!inside)
        return std::nullopt;
    // The AS of the cast's own bracket.
    size_t as = 0;
    // The last AS standing directly inside the cast's bracket is taken; AS words in nested
    // brackets are not in `inside`.
    for (size_t i : *inside)
        if (isWord(e[i], "AS"))
            as = i;
    // Position 0 holds CAST, so 0 means no AS was found. The type word must stand before the
    // closing bracket, so "CAST ( X AS )" gives nullopt.
    if (as == 0 || as + 2 > e.size() - 1)
        return std::nullopt;
    const Token &type = e[as + 1];
    DeclaredType declared;
    if (isAnyWord(type, {"DECIMAL", "DEC", "NUMERIC"})) {
        declared.type = FieldType::Decimal;
        // In "CAST ( SUM ( X ) AS DECIMAL ( 31 , 2 ) )", AS is at 6, "(" at 8, "," at 10 and the
        // number 2 at 11, giving scale 2; "DECIMAL ( 31 )" keeps 0.
        declared.scale = 0;
        // DECIMAL(p, s): the scale is the number after the comma.
        if (as + 5 < e.size() && isPunct(e[as + 2], "(") && isPunct(e[as + 4], ",") && e[as + 5].kind == Token::Number)
            declared.scale = e[as + 5].text.toInt();
    } else if (isAnyWord(type, {"INTEGER", "INT", "SMALLINT", "BIGINT"})) {
        declared.type = FieldType::Integer;
    } else if (isWord(type, "DATE")) {
        declared.type = FieldType::Date;
    } else if (isWord(type, "TIMESTAMP")) {
        declared.type = FieldType::DateTime;
    } else if (isWord(type, "TIME")) {
        declared.type = FieldType::Time;
    } else if (isAnyWord(type, {"DOUBLE", "FLOAT", "REAL"})) {
        declared.type = FieldType::Float;
    } else if (isAnyWord(type, {"CHAR", "VARCHAR", "CHARACTER"})) {
        declared.type = FieldType::Text;
    } else {
        return std::nullopt;
    }
    return declared;
}

QHash<QString, DeclaredType> declaredColumnTypes(const QString &sql)
{
    QHash<QString, DeclaredType> out;
    // Unnamed items such as "A + B" are skipped. When two items share an upper-cased name, the
    // later type stays, because insert replaces.
    for (const SelectItem &item : outerSelectItems(sql))
        if (!item.name.isEmpty())
            if (const std::optional<DeclaredType> type = castType(item.expression))
                out.insert(item.name.toUpper(), *type);
    return out;
}

} // namespace brx
