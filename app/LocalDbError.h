#pragma once

#include <QString>

#include <stdexcept>

namespace brx {

// A failure of the local database: a Polish text for the user and the database's own text for the log.
// Neither ever holds the database password.
class LocalDbError : public std::runtime_error
{
public:
    LocalDbError(const QString &userMessage, const QString &details = QString())
        : std::runtime_error(userMessage.toStdString())
        , m_userMessage(userMessage)
        , m_details(details)
    {
    }

    QString userMessage() const { return m_userMessage; }
    QString details() const { return m_details; }
    // What the user sees: the message and, on a new line, the database's text when there is one.
    QString fullText() const
    {
        return m_details.isEmpty() ? m_userMessage : m_userMessage + QLatin1Char('\n') + m_details;
    }

private:
    QString m_userMessage;
    QString m_details;
};

} // namespace brx
