/*
 * Answers the program's dialogs when no user is present. ask() turns a message into one line with
 * describe(), writes it out and returns the message's safeAnswer. The three file dialogs each
 * write a line saying the dialog was skipped and return an empty path. emitLine() writes a line to
 * both the log and the error stream; writeError() writes to the error stream only.
 */
#include "app/UnattendedDialogs.h"

#include "core/Log.h"

namespace brx {

namespace {

QString answerText(DialogSeam::Answer answer)
{
    switch (answer) {
    case DialogSeam::Answer::Ok: return QStringLiteral("OK");
    case DialogSeam::Answer::Yes: return QStringLiteral("Tak");
    case DialogSeam::Answer::No: return QStringLiteral("Nie");
    case DialogSeam::Answer::Cancel: return QStringLiteral("Anuluj");
    }
    return QString();
}

// "\r\n" is replaced first so that a Windows line end becomes one space, not two: "a\r\nb" gives
// "a b", not "a  b". The ends are trimmed after that.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

QString UnattendedDialogs::describe(const Message &message)
{
    QString kind;
    switch (message.icon) {
    case Icon::Error: kind = QStringLiteral("Błąd"); break;
    case Icon::Warning: kind = QStringLiteral("Ostrzeżenie"); break;
    default: kind = QStringLiteral("Komunikat"); break;
    }
    // Any button set other than Ok counts as a question. The line then names the answer taken
    // instead of the message's kind.
    if (message.buttons != Buttons::Ok)
        return QStringLiteral("Pytanie (bez odpowiedzi użytkownika, przyjęto: %1): %2")
            .arg(answerText(message.safeAnswer), oneLine(message.text));
    return kind + QStringLiteral(": ") + oneLine(message.text);
}

DialogSeam::Answer UnattendedDialogs::ask(const Message &message)
{
    // A message marked logged goes to the error stream only, so it is not written to the log a
    // second time.
    if (message.logged)
        writeError(describe(message));
    else
        emitLine(describe(message));
    return message.safeAnswer;
}

QString UnattendedDialogs::fileDialog(const QString &kind, const FileRequest &request)
{
    emitLine(QStringLiteral("%1 „%2” pominięte w pracy bez użytkownika.").arg(kind, request.caption));
    return QString();
}

QString UnattendedDialogs::saveFileName(const FileRequest &request)
{
    return fileDialog(QStringLiteral("Okno zapisu pliku"), request);
}

QString UnattendedDialogs::openFileName(const FileRequest &request)
{
    return fileDialog(QStringLiteral("Okno wyboru pliku"), request);
}

QString UnattendedDialogs::existingDirectory(const FileRequest &request)
{
    return fileDialog(QStringLiteral("Okno wyboru folderu"), request);
}

void UnattendedDialogs::emitLine(const QString &line)
{
    writeLog(line);
    writeError(line);
}

void UnattendedDialogs::writeError(const QString &line)
{
    // A null stream skips the write. The flush puts each line out at once, without waiting for the
    // stream's buffer.
    if (m_err) {
        std::fputs(line.toLocal8Bit().constData(), m_err);
        std::fputc('\n', m_err);
        std::fflush(m_err);
    }
}

} // namespace brx
