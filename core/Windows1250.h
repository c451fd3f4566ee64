#pragma once

#include <QByteArray>
#include <QString>

namespace brx::cp1250 {

// Windows-1250 (Central European) single-byte text, the code page of the settings file, the dealer list,
// the part list and the TETA files.
//
// Every byte decodes to one character and encodes back to the same byte: the five bytes that the code page
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the control characters U+0081 ... U+0098, as the
// Windows conversion does, so any file read and written again keeps its bytes.

QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

// Characters the code page cannot hold (Cyrillic, emoji, ...) become "?"; `unmappable`, when given, receives
// how many there were.
QByteArray encode(const QString &text, qsizetype *unmappable = nullptr);

// True when every character of `text` has a byte of its own.
bool canEncode(const QString &text);

} // namespace brx::cp1250
