#pragma once

#include "data/SettingsStore.h"

#include <QHash>
#include <QString>

namespace brx {

// The text fields of the settings record as they were at one moment, the start of a run: a copy that the
// report families read their own settings from (worktime/TetaSettings.h, the software statement's
// recipients). The password is not in it.
class SettingsValues
{
public:
    SettingsValues() = default;
    static SettingsValues of(SettingsStore &store);

    // The field's text as it was stored; empty when the record had none.
    QString value(SettingsTextField field) const;
    // Tests give a run the settings they need.
    void set(SettingsTextField field, const QString &value);

private:
    QHash<QString, QString> m_texts;
};

} // namespace brx
