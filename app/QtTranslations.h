#pragma once

#include <QString>

namespace brx {

// Installs Qt's own Polish translations (the distribution's qtbase catalogue), so the standard dialogs and
// buttons (file, print and message dialogs, "Tak"/"Nie", "Anuluj") speak Polish whatever the user's locale,
// with the print dialog's texts the catalogue lacks. False, with the catalogue's folder in `missing`, when the
// catalogue cannot be loaded; the program then goes on with Qt's English texts.
bool installQtTranslations(QString *missing);

} // namespace brx
