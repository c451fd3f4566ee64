/*
 * Checks a library name before it is pasted into SQL text: libraryForSql trims it, then rejects an
 * empty name or one that is not purely alphanumeric with a DataError.
 */
#include "dataset/HostLibrary.h"

#include "dataset/DataError.h"

namespace brx {

bool isValidLibraryName(const QString &library)
{
    if (library.isEmpty())
        return false;
    for (QChar c : library) {
        const ushort u = c.unicode();
        // Plain ASCII ranges only, so "BIBL1" passes while "BIBL_1", "A.B" or a Polish letter such
        // as "Ł" fails.
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

QString libraryForSql(const QString &library)
{
    const QString lib = library.trimmed();
    if (lib.isEmpty())
        throw DataError(QStringLiteral("Nie ustawiono biblioteki danych (LIBRARY) w ustawieniach programu."));
    if (!isValidLibraryName(lib))
        throw DataError(QStringLiteral("Nieprawidłowa nazwa biblioteki danych „%1”: dozwolone są tylko litery i cyfry.")
                            .arg(lib));
    return lib;
}

} // namespace brx
