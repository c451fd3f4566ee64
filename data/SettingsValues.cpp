/*
 * Copies the settings store's text fields into a hash keyed by field name, taking the field list
 * from the store's definition string and skipping the field "PA". Later reads and test writes use
 * only that hash, never the store.
 */
#include "data/SettingsValues.h"

namespace brx {

SettingsValues SettingsValues::of(SettingsStore &store)
{
    SettingsValues values;
    // "NAME:$200,..." names every field with its type; "$" marks a text.
    for (const QString &definition : SettingsStore::FieldDefinition().split(QLatin1Char(','))) {
        const QString name = definition.section(QLatin1Char(':'), 0, 0);
        // The type is everything after the first colon, so "X:$30" is kept as the text field "X",
        // while "Y:%" is skipped.
        if (definition.section(QLatin1Char(':'), 1).startsWith(QLatin1Char('$')) && name != QLatin1String("PA"))
            values.m_texts.insert(name, store.text(name));
    }
    return values;
}

QString SettingsValues::value(SettingsTextField field) const
{
    return m_texts.value(QString::fromLatin1(field.name));
}

void SettingsValues::set(SettingsTextField field, const QString &value)
{
    m_texts.insert(QString::fromLatin1(field.name), value);
}

} // namespace brx
