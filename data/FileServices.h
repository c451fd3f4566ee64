#pragma once

#include <QSettings>
#include <QString>

namespace brx {

// Opens a produced file (workbook, PDF, CSV) with the desktop's program for its type. Returns false, with
// a Polish message in `error`, when the file does not exist or nothing could open it.
bool openProducedFile(const QString &path, QString *error);

// The save dialog of workbooks (`SaveDialogXLS`) through the dialog seam: the caller sets the proposed file
// name and the filter, runs it and reads the chosen name. It asks no overwrite question.
class SaveDialogXLS
{
public:
    QString FileName;  // proposed before Execute (a full path, or a name in the documents folder); chosen after
    QString Filter;    // e.g. "Excel (*.xlsx)"
    QString Title = QStringLiteral("Zapisz jako");

    // True when the user chose a file; FileName then holds it.
    bool Execute();
};

// The folder picker of the main window (`JvtDirTETA`): starts in the folder chosen last time (kept in
// `store`), asks through the dialog seam, and remembers a new choice. Empty when cancelled.
QString pickRememberedFolder(QSettings &store, const QString &caption);

} // namespace brx
