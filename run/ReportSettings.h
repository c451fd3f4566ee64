#pragma once

#include <QString>

namespace brx {

// The TETA interface's settings: DEALER, TETA_MAIL and the folder of each kind of file (as stored).
struct TetaSettings
{
    QString dealer;
    QString mail;
    QString folderOtN, folderOt50, folderOt100, folderOr, folderIh, folderSp;
};

// What a run reads of the settings record, taken once when the run starts: LIBRARY, ODDZIAL,
// RCP_REPMONTH_DAY, TETA_KLASA_MECH and UZ, the software statement's recipients and the TETA settings.
struct ReportSettings
{
    QString library;
    int branch = 0;
    int repMonthDay = 0;
    QString tetaClass; // the class left out of the TETA invoiced-hours file
    QString userId;    // UZ: the host user whose report rights are checked
    QString softwareMailTo; // recipients of the software sales mail (";" between addresses)
    QString softwareMailCc;
    TetaSettings teta;
};

} // namespace brx
