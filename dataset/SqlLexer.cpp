/*
 * Splits SQL text into tokens in one pass from left to right. Each branch picks a token kind from
 * the current character and the one after it, and leaves `i` at the end of that token. Every
 * character ends up in exactly one token, so the token texts put back together give the input.
 * `toPositional` builds on `tokenize` and swaps only `Param` tokens for `?`, so a colon inside a
 * literal, comment or quoted name is never taken for a parameter.
 */
#include "dataset/SqlLexer.h"

namespace brx::sql {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
        || c == QLatin1Char('@');
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit();
}

} // namespace

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    // Copies the slice [from, to) of the input; `from` is always where the token began, so nothing
    // is skipped or read twice.
    auto push = [&](Token::Kind kind, int from, int to) { out.push_back({kind, sql.mid(from, to - from)}); };
    while (i < n) {
        const QChar c = sql.at(i);
        // A null QChar at the end of the text makes every two-character test below fail there.
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            push(Token::Space, start, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // Stops before the line break, which then starts a Space token of its own.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            push(Token::Comment, start, i);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(Token::Comment, start, i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote inside is written twice; an unterminated literal runs to the end of the text.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    // A doubled quote stays inside the literal: 'it''s' is one String token, not
                    // two.
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? Token::String : Token::QuotedName, start, i);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            // Digits and dots are taken greedily, so "1.2.3" is one Number token.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
                ++i;
            // An exponent: 1E5, 2.5e-3.
            if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
                    ++j;
                // The exponent is taken only when a digit follows. For "1e", `i` stays on the 'e',
                // so the Number is "1" and the next token is the Word "e".
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            push(Token::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            push(Token::Word, start, i);
        } else if (c == QLatin1Char(':') && (next.isLetter() || next == QLatin1Char('_'))
                   && !(i > 0 && (sql.at(i - 1) == QLatin1Char(':') || isWordChar(sql.at(i - 1))))) {
            ++i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_')))
                ++i;
            push(Token::Param, start, i);
        } else {
            static const char *const pairs[] = {"||", "<=", ">=", "<>", "!="};
            // Any other character is a one-character Punct, so the loop always moves on by at
            // least one.
            int len = 1;
            for (const char *p : pairs)
                if (c == QLatin1Char(p[0]) && next == QLatin1Char(p[1]))
                    len = 2;
            i += len;
            push(Token::Punct, start, i);
        }
    }
    return out;
}

PositionalSql toPositional(const QString &sql)
{
    PositionalSql result;
    const std::vector<Token> tokens = tokenize(sql);
    result.text.reserve(sql.size());
    for (const Token &t : tokens) {
        if (t.kind == Token::Param) {
            // The stored name leaves out the colon. Names are kept in the order they occur, and a
            // repeated name is added again for each marker.
            result.names.push_back(t.text.mid(1));
            result.text += QLatin1Char('?');
        } else {
            result.text += t.text;
        }
    }
    return result;
}

} // namespace brx::sql
