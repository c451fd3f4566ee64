#include "mail/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUuid>

namespace brx::mail {

namespace {

constexpr int MaxLine = 76;

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u > 0x7e)
            return false;
    }
    return true;
}

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    out.reserve(encoded.size() + encoded.size() / MaxLine * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += MaxLine) {
        out += encoded.mid(i, MaxLine);
        out += "\r\n";
    }
    return out;
}

// Splits UTF-8 text into pieces of at most `firstBytes` (the first) and `maxBytes` (the others) bytes without
// cutting a character.
QList<QByteArray> utf8Pieces(const QByteArray &utf8, int firstBytes, int maxBytes)
{
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (start < utf8.size()) {
        const int limit = pieces.isEmpty() ? firstBytes : maxBytes;
        qsizetype end = qMin(start + limit, utf8.size());
        // Step back over continuation bytes (10xxxxxx) so the piece ends on a character boundary.
        while (end < utf8.size() && end > start && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        pieces << utf8.mid(start, end - start);
        start = end;
    }
    return pieces;
}

QString withoutLineBreaks(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// A quoted-string parameter value (RFC 2045) of ASCII text.
QByteArray quoted(const QString &ascii)
{
    QByteArray v = ascii.toLatin1();
    v.replace("\\", "\\\\").replace("\"", "\\\"");
    return '"' + v + '"';
}

// RFC 2231 parameter: filename*=UTF-8''%C5%BC... split into numbered sections when long.
QByteArray rfc2231Parameter(const QByteArray &name, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray pct;
    for (const char ch : utf8) {
        const uchar c = uchar(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain)
            pct += char(c);
        else
            pct += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    const QByteArray prefix = "UTF-8''";
    if (prefix.size() + pct.size() <= 60)
        return name + "*=" + prefix + pct;
    QByteArray out;
    qsizetype pos = 0;
    int section = 0;
    while (pos < pct.size()) {
        qsizetype end = qMin(pos + 60, pct.size());
        // Never cut a %XX triple.
        if (end < pct.size()) {
            if (pct.at(end - 1) == '%')
                end -= 1;
            else if (end >= 2 && pct.at(end - 2) == '%')
                end -= 2;
        }
        if (section > 0)
            out += ";\r\n ";
        out += name + '*' + QByteArray::number(section) + "*=" + (section == 0 ? prefix : QByteArray())
            + pct.mid(pos, end - pos);
        pos = end;
        ++section;
    }
    return out;
}

// The line after its last CR LF.
qsizetype lastLineLength(const QByteArray &text)
{
    const qsizetype lf = text.lastIndexOf('\n');
    return lf < 0 ? text.size() : text.size() - lf - 1;
}

// One address as its header writes it, starting at `column` of the header line (the header name and what
// stands before it on that line). A display name with letters beyond ASCII is one encoded word when it fits
// the line (parsers join several words of a display name with a blank, "Łukasz Żół ć"); a longer one is folded
// between encoded words, each ending on a whole character. The address goes on the name's last line when it
// fits there, else on a line of its own; `reserve` leaves room for what follows it (the list's comma).
QByteArray formatAddress(const QString &address, int column, int reserve)
{
    const QString a = address.trimmed();
    const int lt = a.lastIndexOf(QLatin1Char('<'));
    if (lt <= 0)
        return envelopeAddress(a).toUtf8();
    QString name = a.left(lt).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    const QByteArray bare = envelopeAddress(a).toUtf8();
    if (name.isEmpty())
        return bare;
    const QByteArray display = isPlainAscii(name) ? quoted(name) : encodeHeaderText(name, column - 2);
    const qsizetype lastLine = display.contains('\n') ? lastLineLength(display) : column + display.size();
    const QByteArray angle = '<' + bare + '>';
    const bool fits = lastLine + 1 + angle.size() + reserve <= 78;
    return display + (fits ? " " : "\r\n ") + angle;
}

QByteArray addressHeader(const char *name, const QStringList &addresses)
{
    const QByteArray start = QByteArray(name) + ": ";
    QByteArray line = start;
    for (int i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            line += ",\r\n ";
        const int column = i == 0 ? int(start.size()) : 1;
        line += formatAddress(addresses.at(i), column, i + 1 < addresses.size() ? 1 : 0);
    }
    return line + "\r\n";
}

QByteArray messageId(const QString &sender)
{
    QString domain = envelopeAddress(sender).section(QLatin1Char('@'), 1);
    QString clean;
    for (const QChar c : domain)
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            clean += c;
        else if (c == QLatin1Char('.') || c == QLatin1Char('-'))
            clean += c;
    if (clean.isEmpty())
        clean = QStringLiteral("brxraporty.localhost");
    return '<' + QUuid::createUuid().toByteArray(QUuid::Id128) + '.'
        + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@' + clean.toLatin1() + '>';
}

} // namespace

QStringList splitAddressList(const QString &list)
{
    QStringList addresses;
    const QStringList tokens = list.split(QLatin1Char(';'));
    for (const QString &token : tokens) {
        const QString a = token.trimmed();
        if (!a.isEmpty())
            addresses << a;
    }
    return addresses;
}

QString envelopeAddress(const QString &address)
{
    const QString a = address.trimmed();
    const int lt = a.lastIndexOf(QLatin1Char('<'));
    const int gt = a.lastIndexOf(QLatin1Char('>'));
    if (lt >= 0 && gt > lt)
        return a.mid(lt + 1, gt - lt - 1).trimmed();
    return a;
}

bool isUsableAddress(const QString &address)
{
    const QString a = envelopeAddress(address);
    if (a.count(QLatin1Char('@')) != 1 || a.startsWith(QLatin1Char('@')) || a.endsWith(QLatin1Char('@')))
        return false;
    for (const QChar c : a) {
        if (c.unicode() < 0x21 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('"'))
            return false;
    }
    // The display name, if any, must not smuggle in line breaks either.
    for (const QChar c : address)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray encodeHeaderText(const QString &text, int nameLength)
{
    const QString value = withoutLineBreaks(text);
    const bool ascii = isPlainAscii(value) && !value.contains(QLatin1String("=?"));
    QByteArray out;
    int lineLength = nameLength + 2;
    if (ascii) {
        // Fold at blanks; a single word longer than the line stays whole.
        const QStringList words = value.split(QLatin1Char(' '));
        for (int i = 0; i < words.size(); ++i) {
            const QByteArray w = words.at(i).toLatin1();
            if (i > 0) {
                if (lineLength + 1 + w.size() > 78 && lineLength > 1) {
                    out += "\r\n";
                    lineLength = 0;
                }
                out += ' ';
                ++lineLength;
            }
            out += w;
            lineLength += int(w.size());
        }
        return out;
    }
    // 45 bytes of UTF-8 give 60 base64 characters: "=?UTF-8?B?" + 60 + "?=" is 72, plus the folding blank.
    // The first word shares its line with the header name.
    const int firstRoom = qMax(4, (76 - lineLength - 12) / 4 * 3);
    const QList<QByteArray> pieces = utf8Pieces(value.toUtf8(), firstRoom, 45);
    for (int i = 0; i < pieces.size(); ++i) {
        const QByteArray word = "=?UTF-8?B?" + pieces.at(i).toBase64() + "?=";
        if (i > 0) {
            out += "\r\n ";
            lineLength = 1;
        }
        out += word;
        lineLength += int(word.size());
    }
    return out;
}

QByteArray rfc5322Date(const QDateTime &date)
{
    const QLocale c = QLocale::c();
    const int offset = date.offsetFromUtc() / 60;
    const int abs = offset < 0 ? -offset : offset;
    return c.toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + ' ' + (offset < 0 ? '-' : '+')
        + QByteArray::number(abs / 60).rightJustified(2, '0') + QByteArray::number(abs % 60).rightJustified(2, '0');
}

bool buildMessage(const Message &message, const QDateTime &date, QByteArray *out, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!isUsableAddress(message.sender))
        return fail(QStringLiteral("Nieprawidłowy adres nadawcy: „%1”.").arg(message.sender));
    for (const QStringList *list : {&message.to, &message.cc})
        for (const QString &a : *list)
            if (!isUsableAddress(a))
                return fail(QStringLiteral("Nieprawidłowy adres odbiorcy: „%1”.").arg(a));

    const QByteArray boundary = "=_BRX_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray mail;
    mail += "Date: " + rfc5322Date(date) + "\r\n";
    mail += "From: " + formatAddress(message.sender, 6, 0) + "\r\n";
    if (!message.to.isEmpty())
        mail += addressHeader("To", message.to);
    if (!message.cc.isEmpty())
        mail += addressHeader("Cc", message.cc);
    mail += "Subject: " + encodeHeaderText(message.subject, 7) + "\r\n";
    mail += "Message-ID: " + messageId(message.sender) + "\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    mail += "\r\n";
    mail += "This is a multi-part message in MIME format.\r\n";

    mail += "--" + boundary + "\r\n";
    mail += "Content-Type: text/html; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n\r\n";
    mail += base64Lines(message.htmlBody.toUtf8());

    const QMimeDatabase mimeTypes;
    for (const QString &path : message.attachments) {
        QFile file(path);
        if (!QFileInfo(path).isFile())
            return fail(QStringLiteral("Brak pliku załącznika: %1").arg(path));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Nie można odczytać pliku załącznika %1: %2").arg(path, file.errorString()));
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("Nie można odczytać pliku załącznika %1: %2").arg(path, file.errorString()));
        const QString name = QFileInfo(path).fileName();
        const QByteArray type = mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
        mail += "--" + boundary + "\r\n";
        if (isPlainAscii(name)) {
            mail += "Content-Type: " + type + ";\r\n name=" + quoted(name) + "\r\n";
            mail += "Content-Transfer-Encoding: base64\r\n";
            mail += "Content-Disposition: attachment;\r\n filename=" + quoted(name) + "\r\n\r\n";
        } else {
            mail += "Content-Type: " + type + ";\r\n name=\"" + encodeHeaderText(name, 6) + "\"\r\n";
            mail += "Content-Transfer-Encoding: base64\r\n";
            mail += "Content-Disposition: attachment;\r\n " + rfc2231Parameter("filename", name) + "\r\n\r\n";
        }
        mail += base64Lines(content);
    }
    mail += "--" + boundary + "--\r\n";
    *out = mail;
    return true;
}

} // namespace brx::mail
