/*
 * Opens an xlsx file as a zip archive, loads its shared-string table, then streams the first
 * worksheet's XML in 1 MiB chunks and uses pugixml to parse only the row elements whose r
 * attribute is among the requested rows. Each cell of such a row is stored under its row and
 * column: inline, shared and str strings as QString, b cells as bool, and other cells with a v
 * element as double. The shared strings are read before the sheet because s cells index into them.
 * A missing archive or sheet, or a chosen row that fails to parse, sets the error text and returns
 * false.
 */
#include "SheetSample.h"

#include "xlsx/CellRef.h"

#include <QByteArray>
#include <QFile>

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// found tells a missing part apart from an empty one; the part is read in 64 KiB pieces until
// zip_fread returns zero or less.
QByteArray readPart(zip_t *archive, const char *name, bool *found)
{
    QByteArray data;
    zip_file_t *f = zip_fopen(archive, name, 0);
    *found = f != nullptr;
    if (!f)
        return data;
    char buffer[1 << 16];
    for (zip_int64_t n; (n = zip_fread(f, buffer, sizeof buffer)) > 0;)
        data.append(buffer, qsizetype(n));
    zip_fclose(f);
    return data;
}

QString inlineText(pugi::xml_node is)
{
    QString text;
    for (const pugi::xpath_node &t : is.select_nodes(".//t"))
        text += QString::fromUtf8(t.node().text().get());
    return text;
}

} // namespace

bool sampleSheet(const QString &file, const std::set<int> &rows, CellSample *out, QString *error)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        *error = file + QStringLiteral(": not a zip file");
        return false;
    }
    bool found = false;
    std::vector<QString> shared;
    // Without this part, shared stays empty and every s cell becomes "#sst?".
    const QByteArray sst = readPart(archive, "xl/sharedStrings.xml", &found);
    if (found) {
        pugi::xml_document doc;
        doc.load_buffer(sst.constData(), size_t(sst.size()));
        for (pugi::xml_node si : doc.document_element().children("si"))
            shared.push_back(inlineText(si));
    }
    zip_file_t *sheet = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
    if (!sheet) {
        *error = file + QStringLiteral(": no first sheet");
        zip_discard(archive);
        return false;
    }
    // Rows are cut out of the stream one by one; only the chosen ones are parsed.
    QByteArray pending;
    char buffer[1 << 20];
    bool ok = true;
    for (zip_int64_t n; ok && (n = zip_fread(sheet, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, qsizetype(n));
        qsizetype pos = 0;
        for (;;) {
            const qsizetype start = pending.indexOf("<row ", pos);
            if (start < 0) {
                // The last 5 bytes are kept because "<row " may be split across two chunks, for
                // example "<ro" at the end of one and "w " at the start of the next.
                pos = std::max(pos, pending.size() - 5);
                break;
            }
            const qsizetype close = pending.indexOf('>', start);
            if (close < 0) {
                pos = start;
                break;
            }
            qsizetype end = -1;
            // A self-closing row such as <row r="7"/> ends right after its own tag.
            if (pending.at(close - 1) == '/') {
                end = close + 1;
            } else {
                const qsizetype e = pending.indexOf("</row>", close);
                // Adding 6 moves past "</row>".
                end = e < 0 ? -1 : e + 6;
            }
            if (end < 0) {
                pos = start;
                break;
            }
            pos = end;
            const qsizetype r = pending.indexOf(" r=\"", start);
            // Only an r attribute inside this row's start tag counts; a row without one is
            // skipped.
            if (r < 0 || r > close)
                continue;
            // atoi stops at the closing quote, so r="42" gives 42.
            const int row = std::atoi(pending.constData() + r + 4);
            if (!rows.count(row))
                continue;
            pugi::xml_document doc;
            if (!doc.load_buffer(pending.constData() + start, size_t(end - start))) {
                *error = file + QStringLiteral(": row %1 is no XML").arg(row);
                ok = false;
                break;
            }
            for (pugi::xml_node c : doc.first_child().children("c")) {
                int cellRow = 0, column = 0;
                if (!brx::xlsx::parseCellRef(QString::fromUtf8(c.attribute("r").value()), &cellRow, &column)) {
                    *error = file + QStringLiteral(": a cell without position in row %1").arg(row);
                    ok = false;
                    break;
                }
                const std::string type = c.attribute("t").value();
                const char *v = c.child("v").text().get();
                QVariant value;
                if (type == "inlineStr")
                    value = inlineText(c.child("is"));
                else if (type == "s")
                    value = size_t(std::atoi(v)) < shared.size() ? shared[size_t(std::atoi(v))] : QStringLiteral("#sst?");
                else if (type == "str")
                    value = QString::fromUtf8(v);
                else if (type == "b")
                    value = std::atoi(v) != 0;
                else if (c.child("v"))
                    value = QString::fromUtf8(v).toDouble();
                if (value.isValid())
                    (*out)[{cellRow, column}] = value;
            }
        }
        // Consumed bytes are dropped; an incomplete row keeps pos at its start, so it is retried
        // once more data arrives.
        pending.remove(0, pos);
    }
    zip_fclose(sheet);
    zip_discard(archive);
    return ok;
}
