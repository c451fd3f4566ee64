#pragma once

// The mutators: seeded, reproducible changes of the kinds a person's hands or an accident leave in a workbook
// template or a layout. The same source, kind, seed and index give the same bytes on every run.

#include "testing/fuzz/Random.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace brx::fuzz {

enum class MutatorKind {
    Bytes,            // one to three bytes changed (inside a part of a workbook)
    Cut,              // a part, or a layout, cut short
    CutFile,          // the workbook's zip file cut short
    Numbers,          // a number replaced by an extreme: 0, -1, 2^31-1, 2^31, +-1e308, NaN, inf, 1048577, 16385,
                      // long digit strings; a cell reference's column by XFD, XFE, AAAA
    Nesting,          // an element nested in itself, an expression in parentheses or a sum of its own terms,
                      // hundreds to thousands of times
    PartRemoved,      // a part of a workbook gone
    ElementRemoved,   // one element gone
    AttributeRemoved, // one attribute gone
    NameTwice,        // a workbook's part name twice in the zip, alike or in another case
    NameCase,         // a workbook's part name, a relationship's target or a content type's part name in another case
    Overlap,          // a sheet's merged areas or shared formulas overlapping, or a merged area reversed
};

// "bytes", "cut", "cut-file", "numbers", "nesting", "part-removed", "element-removed", "attribute-removed",
// "name-twice", "name-case", "overlap".
QString kindName(MutatorKind kind);
std::optional<MutatorKind> kindFromName(const QString &name);
// Every kind, in the order of the enumeration.
QList<MutatorKind> allKinds();

struct Mutated
{
    QByteArray bytes;
    QString what; // the change, to reproduce it by eye: "xl/sharedStrings.xml: byte 1234 0x3c -> 0x26"
};

// A change of `kind` to a well-formed XML text (a layout, or one part of a workbook).
Mutated mutateXml(const QByteArray &xml, MutatorKind kind, Random &random);
// A change of `kind` to a workbook file (a zip): an XML part is changed as mutateXml changes it and the
// workbook zipped again through the workbook layer's own package; CutFile and PartRemoved work on the whole.
Mutated mutateWorkbook(const QByteArray &file, MutatorKind kind, Random &random);

} // namespace brx::fuzz
