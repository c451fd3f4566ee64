#pragma once

#include <QString>

namespace brx::xlsx {

// A libzip error code (ZIP_ER_...) as the user reads it: Polish words, never libzip's English; "brak biblioteki
// libzip" when libzip cannot be loaded.
QString zipErrorText(int code);

} // namespace brx::xlsx
