// bench_csvdata [rows]: times parsing, reading every value, and writing a part list of `rows` records.
#include "csvdata/CsvDataSet.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    // std::atoi gives 0 for a non-numeric argument, and then the file holds only the header line,
    // so the exit check expects zero records.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 300000;
    const QString definition = QStringLiteral("ID:%,PARTCODE:$3,PART:$27,OPIS:$30");
    // Records end in CRLF, and each OPIS value is quoted because it holds a comma, so only a
    // parser that honours quotes finds four fields per record.
    QByteArray file("ID,PARTCODE,PART,OPIS\r\n");
    for (int i = 0; i < rows; ++i)
        file += QByteArray::number(i) + ",PL1," + QByteArray::number(1000000 + i) + ",\"Filtr oleju, wk\xB3\x61\x64 "
                + QByteArray::number(i % 97) + "\"\r\n";

    brx::csv::CsvDataSet ds(definition);
    QElapsedTimer timer;
    timer.start();
    ds.parse(file);
    const qint64 parseMs = timer.restart();
    qint64 checksum = 0;
    for (int r = 0; r < ds.recordCount(); ++r) {
        // The checksum is printed at the end, so the result of every read reaches the output.
        checksum += ds.integer(r, QStringLiteral("ID")).value_or(0);
        checksum += ds.text(r, QStringLiteral("OPIS")).size() + ds.text(r, QStringLiteral("PART")).size();
    }
    const qint64 readMs = timer.restart();
    for (int r = 0; r < ds.recordCount(); ++r)
        ds.setText(r, QStringLiteral("OPIS"), QStringLiteral("Nowy opis, %1").arg(r));
    const QByteArray out = ds.serialize();
    // The timer was restarted after the read loop, so writeMs covers both the setText loop and
    // serialize().
    const qint64 writeMs = timer.elapsed();
    std::printf("%d rows (%lld bytes): parse %lld ms, read all values %lld ms, set one field per row and write "
                "%lld ms (%lld bytes, checksum %lld)\n",
                ds.recordCount(), static_cast<long long>(file.size()), static_cast<long long>(parseMs),
                static_cast<long long>(readMs), static_cast<long long>(writeMs), static_cast<long long>(out.size()),
                static_cast<long long>(checksum));
    // The exit status is 1 when the parsed record count differs from the number of generated rows.
    return ds.recordCount() == rows ? 0 : 1;
}
