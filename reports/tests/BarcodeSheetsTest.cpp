// The barcode sheets on a small host: who is printed, what the codes say, and that each barcode on the page
// reads back (zbarimg) as the mechanic's number or the non-productive code.
#include "reports/tests/ReportTestSupport.h"
#include "testing/PinnedToday.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brx;
using namespace brx::testing;

namespace {

QString S(const char *s)
{
    return QString::fromUtf8(s);
}

QVariantMap mechanic(int branch, int number, const char *name, const char *until)
{
    return {{S("BBBRAN"), branch}, {S("BBMECH"), number}, {S("BBMNAM"), S(name)}, {S("BBCA02"), S("M1")},
            {S("BBTEAM"), S("A")}, {S("BBSTRD"), QDate(2020, 1, 1)}, {S("BBENDD"), QDate::fromString(S(until), Qt::ISODate)}};
}

// Branch 1 has a mechanic leaving today (not printed), one leaving tomorrow and one without end; branch 12's
// mechanic is not branch 1's. Codes: two offered on the terminals (with blanks around them), one not offered.
void addRows(StandinHost &host)
{
    const QString lib = S("PLQK0PD04");
    host.addRows(lib, S("QKF028"),
                 {mechanic(1, 103, "Zenon Łukasiewicz", "9999-12-31"), mechanic(1, 101, "Paweł Ścibor", "2026-12-15"),
                  mechanic(1, 102, "Jerzy Wyjazd", "2026-12-14"), mechanic(12, 1201, "Obcy Oddział", "9999-12-31")});
    host.addRows(lib, S("QKF235"),
                 {{{S("JAKEY5"), S("  XLNCH")}, {S("JACA31"), S(" Przerwa obiadowa ")}, {S("JAUONL"), S("T")}},
                  {{S("JAKEY5"), S("XCLEA")}, {S("JACA31"), S("Sprzątanie stanowiska")}, {S("JAUONL"), S("T")}},
                  {{S("JAKEY5"), S("XOLD")}, {S("JACA31"), S("Nieużywany")}, {S("JAUONL"), S("N")}}});
    host.addRows(lib, S("QKF221"), {{{S("IMBRKY"), 1}, {S("IMBRNM"), S("Wrocław")}}});
}

// The symbols zbarimg finds on the first page of `pdf`, one "TYPE:data" per entry, sorted.
QStringList decodedBarcodes(const QString &pdf)
{
    QTemporaryDir dir;
    QProcess toPng;
    toPng.start(S("pdftoppm"), {S("-r"), S("200"), S("-png"), S("-f"), S("1"), S("-singlefile"), pdf, dir.filePath(S("page"))});
    if (!toPng.waitForFinished(60000) || toPng.exitCode() != 0)
        return {S("pdftoppm failed")};
    QProcess zbar;
    zbar.start(S("zbarimg"), {S("-q"), dir.filePath(S("page.png"))});
    zbar.waitForFinished(60000);
    QStringList found = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.sort();
    return found;
}

TEST(BarcodeSheets, ActiveMechanicsOfTheBranchAndTheirBarcodes)
{
    // The host's "today": the mechanics' end dates are compared with it.
    PinnedToday today(QDate(2026, 12, 14));
    StandinHost host;
    addRows(host);
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    ReportBench bench(S("PLQK0PD04"), 1, ReportBench::Host::Own);
    const QString text = bench.runAndRead(S("Mechanicy1Click"));
    EXPECT_TRUE(text.contains(S("Kody kreskowe mechaników"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Paweł Ścibor")));
    EXPECT_TRUE(text.contains(S("Zenon Łukasiewicz")));
    EXPECT_FALSE(text.contains(S("Jerzy Wyjazd"))) << "the end date must lie after today";
    EXPECT_FALSE(text.contains(S("Obcy Oddział")));
    // Ordered by number.
    EXPECT_LT(text.indexOf(S("Paweł Ścibor")), text.indexOf(S("Zenon Łukasiewicz")));
    EXPECT_TRUE(text.contains(S("Liczba mechaników: 2")));
    EXPECT_EQ(decodedBarcodes(bench.lastPdf), (QStringList{S("CODE-128:101"), S("CODE-128:103")}));
}

TEST(BarcodeSheets, NonProductiveCodesTrimmedAndReadBack)
{
    StandinHost host;
    addRows(host);
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    ReportBench bench(S("PLQK0PD04"), 1, ReportBench::Host::Own);
    QStringList page;
    bench.showPreview = [&](layout::ReportRenderer &renderer, const QString &title) {
        page = renderer.pageTexts(0);
        bench.writePreviewPdf(renderer, title);
    };
    bench.runAndRead(S("KodyNueproduktywne1Click"));
    EXPECT_TRUE(page.contains(S("XLNCH"))) << page.join(S("|")).toStdString();
    EXPECT_TRUE(page.contains(S("Przerwa obiadowa"))) << "trimmed on both sides";
    EXPECT_TRUE(page.contains(S("Sprzątanie stanowiska")));
    EXPECT_FALSE(page.join(S("|")).contains(S("Nieużywany")));
    EXPECT_EQ(decodedBarcodes(bench.lastPdf), (QStringList{S("CODE-128:XCLEA"), S("CODE-128:XLNCH")}));
}

// Every page of `pdf` as a 300 dpi scan, borders and all, and every symbol zbarimg finds on them, sorted.
QStringList scannedBarcodes(const QString &pdf)
{
    QTemporaryDir dir;
    QProcess toPng;
    toPng.start(S("pdftoppm"), {S("-r"), S("300"), S("-gray"), S("-png"), pdf, dir.filePath(S("page"))});
    if (!toPng.waitForFinished(60000) || toPng.exitCode() != 0)
        return {S("pdftoppm failed")};
    QStringList pages = QDir(dir.path()).entryList({S("page*.png")}, QDir::Files, QDir::Name);
    for (QString &page : pages)
        page = dir.filePath(page);
    QProcess zbar;
    zbar.start(S("zbarimg"), QStringList{S("-q")} + pages);
    zbar.waitForFinished(60000);
    QStringList found = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    found.sort();
    return found;
}

// Short codes printed as large as the long ones came out with wide modules and too little light margin in
// modules before their cell's border lines (7, 1000-1009, 1101, 9999 and "SP" did not scan, 101 did); now
// every code of both sheets reads from the whole page, as a scanner reads it.
TEST(BarcodeSheets, EveryCodeOfBothSheetsScansFromThePageAt300Dpi)
{
    StandinHost host;
    const QString lib = S("PLQK0PD04");
    QList<QVariantMap> mechanics;
    QStringList numbers = {S("7"), S("101"), S("1101"), S("9999")};
    for (int n = 1000; n <= 1009; ++n)
        numbers << QString::number(n);
    for (const QString &n : std::as_const(numbers))
        mechanics << mechanic(1, n.toInt(), qPrintable(S("Mechanik ") + n), "9999-12-31");
    host.addRows(lib, S("QKF028"), mechanics);
    const QStringList codes = {S("SP"), S("XLNCH"), S("XCLEA"), S("P1")};
    QList<QVariantMap> codeRows;
    for (const QString &code : codes)
        codeRows << QVariantMap{{S("JAKEY5"), code}, {S("JACA31"), QString(S("Czynność ") + code)}, {S("JAUONL"), S("T")}};
    host.addRows(lib, S("QKF235"), codeRows);
    host.addRows(lib, S("QKF221"), {{{S("IMBRKY"), 1}, {S("IMBRNM"), S("Wrocław")}}});
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();

    const struct
    {
        const char *handler;
        QStringList printed;
    } sheets[] = {{"Mechanicy1Click", numbers}, {"KodyNueproduktywne1Click", codes}};
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.handler);
        ReportBench bench(lib, 1, ReportBench::Host::Own);
        bench.runAndRead(S(sheet.handler));
        QStringList expected;
        for (const QString &code : sheet.printed)
            expected << S("CODE-128:") + code;
        expected.sort();
        EXPECT_EQ(scannedBarcodes(bench.lastPdf).join(QLatin1Char(' ')).toStdString(),
                  expected.join(QLatin1Char(' ')).toStdString());
    }
}

TEST(BarcodeSheets, BranchWithoutActiveMechanicsPrintsAnEmptySheet)
{
    StandinHost host;
    addRows(host);
    ASSERT_TRUE(host.build()) << host.errorText().toStdString();
    ReportBench bench(S("PLQK0PD04"), 2, ReportBench::Host::Own);
    const QString text = bench.runAndRead(S("Mechanicy1Click"));
    EXPECT_TRUE(text.contains(S("Liczba mechaników: 0"))) << text.toStdString();
    EXPECT_TRUE(decodedBarcodes(bench.lastPdf).isEmpty());
}

} // namespace
