/*
 * Turns the command-line arguments, given without the program name, into a StartupArguments value.
 * The first argument picks the job. A bad "software" call sets error and leaves the job None.
 */
#include "run/StartupArguments.h"

namespace brx {

namespace {

// Accepts only non-empty ASCII letters and digits. "PLQK0PD04" passes; "PLQK-04" fails, and so
// does a letter such as "Ó", because its code is 128 or more.
bool isLibraryName(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

} // namespace

StartupArguments StartupArguments::recognise(const QStringList &arguments)
{
    StartupArguments a;
    a.arguments = arguments;
    // value(0) gives empty text for an empty list, so no arguments and an empty first argument
    // both leave hasArgument false.
    const QString first = arguments.value(0);
    a.hasArgument = !first.isEmpty();
    if (!a.hasArgument)
        return a;
    // Set before the job is chosen, from the upper-cased text. So "stanmag+pwt+pl" still writes
    // PDFs but starts no StockMail job.
    a.jobs.stockPdf = first.toUpper().contains(QLatin1String("STANMAG+PWT+PL"));

    if (first == QLatin1String("software")) {
        a.library = arguments.value(1).trimmed();
        // Both refusals leave job None and batchAccount false, so the run does not go on
        // unattended.
        if (a.library.isEmpty()) {
            a.error = QStringLiteral("Raport „software” wymaga biblioteki dealera jako drugiego argumentu, "
                                     "np.: software PLQK0PD04");
        } else if (!isLibraryName(a.library)) {
            a.error = QStringLiteral("Nieprawidłowa nazwa biblioteki „%1”: dozwolone są tylko litery i cyfry.")
                          .arg(a.library);
        } else {
            a.job = Job::SoftwareReport;
            a.batchAccount = true;
            a.jobs.softwareJob = true;
            a.jobs.softwareLibrary = a.library;
        }
    } else if (first.contains(QLatin1String("STANMAG+PWT+PL"))) {
        a.job = Job::StockMail;
        a.batchAccount = true;
        a.jobs.stockJob = true;
        a.jobs.stockJobKey = first;
    } else if (first.toUpper() == QLatin1String("PIP11_CSV")) {
        a.pip11Csv = true;
        a.jobs.pip11Csv = true;
        a.batchAccount = true;
    }
    return a;
}

} // namespace brx
