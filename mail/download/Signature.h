#pragma once

#include <QString>

namespace brx::download {

struct Verification
{
    bool ok = false;
    QString userMessage; // Polish, why the file must not be trusted
};

// Checks the detached Ed25519 signature `signaturePath` (the 64 raw signature bytes, as
// "openssl pkeyutl -sign -rawin" writes them) of the file `filePath` against `publicKeyPem`, the publisher's
// Ed25519 public key in PEM ("-----BEGIN PUBLIC KEY-----"). A key given without its PEM lines (the base64 text
// only) is read as well. ok is true only when the signature is that key's signature of exactly these bytes.
Verification verifyDetachedSignature(const QString &filePath, const QString &signaturePath,
                                     const QString &publicKeyPem);

} // namespace brx::download
