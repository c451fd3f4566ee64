#pragma once

#include <QString>

namespace brx {

// The message API of the handlers, one message through the dialog seam in four forms. The two helpers titled
// with the main window caption (also ShellServices::ShowInfo and AskYesNo):
// ShowInfo: information icon, one OK button, system-modal, on top and brought to the foreground.
void ShowInfo(const QString &caption, const QString &text);
// AskYesNo: buttons Yes and No, no icon, application-modal; true exactly for Yes. An unattended run
// answers No.
bool AskYesNo(const QString &caption, const QString &text);

// The two boxes with fixed titles, thin wrappers over the same message:
// title "BŁĄD !", the text, one OK button, no icon.
void ShowError(const QString &text);
// Title "PYTANIE...", the text, Yes and No, no icon; true exactly when Yes was chosen (an unattended run
// answers No).
bool AskQuestion(const QString &text);

} // namespace brx
