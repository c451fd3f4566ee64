#pragma once

#include <QString>

namespace brx::layout {

// What the print service (the CUPS scheduler) says about one of its queues.
struct QueueState
{
    bool serviceRunning = false; // false: no scheduler answers, nothing else is known
    bool found = false;          // the queue exists
    bool stopped = false;        // it takes jobs and keeps them until it is started again
    QString message;             // the queue's state message ("Brak papieru"), may be empty
};
QueueState queueState(const QString &queue);

// Whether a print scheduler answers at all (with or without queues).
bool printServiceRunning();

} // namespace brx::layout
