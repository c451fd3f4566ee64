// Saved reports (.brxr) read by the program's own reader: a report with every kind of drawing comes back as it
// was drawn, and each kind of damage is refused with the whole message before any page is shown.
#include "dataset/DataSet.h"
#include "layout/Layout.h"
#include "layout/PageDrawing.h"
#include "layout/ReportRenderer.h"
#include "layout/SavedReport.h"
#include "layout/SavedReportFormat.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include <sys/stat.h>

using namespace brx;
using namespace brx::layout;
using namespace brx::layout::saved;

namespace {

// Encodes the image as PNG bytes in memory; the data set stores these as the picture field's
// value.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A report with every kind of drawing: texts in a box, on their baseline and shrunk, fills, frames, borders,
// lines, a barcode, a barcode that cannot be encoded, a picture from a file and one from the data.
class EveryDrawing
{
public:
    // Builds the files, data and layout, then parses, binds and prepares. It keeps the first error
    // found so a failing test shows why.
    EveryDrawing()
    {
        QImage logo(30, 12, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 30));
        // Saved into the temporary folder, whose path is given to setLayout below, so the layout's
        // file="logo.png" picture is found there.
        logo.save(dir.filePath(QStringLiteral("logo.png")), "PNG");
        QImage photo(8, 8, QImage::Format_ARGB32);
        photo.fill(QColor(10, 20, 200));
        data.setFields({{QStringLiteral("NR"), FieldType::Text},
                        {QStringLiteral("KWOTA"), FieldType::Decimal, 15, 2},
                        {QStringLiteral("FOTO"), FieldType::Blob}});
        // 90 rows, with long wrapped names. Only rows 0, 30 and 60 carry a photo; the others leave
        // the picture field empty. The amount grows with the row: row 89 gives "109876463.25".
        for (int i = 0; i < 90; ++i)
            data.appendRow({QStringLiteral("PLQ-%1 łożysko kulkowe wahliwe dwurzędowe").arg(i),
                            QStringLiteral("%1.25").arg(i * 1234567), i % 30 == 0 ? QVariant(pngOf(photo)) : QVariant()});
        sources.add(QStringLiteral("frxL"), &data);
        const QByteArray xml = R"x(<layout name="Wszystko"><page size="A5" margins="12,10,8,10">
  <pageHeader height="30">
    <picture x="0" y="0" width="30" height="12" file="logo.png"/>
    <rect x="40" y="0" width="60" height="12" fill="#ffee88" lineWidth="0.4" color="#003366"/>
    <line x1="0" y1="14" x2="120" y2="14" lineWidth="0.3" color="#808080"/>
    <barcode x="0" y="16" width="60" height="12" type="code128" showText="true">ZLEC-123</barcode>
    <barcode x="65" y="16" width="60" height="12" type="ean13">ABC</barcode>
  </pageHeader>
  <data name="L" dataset="frxL">
    <row height="8">
      <text x="0" y="0" width="40" height="8" wrap="true" borders="15" fill="#eeeeee" size="7" italic="true">[frxL.NR]</text>
      <text x="42" y="0" width="14" height="8" align="right" format="number:2" bold="true" underline="true">[frxL.KWOTA]</text>
      <text x="58" y="0" width="30" height="8">Poz. [Line]</text>
      <picture x="90" y="0" width="8" height="8">frxL.FOTO</picture>
    </row>
  </data>
  <pageFooter height="6"><text x="60" y="0" width="60" height="5" align="right">Strona [Page] / [TotalPages]</text></pageFooter>
</page></layout>)x";
        LayoutError parseError;
        // If parsing fails, the renderer calls are skipped and error stays empty, so the parse
        // message is copied in below.
        ok = parseLayout(xml, &layout, &parseError) && renderer.setLayout(layout, sources, {}, dir.path(), &error)
            && renderer.prepare(&error);
        if (error.isEmpty())
            error = parseError.message;
    }

    // Members are built in this order and destroyed in reverse. The folder exists before the
    // constructor body writes into it, and the renderer is destroyed before the sources, data and
    // layout it was given.
    QTemporaryDir dir;
    MemoryDataSet data{QStringLiteral("frxL")};
    DataSources sources;
    Layout layout;
    ReportRenderer renderer;
    QString error;
    bool ok = false;
};

// Paints the page at 4 pixels per millimetre. An A5 page of 148 x 210 mm gives a 592 x 840 image,
// so saved and fresh pages can be compared pixel for pixel.
QImage painted(PreparedReport &report, int page)
{
    const QSizeF mm = report.pageSize(page);
    QImage image((mm * 4).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(4, 4);
    report.paintPage(page, p);
    return image;
}

// Returns empty bytes when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns an empty path if the file cannot be opened or is written short, so the caller can assert
// on it.
QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

TEST(SavedReportFile, EveryKindOfDrawingComesBackAsItWasDrawn)
{
    EveryDrawing report;
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    // The fresh report reads pages straight from the renderer. It is the reference the saved file
    // must match.
    RendererReport fresh(&report.renderer, QStringLiteral("Wszystko"));
    // At least three pages, so the page loop and the [Page] / [TotalPages] footer are checked on
    // more than the first page.
    ASSERT_GE(fresh.pageCount(), 3);
    // Landscape A4 with uneven margins differs from the layout's A5 pages, so the stored print
    // setup cannot be mistaken for the page setup.
    const PrintSetup a4(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(5, 6, 7, 8),
                                    QPageLayout::Millimeter));
    const QString path = report.dir.filePath(QStringLiteral("wszystko.brxr"));
    QString error;
    ASSERT_TRUE(saveReportFile(fresh, a4, path, &error)) << error.toStdString();
    std::unique_ptr<SavedReport> saved = SavedReport::load(path, &error);
    ASSERT_TRUE(saved) << error.toStdString();

    EXPECT_EQ(saved->title(), QStringLiteral("Wszystko"));
    EXPECT_EQ(saved->isList(), fresh.isList());
    ASSERT_TRUE(saved->printSetup());
    EXPECT_TRUE(saved->printSetup()->isEquivalentTo(*a4));
    ASSERT_EQ(saved->pageCount(), fresh.pageCount());
    for (int p = 0; p < fresh.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(saved->pageSize(p), fresh.pageSize(p));
        EXPECT_EQ(saved->isLandscape(p), fresh.isLandscape(p));
        EXPECT_EQ(saved->pageMargins(p), fresh.pageMargins(p));
        const PageDrawing a = saved->pageDrawing(p, true), b = fresh.pageDrawing(p, true);
        ASSERT_EQ(a.items.size(), b.items.size());
        for (size_t i = 0; i < a.items.size(); ++i) {
            EXPECT_EQ(int(a.items[i].kind), int(b.items[i].kind));
            EXPECT_EQ(a.items[i].text, b.items[i].text);
        }
        ASSERT_EQ(a.texts.size(), b.texts.size());
        for (qsizetype i = 0; i < a.texts.size(); ++i) {
            EXPECT_EQ(a.texts[i].text, b.texts[i].text);
            EXPECT_EQ(a.texts[i].rect, b.texts[i].rect);
            EXPECT_EQ(a.texts[i].font, b.texts[i].font);
            EXPECT_EQ(a.texts[i].flags, b.texts[i].flags);
            EXPECT_EQ(a.texts[i].band, b.texts[i].band);
            EXPECT_EQ(a.texts[i].bandKind, b.texts[i].bandKind);
            EXPECT_EQ(a.texts[i].number, b.texts[i].number);
        }
        // Pixel for pixel: the same items painted the same way.
        EXPECT_TRUE(painted(*saved, p) == painted(fresh, p));
    }
    // Every kind was drawn, so every kind went through the file.
    std::set<int> kinds;
    // Text modes are collected only from text items, since the mode field is counted only for
    // them.
    std::set<int> modes;
    for (int p = 0; p < fresh.pageCount(); ++p)
        for (const DrawItem &item : fresh.pageDrawing(p, false).items) {
            kinds.insert(int(item.kind));
            if (item.kind == DrawItem::Kind::Text)
                modes.insert(int(item.mode));
        }
    // Six kinds and three text modes must appear across all pages. A layout change that drops a
    // kind would make the save round trip untested for it.
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(modes.size(), 3u);

    // The saved report saved again gives the same bytes: nothing is lost or added on the way.
    const QString again = report.dir.filePath(QStringLiteral("znowu.brxr"));
    // The loaded report is saved with its own print setup. Byte equality shows that reading and
    // writing are exact inverses for everything stored.
    ASSERT_TRUE(saveReportFile(*saved, saved->printSetup(), again, &error)) << error.toStdString();
    EXPECT_EQ(fileBytes(again), fileBytes(path));
}

namespace {

// A saved report built field by field, so that each field can be made wrong on its own.
struct FileShape
{
    // Each default below lies inside the reader's ranges shown in the cases. Examples: paper 210 x
    // 297 within 10 to 5000 mm, origin 1000 within 0 to 500000, line width 20 within 0 to 1000,
    // font size 318 within 1 to 14111.
    QByteArray magic = QByteArray(kMagic, kMagicLength);
    quint16 version = kFormatVersion;
    quint32 outlineCount = 1; // entries written: at most one
    QSizeF paper = QSizeF(210, 297);
    QMarginsF margins = QMarginsF(10, 10, 10, 10);
    double originX = 1000;
    quint32 itemCount = 1; // items written: at most one
    double lineWidth = 20;
    quint32 fontPixels = 318;
    qsizetype cut = 0;     // bytes taken off the end
};

// Writes the page body first, then the header. The header ends with the page's unpacked size, its
// packed size and the deflated bytes, so the reader can check the page's length before inflating
// it.
QByteArray build(const FileShape &s)
{
    QByteArray page;
    {
        Writer w(page);
        w.f64(s.originX);
        w.u32(0); // no pictures
        // One font entry: the family, then the size in units that the "a font of no size" case
        // sets to zero.
        w.u32(1);
        w.text(QStringLiteral("DejaVu Sans"));
        w.u32(s.fontPixels);
        w.u8(1);
        // The announced count is written as given, but at most one item follows. A count of 2^31
        // therefore announces far more than the remaining bytes hold.
        w.u32(s.itemCount);
        if (s.itemCount > 0) {
            w.u8(quint8(DrawItem::Kind::Line));
            for (double v : {0.0, 100.0, 5000.0, 100.0})
                w.f64(v);
            w.u32(0xff000000);
            w.f64(s.lineWidth);
            w.u8(0);
        }
        // One printed text, "Razem". The opening case checks that it comes back as the first
        // printed text of page 1.
        w.u32(1);
        w.text(QStringLiteral("Razem"));
        for (double v : {10.0, 10.0, 40.0, 5.0})
            w.f64(v);
        w.u32(0);
        w.u32(Qt::AlignLeft | Qt::TextSingleLine);
        w.u32(0);
        w.u8(quint8(BandKind::DataRow));
        w.u8(0);
    }
    const QByteArray packed = deflateBytes(page);
    QByteArray out;
    Writer w(out);
    w.raw(s.magic);
    w.u16(s.version);
    w.text(QStringLiteral("Stan magazynu"));
    w.u8(1);
    w.u8(0);
    // As with items, only one outline entry is ever written, whatever count is announced.
    w.u32(s.outlineCount);
    if (s.outlineCount > 0) {
        w.text(QStringLiteral("Lokalizacja: A-01"));
        w.u32(0);
        w.u32(0);
    }
    // One page record: paper, landscape flag, the four margins, then the packed drawing.
    w.u32(1);
    w.f64(s.paper.width());
    w.f64(s.paper.height());
    w.u8(0);
    w.f64(s.margins.left());
    w.f64(s.margins.top());
    w.f64(s.margins.right());
    w.f64(s.margins.bottom());
    w.u32(quint32(page.size()));
    w.u32(quint32(packed.size()));
    w.raw(packed);
    // Taking 10 bytes off the end cuts into the packed page, so the reader reports the cut under
    // "strona 1". Cutting at 20 bytes, as the last case does, stops inside the title instead.
    out.chop(s.cut);
    return out;
}

// A file of the second format, as the program wrote it before it drew pages itself: Qt's own serialisation.
// Its first printed text's number is a list nested 100,000 deep, which a general reader follows until the
// stack runs out.
QByteArray secondFormatWithDeepNesting()
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixing the stream version fixes how QString, QSizeF and QMarginsF are laid out, so the bytes
    // do not depend on the Qt used to run the test.
    s.setVersion(QDataStream::Qt_6_4);
    s.writeRawData(kMagic, kMagicLength);
    // Version 2 marks this as the second format. The reader must refuse it as an older format
    // rather than parse the nested list that follows.
    s << quint16(2) << QStringLiteral("Stan magazynu") << true << false << qint32(0) << qint32(1)
      << QSizeF(210, 297) << false << QMarginsF(10, 10, 10, 10);
    QByteArray nested;
    for (int i = 0; i < 100000; ++i) {
        nested.append("\x00\x00\x00\x09\x00\x00\x00\x00\x01", 9); // a QVariantList of one QVariant
    }
    s << nested;
    return out;
}

} // namespace

TEST(SavedReportFile, EachKindOfDamageIsRefusedWithWhatIsWrong)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Infinity and NaN can't be told apart from good values by a size check. They test that every
    // double is range-checked, and the lambdas below capture them by reference.
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *message; // %1: the file
    };
    // Starts from the valid default shape and changes one field, so each case has exactly one
    // fault.
    auto shaped = [](auto change) {
        FileShape s;
        change(s);
        return build(s);
    };
    // An empty message marks the one case expected to open; every other case must fail with its
    // full message, %1 being the file's path.
    const Case cases[] = {
        {"the file as built opens", build(FileShape()), ""},
        {"a list nested 100,000 deep in the second format", secondFormatWithDeepNesting(),
         "Raport %1 zapisano wcześniejszą wersją programu, w zapisie, którego ta wersja nie odczytuje. Raport można "
         "przygotować ponownie i zapisać na nowo."},
        {"the first format", shaped([](FileShape &s) { s.version = 1; }),
         "Raport %1 zapisano wcześniejszą wersją programu, w zapisie, którego ta wersja nie odczytuje. Raport można "
         "przygotować ponownie i zapisać na nowo."},
        {"a newer format", shaped([](FileShape &s) { s.version = 4; }),
         "Raport %1 zapisano nowszą wersją programu; tej wersji nie da się go otworzyć."},
        {"no saved report", shaped([](FileShape &s) { s.magic = "BRXRAPORX"; }), "Plik %1 nie jest zapisanym raportem."},
        {"10,000,000 outline entries with none behind them", shaped([](FileShape &s) { s.outlineCount = 10'000'000; }),
         "Plik raportu %1 jest uszkodzony: spis treści: zapowiedziano 10000000, więcej niż mieści reszta zapisu."},
        {"2^31 items in a page's drawing", shaped([](FileShape &s) { s.itemCount = 0x80000000u; }),
         "Plik raportu %1 jest uszkodzony: strona 1: liczba elementów rysunku: zapowiedziano 2147483648, więcej "
         "niż mieści reszta zapisu."},
        {"paper of infinite width", shaped([&](FileShape &s) { s.paper.setWidth(inf); }),
         "Plik raportu %1 jest uszkodzony: strona 1: rozmiar strony inf x 297 mm poza zakresem: każdy bok od 10 do "
         "5000 mm."},
        {"paper of 1e308 mm", shaped([](FileShape &s) { s.paper.setHeight(1e308); }),
         "Plik raportu %1 jest uszkodzony: strona 1: rozmiar strony 210 x 1e+308 mm poza zakresem: każdy bok od 10 "
         "do 5000 mm."},
        {"a margin that is no number", shaped([&](FileShape &s) { s.margins.setTop(nan); }),
         "Plik raportu %1 jest uszkodzony: strona 1: marginesy: liczba nan poza zakresem od 0 do 5000."},
        {"a negative margin", shaped([](FileShape &s) { s.margins.setLeft(-5); }),
         "Plik raportu %1 jest uszkodzony: strona 1: marginesy: liczba -5 poza zakresem od 0 do 5000."},
        {"margins that leave no room", shaped([](FileShape &s) { s.margins = QMarginsF(105, 10, 100, 10); }),
         "Plik raportu %1 jest uszkodzony: strona 1: marginesy 105,10,100,10 mm zostawiają na stronie 210 x 297 mm "
         "za mało miejsca na druk (5 x 277 mm, potrzeba co najmniej 10 mm w każdą stronę)."},
        {"a drawing that starts past the paper", shaped([&](FileShape &s) { s.originX = inf; }),
         "Plik raportu %1 jest uszkodzony: strona 1: położenie lewego marginesu: liczba inf poza zakresem od 0 do "
         "500000."},
        {"a line 2 m wide", shaped([](FileShape &s) { s.lineWidth = 200000; }),
         "Plik raportu %1 jest uszkodzony: strona 1: grubość linii: liczba 200000 poza zakresem od 0 do 1000."},
        {"a font of no size", shaped([](FileShape &s) { s.fontPixels = 0; }),
         "Plik raportu %1 jest uszkodzony: strona 1: czcionka „DejaVu Sans” ma 0 jednostek wielkości, dopuszczalne "
         "od 1 do 14111."},
        {"cut short in the page", shaped([](FileShape &s) { s.cut = 10; }),
         "Plik raportu %1 jest uszkodzony: strona 1: plik jest ucięty."},
        {"cut short in the title", build(FileShape()).left(20), "Plik raportu %1 jest uszkodzony: plik jest ucięty."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is named after its case, so a failing case points to its own file in the
        // temporary folder.
        const QString path = writeBytes(dir, QString::fromUtf8(c.name) + QStringLiteral(".brxr"), c.bytes);
        ASSERT_FALSE(path.isEmpty());
        QString error;
        QElapsedTimer timer;
        timer.start();
        const std::unique_ptr<SavedReport> report = SavedReport::load(path, &error);
        // Every load, good or bad, must end within two seconds. Announced counts of millions of
        // entries must be refused by comparing them with the bytes left, not by trying to read
        // them.
        EXPECT_LT(timer.elapsed(), 2000) << "refused at once";
        if (*c.message == '\0') {
            ASSERT_TRUE(report) << error.toStdString();
            EXPECT_EQ(report->pageCount(), 1);
            EXPECT_EQ(report->printedTexts(0).first().text, QStringLiteral("Razem"));
            continue;
        }
        EXPECT_FALSE(report);
        // The whole message is compared, so both the damaged field and its bad value must be
        // reported exactly.
        EXPECT_EQ(error.toStdString(), QString::fromUtf8(c.message).arg(path).toStdString());
    }
}

// A pipe given as the file to open does not hold the preview: it is refused at once, as a folder is.
TEST(SavedReportFile, APipeOrAFolderIsNoFileToOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("potok.brxr"));
    // Creates a named pipe readable and writable by the owner only. Opening a pipe for reading
    // waits for a writer, so a load that opened it would hang instead of refusing at once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(SavedReport::load(pipe, &error));
    EXPECT_EQ(error.toStdString(), QStringLiteral("Nie można otworzyć pliku %1: to nie jest zwykły plik, lecz potok.").arg(pipe).toStdString());
    // The temporary folder itself is passed as the file; it must be refused with the message
    // naming a folder.
    EXPECT_FALSE(SavedReport::load(dir.path(), &error));
    EXPECT_EQ(error.toStdString(),
              QStringLiteral("Nie można otworzyć pliku %1: to nie jest zwykły plik, lecz folder.").arg(dir.path()).toStdString());
}
