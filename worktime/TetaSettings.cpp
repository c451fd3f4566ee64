/*
 * Copies the TETA interface's values out of a settings record into a TetaSettings, one field per
 * key. It keeps no state, so each caller reads a fresh copy at the time of the call.
 */
#include "worktime/TetaSettings.h"

#include "data/SettingsValues.h"

namespace brx {

TetaSettings TetaSettings::of(const SettingsValues &record)
{
    TetaSettings s;
    s.dealer = record.value(ust::DEALER);
    s.mail = record.value(ust::TETA_MAIL);
    s.folderOtN = record.value(ust::TETA_FOLDER_OT_N);
    s.folderOt50 = record.value(ust::TETA_FOLDER_OT_50);
    s.folderOt100 = record.value(ust::TETA_FOLDER_OT_100);
    s.folderOr = record.value(ust::TETA_FOLDER_OR);
    s.folderIh = record.value(ust::TETA_FOLDER_IH);
    s.folderSp = record.value(ust::TETA_FOLDER_SP);
    s.excludedClass = record.value(ust::TETA_KLASA_MECH);
    return s;
}

} // namespace brx
