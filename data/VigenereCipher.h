#pragma once

#include <QByteArray>

namespace brx {

// The cipher of the stored host password. Enciphering adds to each byte of the text the byte of the key
// at the same position, the key used again from its first byte when the text is longer, modulo 256;
// deciphering subtracts the same way. The result has the text's length; an empty key leaves the text as
// it is. "ab" with key "\x01" enciphers to "bc"; 0xFF + 0x02 wraps to 0x01.
QByteArray VigenereEncipher(const QByteArray &plain, const QByteArray &key);
QByteArray VigenereDecipher(const QByteArray &cipher, const QByteArray &key);

} // namespace brx
