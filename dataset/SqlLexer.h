#pragma once

#include <QString>

#include <vector>

namespace brx::sql {

// The tokens of an SQL text, enough to tell literals, comments and parameter markers from the words that
// matter to us. Joining the texts of all tokens gives the original text back.
struct Token
{
    enum Kind {
        Space,        // blanks, tabs, line breaks
        Comment,      // -- to the end of the line, or /* ... */
        String,       // '...' with '' inside
        QuotedName,   // "..." with "" inside
        Number,       // 12, 1.5, .5
        Word,         // names and keywords: letters, digits, _ $ # @
        Param,        // :NAME
        Punct         // every other character, and the pairs || <= >= <> !=
    };
    Kind kind;
    QString text;
};

std::vector<Token> tokenize(const QString &sql);

// True for a token that is neither blank nor comment.
inline bool isSignificant(const Token &t) { return t.kind != Token::Space && t.kind != Token::Comment; }

// Named parameters ":NAME" of a statement, turned into positional markers "?".
struct PositionalSql
{
    QString text;                 // the statement with every :NAME replaced by ?
    std::vector<QString> names;   // the name of each marker, in order; a name used twice appears twice
};
PositionalSql toPositional(const QString &sql);

} // namespace brx::sql
