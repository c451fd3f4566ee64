#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brx {

bool installQtTranslations(QString *missing)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application: it stays installed for the whole run.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        if (missing)
            *missing = folder + QStringLiteral("/qtbase_pl.qm");
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace brx
