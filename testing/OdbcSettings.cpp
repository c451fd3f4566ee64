#include "testing/OdbcSettings.h"

#include <QFile>

#include <odbcinst.h>

namespace brx::testing {

bool forgetOdbcSettings(const QString &ownOdbcIni)
{
    // Any write through the library empties its cache; deleting a section the file does not have changes
    // none of its settings.
    return SQLWritePrivateProfileString("BRX no such data source", nullptr, nullptr,
                                        QFile::encodeName(ownOdbcIni).constData());
}

} // namespace brx::testing
