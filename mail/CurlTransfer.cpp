#include "mail/CurlTransfer.h"

#include "core/Termination.h"

#include <QCoreApplication>

#include <mutex>

namespace brx::curl {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

BackgroundGlobalInit::BackgroundGlobalInit() : m_thread([] { globalInit(); }) {}

BackgroundGlobalInit::~BackgroundGlobalInit()
{
    m_thread.join();
}

CURLcode performKeepingEventsAlive(CURL *easy, void (*idle)(void *), void *idleData,
                                   const std::function<bool()> &giveUp)
{
    globalInit();
    CURLM *multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }

    CURLcode result = CURLE_OK;
    bool finished = false;
    int running = 1;
    while (!finished) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        while (CURLMsg *msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                finished = true;
            }
        }
        if (idle)
            idle(idleData);
        if (finished)
            break;
        // The program is asked to end, or the window the transfer belongs to is gone: a transfer that may wait
        // for minutes gives up now.
        if (terminationSignal() != 0 || (giveUp && giveUp())) {
            // Leaving the connection sends the protocol's goodbye (SMTP QUIT) and waits for the answer; a server
            // that answers nothing would hold the program for the whole server response time-out.
            curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        if (running == 0) {
            // Every transfer ends with a DONE message; without one, nothing can be trusted to have worked.
            result = CURLE_RECV_ERROR;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        // Events are let through only here, never inside a libcurl callback, so a handler that starts another
        // transfer cannot re-enter this one.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

} // namespace brx::curl
