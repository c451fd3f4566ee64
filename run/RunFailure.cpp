/*
 * Turns whatever exception ends a run into one RunFailure. A RunFailed hands on its own failure as
 * it is, a DataError gives its user message and details, an XlsxError gives its message, and
 * anything else gets a prefixed text from what().
 */
#include "run/RunFailure.h"

#include "data/LocalDbError.h"
#include "dataset/DataError.h"
#include "xlsx/Workbook.h"

#include <utility>

namespace brx {

QString RunFailure::logText() const
{
    return details.isEmpty() ? message : message + QLatin1String(" | ") + details;
}

RunFailed::RunFailed(RunFailure failure)
    : std::runtime_error(failure.message.toStdString()), m_failure(std::move(failure))
{
}

RunFailure runFailureOf(const std::exception &error)
{
    if (const auto *e = dynamic_cast<const RunFailed *>(&error))
        return e->failure();
    if (const auto *e = dynamic_cast<const DataError *>(&error)) {
        RunFailure failure{e->userMessage(), e->details()};
        // Only the local database's cancel sets cutShort, which makes toBeShown() false; every
        // other DataError keeps both flags false.
        failure.cutShort = dynamic_cast<const LocalDbCancelledError *>(&error) != nullptr;
        return failure;
    }
    if (const auto *e = dynamic_cast<const xlsx::XlsxError *>(&error))
        return {e->message(), QString()};
    return {QStringLiteral("Błąd zestawienia: ") + QString::fromUtf8(error.what()), QString()};
}

} // namespace brx
