#pragma once

// What XML requires of a part's bytes and the parser lets through, where Excel refuses the part (internal to the
// layer, used by loadXmlPart).

#include <QByteArray>

#include <string>

namespace brx::xlsx {

struct XmlFault
{
    qsizetype offset = -1;
    const char *what = nullptr; // in Polish; nullptr: nothing found. "%1" stands for `name`.
    std::string name = {};
};

// The first of these in `data`: bytes that are no UTF-8 or characters XML does not allow; an "&" that starts no
// reference XML knows without a DTD; "<" in an attribute's value; an attribute twice on an element; a prefix of a
// name that is not declared on its element or above it; "--" inside a comment; "]]>" in text; text or a second
// element outside the root element; a document type declaration; a processing instruction without a name, or
// named "xml" anywhere but at the start. Meant for bytes the parser has read without a fault: what it finds
// itself (a tag left open, a part cut short) is not looked for again.
XmlFault scanXml(const QByteArray &data);

} // namespace brx::xlsx
