#pragma once

// An XML part of a workbook read whole, or refused with what is wrong and where, in Polish.

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace brx::xlsx {

// Parses `data`, the part `partName`, into `doc`. False with `detail` filled when the part is no well-formed
// XML, holds bytes that are no UTF-8 or characters XML does not allow, or has no root element: "część
// xl/sharedStrings.xml: błędny atrybut elementu (linia 2, znak 117)".
bool loadXmlPart(pugi::xml_document &doc, const QByteArray &data, const QString &partName, QString *detail);

} // namespace brx::xlsx
