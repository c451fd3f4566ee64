#pragma once

#include <curl/curl.h>

#include <functional>
#include <thread>

namespace brx::curl {

// Initialises libcurl once per process (safe to call from every user of a handle).
void globalInit();

// globalInit() on a thread of its own, for a run that will mail shortly: loading libcurl and the twenty-odd
// libraries it needs takes tens of milliseconds, which the run spends meanwhile on its report. A globalInit()
// on another thread waits for it; the object waits for the thread when destroyed.
class BackgroundGlobalInit
{
public:
    BackgroundGlobalInit();
    ~BackgroundGlobalInit();
    BackgroundGlobalInit(const BackgroundGlobalInit &) = delete;
    BackgroundGlobalInit &operator=(const BackgroundGlobalInit &) = delete;

private:
    std::thread m_thread;
};

// Runs one prepared easy handle to its end on the calling thread. While it waits on the network, pending
// events of the application (if there is one) are processed every 50 ms, so the window repaints and reacts;
// there is no worker thread. Called on a thread of its own (the automatic update check's), it lets only that
// thread's events through. Returns the transfer's result code.
//
// `idle` (may be null) is called between waits with `idleData`, outside any libcurl callback; a caller uses it
// to pass on what its callbacks only recorded. When the program is asked to end (SIGTERM, SIGINT), or `giveUp`
// (may be empty; asked after the events were let through) says so, the transfer stops and
// CURLE_ABORTED_BY_CALLBACK is returned.
CURLcode performKeepingEventsAlive(CURL *easy, void (*idle)(void *) = nullptr, void *idleData = nullptr,
                                   const std::function<bool()> &giveUp = {});

} // namespace brx::curl
