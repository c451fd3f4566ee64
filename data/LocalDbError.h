#pragma once

#include "dataset/DataError.h"

namespace brx {

// A failure of the local database: a Polish text for the user and the database's own text for the log.
// Neither ever holds the database password. A DataError, so one handler catches every data failure.
class LocalDbError : public DataError
{
public:
    using DataError::DataError;

    // What the user sees: the message and, on a new line, the database's text when there is one.
    QString fullText() const
    {
        return details().isEmpty() ? userMessage() : userMessage() + QLatin1Char('\n') + details();
    }
};

// The local database refused a change because another process (a second copy of the program, an unattended
// job) changes the same rows and did not end its work within the bounded wait. Nothing of the change stays.
class LocalDbBusyError : public LocalDbError
{
public:
    using LocalDbError::LocalDbError;
};

// A statement of the local database cancelled because the program was asked to end (SIGTERM, SIGINT): the
// step's work is rolled back. Not shown to the user, who asked for the end.
class LocalDbCancelledError : public LocalDbError
{
public:
    using LocalDbError::LocalDbError;
};

} // namespace brx
