/*
 * Gives the desktop-facing file services: the per-user native settings store, opening a finished
 * file with the system's handler, and two dialogs that go through DialogSeam::current() instead of
 * calling Qt dialogs directly. Both dialogs start in the user's documents folder, or the home
 * folder when Qt reports none, unless a usable folder is known. The folder picker reads and writes
 * its last choice through userOption::lastFolder in the store it is given.
 */
#include "data/FileServices.h"

#include "core/DialogSeam.h"
#include "data/UserSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace brx {

std::unique_ptr<QSettings> openUserSettings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Halvet"),
                                       QStringLiteral("BRXRaporty"));
}

namespace {

QString documentsFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? QDir::homePath() : dir;
}

} // namespace

bool openProducedFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // A missing path or a directory gets the not-found message; QDesktopServices is only asked
    // about a regular file.
    if (path.isEmpty() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("Nie znaleziono pliku: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
        if (error)
            *error = QStringLiteral("Nie udało się otworzyć pliku %1: brak programu do otwierania plików tego typu.")
                         .arg(QDir::toNativeSeparators(info.absoluteFilePath()));
        return false;
    }
    return true;
}

bool SaveDialogXLS::Execute()
{
    DialogSeam::FileRequest request;
    request.caption = Title;
    request.filter = Filter;
    const QFileInfo proposed(FileName);
    // Only an absolute proposal is split into folder and name; a bare name such as raport.xlsx
    // starts in the documents folder, and a relative path such as sub/raport.xlsx is passed whole
    // as the file name there.
    if (!FileName.isEmpty() && proposed.isAbsolute()) {
        request.directory = proposed.absolutePath();
        request.fileName = proposed.fileName();
    } else {
        request.directory = documentsFolder();
        request.fileName = FileName;
    }
    // The suffix of the proposed name, empty when it has none or no name was proposed.
    request.defaultSuffix = proposed.suffix();
    const QString chosen = DialogSeam::current().saveFileName(request);
    // An empty answer is a cancel and leaves FileName as proposed.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

QString pickRememberedFolder(QSettings &store, const QString &caption)
{
    DialogSeam::FileRequest request;
    request.caption = caption;
    request.directory = userOption::lastFolder.get(store);
    // A remembered folder that no longer exists falls back to the documents folder.
    if (request.directory.isEmpty() || !QFileInfo(request.directory).isDir())
        request.directory = documentsFolder();
    const QString chosen = DialogSeam::current().existingDirectory(request);
    // Only a real choice is stored and flushed at once; a cancel keeps the previous folder.
    if (!chosen.isEmpty()) {
        userOption::lastFolder.set(store, chosen);
        store.sync();
    }
    return chosen;
}

} // namespace brx
