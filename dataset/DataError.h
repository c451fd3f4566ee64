#pragma once

#include <QString>

#include <stdexcept>

namespace brx {

// A failure of the data layer: a query that cannot be opened, a statement the database refused, a value that
// may not go into SQL text. `what()` and `userMessage()` carry the Polish text for the user (UTF-8 in what());
// `details()` adds what helps in the log (the driver's text, the query's name). Neither ever holds a password.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &userMessage, const QString &details = QString())
        : std::runtime_error(userMessage.toStdString()), m_userMessage(userMessage), m_details(details)
    {
    }

    QString userMessage() const { return m_userMessage; }
    QString details() const { return m_details; }
    // The user message followed by the details, for the log.
    QString logText() const { return m_details.isEmpty() ? m_userMessage : m_userMessage + QLatin1String(" | ") + m_details; }

private:
    QString m_userMessage;
    QString m_details;
};

} // namespace brx
