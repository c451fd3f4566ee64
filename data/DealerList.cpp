/*
 * Loads the dealer list file from the program folder into a CSV data set with a fixed field
 * layout, and turns its rows into Dealer records. open resolves the path, loads the file and logs
 * why the load failed or what problems it reported. close empties the data set. dealer, dealers
 * and locate read fields by name, row by row, so they see whatever the last open or close left
 * behind.
 */
#include "data/DealerList.h"

#include "core/ProgramFolder.h"
#include "data/fTools.h"

#include <QDir>

namespace brx {

const QString &DealerList::FieldDefinition()
{
    static const QString definition = QStringLiteral(
        "NAZWADEALERA:$50,NUMERDEALERA:$8,LIBRARY:$15,ODDZIAL:%,COUNTRY_CODE:$3,NAZWA_NADRZEDNA:$50,DEALERCODE:$3");
    return definition;
}

QString DealerList::fileName()
{
    return QStringLiteral("Dealer.bin");
}

QString DealerList::filePath()
{
    return programPath(fileName());
}

DealerList::DealerList()
    : m_data(FieldDefinition())
{
}

void DealerList::jvDealerBeforeOpen()
{
    m_path = filePath();
}

bool DealerList::open()
{
    jvDealerBeforeOpen();
    QString error;
    const auto result = m_data.load(m_path, &error);
    // This is set before the result is checked, so isOpen reports true after every open call,
    // failed ones included.
    m_open = true;
    const QString where = QDir::toNativeSeparators(m_path);
    switch (result) {
    case csv::CsvDataSet::LoadResult::Missing:
        WriteLog(QStringLiteral("Brak listy dealerów %1").arg(where));
        return false;
    case csv::CsvDataSet::LoadResult::Failed:
        WriteLog(QStringLiteral("Nie można odczytać listy dealerów %1 (%2)").arg(where, error));
        return false;
    case csv::CsvDataSet::LoadResult::Empty:
    case csv::CsvDataSet::LoadResult::Read:
        if (!m_data.problems().isEmpty())
            WriteLog(QStringLiteral("Lista dealerów %1: %2").arg(where, m_data.problems().join(QStringLiteral("; "))));
        return true;
    }
    // Reached only for a load result outside the four handled cases.
    return true;
}

void DealerList::close()
{
    // Parsing empty input in place of the loaded text drops the rows, so count falls to 0.
    m_data.parse(QByteArray());
    m_open = false;
}

Dealer DealerList::dealer(int row) const
{
    Dealer d;
    d.NAZWADEALERA = m_data.text(row, QStringLiteral("NAZWADEALERA"));
    d.NUMERDEALERA = m_data.text(row, QStringLiteral("NUMERDEALERA"));
    d.LIBRARY = m_data.text(row, QStringLiteral("LIBRARY"));
    // An ODDZIAL that is empty or not a number becomes 0.
    d.ODDZIAL = m_data.integer(row, QStringLiteral("ODDZIAL")).value_or(0);
    d.COUNTRY_CODE = m_data.text(row, QStringLiteral("COUNTRY_CODE"));
    d.NAZWA_NADRZEDNA = m_data.text(row, QStringLiteral("NAZWA_NADRZEDNA"));
    d.DEALERCODE = m_data.text(row, QStringLiteral("DEALERCODE"));
    return d;
}

QList<Dealer> DealerList::dealers() const
{
    QList<Dealer> list;
    list.reserve(count());
    for (int row = 0; row < count(); ++row)
        list.append(dealer(row));
    return list;
}

int DealerList::locate(const QString &number) const
{
    // This is a linear scan with an exact, case-sensitive comparison, so with duplicate numbers
    // the earliest row wins.
    for (int row = 0; row < count(); ++row)
        if (m_data.text(row, QStringLiteral("NUMERDEALERA")) == number)
            return row;
    return -1;
}

} // namespace brx
