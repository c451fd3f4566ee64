#pragma once

#include "data/FbNative.h"
#include "data/fDM.h"

#include <QString>

#include <chrono>
#include <thread>

namespace brx::testing {

// Another writer of the local database: in real use another process on the same program folder; the engine's
// locks are the same between two attachments of one process, and an attachment of the client API can be
// driven from a thread. It changes rows in a transaction of its own on `connection` and holds them
// uncommitted; after `endAfter` (a second unless told) it ends as told (or keeps them). Whatever is left is
// rolled back at the end.
class OtherWriter
{
public:
    enum class End { Never, RollBack, Commit };

    OtherWriter(TDM &connection, const QString &sql, End end,
                std::chrono::milliseconds endAfter = std::chrono::milliseconds(1000))
        : m_holder(fb::attachmentOf(connection.IBDBReports()))
    {
        fb::Statement(m_holder, sql).execute();
        m_release = std::thread([this, end, endAfter] {
            std::this_thread::sleep_for(endAfter);
            if (end == End::RollBack)
                m_holder.rollback();
            else if (end == End::Commit)
                m_holder.commit();
        });
    }
    ~OtherWriter() { finish(); }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // Waits for the writer's end, then lets go of what it still holds.
    void finish()
    {
        if (m_release.joinable())
            m_release.join();
        m_holder.rollback();
    }

private:
    fb::Transaction m_holder;
    std::thread m_release;
};

} // namespace brx::testing
