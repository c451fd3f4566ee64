/*
 * Adapts the settings store to the login's settings interface by passing fields, password, reopen
 * and post straight to the store, and turns the dealer list into the login's rows.
 */
#include "app/SettingsBackends.h"

#include "data/DealerList.h"
#include "data/SettingsStore.h"

namespace brx {

QString StoreLoginSettings::field(const QString &name) const
{
    return m_store->text(name);
}

void StoreLoginSettings::setField(const QString &name, const QString &value)
{
    m_store->setText(name, value);
}

void StoreLoginSettings::setPassword(const QString &password)
{
    m_store->setFPassword(password);
}

// Closes and opens the store again; always returns true and never writes to `error`.
bool StoreLoginSettings::reopen(QString *)
{
    m_store->close();
    m_store->open();
    return true;
}

bool StoreLoginSettings::post(QString *error)
{
    return m_store->post(error);
}

QList<DealerRow> loginDealerRows(DealerList &list)
{
    if (!list.isOpen())
        list.open();
    QList<DealerRow> rows;
    rows.reserve(list.count());
    for (int row = 0; row < list.count(); ++row) {
        const Dealer d = list.dealer(row);
        // ODDZIAL is read by column name from the list, the other fields from the row's Dealer.
        rows.append({d.NAZWADEALERA, d.NUMERDEALERA, d.LIBRARY, list.text(row, QStringLiteral("ODDZIAL")),
                     d.NAZWA_NADRZEDNA});
    }
    return rows;
}

} // namespace brx
