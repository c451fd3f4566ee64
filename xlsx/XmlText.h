#pragma once

#include <QString>

#include <pugixml.hpp>

#include <string>

namespace brx::xlsx {

// Appends `text` with XML's special characters escaped (quotes too when `attribute`).
void appendEscaped(std::string &out, const std::string &text, bool attribute = false);
void appendEscaped(std::string &out, const char *text, bool attribute = false);
// "<t>text</t>", with xml:space="preserve" when blanks at either end must survive.
void appendTextElement(std::string &out, const std::string &utf8);
// The same straight from UTF-16, with characters XML cannot carry written as Excel's "_xHHHH_".
void appendTextElement(std::string &out, QStringView text);
bool needsPreserve(const std::string &utf8);
// A cell text as a file stores it: UTF-8, characters XML cannot carry written as Excel's "_xHHHH_".
std::string encodeCellText(const QString &text);
QString decodeCellText(const char *utf8);
QString decodeCellText(const std::string &utf8);
// The text of a string item (<si> or <is>): its <t>, or the <t> of its runs; phonetic runs left out.
std::string inlineText(pugi::xml_node item);
// A formula as a file stores it: function names in capitals ("Sum(" -> "SUM("), strings untouched.
std::string normalizeFormula(const QString &formula);

} // namespace brx::xlsx
