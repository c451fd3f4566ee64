#pragma once

#include "csvdata/CsvDataSet.h"

#include <QList>
#include <QString>

namespace brx {

// One line of the dealer list.
struct Dealer
{
    QString NAZWADEALERA;    // name shown in the login's list
    QString NUMERDEALERA;    // number the user may type; key of the lookup
    QString LIBRARY;         // library code, e.g. PLQK0PD04
    int ODDZIAL = 0;         // branch number
    QString COUNTRY_CODE;
    QString NAZWA_NADRZEDNA; // dealer group
    QString DEALERCODE;
};

// The shipped dealer list "Dealer.bin" in the program folder (the data set jvDealer), read only.
class DealerList
{
public:
    static const QString &FieldDefinition();
    static QString fileName(); // "Dealer.bin"
    static QString filePath(); // in the program folder, whatever the current folder is

    DealerList();

    // Reads the list. False when the file is missing or unreadable: the list is then empty (the login
    // copes with that); the reason goes to the log. Lines that had to be repaired are logged too.
    bool open();
    bool isOpen() const { return m_open; }
    void close();

    int count() const { return m_data.recordCount(); }
    Dealer dealer(int row) const;
    QList<Dealer> dealers() const;
    // Any field of a row by name.
    QString text(int row, const QString &field) const { return m_data.text(row, field); }
    // The first row whose NUMERDEALERA equals `number` exactly; -1 when there is none.
    int locate(const QString &number) const;

private:
    void jvDealerBeforeOpen();

    QString m_path;
    csv::CsvDataSet m_data;
    bool m_open = false;
};

} // namespace brx
