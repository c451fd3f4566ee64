#pragma once

#include <QString>

namespace brx {

// The two message helpers of every report, through the dialog seam, titled with the main window caption.
// ShowInfo: information icon, one OK button, system-modal, on top and brought to the foreground.
void ShowInfo(const QString &caption, const QString &text);
// AskYesNo: buttons Yes and No, no icon, application-modal; true exactly for Yes. An unattended run
// answers No.
bool AskYesNo(const QString &caption, const QString &text);

} // namespace brx
