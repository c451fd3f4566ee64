#pragma once

#include <QString>

namespace brx {

class SettingsValues;

// The TETA interface's settings as stored in the settings record: DEALER, TETA_MAIL, the folder of each kind
// of file and TETA_KLASA_MECH, the class of mechanics left out of the invoiced-hours file and the cards.
struct TetaSettings
{
    QString dealer;
    QString mail;
    QString folderOtN, folderOt50, folderOt100, folderOr, folderIh, folderSp;
    QString excludedClass;

    static TetaSettings of(const SettingsValues &record);
};

} // namespace brx
