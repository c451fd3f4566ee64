#include "forms/MainFormQueries.h"

namespace brx {

// The two barcode sheets: the branch's active mechanics (end date after today) and the codes of
// non-productive time offered on the terminals. :BBBRAN is the branch as a ten-character zero-filled text.
QList<MainFormQueryText> barcodeQueryTexts()
{
    return {
        {QStringLiteral("qryMechKodyKreskowe"),
         QStringLiteral("select * from plqk0pd01.qkf028 where BBBRAN = :BBBRAN and BBENDD > CURDATE() order by BBMECH"),
         {}},
        {QStringLiteral("qryKodyNieproduktywne"),
         QStringLiteral("SELECT trim(JAKEY5) JAKEY5, trim(JACA31) JACA31 FROM plqk0pd01.qkf235 WHERE JAUONL = 'T' "
                        "order by JAKEY5"),
         {}},
    };
}

} // namespace brx
