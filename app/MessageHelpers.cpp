/*
 * Builds the two common message boxes and hands each to the current dialog seam; only AskYesNo
 * gives back the user's answer.
 */
#include "app/MessageHelpers.h"

#include "core/DialogSeam.h"

namespace brx {

void ShowInfo(const QString &caption, const QString &text)
{
    DialogSeam::Message m;
    m.title = caption;
    m.text = text;
    m.icon = DialogSeam::Icon::Information;
    m.buttons = DialogSeam::Buttons::Ok;
    m.safeAnswer = DialogSeam::Answer::Ok;
    m.topmost = true;
    DialogSeam::current().ask(m);
}

bool AskYesNo(const QString &caption, const QString &text)
{
    DialogSeam::Message m;
    m.title = caption;
    m.text = text;
    m.icon = DialogSeam::Icon::None;
    m.buttons = DialogSeam::Buttons::YesNo;
    // No is the default button, so Enter does not confirm; any answer except Yes returns false.
    m.safeAnswer = DialogSeam::Answer::No;
    return DialogSeam::current().ask(m) == DialogSeam::Answer::Yes;
}

} // namespace brx
