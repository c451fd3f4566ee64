/*
 * Builds the template workbook that the layer's tests open. Each XML part is a raw string
 * constant, two binary parts come from helper functions, and templateWorkbook puts them all into a
 * Package by path and writes it out as zip bytes. The parts hold together only through
 * cross-references: content types and relationship ids link the root to the workbook, the workbook
 * to its sheets, styles, shared strings and calc chain, and the first sheet to its drawing,
 * comment, note shape and printer settings. Shared string indices and style indices used in the
 * sheets must stay in step with kSharedStrings and the cellXfs of kStyles.
 */
#include "Fixture.h"

#include <gtest/gtest.h>

namespace brx::xlsx::testing {

namespace {

// The Default entries give types by extension (rels, xml, png, bin, vml), so the image, printer
// settings and note shape need no Override, while each Override names one part by path; a new part
// whose extension has no Default needs an Override here.
const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/><Default Extension="bin" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"/><Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/drawings/drawing1.xml" ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/><Override PartName="/xl/comments1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/><Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>)";

// rId1 is the officeDocument link through which a reader finds xl/workbook.xml; rId2 and rId3
// point to the two document property parts, and the ids need not appear in order.
const char kRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// Three sheets in tab order, each tied by r:id to kWorkbookRels. The print areas are sheet-local
// names whose localSheetId counts sheets from zero in this order (0 is Dane, 1 is Wzor), while
// Stawka is workbook-wide and points to Trzeci!$A$1, so renaming, copying or deleting sheets
// touches these references.
const char kWorkbook[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr defaultThemeVersion="124226"/><bookViews><workbookView xWindow="0" yWindow="0" windowWidth="20000" windowHeight="9000" activeTab="0"/></bookViews><sheets><sheet name="Dane" sheetId="1" r:id="rId1"/><sheet name="Wzor" sheetId="2" r:id="rId2"/><sheet name="Trzeci" sheetId="3" r:id="rId3"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Dane!$A$1:$E$20</definedName><definedName name="_xlnm.Print_Area" localSheetId="1">Wzor!$A$6:$C$8</definedName><definedName name="Stawka">Trzeci!$A$1</definedName></definedNames><calcPr calcId="125725"/></workbook>)";

// rId1 to rId3 must match the r:id values in kWorkbook; targets are relative to xl/. The drawing,
// comments and printer settings hang off the first sheet's relationships instead.
const char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/><Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>)";

// The s attribute of a cell selects a cellXfs entry: 0 plain, 1 bold font 1, 2 custom format 164
// for dates, 3 custom format 165 for amounts, 4 solid fill 2 with thin border 1, 5 built-in text
// format 49. dxf 0 is used by the first sheet's conditional format.
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/><numFmt numFmtId="165" formatCode="#,##0.00"/></numFmts><fonts count="2"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font><font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts><fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill><fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill></fills><borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border><border><left style="thin"><color indexed="64"/></left><right style="thin"><color indexed="64"/></right><top style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="64"/></bottom><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="6"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="0" fontId="0" fillId="2" borderId="1" xfId="0" applyFill="1" applyBorder="1"/><xf numFmtId="49" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles><dxfs count="1"><dxf><font><color rgb="FFFF0000"/></font></dxf></dxfs><tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/></styleSheet>)";

// A t="s" cell holds an index here: 0 title, 1 to 4 the markers of the first sheet's row 3, 5 the
// footer, 6 a rich string of two runs whose leading space xml:space keeps, 7 a header, 8 two
// spaces. Reordering entries changes what cells in both sheets show.
const char kSharedStrings[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="9" uniqueCount="9"><si><t>Zestawienie sprzedaży</t></si><si><t>#[RECNO]</t></si><si><t>#[NAZWA]</t></si><si><t>#[KWOTA]</t></si><si><t>#[DATA]</t></si><si><t>Stopka</t></si><si><r><rPr><b/></rPr><t>Oddzial:</t></r><r><t xml:space="preserve"> wzór</t></r></si><si><t>Lp</t></si><si><t xml:space="preserve">  </t></si></sst>)";

// String cells by index, a plain number (E1), a bool (D9), a date serial in style 2 (A11) and
// formulas with cached values; columns C and D carry default styles 3 and 2, and rows 4 and 5
// exist only to carry styles. B11's cached 90001 is A11*2 = 45000.5*2.
const char kSheet1[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A1:E9"/><sheetViews><sheetView tabSelected="1" workbookViewId="0"><selection activeCell="B2" sqref="B2"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max="1" width="8.7109375" customWidth="1"/><col min="2" max="2" width="30.7109375" customWidth="1"/><col min="3" max="3" width="14.7109375" style="3" customWidth="1"/><col min="4" max="4" width="12.7109375" style="2" customWidth="1"/></cols><sheetData><row r="1" spans="1:5"><c r="A1" s="1" t="s"><v>0</v></c><c r="E1"><v>2024</v></c></row><row r="3" spans="1:5"><c r="A3" t="s"><v>1</v></c><c r="B3" t="s"><v>2</v></c><c r="C3" s="3" t="s"><v>3</v></c><c r="D3" s="2" t="s"><v>4</v></c></row><row r="4" spans="1:5"><c r="A4" s="5"/><c r="C4" s="3"/><c r="D4" s="2"/></row><row r="5"><c r="C5" s="3"/></row><row r="7" spans="1:5"><c r="B7" s="1" t="s"><v>7</v></c><c r="C7" s="3"><f>SUM(C3:C6)</f><v>0</v></c><c r="D7"><f>COUNT(D3:D6)+Trzeci!A1</f><v>5</v></c></row><row r="9"><c r="A9" t="s"><v>5</v></c><c r="D9" t="b"><v>1</v></c></row><row r="11"><c r="A11" s="2"><v>45000.5</v></c><c r="B11" t="str"><f>A11*2</f><v>90001</v></c></row></sheetData><mergeCells count="1"><mergeCell ref="A9:C9"/></mergeCells><conditionalFormatting sqref="C4:C6"><cfRule type="cellIs" dxfId="0" priority="1" operator="lessThan"><formula>0</formula></cfRule></conditionalFormatting><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/><pageSetup paperSize="9" orientation="landscape" r:id="rId2"/><drawing r:id="rId1"/><legacyDrawing r:id="rId3"/></worksheet>)";

// Targets are relative to xl/worksheets/, so ../drawings/drawing1.xml resolves to
// xl/drawings/drawing1.xml. rId4, the comments, is named by no attribute of the sheet and is
// reached only through this file.
const char kSheet1Rels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing" Target="../drawings/vmlDrawing1.vml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings" Target="../printerSettings/printerSettings1.bin"/><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing" Target="../drawings/drawing1.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments" Target="../comments1.xml"/></Relationships>)";

// A styled block for copy tests: A6 holds rich string 6 merged with B6, row 7 has a custom height
// of 20, and C8's formula mixes relative and absolute references and has no cached value, so a
// copy shows which references move.
const char kSheet2[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><dimension ref="A6:C8"/><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/><sheetData><row r="6"><c r="A6" s="1" t="s"><v>6</v></c><c r="B6" s="1"/><c r="C6" s="4"/></row><row r="7" ht="20" customHeight="1"><c r="A7" s="4" t="s"><v>7</v></c><c r="B7" s="4" t="s"><v>2</v></c><c r="C7" s="4" t="s"><v>3</v></c></row><row r="8"><c r="A8" s="5"/><c r="B8" s="1"><v>1.5</v></c><c r="C8" s="3"><f>B8*$B$8+A8</f></c></row></sheetData><mergeCells count="1"><mergeCell ref="A6:B6"/></mergeCells><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)";

// The 3 in A1 is what the name Stawka and the first sheet's D7 formula refer to.
const char kSheet3[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1"><v>3</v></c></row></sheetData></worksheet>)";

// col 6 and row 1 count from zero, so the picture sits at G2; the extent 952500 EMU at 9525 EMU
// per pixel is 100 by 100 pixels. r:embed rId1 resolves through kDrawingRels.
const char kDrawing[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><xdr:oneCellAnchor><xdr:from><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx="952500" cy="952500"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Logo"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>)";

// Relative to xl/drawings/, so the target is the part xl/media/image1.png that templateWorkbook
// fills from png().
const char kDrawingRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image1.png"/></Relationships>)";

// One comment on E1, authorId 0 indexing the authors list; the box showing it is the note shape in
// kVml.
const char kComments[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors><author>Autor</author></authors><commentList><comment ref="E1" authorId="0"><text><r><rPr><b/><sz val="9"/><rFont val="Tahoma"/></rPr><t>Dane na dzień: brak</t></r></text></comment></commentList></comments>)";

// x:Row and x:Column count from zero, so 0 and 4 place the note at E1, matching the comment's ref.
const char kVml[] =
    R"(<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shape id="_x0000_s1025" type="#_x0000_t202" style="position:absolute;margin-left:260px;margin-top:1px;width:108px;height:59px;z-index:1;visibility:hidden" fillcolor="#ffffe1"><v:fill color2="#ffffe1"/><v:textbox/><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/><x:AutoFill>False</x:AutoFill><x:Row>0</x:Row><x:Column>4</x:Column></x:ClientData></v:shape></xml>)";

// The first sheet's formula cells; i="1" sets the sheet id on the first entry, and the later
// entries without i stay on that sheet.
const char kCalcChain[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C7" i="1"/><c r="D7"/><c r="B11"/></calcChain>)";

const char kCore[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>Szablon</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2024-01-02T10:00:00Z</dcterms:created></cp:coreProperties>)";

const char kApp[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Microsoft Excel</Application></Properties>)";

// Returns a new QByteArray copied from the static table on each call, so a caller may change its
// result freely.
QByteArray png()
{
    // A 1x1 PNG; any bytes would do, these are a real picture.
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // sizeof bytes is the byte count since each element is one unsigned char; the cast is needed
    // because QByteArray takes const char *.
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes);
}

// Holds each byte value 0 to 255 once, in order, so any text conversion, newline translation or
// cut at the first NUL byte would make the part compare unequal.
QByteArray printerSettings()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

} // namespace

// Each call builds a new Package from the 19 parts, so every test gets its own bytes.
QByteArray templateWorkbook()
{
    Package p;
    p.setPart(QStringLiteral("[Content_Types].xml"), kContentTypes);
    p.setPart(QStringLiteral("_rels/.rels"), kRootRels);
    p.setPart(QStringLiteral("docProps/core.xml"), kCore);
    p.setPart(QStringLiteral("docProps/app.xml"), kApp);
    p.setPart(QStringLiteral("xl/workbook.xml"), kWorkbook);
    p.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels);
    p.setPart(QStringLiteral("xl/styles.xml"), kStyles);
    p.setPart(QStringLiteral("xl/sharedStrings.xml"), kSharedStrings);
    p.setPart(QStringLiteral("xl/calcChain.xml"), kCalcChain);
    p.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), kSheet1);
    p.setPart(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), kSheet1Rels);
    p.setPart(QStringLiteral("xl/worksheets/sheet2.xml"), kSheet2);
    p.setPart(QStringLiteral("xl/worksheets/sheet3.xml"), kSheet3);
    p.setPart(QStringLiteral("xl/drawings/drawing1.xml"), kDrawing);
    p.setPart(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), kDrawingRels);
    p.setPart(QStringLiteral("xl/drawings/vmlDrawing1.vml"), kVml);
    p.setPart(QStringLiteral("xl/media/image1.png"), png());
    p.setPart(QStringLiteral("xl/comments1.xml"), kComments);
    p.setPart(QStringLiteral("xl/printerSettings/printerSettings1.bin"), printerSettings());
    QByteArray out;
    QString detail;
    // EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions returning
    // void; on failure the test goes on with whatever out holds, and detail is printed.
    EXPECT_TRUE(p.write(&out, &detail)) << detail.toStdString();
    return out;
}

// The workbook, its rels, content types, styles, calc chain and the three sheets are not on the
// list, so tests do not require them back byte for byte.
QStringList unmodelledParts()
{
    return {QStringLiteral("docProps/core.xml"),
            QStringLiteral("docProps/app.xml"),
            QStringLiteral("xl/drawings/drawing1.xml"),
            QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"),
            QStringLiteral("xl/drawings/vmlDrawing1.vml"),
            QStringLiteral("xl/media/image1.png"),
            QStringLiteral("xl/comments1.xml"),
            QStringLiteral("xl/printerSettings/printerSettings1.bin"),
            QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"),
            QStringLiteral("xl/sharedStrings.xml")};
}

} // namespace brx::xlsx::testing
