#pragma once

#include <QString>

#include <stdexcept>

namespace brx {

// A failure of the data layer: a query that cannot be opened, a statement the database refused, a value that
// may not go into SQL text. `what()` and `userMessage()` carry the Polish text for the user (UTF-8 in what());
// `details()` adds what helps in the log (the driver's text, the query's name). Neither ever holds a password.
// `engineCode()` is the database's own code for a statement it refused (the driver's native error code; for
// the local Firebird database its SQLCODE), empty when there is none.
class DataError : public std::runtime_error
{
public:
    explicit DataError(const QString &userMessage, const QString &details = QString(),
                       const QString &engineCode = QString())
        : std::runtime_error(userMessage.toStdString()), m_userMessage(userMessage), m_details(details),
          m_engineCode(engineCode)
    {
    }

    QString userMessage() const { return m_userMessage; }
    QString details() const { return m_details; }
    QString engineCode() const { return m_engineCode; }
    // The user message followed by the details, for the log.
    QString logText() const { return m_details.isEmpty() ? m_userMessage : m_userMessage + QLatin1String(" | ") + m_details; }

private:
    QString m_userMessage;
    QString m_details;
    QString m_engineCode;
};

} // namespace brx
