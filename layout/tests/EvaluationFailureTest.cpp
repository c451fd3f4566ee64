// What stops a run because of the layout itself once data meets it: an expression that cannot be evaluated on
// some page, and a picture file that is no regular file or is too large to decode.
#include "dataset/DataSet.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace brx;
using namespace brx::layout;

namespace {

// Parts of a warehouse list: 120 rows, about 2.5 pages; the last row's quantity is 0 and its name empty.
std::unique_ptr<MemoryDataSet> parts()
{
    // Three fields in this order: a text part number, an integer quantity and a decimal value
    // declared with 15 and 2. Each appended row gives its values in that same order.
    auto data = std::make_unique<MemoryDataSet>(
        QStringLiteral("frxP"), QList<FieldDef>{{QStringLiteral("NR"), FieldType::Text},
                                                {QStringLiteral("ILOSC"), FieldType::Integer},
                                                {QStringLiteral("WARTOSC"), FieldType::Decimal, 15, 2}});
    // The quantity runs 1 to 7 through i % 7 + 1, so no row before the last has a quantity of
    // zero. Row 119 gets 0, so the division case fails only there, which is on page 3. The value
    // is given as text, such as "5.50" for row 5.
    for (int i = 0; i < 120; ++i)
        data->appendRow({QStringLiteral("P%1").arg(i), i == 119 ? 0 : i % 7 + 1, QStringLiteral("%1.50").arg(i)});
    return data;
}

// Builds one data band over frxP, with a group on the first letter of NR and a row holding one
// text object named Cena. rowText becomes the object's content. extraRowAttributes is inserted
// before the closing ">", so it must carry its own leading space. The text object sits on the
// fourth line of the produced XML, which is the line the expected messages name.
QByteArray listLayout(const QByteArray &rowText, const QByteArray &extraRowAttributes = {})
{
    return R"x(<layout name="Lista części"><page margins="10,10,10,10">
  <data name="Części" dataset="frxP">
    <group name="Numer" condition="LEFT(frxP.NR, 1)"><header height="6"><text x="0" y="0" width="60" height="6">Grupa</text></header></group>
    <row height="6"><text name="Cena" x="0" y="0" width="60" height="6")x"
        + extraRowAttributes + ">" + rowText + R"x(</text></row>
  </data>
</page></layout>)x";
}

} // namespace

// The message must match in full: the XML line, the kind of band, the object or group name, the
// expression as written, the page and the cause. After the failure no pages may remain.
TEST(EvaluationFailures, StopThePreparationNamingPlaceExpressionPageAndCause)
{
    struct Case
    {
        const char *name;
        QByteArray layout;
        const char *message;
    };
    // Row 0 has NR "P0" and quantity 0 % 7 + 1 = 1. The text product and the negated SUM therefore
    // fail on page 1, and so does the group condition, because 1 - 1 = 0. Only the plain division
    // waits for row 119. The footer case has a zero-height row and its footer on the second XML
    // line.
    const Case cases[] = {
        {"a division by zero in the last row",
         listLayout("[frxP.WARTOSC / frxP.ILOSC]"),
         "Błąd w układzie wydruku w wierszu 4 pliku (wiersz danych, obiekt „Cena”): nie można obliczyć "
         "wyrażenia „[frxP.WARTOSC / frxP.ILOSC]” na stronie 3: dzielenie przez zero"},
        {"a product with a text",
         listLayout("Razem: [frxP.NR * 2]"),
         "Błąd w układzie wydruku w wierszu 4 pliku (wiersz danych, obiekt „Cena”): nie można obliczyć "
         "wyrażenia „Razem: [frxP.NR * 2]” na stronie 1: działanie „*” na wartości, która nie jest liczbą: tekst "
         "„P0”"},
        {"a sum of what cannot be computed",
         R"x(<layout><page margins="10,10,10,10"><data name="Części" dataset="frxP"><row height="0"/>
  <footer height="6"><text name="Suma" x="0" y="0" width="60" height="6">[SUM(-frxP.NR)]</text></footer>
</data></page></layout>)x",
         "Błąd w układzie wydruku w wierszu 2 pliku (stopka danych, obiekt „Suma”): nie można obliczyć "
         "wyrażenia „[SUM(-frxP.NR)]” na stronie 1: zmiana znaku wartości, która nie jest liczbą: tekst „P0”"},
        {"a group condition",
         R"x(<layout><page margins="10,10,10,10"><data name="Części" dataset="frxP">
  <group name="Stawka" condition="frxP.WARTOSC / (frxP.ILOSC - 1)"><header height="6"/></group>
  <row height="6"/>
</data></page></layout>)x",
         "Błąd w układzie wydruku w wierszu 2 pliku (grupa „Stawka”): nie można obliczyć wyrażenia "
         "„frxP.WARTOSC / (frxP.ILOSC - 1)” na stronie 1: dzielenie przez zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new data set and a new renderer for every case, so no state from an earlier failed run
        // carries over.
        const auto data = parts();
        DataSources sources;
        sources.add(QStringLiteral("frxP"), data.get());
        Layout layout;
        LayoutError parseError;
        ASSERT_TRUE(parseLayout(c.layout, &layout, &parseError)) << parseError.message.toStdString();
        ReportRenderer renderer;
        QString error;
        ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
        // prepare must return false and fill error; the data alone cannot make this layout work.
        EXPECT_FALSE(renderer.prepare(&error));
        EXPECT_EQ(error.toStdString(), std::string(c.message));
        EXPECT_EQ(renderer.pageCount(), 0) << "nothing is left to preview, print or mail";
    }
}

// A calculation on an empty field is empty, as before: an empty quantity is no failure.
TEST(EvaluationFailures, AnEmptyValueIsNoFailure)
{
    // One integer field, with a null first row and 4 in the second.
    MemoryDataSet data(QStringLiteral("frxP"), {{QStringLiteral("ILOSC"), FieldType::Integer}});
    data.appendRow({QVariant()});
    data.appendRow({4});
    DataSources sources;
    sources.add(QStringLiteral("frxP"), &data);
    Layout layout;
    // Both expressions meet the null quantity in row 1, so both come out empty and only the
    // literal "|" is left. In row 2, 10 / 4 gives 2,5 and -4 * 2 gives -8.
    ASSERT_TRUE(parseLayout(R"x(<layout><page><data dataset="frxP"><row height="6">
        <text x="0" y="0" width="60" height="6">[10 / frxP.ILOSC]|[-frxP.ILOSC * 2]</text></row></data></page></layout>)x",
                            &layout, nullptr));
    ReportRenderer renderer;
    QString error;
    ASSERT_TRUE(renderer.setLayout(layout, sources, {}, QString(), &error)) << error.toStdString();
    ASSERT_TRUE(renderer.prepare(&error)) << error.toStdString();
    EXPECT_EQ(renderer.pageTexts(0), (QStringList{QStringLiteral("|"), QStringLiteral("2,5|-8")}));
}

// A picture file is read only when it is a regular file: a pipe with no writer would hold the run for good.
TEST(EvaluationFailures, APictureThatIsNoRegularFileOrTooLargeIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // mkpath makes a directory whose name ends in .png, so only the file's kind can tell it apart
    // from a picture.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Reports/folder.png")));
    // Creates a named pipe with no writer. Opening it for reading would block indefinitely.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("Reports/pipe.png"))).constData(), 0600), 0);
    {
        // 20,001 pixels across: one pixel high, a few hundred bytes of PNG.
        QImage wide(20001, 1, QImage::Format_Mono);
        wide.fill(0);
        ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("Reports/wide.png")), "PNG"));
    }
    struct Case
    {
        const char *name;
        QString file;
        QString cause;
    };
    // The device is given by an absolute path; the others are relative to dir.path(), the base
    // folder passed to setLayout. QDir::filePath returns an absolute path unchanged, so one
    // expected-message formula covers all four.
    const Case cases[] = {
        {"a pipe", QStringLiteral("Reports/pipe.png"), QStringLiteral("to nie jest zwykły plik, lecz potok")},
        {"a folder", QStringLiteral("Reports/folder.png"), QStringLiteral("to nie jest zwykły plik, lecz folder")},
        {"a device", QStringLiteral("/dev/zero"), QStringLiteral("to nie jest zwykły plik, lecz urządzenie")},
        {"too many pixels", QStringLiteral("Reports/wide.png"),
         QStringLiteral("obraz ma 20001 × 1 pikseli, więcej niż dopuszczalne 10000 pikseli w każdą stronę i 50 mln "
                        "pikseli razem")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout layout;
        // The file name is spliced into the picture's attribute, and the picture ends up on the
        // third XML line.
        ASSERT_TRUE(parseLayout(R"x(<layout><page>
  <reportTitle height="30">
    <picture name="Logo" x="0" y="0" width="40" height="20" file=")x" + c.file.toUtf8() + R"x("/>
  </reportTitle></page></layout>)x",
                                &layout, nullptr));
        ReportRenderer renderer;
        QString error;
        QElapsedTimer timer;
        timer.start();
        // The picture is checked when the layout is set, so setLayout fails before any prepare. No
        // data sources are needed.
        EXPECT_FALSE(renderer.setLayout(layout, DataSources(), {}, dir.path(), &error));
        // Five seconds is far more than a refusal needs, but a read blocked on the pipe would
        // never finish.
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(error.toStdString(), QStringLiteral("Błąd w układzie wydruku w wierszu 3 pliku (tytuł raportu, obiekt „Logo”): nie "
                                        "można odczytać obrazu %1: %2")
                             .arg(QDir(dir.path()).filePath(c.file), c.cause)
                                           .toStdString());
    }
}
