#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace brx {

// Why a run ended without its report: the one shape every failure of a run takes on its way to the registry,
// which logs it once, and to the main window, which shows it unless it was shown already.
struct RunFailure
{
    QString message; // the Polish text for the user
    QString details; // what the log gets beside it (may be empty)
    // The layer that met the failure has shown it to the user already (in an unattended run: written it to the
    // log and standard error), as the mail layer does with a refused mail.
    bool shown = false;
    // The run was cut short because the program was asked to end: the user, who asked for the end, is not told.
    bool cutShort = false;

    // Whether the main window still has to show it.
    bool toBeShown() const { return !shown && !cutShort; }
    // The message, then " | " and the details when there are any.
    QString logText() const;
};

// Thrown where a run fails with a failure of its own making (one already shown, for instance): the registry
// takes it as it is. what() is the message, UTF-8.
class RunFailed : public std::runtime_error
{
public:
    explicit RunFailed(RunFailure failure);
    const RunFailure &failure() const { return m_failure; }

private:
    RunFailure m_failure;
};

// Any exception a run ends with as its failure: a RunFailed's own, a DataError's message and details (cut
// short when the local database cancelled its statement for the program's end), an xlsx::XlsxError's message,
// and for anything else "Błąd zestawienia: " + its text.
RunFailure runFailureOf(const std::exception &error);

} // namespace brx
