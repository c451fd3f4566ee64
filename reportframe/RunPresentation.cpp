/*
 * Keeps one process-wide pointer to the presentation in force. Each ScopedRunPresentation saves
 * the previous pointer and restores it when destroyed, so scopes must end in reverse order.
 */
#include "reportframe/RunPresentation.h"

namespace brx {

namespace {
const RunPresentation *s_current = nullptr;
}

const RunPresentation *RunPresentation::current()
{
    return s_current;
}

ScopedRunPresentation::ScopedRunPresentation(const RunPresentation *presentation) : m_previous(s_current)
{
    s_current = presentation;
}

ScopedRunPresentation::~ScopedRunPresentation()
{
    s_current = m_previous;
}

} // namespace brx
