/*
 * Rewrites the cell references inside formulas and inside space-separated range lists when rows
 * are inserted or deleted, or when a formula is copied elsewhere. rewrite walks the formula text
 * and copies strings, bracketed parts and non-references unchanged. It parses each reference into
 * one or two End values and hands them to a Transform callback, which edits them or rejects them
 * as "#REF!". The public functions differ only in that callback: insertTransform, deleteTransform
 * or a relative offset. rewriteList applies the same callbacks to range lists, dropping a rejected
 * item instead of writing "#REF!".
 */
#include "xlsx/FormulaShift.h"

#include "xlsx/CellRef.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

namespace brx::xlsx {

namespace {

// One end of a reference: a cell ("$B$7"), a whole row ("7") or a whole column ("B").
struct End
{
    // The has-flags tell which parts were written; column and row are 1-based and mean something
    // only when their flag is set.
    bool hasColumn = false, hasRow = false;
    bool columnAbsolute = false, rowAbsolute = false;
    int column = 0, row = 0;
};

// Writes an end back with its "$" marks kept, so an edited reference keeps its original absolute
// or relative form.
std::string endText(const End &e)
{
    std::string s;
    if (e.hasColumn) {
        if (e.columnAbsolute)
            s += '$';
        s += columnName(e.column).toStdString();
    }
    if (e.hasRow) {
        if (e.rowAbsolute)
            s += '$';
        s += std::to_string(e.row);
    }
    return s;
}

// Parses one end at `i`; returns the position after it, or npos.
size_t parseEnd(const std::string &f, size_t i, End *e)
{
    const size_t n = f.size();
    size_t p = i;
    End r;
    bool abs = false;
    // The first '$' belongs to the column when letters follow, otherwise to the row.
    if (p < n && f[p] == '$') {
        abs = true;
        ++p;
    }
    size_t letters = p;
    while (letters < n && std::isalpha(static_cast<unsigned char>(f[letters])))
        ++letters;
    if (letters > p) {
        // More than three letters cannot be a column, such as a function name like "SUMIF".
        if (letters - p > 3)
            return std::string::npos;
        int col = 0;
        for (size_t k = p; k < letters; ++k)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(f[k])) - 'A' + 1);
        if (col > kMaxColumns)
            return std::string::npos;
        r.hasColumn = true;
        r.columnAbsolute = abs;
        r.column = col;
        p = letters;
        // The column's '$' is used up; a second '$' may now mark the row as absolute.
        abs = false;
        if (p < n && f[p] == '$') {
            abs = true;
            ++p;
        }
    }
    size_t digits = p;
    while (digits < n && std::isdigit(static_cast<unsigned char>(f[digits])))
        ++digits;
    if (digits > p) {
        // Seven digits keep std::stoi within int. Larger rows are rejected by the range check
        // below.
        if (digits - p > 7)
            return std::string::npos;
        r.hasRow = true;
        r.rowAbsolute = abs;
        r.row = std::stoi(f.substr(p, digits - p));
        if (r.row < 1 || r.row > kMaxRows)
            return std::string::npos;
        p = digits;
    } else if (abs && r.hasColumn) {
        return std::string::npos; // "A$" alone
    }
    if (!r.hasColumn && !r.hasRow)
        return std::string::npos;
    *e = r;
    return p;
}

bool isNameChar(char c)
{
    // Bytes of 0x80 and above count as name characters, so multi-byte UTF-8 letters in sheet or
    // defined names are never split.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '\\'
        || static_cast<unsigned char>(c) >= 0x80;
}

bool sameSheet(const std::string &a, const std::string &b)
{
    // Sheet names match case-insensitively, but only for ASCII letters; other bytes must be equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A reference as the callback sees it: one or two ends; the callback edits them or returns false for
// "#REF!".
using Transform = std::function<bool(End &first, std::optional<End> &second, bool qualified, const std::string &sheet)>;

std::string rewrite(const std::string &f, const Transform &transform)
{
    std::string out;
    out.reserve(f.size() + 8);
    const size_t n = f.size();
    size_t i = 0;
    while (i < n) {
        const char c = f[i];
        // An unclosed text runs to the end. j is then n, and append copies only the characters
        // that are there.
        if (c == '"') { // string literal, "" inside
            size_t j = i + 1;
            while (j < n) {
                if (f[j] == '"') {
                    if (j + 1 < n && f[j + 1] == '"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.append(f, i, j + 1 - i);
            i = j + 1;
            continue;
        }
        // Without a closing ']' the rest of the formula is copied as it stands.
        if (c == '[') { // structured references and external workbook indexes stay as they are
            const size_t j = f.find(']', i);
            const size_t end = j == std::string::npos ? n : j + 1;
            out.append(f, i, end - i);
            i = end;
            continue;
        }
        // A sheet qualifier: 'quoted name'! or name!
        std::string sheet;
        bool qualified = false;
        size_t start = i;
        size_t p = i;
        if (c == '\'') {
            size_t j = i + 1;
            std::string name;
            while (j < n) {
                if (f[j] == '\'') {
                    if (j + 1 < n && f[j + 1] == '\'') {
                        name += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += f[j++];
            }
            // A quoted name not followed by "!" is copied unchanged, closing apostrophe included,
            // and the scan moves past it.
            if (j + 1 < n && f[j + 1] == '!') {
                qualified = true;
                sheet = name;
                p = j + 2;
            } else {
                out.append(f, i, std::min(n, j + 1) - i);
                i = std::min(n, j + 1);
                continue;
            }
        } else if (isNameChar(c) && (i == 0 || !isNameChar(f[i - 1]))) {
            size_t j = i;
            while (j < n && isNameChar(f[j]))
                ++j;
            if (j < n && f[j] == '!') {
                qualified = true;
                sheet = f.substr(i, j - i);
                p = j + 1;
            }
        } else if (c != '$') {
            out += c;
            ++i;
            continue;
        }
        // A '$' right after a name character, as in "ab$1", is inside a word rather than the start
        // of a reference.
        if (!qualified && i > 0 && isNameChar(f[i - 1])) {
            out += c;
            ++i;
            continue;
        }
        End first;
        size_t q = parseEnd(f, p, &first);
        std::optional<End> second;
        // The second end counts only if it is the same kind as the first. Otherwise q stays after
        // the first end, and "A1:B" fails the validity test below.
        if (q != std::string::npos && q < n && f[q] == ':') {
            End e2;
            const size_t q2 = parseEnd(f, q + 1, &e2);
            if (q2 != std::string::npos && e2.hasColumn == first.hasColumn && e2.hasRow == first.hasRow) {
                second = e2;
                q = q2;
            }
        }
        // A reference must not run on into a name character, a '(' (a function such as "LOG10(")
        // or a '!'. A lone end must be a full cell, so a bare "B" or "7" is left as text, while
        // "B:D" and "3:5" pass.
        const bool valid = q != std::string::npos && (q >= n || (!isNameChar(f[q]) && f[q] != '(' && f[q] != '!'))
            && (second || (first.hasColumn && first.hasRow));
        if (!valid) {
            // Not a reference: copy the name (or qualifier) as it stands.
            size_t j = p > start ? p : start + 1;
            if (!qualified)
                while (j < n && isNameChar(f[j]))
                    ++j;
            out.append(f, start, j - start);
            i = j;
            continue;
        }
        // The qualifier is copied as written, so its quoting and case do not change.
        out.append(f, start, p - start);
        if (transform(first, second, qualified, sheet)) {
            out += endText(first);
            if (second) {
                out += ':';
                out += endText(*second);
            }
        } else {
            out += "#REF!";
        }
        i = q;
    }
    return out;
}

// Rows pushed past the sheet's last: a cell there is gone ("#REF!"), a range ends at the last row, as in Excel.
// Rows are within the sheet and `count` is at most its rows, so no sum overflows.
bool insertTransform(End &a, std::optional<End> &b, int row, int count)
{
    // Only row parts move: column-only ends and ends above `row` keep their numbers.
    const auto push = [&](End &e) {
        if (e.hasRow && e.row >= row)
            e.row += count;
    };
    push(a);
    if (!b)
        return !a.hasRow || a.row <= kMaxRows;
    push(*b);
    if (!a.hasRow)
        return true;
    // A range is dropped only when even its top edge left the sheet; otherwise its bottom is cut
    // at the last row. For example, A5:A1048576 with 3 rows at 7 becomes A5:A1048576 again,
    // because 1048579 is clipped.
    End &low = a.row <= b->row ? a : *b;
    End &high = a.row <= b->row ? *b : a;
    if (low.row > kMaxRows)
        return false;
    high.row = std::min(high.row, kMaxRows);
    return true;
}

bool deleteTransform(End &a, std::optional<End> &b, int row, int count)
{
    // Whole-column references such as "A:C" hold no row and are unaffected by deleting rows.
    if (!a.hasRow)
        return true;
    const int last = row + count - 1;
    auto moved = [&](int r) { return r > last ? r - count : r; };
    if (!b) {
        if (a.row >= row && a.row <= last)
            return false;
        a.row = moved(a.row);
        return true;
    }
    int first = a.row, second = b->row;
    const bool swapped = first > second;
    if (swapped)
        std::swap(first, second);
    // A top edge inside the deleted rows moves to the first row after them, which is numbered
    // `row` once they are gone. A bottom edge inside them moves to the row before, `row - 1`.
    // Deleting rows 7..8 turns A5:A9 into A5:A7 and A3:A7 into A3:A6. For A7:A8 the new edges are
    // 7 and 6, which cross, so the range is rejected.
    const int newFirst = first >= row && first <= last ? row : moved(first);
    const int newSecond = second >= row && second <= last ? row - 1 : moved(second);
    if (newSecond < newFirst)
        return false;
    // The written order is kept, so "A9:A5" stays bottom-first after the shift.
    a.row = swapped ? newSecond : newFirst;
    b->row = swapped ? newFirst : newSecond;
    return true;
}

std::string rewriteList(const std::string &sqref, const std::function<bool(End &, std::optional<End> &)> &t)
{
    std::string out;
    size_t i = 0;
    // Using `<=` lets the last item, which has no space after it, be read; i then lands one past
    // the end and the loop stops.
    while (i <= sqref.size()) {
        size_t j = sqref.find(' ', i);
        if (j == std::string::npos)
            j = sqref.size();
        const std::string item = sqref.substr(i, j - i);
        if (!item.empty()) {
            End a;
            std::optional<End> b;
            size_t q = parseEnd(item, 0, &a);
            if (q != std::string::npos && q < item.size() && item[q] == ':') {
                End e2;
                const size_t q2 = parseEnd(item, q + 1, &e2);
                if (q2 != std::string::npos) {
                    b = e2;
                    q = q2;
                }
            }
            std::string text = item;
            // An item that did not parse in full is kept unchanged.
            if (q == item.size()) {
                if (t(a, b)) {
                    text = endText(a);
                    if (b)
                        text += ':' + endText(*b);
                } else {
                    text.clear();
                }
            }
            // Empty items and rejected items leave no extra space between the kept ones.
            if (!text.empty()) {
                if (!out.empty())
                    out += ' ';
                out += text;
            }
        }
        i = j + 1;
    }
    return out;
}

} // namespace

std::string shiftRowsInserted(const std::string &formula, const std::string &sheetName, int row, int count,
                              bool qualifiedOnly)
{
    return rewrite(formula, [&](End &a, std::optional<End> &b, bool qualified, const std::string &sheet) {
        // A reference that names another sheet is left alone. An unqualified reference is shifted
        // unless `qualifiedOnly` is set.
        if (qualified ? !sameSheet(sheet, sheetName) : qualifiedOnly)
            return true;
        return insertTransform(a, b, row, count);
    });
}

std::string shiftRowsDeleted(const std::string &formula, const std::string &sheetName, int row, int count,
                             bool qualifiedOnly)
{
    return rewrite(formula, [&](End &a, std::optional<End> &b, bool qualified, const std::string &sheet) {
        if (qualified ? !sameSheet(sheet, sheetName) : qualifiedOnly)
            return true;
        return deleteTransform(a, b, row, count);
    });
}

std::string offsetRelative(const std::string &formula, int rows, int columns)
{
    return rewrite(formula, [&](End &a, std::optional<End> &b, bool, const std::string &) {
        // Both ends of a range move by the same offset, except where a part is absolute.
        for (End *e : {&a, b ? &*b : nullptr}) {
            if (!e)
                continue;
            if (e->hasRow && !e->rowAbsolute)
                e->row += rows;
            if (e->hasColumn && !e->columnAbsolute)
                e->column += columns;
            // A relative part moved off the sheet, for example A1 copied one row up, makes the
            // whole reference "#REF!".
            if ((e->hasRow && (e->row < 1 || e->row > kMaxRows))
                || (e->hasColumn && (e->column < 1 || e->column > kMaxColumns)))
                return false;
        }
        return true;
    });
}

std::string shiftRangeListInserted(const std::string &sqref, int row, int count)
{
    return rewriteList(sqref, [&](End &a, std::optional<End> &b) { return insertTransform(a, b, row, count); });
}

std::string shiftRangeListDeleted(const std::string &sqref, int row, int count)
{
    return rewriteList(sqref, [&](End &a, std::optional<End> &b) { return deleteTransform(a, b, row, count); });
}

} // namespace brx::xlsx
