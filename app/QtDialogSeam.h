#pragma once

#include "core/DialogSeam.h"

namespace brx {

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
