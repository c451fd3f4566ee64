// The kind of fault behind amounts cut to whole numbers: a union arm that writes a bare integer (0) where the
// other arms have a decimal. The host types the column as the decimal, but the stand-in's driver types it by
// the first row's value, and the host refuses a union of a number and a text. Every host query of the program
// with a union gives such a column a typed value (cast(0 as decimal(15, 2)), cast('' as char(10))).
#include "dataset/SqlLexer.h"
#include "forms/tests/HostQueryList.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace brx;

namespace {

struct Group
{
    std::vector<sql::Token> tokens; // this level's significant tokens; a bracket group is one "(" token
    std::vector<Group> children;    // in the order of the "(" tokens
};

Group parse(const std::vector<sql::Token> &tokens, size_t &pos)
{
    Group g;
    while (pos < tokens.size()) {
        const sql::Token &t = tokens[pos++];
        if (!sql::isSignificant(t))
            continue;
        if (t.kind == sql::Token::Punct && t.text == QLatin1String("(")) {
            g.tokens.push_back(t);
            g.children.push_back(parse(tokens, pos));
            continue;
        }
        if (t.kind == sql::Token::Punct && t.text == QLatin1String(")"))
            return g;
        g.tokens.push_back(t);
    }
    return g;
}

bool isWord(const sql::Token &t, const char *w)
{
    return t.kind == sql::Token::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

// Whether the last argument of a bracket group is a bare integer: "coalesce(X, 0)".
bool endsWithBareInteger(const Group &args)
{
    const auto comma = std::find_if(args.tokens.rbegin(), args.tokens.rend(), [](const sql::Token &t) {
        return t.kind == sql::Token::Punct && t.text == QLatin1String(",");
    });
    if (comma == args.tokens.rbegin() || comma == args.tokens.rend())
        return false;
    const sql::Token &last = args.tokens.back();
    return comma == args.tokens.rbegin() + 1 && last.kind == sql::Token::Number && !last.text.contains(QLatin1Char('.'));
}

// The select items of every union arm at this level and below that are a bare integer, or fall back to one
// ("coalesce(X, 0)"), as "<item> in <query>".
void bareIntegers(const Group &g, const QString &query, QStringList &found)
{
    for (const Group &child : g.children)
        bareIntegers(child, query, found);
    bool compound = false;
    for (const sql::Token &t : g.tokens)
        compound = compound || isWord(t, "UNION");
    if (!compound)
        return;
    bool inList = false;
    std::vector<sql::Token> item;
    const Group *itemArgs = nullptr; // the bracket group of a coalesce that opens the item
    size_t child = 0;
    const auto endItem = [&] {
        // "0", "0 as NAME", "0 NAME"; the same with "coalesce(X, 0)" in place of the 0
        const size_t head = (item.size() >= 2 && (isWord(item[0], "COALESCE") || isWord(item[0], "IFNULL"))) ? 2 : 1;
        const bool bare = head == 1 ? (!item.empty() && item.front().kind == sql::Token::Number
                                       && !item.front().text.contains(QLatin1Char('.')))
                                    : (itemArgs && endsWithBareInteger(*itemArgs));
        const size_t rest = item.size() >= head ? item.size() - head : 0;
        if (bare && item.size() >= head
            && (rest == 0 || (rest == 1 && item.back().kind == sql::Token::Word)
                || (rest == 2 && isWord(item[head], "AS"))))
            found << item.back().text + QStringLiteral(" in ") + query;
        item.clear();
        itemArgs = nullptr;
    };
    for (const sql::Token &t : g.tokens) {
        if (t.kind == sql::Token::Punct && t.text == QLatin1String("(")) {
            const Group *args = child < g.children.size() ? &g.children[child] : nullptr;
            ++child;
            if (inList && item.size() == 1)
                itemArgs = args;
        }
        if (isWord(t, "SELECT") || (isWord(t, "DISTINCT") && inList && item.empty())) {
            inList = true;
            item.clear();
        } else if (inList && (isWord(t, "FROM") || isWord(t, "UNION"))) {
            endItem();
            inList = false;
        } else if (inList && t.kind == sql::Token::Punct && t.text == QLatin1String(",")) {
            endItem();
        } else if (inList) {
            item.push_back(t);
        }
    }
    if (inList)
        endItem();
}

QStringList bareIntegersIn(const QString &name, const QString &sqlText)
{
    const std::vector<sql::Token> tokens = sql::tokenize(sqlText);
    size_t pos = 0;
    Group top;
    while (pos < tokens.size()) {
        Group part = parse(tokens, pos);
        top.tokens.insert(top.tokens.end(), part.tokens.begin(), part.tokens.end());
        top.children.insert(top.children.end(), part.children.begin(), part.children.end());
    }
    QStringList found;
    bareIntegers(top, name, found);
    return found;
}

} // namespace

// The checker itself: what it takes for a fault and what it leaves alone.
TEST(UnionTypedZeros, TheCheckFindsABareIntegerInAUnionArmOnly)
{
    EXPECT_EQ(bareIntegersIn(QStringLiteral("q"), QStringLiteral("select A, 0 as B from T union all select 0, C from U")),
              (QStringList{QStringLiteral("B in q"), QStringLiteral("0 in q")}));
    EXPECT_EQ(bareIntegersIn(QStringLiteral("q"), QStringLiteral("with X as (select A, 0 B from T union select A, C from U) "
                                                                 "select A, 0 as PC_SHARE from X")),
              QStringList{QStringLiteral("B in q")});
    EXPECT_TRUE(bareIntegersIn(QStringLiteral("q"), QStringLiteral("select A, cast(0 as decimal(15, 2)) as B, 0.0 as C, "
                                                                   "'' as D, sum(E) as F from T union all "
                                                                   "select A, B, C, D, count(*) from U group by A"))
                    .isEmpty());
    EXPECT_TRUE(bareIntegersIn(QStringLiteral("q"), QStringLiteral("select 0 as A from T")).isEmpty()) << "no union";
    EXPECT_EQ(bareIntegersIn(QStringLiteral("q"), QStringLiteral("select A, coalesce(sum(B), 0) as C from T union all "
                                                                 "select A, coalesce(D, cast(0 as decimal(15, 2))) C, "
                                                                 "coalesce(E, 0.00) from U")),
              QStringList{QStringLiteral("C in q")})
        << "a coalesce that falls back to a bare integer";
}

TEST(UnionTypedZeros, NoHostQueryOfTheProgramHasABareIntegerInAUnionArm)
{
    QStringList found;
    for (const brx::testing::HostQuery &q : brx::testing::everyHostQuery())
        found << bareIntegersIn(q.name, q.sql);
    EXPECT_TRUE(found.isEmpty()) << found.join(QStringLiteral("\n")).toStdString();
}
