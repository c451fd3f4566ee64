#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace brx::mail {

// One HTML mail with file attachments, as the program sends it.
struct Message
{
    QString sender;          // "a@b.pl" or "Name <a@b.pl>"
    QStringList to;          // one address per entry
    QStringList cc;
    QString subject;
    QString htmlBody;        // the HTML text, sent as UTF-8
    QStringList attachments; // full paths of files, attached in this order
};

// Cuts an address list at ";" into trimmed addresses. Empty entries (";;", a trailing ";", blanks) are
// skipped, so the addresses after them still receive the mail.
QStringList splitAddressList(const QString &list);

// The bare address of "Name <a@b.pl>" or of "a@b.pl" (trimmed).
QString envelopeAddress(const QString &address);

// True when the address can go into the envelope and the headers: a bare address with one "@", no blanks,
// no control characters and no angle brackets or commas.
bool isUsableAddress(const QString &address);

// A header value as RFC 2047 encoded words ("=?UTF-8?B?...?=") when it holds anything but printable ASCII,
// otherwise the text itself; line breaks become blanks. Long values are folded (CR LF and a blank) so that no
// header line gets longer than 78 characters; the first line leaves room for a header name of
// `nameLength` characters.
QByteArray encodeHeaderText(const QString &text, int nameLength = 9);

// The complete message (headers and MIME body, lines ending CR LF) for `message`, dated `date`:
// Date, From, To, Cc (only when there is one), Subject, Message-ID, MIME-Version and a multipart/mixed body of
// one text/html part in UTF-8 and one part per attachment, all base64. Attachment names that are not ASCII are
// given both as RFC 2231 "filename*" and RFC 2047 "name".
// Returns false and sets `error` (Polish, for the user) when an attachment cannot be read or an address is
// unusable; nothing is built then.
bool buildMessage(const Message &message, const QDateTime &date, QByteArray *out, QString *error);

// The RFC 5322 date text: "Mon, 14 Dec 2026 08:15:00 +0100".
QByteArray rfc5322Date(const QDateTime &date);

} // namespace brx::mail
