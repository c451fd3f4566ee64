/*
 * Finds byte spans in an XML text in one left-to-right pass, without validating it. scanXml
 * records each element when its start tag is read. It completes that element when an end tag pops
 * it off a stack of open elements. It hands each non-blank text run and each attribute value to
 * addNumbers, which appends the numbers found inside them. Comments, CDATA sections, processing
 * instructions and declarations are stepped over and leave no span. When a tag cannot be read, the
 * scan stops and returns what it has so far.
 */
#include "testing/fuzz/XmlSpans.h"

namespace brx::fuzz {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    // Quotes, '<' and other punctuation count as name characters; only whitespace, '/', '>' and
    // '=' end a name.
    return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '/' && c != '>' && c != '=';
}

// Numbers of [start, end): a run of digits with an optional sign, fraction and exponent, not inside a
// longer number.
void addNumbers(const QByteArray &xml, int start, int end, std::vector<XmlSpans::Span> &out)
{
    int i = start;
    while (i < end) {
        // A digit that follows a digit or a '.' is skipped as part of a number already taken: in
        // "1.2.3" the span is "1.2", and the final 3 gives no span.
        if (!isDigit(xml[i]) || (i > start && (isDigit(xml[i - 1]) || xml[i - 1] == '.'))) {
            ++i;
            continue;
        }
        int from = i;
        // Only a '-' right before the digits and inside the range joins the span; a '+' never
        // does.
        if (from > start && xml[from - 1] == '-')
            --from;
        while (i < end && isDigit(xml[i]))
            ++i;
        if (i + 1 < end && xml[i] == '.' && isDigit(xml[i + 1])) {
            ++i;
            while (i < end && isDigit(xml[i]))
                ++i;
        }
        // In "ab-12.5e3z" the span is [2, 9), "-12.5e3". In "1e+x" the exponent has no digit, so
        // the span stays "1" and scanning resumes at the 'e'.
        if (i + 1 < end && (xml[i] == 'e' || xml[i] == 'E') && (isDigit(xml[i + 1]) || xml[i + 1] == '-' || xml[i + 1] == '+')) {
            int j = i + 1;
            if (xml[j] == '-' || xml[j] == '+')
                ++j;
            if (j < end && isDigit(xml[j])) {
                while (j < end && isDigit(xml[j]))
                    ++j;
                i = j;
            }
        }
        out.push_back({from, i});
    }
}

} // namespace

XmlSpans scanXml(const QByteArray &xml)
{
    XmlSpans s;
    // Indexes rather than references, because push_back on s.elements can reallocate it.
    std::vector<int> open; // indexes into s.elements
    const int n = int(xml.size());
    int i = 0;
    while (i < n) {
        if (xml[i] != '<') {
            const int from = i;
            while (i < n && xml[i] != '<')
                ++i;
            bool blank = true;
            for (int k = from; k < i && blank; ++k)
                blank = xml[k] == ' ' || xml[k] == '\t' || xml[k] == '\r' || xml[k] == '\n';
            // Whitespace-only runs, and runs outside every open element, are dropped.
            if (!blank && !open.empty()) {
                s.texts.push_back({from, i});
                addNumbers(xml, from, i, s.numbers);
            }
            continue;
        }
        auto skipPast = [&](const char *terminator) {
            const int at = int(xml.indexOf(terminator, i));
            i = at < 0 ? n : at + int(qstrlen(terminator));
        };
        // Comments and CDATA are tested before the plain "<!" case, which would stop at the first
        // '>' inside them; an unterminated one ends the scan.
        if (xml.mid(i, 4) == "<!--") {
            skipPast("-->");
        } else if (xml.mid(i, 9) == "<![CDATA[") {
            skipPast("]]>");
        } else if (xml.mid(i, 2) == "<?" || xml.mid(i, 2) == "<!") {
            skipPast(">");
        } else if (xml.mid(i, 2) == "</") {
            const int close = int(xml.indexOf('>', i));
            // The end tag closes the innermost open element, whatever name it carries.
            if (close < 0 || open.empty())
                return s;
            XmlSpans::Element &e = s.elements[size_t(open.back())];
            e.endTagStart = i;
            e.end = close + 1;
            open.pop_back();
            i = close + 1;
        } else {
            XmlSpans::Element e;
            e.start = i;
            e.depth = int(open.size());
            int k = i + 1;
            while (k < n && isNameChar(xml[k]))
                ++k;
            e.name = xml.mid(i + 1, k - i - 1);
            // Attributes: name="value" or name='value'.
            while (k < n && xml[k] != '>' && xml[k] != '/') {
                const int blank = k;
                while (k < n && (xml[k] == ' ' || xml[k] == '\t' || xml[k] == '\r' || xml[k] == '\n'))
                    ++k;
                if (k >= n || xml[k] == '>' || xml[k] == '/')
                    break;
                while (k < n && isNameChar(xml[k]))
                    ++k;
                // An attribute needs '=' straight after its name and a quote character right after
                // that; the value runs to the next occurrence of that same character.
                if (k >= n || xml[k] != '=' || k + 1 >= n)
                    return s;
                const char quote = xml[k + 1];
                const int close = int(xml.indexOf(quote, k + 2));
                if (close < 0)
                    return s;
                s.attributes.push_back({blank, close + 1});
                s.values.push_back({k + 2, close});
                addNumbers(xml, k + 2, close, s.numbers);
                k = close + 1;
            }
            if (k >= n)
                return s;
            const bool empty = xml[k] == '/';
            const int close = int(xml.indexOf('>', k));
            if (close < 0)
                return s;
            e.startTagEnd = close + 1;
            if (empty) {
                e.endTagStart = e.end = e.startTagEnd;
                s.elements.push_back(e);
            } else {
                // Elements still open when the scan stops keep endTagStart and end at 0.
                s.elements.push_back(e);
                open.push_back(int(s.elements.size()) - 1);
            }
            i = close + 1;
        }
    }
    return s;
}

} // namespace brx::fuzz
