#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace brx {

class DataSet;
class ExcelWorksheet;
class HostConnection;
class Query;
class ReportRegistry;
struct ReportContext;
class ShellServices;

// The service-package statements read every dealer library of the network, not only the user's.

// The 25 library slots, visited in order; blank slots are places for further dealers.
const QStringList &packageLibrarySlots();
// "PL04" for PLQK0PD04: the country code and the dealer number of the library.
QString dealerCodeOfLibrary(const QString &library);
// The header note and the closing message naming the libraries whose package query failed.
QString unreadLibrariesNote(const QStringList &libraries);
QString unreadLibrariesMessage(const QStringList &libraries);
// The last visit as "yyyy-mm-dd", or empty when the host gave none.
QString lastVisitText(const QVariant &value);

// Opens a host text retargeted to one visited library (never to the user's library) with its parameters.
using OpenInLibrary = std::function<void(Query &query, const QString &sql, const QString &library,
                                         const QVariantMap &params)>;
// The host's opener: the whole text upper-cased, every library placeholder replaced by `library` (checked to
// be letters and digits), run as it is.
OpenInLibrary hostOpener(HostConnection &host);

struct PackageStatementRun
{
    OpenInLibrary open;
    std::function<void(const QString &library)> libraryShown; // the status-bar panel per slot
    std::function<void(const QString &text)> rowShown;        // the status line per package
    QDate from, to;
    QString fromText, toText; // the dialog's texts for the header
    QString printDate;        // " Data wydruku : ..."
};

struct PackageStatementResult
{
    int rows = 0;         // worksheet rows written below the header (package rows, or block rows)
    QStringList unread;   // libraries whose package query failed, in slot order
};

// The package sales of every library: header cells, one row per package line from row 9 with its first part,
// the libraries that could not be read in A6, and "KONIEC ZESTAWIENIA" right after the last row.
PackageStatementResult fillPackageStatement(ExcelWorksheet &sheet, const PackageStatementRun &run);
// The "ZTNAVO.1" packages of every library, each a block: the bold package row, the order's part lines, an
// empty row, the vehicle's follow-up part lines within 30 days, an empty row.
PackageStatementResult fillZtnavoStatement(ExcelWorksheet &sheet, const PackageStatementRun &run);

void registerServicePackages(ReportRegistry &registry);

} // namespace brx
