// Fills a template's marker row with 100,000 records of 20 mixed columns through FillExcelTemplate and
// saves it; writes the same values with libxlsxwriter into a new file (default and constant-memory mode).
// Each run is its own process, so that its time and peak memory are its own. Both sides deflate at the same
// level: libxlsxwriter always uses zlib's default, 6, so ours is set to 6 as well (our own default, 4, is
// shown on an extra line). Afterwards a sample of cells of every file is read back and compared with ours:
// any difference in a value or its type fails the run.
//   bench_xlsx [rows]                      runs all of them, checks, prints the table
//   bench_xlsx --run MODE rows FILE [LVL]  one run (MODE: values, brx, lxw, lxw-cm), prints
//                                          "seconds peak_kb bytes"; LVL: our deflate level (6)
// Up to 1,048,572 rows the sheet has a title in row 1, the records from row 3 and an end line below them;
// a longer fill drops the title and the end line and starts in row 1, so that 1,048,576 rows fill the sheet
// to its last row. More rows than that fail with the layer's message.

#include "SheetSample.h"

#include "dataset/DataSet.h"
#include "reportframe/ExcelTemplate.h"
#include "xlsx/CellRef.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

constexpr int Columns = 20;
constexpr int LxwLevel = 6; // zlib's default, which libxlsxwriter always uses

// Where the records go in the sheet for a given number of them.
struct Shape
{
    int firstRow; // the marker row
    bool title;   // "Zestawienie" in A1 and "KONIEC ZESTAWIENIA" one empty row below the records
};

Shape shapeFor(int rows)
{
    if (qint64(rows) + 4 <= brx::xlsx::kMaxRows)
        return {3, true};
    return {1, false};
}

int endLineRow(int rows)
{
    return 3 + rows + 1;
}

// Column kinds: 8 texts, 4 integers, 4 decimals, 2 dates, 1 date-time, 1 float.
brx::FieldType kindOf(int column)
{
    static const brx::FieldType kinds[Columns] = {
        brx::FieldType::Integer, brx::FieldType::Text, brx::FieldType::Text, brx::FieldType::Decimal,
        brx::FieldType::Date, brx::FieldType::Text, brx::FieldType::Integer, brx::FieldType::Decimal,
        brx::FieldType::Text, brx::FieldType::Text, brx::FieldType::Integer, brx::FieldType::Decimal,
        brx::FieldType::Date, brx::FieldType::Text, brx::FieldType::DateTime, brx::FieldType::Decimal,
        brx::FieldType::Text, brx::FieldType::Integer, brx::FieldType::Float, brx::FieldType::Text};
    return kinds[column];
}

// The value of a record's column, the same for both writers.
QVariant valueAt(int row, int column)
{
    switch (kindOf(column)) {
    case brx::FieldType::Integer: return row * 7 + column;
    case brx::FieldType::Decimal: return QString(QString::number(row % 100000) + QStringLiteral(".") + QString::number(10 + row % 90));
    case brx::FieldType::Float: return row * 0.125;
    case brx::FieldType::Date: return QDate(2020, 1, 1).addDays(row % 2000);
    case brx::FieldType::DateTime: return QDateTime(QDate(2024, 5, 1).addDays(row % 300), QTime(8, row % 60));
    default: return QStringLiteral("Część %1 / kolumna %2").arg(row % 5000).arg(column);
    }
}

// Records made on the fly, so that the data set costs no memory of its own.
class GeneratedRows : public brx::DataSet
{
public:
    explicit GeneratedRows(int rows) : m_rows(rows) {}
    bool isActive() const override { return true; }
    int fieldCount() const override { return Columns; }
    brx::FieldDef field(int index) const override { return {QStringLiteral("F%1").arg(index + 1), kindOf(index), 0, 2}; }
    bool first() override { m_pos = m_rows > 0 ? 0 : -1; return m_pos == 0; }
    bool next() override { if (m_pos < m_rows) ++m_pos; return m_pos < m_rows; }
    bool seek(int row) override { m_pos = row; return row >= 0 && row < m_rows; }
    bool eof() const override { return m_pos < 0 || m_pos >= m_rows; }
    int row() const override { return m_pos; }
    int recordCount() const override { return m_rows; }
    QVariant value(int index) const override { return valueAt(m_pos, index); }

private:
    int m_rows;
    int m_pos = -1;
};

QByteArray templateBytes(const Shape &shape)
{
    QString markers;
    for (int c = 1; c <= Columns; ++c)
        markers += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>#[F%3]</t></is></c>")
                       .arg(brx::xlsx::columnName(c)).arg(shape.firstRow).arg(c);
    const QString title = shape.title
        ? QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Zestawienie</t></is></c></row>") : QString();
    brx::xlsx::Package p = brx::xlsx::Package::singleSheet(QStringLiteral("Dane"), (QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
               + title + QStringLiteral("<row r=\"%1\">").arg(shape.firstRow)
               + markers + QStringLiteral("</row></sheetData></worksheet>")).toUtf8());
    QByteArray out;
    QString detail;
    p.write(&out, &detail);
    return out;
}

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int runBrx(int rows, const QString &out, int level)
{
    brx::xlsx::Error error;
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("szablon.xlsx"));
    const Shape shape = shapeFor(rows);
    {
        QFile f(templatePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(templateBytes(shape)) < 0)
            return 1;
    }
    QElapsedTimer timer;
    timer.start();
    auto book = brx::xlsx::Workbook::open(templatePath, &error);
    if (!book)
        return 1;
    book->setCompressionLevel(level);
    GeneratedRows data(rows);
    int markerRow = 0, rowCount = 0;
    try {
        brx::FillExcelTemplate(nullptr, *book->sheet(1), data, markerRow, rowCount);
        if (shape.title)
            book->sheet(1)->setText(markerRow + rowCount + 1, 1, QStringLiteral("KONIEC ZESTAWIENIA"));
    } catch (const brx::xlsx::XlsxError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    const qint64 filled = timer.elapsed();
    if (!book->save(out, &error)) {
        std::fprintf(stderr, "%s\n", error.text().toUtf8().constData());
        return 1;
    }
    std::fprintf(stderr, "filled in %.3f s, saved in %.3f s\n", filled / 1000.0, (timer.elapsed() - filled) / 1000.0);
    std::printf("%.3f %ld %lld\n", timer.elapsed() / 1000.0, peakKb(), QFileInfo(out).size());
    return 0;
}

// The cost of making the values alone, which both writers pay.
int runValuesOnly(int rows)
{
    QElapsedTimer timer;
    timer.start();
    GeneratedRows data(rows);
    qsizetype touched = 0;
    for (bool more = data.first(); more; more = data.next())
        for (int c = 0; c < Columns; ++c)
            touched += data.value(c).toString().size();
    std::printf("%.3f %ld %lld\n", timer.elapsed() / 1000.0, peakKb(), qlonglong(touched > 0 ? 0 : 1));
    return 0;
}

int runXlsxWriter(int rows, const QString &out, bool constantMemory)
{
    QElapsedTimer timer;
    timer.start();
    lxw_workbook_options options {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(out.toUtf8().constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Dane");
    const Shape shape = shapeFor(rows);
    bool ok = true;
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    if (shape.title)
        worksheet_write_string(sheet, 0, 0, "Zestawienie", nullptr);
    for (int r = 0; r < rows && ok; ++r) {
        const lxw_row_t row = lxw_row_t(shape.firstRow - 1 + r);
        for (int c = 0; c < Columns; ++c) {
            const QVariant v = valueAt(r, c);
            switch (kindOf(c)) {
            case brx::FieldType::Integer:
            case brx::FieldType::Float:
                ok = worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr) == LXW_NO_ERROR && ok;
                break;
            case brx::FieldType::Decimal:
                ok = worksheet_write_number(sheet, row, lxw_col_t(c), QLocale::c().toDouble(v.toString()), nullptr) == LXW_NO_ERROR && ok;
                break;
            case brx::FieldType::Date:
            case brx::FieldType::DateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime when = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                     dt.time().minute(), double(dt.time().second())};
                ok = worksheet_write_datetime(sheet, row, lxw_col_t(c), &when, kindOf(c) == brx::FieldType::Date ? date : dateTime) == LXW_NO_ERROR && ok;
                break;
            }
            default:
                ok = worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr) == LXW_NO_ERROR && ok;
            }
        }
    }
    if (shape.title)
        worksheet_write_string(sheet, lxw_row_t(endLineRow(rows) - 1), 0, "KONIEC ZESTAWIENIA", nullptr);
    if (workbook_close(book) != LXW_NO_ERROR || !ok) {
        std::fprintf(stderr, "libxlsxwriter: a row past the sheet\n");
        return 1;
    }
    std::printf("%.3f %ld %lld\n", timer.elapsed() / 1000.0, peakKb(), QFileInfo(out).size());
    return 0;
}

// Rows to read back: the first and last few, the end line, and about a thousand spread over the records.
std::set<int> sampleRows(int rows)
{
    const Shape shape = shapeFor(rows);
    std::set<int> sample{1};
    const int last = shape.firstRow + rows - 1;
    for (int i = 0; i < 5; ++i) {
        sample.insert(shape.firstRow + i);
        sample.insert(last - i);
    }
    for (int r = shape.firstRow; r <= last; r += std::max(1, rows / 1000))
        sample.insert(r);
    if (shape.title)
        sample.insert(endLineRow(rows));
    return sample;
}

// Compares the sampled cells of `other` with ours; prints the first differences. Numbers may differ in the
// last bits (libxlsxwriter writes 17 significant digits, we write the shortest exact form).
bool sameCells(const CellSample &ours, const CellSample &other, const char *label)
{
    int differences = 0;
    auto report = [&](const std::pair<int, int> &cell, const QVariant &a, const QVariant &b) {
        if (++differences <= 5)
            std::fprintf(stderr, "%s: %s is %s(%s), ours %s(%s)\n", label,
                         brx::xlsx::cellRef(cell.first, cell.second).toUtf8().constData(), b.typeName(),
                         b.toString().toUtf8().constData(), a.typeName(), a.toString().toUtf8().constData());
    };
    for (const auto &[cell, value] : ours) {
        const auto it = other.find(cell);
        const QVariant theirs = it == other.end() ? QVariant() : it->second;
        bool same = value.typeId() == theirs.typeId();
        if (same && value.typeId() == QMetaType::Double)
            same = std::abs(value.toDouble() - theirs.toDouble()) <= 1e-12 * std::max(1.0, std::abs(value.toDouble()));
        else if (same)
            same = value == theirs;
        if (!same)
            report(cell, value, theirs);
    }
    for (const auto &[cell, value] : other)
        if (!ours.count(cell))
            report(cell, QVariant(), value);
    if (differences)
        std::fprintf(stderr, "%s: %d cells differ from ours\n", label, differences);
    return differences == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--run")) {
        bool ok = false;
        const int rows = args[3].toInt(&ok);
        const QString out = args.value(4);
        if (!ok || rows < 0) {
            std::fprintf(stderr, "rows: a number\n");
            return 2;
        }
        if (args[2] == QLatin1String("brx"))
            return runBrx(rows, out, args.size() > 5 ? args[5].toInt() : LxwLevel);
        if (args[2] == QLatin1String("values"))
            return runValuesOnly(rows);
        return runXlsxWriter(rows, out, args[2] == QLatin1String("lxw-cm"));
    }
    const int rows = args.size() >= 2 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    std::printf("%d rows x %d columns, deflate level %d on both sides unless said otherwise\n%-44s %9s %12s %12s\n",
                rows, Columns, LxwLevel, "writer", "seconds", "peak MB", "file MB");
    const struct
    {
        const char *mode;
        int level;
        const char *label;
    } runs[] = {{"values", 0, "making the values only (no file)"},
                {"brx", LxwLevel, "FillExcelTemplate + save (level 6)"},
                {"brx", 4, "FillExcelTemplate + save (level 4, default)"},
                {"lxw-cm", LxwLevel, "libxlsxwriter, constant memory (level 6)"},
                {"lxw", LxwLevel, "libxlsxwriter, default (level 6)"}};
    bool allOk = true;
    QStringList files;
    for (const auto &run : runs) {
        QProcess p;
        const QString out = dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QString::fromLatin1(run.mode)).arg(run.level));
        QStringList arguments{QStringLiteral("--run"), QString::fromLatin1(run.mode), QString::number(rows), out};
        if (run.level)
            arguments << QString::number(run.level);
        p.start(app.applicationFilePath(), arguments);
        p.waitForFinished(-1);
        const QStringList figures = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || figures.size() != 3) {
            std::printf("%-44s failed: %s\n", run.label, p.readAllStandardError().constData());
            allOk = false;
            continue;
        }
        std::printf("%-44s %9.2f %12.0f %12.1f\n", run.label, figures[0].toDouble(), figures[1].toDouble() / 1024.0,
                    figures[2].trimmed().toDouble() / 1048576.0);
        if (run.level)
            files << out;
    }
    // Every file holds the same cells as ours.
    const std::set<int> sample = sampleRows(rows);
    CellSample ours;
    QString error;
    if (files.isEmpty() || !files.first().contains(QLatin1String("brx-6")) || !sampleSheet(files.first(), sample, &ours, &error)) {
        std::printf("check: our file could not be read %s\n", error.toUtf8().constData());
        return 1;
    }
    // Ours must hold every record's 20 cells of the sampled rows (and the two text lines).
    const Shape shape = shapeFor(rows);
    int expected = 0;
    for (int r : sample)
        expected += r >= shape.firstRow && r < shape.firstRow + rows ? Columns : (shape.title && (r == 1 || r == endLineRow(rows)) ? 1 : 0);
    if (int(ours.size()) != expected) {
        std::printf("check: %zu cells in our sample, %d expected\n", ours.size(), expected);
        allOk = false;
    }
    for (const QString &file : files.mid(1)) {
        CellSample other;
        const QByteArray label = QFileInfo(file).completeBaseName().toUtf8();
        if (!sampleSheet(file, sample, &other, &error)) {
            std::printf("check: %s\n", error.toUtf8().constData());
            allOk = false;
        } else if (!sameCells(ours, other, label.constData())) {
            allOk = false;
        }
    }
    std::printf("check: %zu sampled cells of %zu rows compared in %lld files: %s\n", ours.size(), sample.size(),
                qlonglong(files.size()), allOk ? "all equal" : "MISMATCH");
    return allOk ? 0 : 1;
}
