/*
 * Implements the additive byte cipher with one shared loop whose direction is +1 to encipher and
 * -1 to decipher.
 */
#include "data/VigenereCipher.h"

namespace brx {

namespace {
QByteArray shifted(const QByteArray &text, const QByteArray &key, int direction)
{
    if (key.isEmpty())
        return text;
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int t = static_cast<unsigned char>(text.at(i));
        const int k = static_cast<unsigned char>(key.at(i % key.size()));
        // Adding 256 keeps the value non-negative when deciphering: t = 0x01 and k = 0x02 give (1
        // - 2 + 256) % 256 = 0xFF.
        out[i] = static_cast<char>((t + direction * k + 256) % 256);
    }
    return out;
}
} // namespace

QByteArray VigenereEncipher(const QByteArray &plain, const QByteArray &key)
{
    return shifted(plain, key, 1);
}

QByteArray VigenereDecipher(const QByteArray &cipher, const QByteArray &key)
{
    return shifted(cipher, key, -1);
}

} // namespace brx
