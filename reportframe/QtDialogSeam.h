#pragma once

#include "core/DialogSeam.h"

class QFileDialog;
class QMessageBox;

namespace brx {

// A box with a short text is narrow, and the window frame cuts its title ("BŁĄD !" over "Błędna data"):
// makes the box wide enough for its whole title and the frame's buttons.
void fitTitle(QMessageBox &box);

// Gives the widget file dialog room for its columns: sizes, kinds and modification dates uncut, and the
// places on the left readable.
void fitFileDialog(QFileDialog &dialog);

// The dialog seam of interactive runs: Qt message boxes and file dialogs.
class QtDialogSeam final : public DialogSeam
{
public:
    Answer ask(const Message &message) override;
    QString saveFileName(const FileRequest &request) override;
    QString openFileName(const FileRequest &request) override;
    QString existingDirectory(const FileRequest &request) override;
};

} // namespace brx
