#pragma once

#include "app/LoginLogic.h"

#include <QList>

namespace brx {

class DealerList;
class SettingsStore;

// The login's view of the settings record, on the settings store (not owned; it must outlive this).
class StoreLoginSettings final : public LoginSettings
{
public:
    explicit StoreLoginSettings(SettingsStore &store) : m_store(&store) {}

    QString field(const QString &name) const override;
    void setField(const QString &name, const QString &value) override;
    void setPassword(const QString &password) override;
    // Opening never fails: a missing or broken file has already been told to the user and gives a record.
    bool reopen(QString *error) override;
    bool post(QString *error) override;

private:
    SettingsStore *m_store;
};

// The dealer list as the login's rows (the list is read when it is not open yet).
QList<DealerRow> loginDealerRows(DealerList &list);

} // namespace brx
