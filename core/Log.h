#pragma once

#include <QString>

namespace brx {

// Appends one line to "log/log_txt.log" below the program folder:
//   "yyyy-mm-dd hh:nn:ss: <message> <program path> <argument 1> <argument 2>" and CR LF.
// In the message every LF CR and CR LF pair becomes one blank and the result loses the blanks and control
// characters at both ends; a lone CR or LF inside stays. A log over 500000 bytes is first moved to "log_txt.old" (replacing an older one).
// Returns false when the line could not be written; a failed log write never fails the caller's work.
// Never pass secrets (passwords, keys) into the log.
bool writeLog(const QString &message);

// The text without the blank and every control character (code 32 and below: a tab, a lone CR or LF, ...) at
// both ends; no other character is taken off.
QString trimmedBlanks(const QString &text);

// The same line without the file: what writeLog would append (tests, standard error of unattended runs).
QString formatLogLine(const QString &message, const QString &timeStamp);

} // namespace brx
