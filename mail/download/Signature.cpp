#include "mail/download/Signature.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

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
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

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

} // namespace

Verification verifyDetachedSignature(const QString &filePath, const QString &signaturePath, const QString &publicKeyPem)
{
    if (publicKeyPem.trimmed().isEmpty())
        return refused(QStringLiteral("Brak klucza wydawcy (UpdatePublisherKey) w ustawieniach instalacji, więc nie "
                                      "można sprawdzić podpisu pliku %1.").arg(QFileInfo(filePath).fileName()));
    const QByteArray pem = pemText(publicKeyPem);
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    std::unique_ptr<EVP_PKEY, PkeyDeleter> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return refused(QStringLiteral("Klucz wydawcy (UpdatePublisherKey) w ustawieniach instalacji nie jest "
                                      "kluczem publicznym Ed25519 w formacie PEM."));

    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Brak podpisu pliku %1 (%2).")
                           .arg(QFileInfo(filePath).fileName(), QFileInfo(signaturePath).fileName()));
    const QByteArray signature = signatureFile.read(65);
    if (signature.size() != 64)
        return refused(QStringLiteral("Podpis %1 jest uszkodzony.").arg(QFileInfo(signaturePath).fileName()));

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Nie można odczytać pliku %1: %2").arg(filePath, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("Nie można odczytać pliku %1: %2").arg(filePath, file.errorString()));

    // Ed25519 signs the message itself (no separate digest), so the whole file goes in at once.
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return refused(QStringLiteral("Nie można sprawdzić podpisu pliku %1.").arg(QFileInfo(filePath).fileName()));
    const int verdict = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                         size_t(signature.size()),
                                         reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()));
    if (verdict != 1)
        return refused(QStringLiteral("Podpis pliku %1 nie zgadza się z kluczem wydawcy.").arg(QFileInfo(filePath).fileName()));
    return Verification{true, QString()};
}

} // namespace brx::download
