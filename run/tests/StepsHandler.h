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
    bool run(ReportContext &context) override
    {
        m_steps(context);
        return true;
    }
    QString errorString() const override { return QString(); }

private:
    std::function<void(ReportContext &)> m_steps;
};

} // namespace brx::testing
