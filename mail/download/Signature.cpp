#include "mail/download/Signature.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sodium.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

namespace brx::download {

namespace {

struct PkeyDeleter
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct BioDeleter
{
    void operator()(BIO *b) const { BIO_free(b); }
};

constexpr std::size_t KeyBytes = 32;
constexpr std::size_t SignatureBytes = 64;

Verification refused(const QString &text)
{
    return Verification{false, text};
}

QByteArray pemText(const QString &key)
{
    QString text = key.trimmed();
    // An INI value may carry its line breaks as the two characters "\n".
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (!text.contains(QLatin1String("-----BEGIN"))) {
        QString body = text;
        body.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        text = QStringLiteral("-----BEGIN PUBLIC KEY-----\n") + body + QStringLiteral("\n-----END PUBLIC KEY-----\n");
    }
    return text.toLatin1();
}

// The 32 bytes of an Ed25519 public key in PEM; false when the text holds no such key.
bool rawPublicKey(const QString &publicKeyPem, unsigned char (&key)[KeyBytes])
{
    const QByteArray pem = pemText(publicKeyPem);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!pkey || EVP_PKEY_get_id(pkey.get()) != EVP_PKEY_ED25519)
        return false;
    std::size_t length = KeyBytes;
    return EVP_PKEY_get_raw_public_key(pkey.get(), key, &length) == 1 && length == KeyBytes;
}

// Ed25519 (RFC 8032, 5.1.7) with the message hashed as it is read: the signature (R, S) of M under the key A
// holds when S < L and [S]B = R + [k]A, k = SHA-512(R || A || M) mod L. The one-shot verification of the
// crypto libraries wants M whole in memory; only the hash needs M, and SHA-512 takes it in pieces.
// Computed as R' = [S]B - [k]A and compared with R byte for byte (R' is encoded canonically, so an R in a
// non-canonical encoding fails, as it does in the libraries' own verification). The key must be a point of
// the prime-order subgroup, as every key made by an Ed25519 implementation is.
class StreamingEd25519
{
public:
    StreamingEd25519(const unsigned char (&key)[KeyBytes], const unsigned char (&signature)[SignatureBytes])
    {
        std::memcpy(m_key, key, KeyBytes);
        std::memcpy(m_signature, signature, SignatureBytes);
        m_ready = sodium_init() >= 0 && crypto_hash_sha512_init(&m_hash) == 0
            && crypto_hash_sha512_update(&m_hash, m_signature, 32) == 0
            && crypto_hash_sha512_update(&m_hash, m_key, KeyBytes) == 0;
    }

    bool ready() const { return m_ready; }
    void add(const char *data, qint64 size)
    {
        if (crypto_hash_sha512_update(&m_hash, reinterpret_cast<const unsigned char *>(data),
                                      static_cast<unsigned long long>(size)) != 0)
            m_ready = false;
    }

    bool verifies()
    {
        const unsigned char *r = m_signature;
        const unsigned char *s = m_signature + 32;
        unsigned char wide[64] = {0};
        unsigned char reduced[32];
        // S must be below the group order L: reducing it mod L leaves it as it is.
        std::memcpy(wide, s, 32);
        crypto_core_ed25519_scalar_reduce(reduced, wide);
        if (std::memcmp(reduced, s, 32) != 0)
            return false;
        unsigned char digest[crypto_hash_sha512_BYTES];
        if (!m_ready || crypto_hash_sha512_final(&m_hash, digest) != 0)
            return false;
        unsigned char k[32];
        crypto_core_ed25519_scalar_reduce(k, digest);
        unsigned char sB[32], kA[32], rComputed[32];
        if (crypto_scalarmult_ed25519_base_noclamp(sB, s) != 0 || crypto_scalarmult_ed25519_noclamp(kA, k, m_key) != 0
            || crypto_core_ed25519_sub(rComputed, sB, kA) != 0)
            return false;
        return std::memcmp(rComputed, r, 32) == 0;
    }

private:
    unsigned char m_key[KeyBytes];
    unsigned char m_signature[SignatureBytes];
    crypto_hash_sha512_state m_hash;
    bool m_ready = false;
};

} // namespace

Verification verifyDetachedSignature(const QString &filePath, const QString &signaturePath,
                                     const QString &publicKeyPem, qint64 pieceBytes)
{
    const QString fileName = QFileInfo(filePath).fileName();
    if (publicKeyPem.trimmed().isEmpty())
        return refused(QStringLiteral("Brak klucza wydawcy (UpdatePublisherKey) w ustawieniach instalacji, więc nie "
                                      "można sprawdzić podpisu pliku %1.").arg(fileName));
    unsigned char key[KeyBytes];
    if (!rawPublicKey(publicKeyPem, key))
        return refused(QStringLiteral("Klucz wydawcy (UpdatePublisherKey) w ustawieniach instalacji nie jest "
                                      "kluczem publicznym Ed25519 w formacie PEM."));

    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Brak podpisu pliku %1 (%2).").arg(fileName, QFileInfo(signaturePath).fileName()));
    const QByteArray signatureText = signatureFile.read(SignatureBytes + 1);
    if (signatureText.size() != qsizetype(SignatureBytes))
        return refused(QStringLiteral("Podpis %1 jest uszkodzony.").arg(QFileInfo(signaturePath).fileName()));
    unsigned char signature[SignatureBytes];
    std::memcpy(signature, signatureText.constData(), SignatureBytes);

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Nie można odczytać pliku %1: %2").arg(filePath, file.errorString()));
    StreamingEd25519 check(key, signature);
    if (!check.ready())
        return refused(QStringLiteral("Nie można sprawdzić podpisu pliku %1.").arg(fileName));
    std::vector<char> piece(std::size_t(qMax<qint64>(pieceBytes, 1)));
    for (;;) {
        const qint64 n = file.read(piece.data(), qint64(piece.size()));
        if (n < 0)
            return refused(QStringLiteral("Nie można odczytać pliku %1: %2").arg(filePath, file.errorString()));
        if (n == 0)
            break;
        check.add(piece.data(), n);
    }
    if (!check.verifies())
        return refused(QStringLiteral("Podpis pliku %1 nie zgadza się z kluczem wydawcy.").arg(fileName));
    return Verification{true, QString()};
}

Verification verifyDetachedSignatureKeepingEventsAlive(const QString &filePath, const QString &signaturePath,
                                                       const QString &publicKeyPem)
{
    std::future<Verification> result = std::async(std::launch::async, [filePath, signaturePath, publicKeyPem] {
        return verifyDetachedSignature(filePath, signaturePath, publicKeyPem);
    });
    // Events are let through only here, on the calling thread, never on the checking one.
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result.get();
}

} // namespace brx::download
