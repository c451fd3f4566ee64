// Fills a template's marker row with 100,000 records of 20 mixed columns through FillExcelTemplate and
// saves it; writes the same values with libxlsxwriter into a new file (default and constant-memory mode).
// Each run is its own process, so that its time and peak memory are its own.
//   bench_xlsx [rows]            runs all three and prints the table
//   bench_xlsx --run MODE rows   one run (MODE: values, brx, lxw, lxw-cm), prints "seconds peak_kb bytes"

#include "app/ExcelTemplate.h"
#include "dataset/DataSet.h"
#include "xlsx/Package.h"
#include "xlsx/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int Columns = 20;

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

QByteArray templateBytes()
{
    QString markers;
    for (int c = 1; c <= Columns; ++c)
        markers += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>#[F%3]</t></is></c>")
                       .arg(brx::xlsx::columnName(c)).arg(3).arg(c);
    brx::xlsx::Package p = brx::xlsx::Package::singleSheet(QStringLiteral("Dane"), (QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                              "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Zestawienie</t></is></c></row><row r=\"3\">")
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

int runBrx(int rows, const QString &out)
{
    brx::xlsx::Error error;
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("szablon.xlsx"));
    {
        QFile f(templatePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(templateBytes()) < 0)
            return 1;
    }
    QElapsedTimer timer;
    timer.start();
    auto book = brx::xlsx::Workbook::open(templatePath, &error);
    if (!book)
        return 1;
    GeneratedRows data(rows);
    int markerRow = 0, rowCount = 0;
    brx::FillExcelTemplate(nullptr, *book->sheet(1), data, markerRow, rowCount);
    book->sheet(1)->setText(markerRow + rowCount + 1, 1, QStringLiteral("KONIEC ZESTAWIENIA"));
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
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    worksheet_write_string(sheet, 0, 0, "Zestawienie", nullptr);
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(2 + r);
        for (int c = 0; c < Columns; ++c) {
            const QVariant v = valueAt(r, c);
            switch (kindOf(c)) {
            case brx::FieldType::Integer:
            case brx::FieldType::Float:
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr);
                break;
            case brx::FieldType::Decimal:
                worksheet_write_number(sheet, row, lxw_col_t(c), QLocale::c().toDouble(v.toString()), nullptr);
                break;
            case brx::FieldType::Date:
            case brx::FieldType::DateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime when = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                     dt.time().minute(), double(dt.time().second())};
                worksheet_write_datetime(sheet, row, lxw_col_t(c), &when, kindOf(c) == brx::FieldType::Date ? date : dateTime);
                break;
            }
            default:
                worksheet_write_string(sheet, row, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    worksheet_write_string(sheet, lxw_row_t(rows + 3), 0, "KONIEC ZESTAWIENIA", nullptr);
    if (workbook_close(book) != LXW_NO_ERROR)
        return 1;
    std::printf("%.3f %ld %lld\n", timer.elapsed() / 1000.0, peakKb(), QFileInfo(out).size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--run")) {
        const int rows = args[3].toInt();
        const QString out = args.value(4);
        if (args[2] == QLatin1String("brx"))
            return runBrx(rows, out);
        if (args[2] == QLatin1String("values"))
            return runValuesOnly(rows);
        return runXlsxWriter(rows, out, args[2] == QLatin1String("lxw-cm"));
    }
    const int rows = args.size() >= 2 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    std::printf("%d rows x %d columns\n%-38s %9s %12s %12s\n", rows, Columns, "writer", "seconds", "peak MB", "file MB");
    const struct
    {
        const char *mode;
        const char *label;
    } runs[] = {{"values", "making the values only (no file)"},
                {"brx", "FillExcelTemplate + save (this layer)"},
                {"lxw-cm", "libxlsxwriter, constant memory"},
                {"lxw", "libxlsxwriter, default"}};
    for (const auto &run : runs) {
        QProcess p;
        const QString out = dir.filePath(QString::fromLatin1(run.mode) + QStringLiteral(".xlsx"));
        p.start(app.applicationFilePath(), {QStringLiteral("--run"), QString::fromLatin1(run.mode), QString::number(rows), out});
        p.waitForFinished(-1);
        const QStringList figures = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
        if (p.exitCode() != 0 || figures.size() != 3) {
            std::printf("%-38s failed: %s\n", run.label, p.readAllStandardError().constData());
            continue;
        }
        std::printf("%-38s %9.2f %12.0f %12.1f\n", run.label, figures[0].toDouble(), figures[1].toDouble() / 1024.0,
                    figures[2].trimmed().toDouble() / 1048576.0);
    }
    return 0;
}
