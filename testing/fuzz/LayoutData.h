#pragma once

// Data for a layout without the host: every data set a shipped layout reads, with the fields its
// expressions name, typed by how they are used (summed or formatted as a number: a decimal; formatted as a
// date: a date; else a text), three rows each; its report variables with a value. A mutated layout is
// bound to the data of the layout it came from, so that what it names anew is refused by binding.

#include "dataset/DataSet.h"
#include "layout/Layout.h"
#include "layout/ReportRenderer.h"

#include <memory>
#include <vector>

namespace brx::fuzz {

class LayoutData
{
public:
    explicit LayoutData(const layout::Layout &shipped);
    LayoutData(const LayoutData &) = delete;
    LayoutData &operator=(const LayoutData &) = delete;

    const layout::DataSources &sources() const { return m_sources; }
    const layout::Variables &variables() const { return m_variables; }

private:
    std::vector<std::unique_ptr<MemoryDataSet>> m_sets;
    layout::DataSources m_sources;
    layout::Variables m_variables;
};

} // namespace brx::fuzz
