#pragma once

#include <QString>

#include <functional>

namespace brx {

class ParamDialog;

namespace layout {
class ReportRenderer;
}

// How a run shows the print-parameter dialog and a prepared report: the dialog modally, the report in the
// preview window. A test puts its own presentation in force while a ScopedRunPresentation lives: a prepared
// dialog is then handed to `answerParamDialog`, which works its controls and buttons in place of a person, and
// a prepared report to `showPreview` (an empty function: the window's way).
struct RunPresentation
{
    std::function<void(ParamDialog &dialog)> answerParamDialog;
    std::function<void(layout::ReportRenderer &renderer, const QString &title)> showPreview;

    // The presentation in force; nullptr: the windows.
    static const RunPresentation *current();
};

class ScopedRunPresentation
{
public:
    explicit ScopedRunPresentation(const RunPresentation *presentation);
    ~ScopedRunPresentation();
    ScopedRunPresentation(const ScopedRunPresentation &) = delete;
    ScopedRunPresentation &operator=(const ScopedRunPresentation &) = delete;

private:
    const RunPresentation *m_previous;
};

} // namespace brx
