#pragma once

#include <QString>

namespace brx::download {

struct Verification
{
    bool ok = false;
    QString userMessage; // Polish, why the file must not be trusted
};

// The size of the pieces in which a signed file is read: memory for the check stays at about this much
// whatever the file's size.
inline constexpr qint64 SignaturePieceBytes = 1024 * 1024;

// Checks the detached Ed25519 signature `signaturePath` (the 64 raw signature bytes, as
// "openssl pkeyutl -sign -rawin" writes them) of the file `filePath` against `publicKeyPem`, the publisher's
// Ed25519 public key in PEM ("-----BEGIN PUBLIC KEY-----"). A key given without its PEM lines (the base64 text
// only) is read as well. ok is true only when the signature is that key's signature of exactly these bytes.
// The file is read once, in pieces of `pieceBytes`, never whole. Safe on any thread.
Verification verifyDetachedSignature(const QString &filePath, const QString &signaturePath,
                                     const QString &publicKeyPem, qint64 pieceBytes = SignaturePieceBytes);

// verifyDetachedSignature() on a thread of its own: the calling thread keeps processing its application's
// events (windows repaint and react) until the check has ended.
Verification verifyDetachedSignatureKeepingEventsAlive(const QString &filePath, const QString &signaturePath,
                                                       const QString &publicKeyPem);

} // namespace brx::download
