// Reading refuses a part that inflates too far, counted while inflating, whatever size the archive declares.
#include "Fixture.h"

#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx::xlsx;

namespace {

// The part whose sizes declaringSize patches and which oversizedPart must name in every refused
// case.
const QString kSheet = QStringLiteral("xl/worksheets/sheet1.xml");

// A sheet of `rows` ordinary rows: numbers and texts that differ from row to row (deflates about 5 to 10 times).
QByteArray ordinarySheet(int rows)
{
    QByteArray xml("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    // Values differ per row: row 2 gives 2*7919 % 100003 = 15838 and the text Klient 62, which
    // keeps the compression ratio low.
    for (int r = 1; r <= rows; ++r)
        xml += QByteArray("<row r=\"") + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
               + QByteArray::number(r * 7919 % 100003) + "</v></c><c r=\"B" + QByteArray::number(r)
               + "\" t=\"inlineStr\"><is><t>Klient " + QByteArray::number(r * 31 % 977) + "</t></is></c></row>";
    return xml + "</sheetData></worksheet>";
}

// A sheet padded with `blanks` spaces: valid XML that deflates about a thousand times.
QByteArray blankSheet(qint64 blanks)
{
    // The test passes 16 << 20 = 16777216 spaces.
    return QByteArray("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>")
           + QByteArray(qsizetype(blanks), ' ') + "</worksheet>";
}

QByteArray zipOf(const QByteArray &sheetXml)
{
    QByteArray data;
    QString detail;
    EXPECT_TRUE(Package::singleSheet(QStringLiteral("Dane"), sheetXml).write(&data, &detail, 9)) << detail.toStdString();
    return data;
}

// Writes value as four little-endian bytes, the byte order of ZIP header fields; 100 becomes 64 00
// 00 00 in hex.
void putLe32(QByteArray &zip, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        zip[at + i] = char((value >> (8 * i)) & 0xff);
}

// The same zip with the sheet's uncompressed size declared as `size`, in its local header and in the central
// directory alike.
QByteArray declaringSize(QByteArray zip, quint32 size)
{
    const QByteArray name = kSheet.toUtf8();
    int patched = 0;
    // In a local file header the name starts at offset 30 and the uncompressed size lies at offset
    // 22.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        if (zip.mid(at + 30, name.size()) == name) {
            putLe32(zip, at + 22, size);
            ++patched;
        }
    // In a central directory entry the name starts at offset 46 and the uncompressed size lies at
    // 24; both copies are patched so the two headers agree.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        if (zip.mid(at + 46, name.size()) == name) {
            putLe32(zip, at + 24, size);
            ++patched;
        }
    // One local header and one central entry carry the sheet's name; a signature turning up inside
    // compressed data fails the name check.
    EXPECT_EQ(patched, 2);
    return zip;
}

TEST(InflateLimits, PartsCountedWhileInflating)
{
    InflateLimits lowered;
    // 1 << 20 = 1048576 bytes, so the 2 MB sheet exceeds this limit but not the default one.
    lowered.maxPartSize = 1 << 20;
    const QByteArray ordinary = ordinarySheet(30000); // about 2.3 MB
    ASSERT_GT(ordinary.size(), 2 << 20);
    const QByteArray bomb = zipOf(blankSheet(qint64(16) << 20));
    // The 100-byte case shows the count is taken while inflating, not from the header; the last
    // case shows a large declared size alone does not mark a part oversized.
    const struct
    {
        const char *name;
        QByteArray zip;
        InflateLimits limits;
        bool refused;
    } cases[] = {
        {"an ordinary sheet of 2 MB under the default limits", zipOf(ordinary), {}, false},
        {"the same sheet over a part limit lowered to 1 MB", zipOf(ordinary), lowered, true},
        {"16 MB of blanks in 16 KB: a ratio of a thousand", bomb, {}, true},
        {"the blanks declared as 100 bytes", declaringSize(bomb, 100), {}, true},
        {"the blanks declared as 4 GB", declaringSize(bomb, 0xfffffff0u), {}, true},
        {"a small sheet declared 4 GB is damaged, not too large", declaringSize(zipOf(ordinarySheet(10)), 0xfffffff0u), {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Package p;
        QString detail;
        const bool read = p.readData(c.zip, &detail, c.limits);
        // oversizedPart names the sheet only in refused cases and is empty otherwise, the damaged
        // last case included.
        EXPECT_EQ(p.oversizedPart(), c.refused ? kSheet : QString()) << detail.toStdString();
        if (c.refused) {
            EXPECT_FALSE(read);
            EXPECT_TRUE(p.names().isEmpty()) << "nothing of a refused package is kept";
        }
    }
    Package p;
    QString detail;
    ASSERT_TRUE(p.readData(zipOf(ordinary), &detail)) << detail.toStdString();
    EXPECT_EQ(p.part(kSheet), ordinary);
    // A declared size that disagrees with the inflated data fails the read with the damage
    // wording, not the size refusal.
    EXPECT_FALSE(p.readData(declaringSize(zipOf(ordinarySheet(10)), 0xfffffff0u), &detail));
    EXPECT_TRUE(detail.contains(QStringLiteral("uszkodzone dane"))) << detail.toStdString();
}

TEST(InflateLimits, AWorkbookOpenedFromACopyNamesItsTemplate)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Zestawienie_20261101_0800.xlsx"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(zipOf(blankSheet(qint64(16) << 20)));
    }
    const QString templ = QStringLiteral("/opt/brx/Skeleton/Obroty_software.xlsx");
    Error error;
    // Given a template path, the error names the template rather than the copy actually opened;
    // without one it names the copy.
    EXPECT_FALSE(Workbook::open(copy, &error, templ));
    EXPECT_EQ(error.message, QString::fromUtf8("Nie można otworzyć szablonu /opt/brx/Skeleton/Obroty_software.xlsx: część "
                                               "xl/worksheets/sheet1.xml po rozpakowaniu jest zbyt duża (plik uszkodzony "
                                               "lub spreparowany)."));
    EXPECT_FALSE(Workbook::open(copy, &error));
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("Nie można otworzyć skoroszytu ") + copy)) << error.message.toStdString();
}

} // namespace
