#pragma once

// An XML part of a workbook read whole, or refused with what is wrong and where, in Polish.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace brx::xlsx {

// Parses `data`, the part `partName`, into `doc`. False with `detail` filled when the part is no well-formed
// XML or has no root element ("część xl/sharedStrings.xml: błędny atrybut elementu (linia 2, znak 117)"),
// including what the parser itself lets through and Excel refuses (scanXml: bytes that are no UTF-8, a stray
// "&", an attribute twice, an undeclared prefix, text outside the root...), or when it declares itself other
// than XML 1.0 in UTF-8; a part in UTF-16 (a byte-order mark) is told as such.
bool loadXmlPart(pugi::xml_document &doc, const QByteArray &data, const QString &partName, QString *detail);

} // namespace brx::xlsx
