/*
 * Asks the local CUPS scheduler over IPP about one queue's state, or only whether any scheduler
 * answers. Each query sends one request on the default connection, keeps the response in an Ipp
 * handle that deletes it on every return path, and then reads cupsLastError: a service-unavailable
 * status means no scheduler, and any status past the successful range means the queue was not
 * found.
 */
#include "layout/ui/PrintService.h"

#include <QUrl>

#include <cups/cups.h>

#include <memory>

namespace brx::layout {

namespace {

struct IppDeleter
{
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

} // namespace

QueueState queueState(const QString &queue)
{
    QueueState state;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    // The queue name is percent-encoded because it becomes a path segment of the printer URI.
    const QByteArray uri = "ipp://localhost/printers/" + QUrl::toPercentEncoding(queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char *const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    // The request is freed by the call.
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // This is read before the early return, so an absent queue and an absent scheduler stay apart:
    // found is false in both cases, and only serviceRunning differs.
    state.serviceRunning = cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return state;
    state.found = true;
    if (ipp_attribute_t *a = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *a = ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        state.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    return state;
}

bool printServiceRunning()
{
    // The response is never read. Only the status matters, and any answer counts as a running
    // scheduler, including one that names no default queue.
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    return cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

} // namespace brx::layout
