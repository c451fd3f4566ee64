/*
 * Replaces the progress displays for the object's lifetime with Display objects that report to
 * their owner. Each text they are shown is appended to the owner's list. Each display adds one to
 * the owner's open count on its first show and removes it on close or destruction. show() asks
 * `cancel`, if one is set, whether to stop the work.
 */
#include "testing/ScriptedProgress.h"

#include <memory>

namespace brx::testing {

class ScriptedProgress::Display final : public ProgressDisplay
{
public:
    Display(ScriptedProgress &owner, const QString &title) : m_owner(owner), m_title(title) {}
    ~Display() override { close(); }
    // True stops the work, and only when `cancel` is set and returns true for this text.
    bool show(const QString &text) override
    {
        if (!m_open) {
            m_open = true;
            ++m_owner.m_open;
        }
        m_owner.m_texts << m_title + QStringLiteral(": ") + text;
        return m_owner.cancel && m_owner.cancel(text);
    }
    void close() override
    {
        if (m_open) {
            m_open = false;
            --m_owner.m_open;
        }
    }
    int intervalMs() const override { return m_owner.intervalMs; }

private:
    ScriptedProgress &m_owner;
    QString m_title;
    bool m_open = false;
};

// installDisplays() returns the previous factory, which the destructor reinstalls.
ScriptedProgress::ScriptedProgress()
    : m_previous(WorkProgress::installDisplays([this](const QString &title) -> std::unique_ptr<ProgressDisplay> {
          return std::make_unique<Display>(*this, title);
      }))
{
}

ScriptedProgress::~ScriptedProgress()
{
    WorkProgress::installDisplays(m_previous);
}

} // namespace brx::testing
