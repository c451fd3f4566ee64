#pragma once

#include <QString>

namespace brx {

class ShellServices;

// Whose title the question whether to open a produced file bears: the main window's caption (AskYesNo) or the
// fixed "PYTANIE..." of the questions of the working-time workbooks (AskQuestion).
enum class OpenQuestionTitle { MainWindow, Question };

// "Powstał zbiór: <file>. Czy chcesz go otworzyć ?"
QString producedFileQuestion(const QString &fileName);

// The one question every report asks once its file is where the user wanted it: on Yes the file is opened with
// the desktop's program for its type. True exactly when the user said Yes.
bool offerToOpenProducedFile(ShellServices &shell, const QString &fileName, OpenQuestionTitle title);

} // namespace brx
