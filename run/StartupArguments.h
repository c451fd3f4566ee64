#pragma once

#include <QString>
#include <QStringList>

namespace brx {

// The names under which the command-line jobs' handlers are registered.
namespace jobHandler {
inline constexpr const char *SoftwareReport = "Raportkontrolnysprzedazyoprogramowania1Click";
inline constexpr const char *StockReport = "StanmagazynuPwTClick";
inline constexpr const char *StockMail = "WyslijSTANMAGPlikMail";
} // namespace jobHandler

// The job rules of the command line, evaluated once at start-up and carried by every report run.
struct JobFlags
{
    // The first argument contains "STANMAG+PWT+PL" in exactly this letter case: the unattended stock job,
    // whose MAIL_CONFIG row is the one whose PAR1 is the whole first argument (`stockJobKey`).
    bool stockJob = false;
    QString stockJobKey;
    // The first argument, upper-cased, contains "STANMAG+PWT+PL": the printed reports of this run are written
    // to a PDF in tmp/ instead of being previewed.
    bool stockPdf = false;
    // "software <library>": the software sales report job for that library.
    bool softwareJob = false;
    QString softwareLibrary;
    // "PIP11_CSV" in any letter case.
    bool pip11Csv = false;
};

// What the command line asks of this run.
//   (none)                        interactive: login, then the main window
//   software <library>            the software sales report of the previous month, mailed; then the end
//   ...STANMAG+PWT+PL...          the stock report with work in progress to PDF, mailed; then the end
//   PIP11_CSV (any letter case)   no login, batch account, otherwise interactive (the working-time export
//                                 reads it itself)
//   anything else                 no login, the stored user connects, interactive
// Only "software", the stock argument and "PIP11_CSV", recognised exactly so, connect with the batch
// account: any other argument ("Software", "stanmag+pwt+pl") keeps the stored user.
struct StartupArguments
{
    enum class Job { None, SoftwareReport, StockMail };

    static StartupArguments recognise(const QStringList &arguments);

    QStringList arguments;    // without the program name
    bool hasArgument = false; // a non-empty first argument: no login, the stored settings are used
    Job job = Job::None;
    QString library;          // the software report's library (trimmed second argument)
    bool batchAccount = false;
    bool pip11Csv = false;
    JobFlags jobs;
    // Not empty when the command line cannot be run; the program prints it and ends with exit code 2.
    QString error;

    bool runsLogin() const { return !hasArgument; }
    bool unattended() const { return job != Job::None; }
};

} // namespace brx
