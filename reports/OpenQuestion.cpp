/*
 * Builds the question offering to open a produced file and asks it, through AskQuestion or the
 * shell's AskYesNo depending on the title, opening the file only on Yes.
 */
#include "reports/OpenQuestion.h"

#include "data/MessageHelpers.h"
#include "run/ShellServices.h"

namespace brx {

QString producedFileQuestion(const QString &fileName)
{
    return QStringLiteral("Powstał zbiór: ") + fileName + QStringLiteral(". Czy chcesz go otworzyć ?");
}

bool offerToOpenProducedFile(ShellServices &shell, const QString &fileName, OpenQuestionTitle title)
{
    const QString question = producedFileQuestion(fileName);
    const bool yes = title == OpenQuestionTitle::Question ? AskQuestion(question) : shell.AskYesNo(question);
    if (yes)
        shell.openProducedFile(fileName);
    return yes;
}

} // namespace brx
