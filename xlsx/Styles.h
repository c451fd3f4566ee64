#pragma once

#include "xlsx/Format.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace brx::xlsx {

// The workbook's style sheet (xl/styles.xml). Cells point into its list of cell formats (xf) by index;
// a change to a cell's format finds or adds the xf that differs from the cell's own by that change, so
// formats are shared and whatever the template's styles carry beyond our model stays.
class Styles
{
public:
    // An empty xml gives a minimal style sheet (one font, the two required fills, one border, one xf).
    // False with `detail` filled (in Polish, naming `partName`) when the part does not parse, or a cell
    // format points at a font, fill or border the sheet lacks or has a number format id that is no whole
    // number below 2^31 - 1.
    bool load(const QByteArray &xml, const QString &partName, QString *detail);
    QByteArray save() const;
    bool isModified() const { return m_modified; }

    int xfCount() const { return int(m_xfs.size()); }
    // Differential formats (conditional formats point at them).
    int dxfCount() const;
    QString numberFormat(int xf) const;
    CellFormat format(int xf) const;
    // The xf that is `xf` with `change` applied (possibly `xf` itself).
    int apply(int xf, const FormatChange &change);
    // `xf` with the borders of `bordersFrom`.
    int withBordersOf(int xf, int bordersFrom);
    // The palette colour (0xRRGGBB) of ColorIndex 1..56: the workbook's own palette when it has one.
    quint32 paletteRgb(int colorIndex) const;

private:
    pugi::xml_node section(const char *name, const char *before[]);
    int findOrAppend(pugi::xml_node list, std::vector<pugi::xml_node> &nodes,
                     std::unordered_map<std::string, int> &index, pugi::xml_node candidate);
    int numberFormatId(const QString &code);
    void reindex();
    bool checkIds(const QString &partName, QString *detail) const;

    pugi::xml_document m_doc;
    pugi::xml_document m_scratch;
    pugi::xml_node m_fontsNode, m_fillsNode, m_bordersNode, m_xfsNode;
    std::vector<pugi::xml_node> m_fonts, m_fills, m_borders, m_xfs;
    std::unordered_map<std::string, int> m_fontIndex, m_fillIndex, m_borderIndex, m_xfIndex;
    std::vector<quint32> m_palette;
    bool m_modified = false;
};

// Serializes a node without formatting (the key by which equal formats are found).
std::string nodeText(const pugi::xml_node &node);

} // namespace brx::xlsx
