#pragma once

// Where the pieces of a well-formed XML text lie, in bytes: elements, attributes, character data and the
// numbers written in attributes and text. The mutators cut and splice the text by these spans; they are taken
// from the shipped files, which are well-formed (a text that is not gives what was found before the fault).

#include <QByteArray>

#include <vector>

namespace brx::fuzz {

struct XmlSpans
{
    struct Element
    {
        int start = 0;       // '<' of the start tag
        int startTagEnd = 0; // just past the start tag's '>'
        int endTagStart = 0; // '<' of the end tag; startTagEnd for an empty element (<x/>)
        int end = 0;         // just past the end tag (or the empty element)
        int depth = 0;       // 0 for the root
        QByteArray name;
        bool empty() const { return endTagStart == startTagEnd && end == startTagEnd; }
    };
    struct Span
    {
        int start = 0;
        int end = 0;
    };
    std::vector<Element> elements; // in document order
    std::vector<Span> attributes;  // from the blank before the name to the closing quote
    std::vector<Span> values;      // attribute values, quotes excluded
    std::vector<Span> texts;       // character data between tags that is not blank
    std::vector<Span> numbers;     // numbers inside values and texts ("12", "-0.5", "1e3", the 12 of "A12")
};

XmlSpans scanXml(const QByteArray &xml);

} // namespace brx::fuzz
