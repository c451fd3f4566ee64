#pragma once

// An XML part of a workbook read whole, or refused with what is wrong and where, in Polish.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace brx::xlsx {

// Parses `data`, the part `partName`, into `doc`. False with `detail` filled when the part is no well-formed
// XML, has no root element, holds bytes that are no UTF-8, characters XML does not allow or an "&" that starts
// no reference, or declares itself other than XML 1.0 in UTF-8: "część xl/sharedStrings.xml: błędny atrybut
// elementu (linia 2, znak 117)". These the parser itself lets through, where Excel refuses the file.
bool loadXmlPart(pugi::xml_document &doc, const QByteArray &data, const QString &partName, QString *detail);

} // namespace brx::xlsx
