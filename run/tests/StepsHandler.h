#pragma once

#include "run/ReportRegistry.h"

#include <functional>
#include <utility>

namespace brx::testing {

// A handler whose run is the given steps, ending well.
class StepsHandler : public ReportHandler
{
public:
    explicit StepsHandler(std::function<void(ReportContext &)> steps) : m_steps(std::move(steps)) {}
    void run(ReportContext &context) override { m_steps(context); }

private:
    std::function<void(ReportContext &)> m_steps;
};

} // namespace brx::testing
