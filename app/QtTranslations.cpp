/*
 * Gives Qt's own dialogs Polish texts. It loads the Polish qtbase catalogue from Qt's translations
 * folder and installs it, then installs a small translator of its own that answers a fixed list of
 * print-dialog texts. Qt asks the translator installed last first, so that list is checked before
 * the catalogue. Any text the list does not know falls through to the catalogue, or stays English
 * when there is none.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <iterator>

namespace brx {

namespace {

// The print dialog's texts that the distribution's Polish catalogue lacks (it leaves "Pages", the two-sided
// printing choices and the properties' "Advanced" in English) or leaves half English (the job hold times).
const char *const kPrintDialogContexts[] = {"QPrintDialog",     "QPrintPropertiesDialog", "QPrintPropertiesWidget",
                                            "QPrintSettingsOutput", "QPrintWidget",       "QUnixPrintWidget",
                                            "QCupsJobWidget",   "QPageSetupWidget"};
// Each source text must match Qt's English string exactly, character for character, or it is never
// found; %1 stays in the Polish text so Qt can fill in the page list that was entered.
const struct
{
    const char *source;
    const char *polish;
} kPrintDialogTexts[] = {
    {"Pages", "Lista stron"},
    {"Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. "
     "E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Podaj strony albo zakresy stron rozdzielone przecinkami; zakres to dwa numery połączone łącznikiem. "
     "Np. 3,5-7,9 drukuje strony 3, 5, 6, 7 i 9."},
    {"Double Sided Printing", "Drukowanie dwustronne"},
    {"Off", "Wyłączone"},
    {"Long side binding", "Oprawa wzdłuż dłuższej krawędzi"},
    {"Short side binding", "Oprawa wzdłuż krótszej krawędzi"},
    {"Advanced", "Zaawansowane"},
    {"There are conflicts in some options. Please fix them.", "Niektóre opcje wykluczają się nawzajem. Popraw je."},
    {"Invalid Pages Definition", "Nieprawidłowa lista stron"},
    {"%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "„%1” nie jest poprawną listą stron. Strony i zakresy rozdziel przecinkami (,), zakres zapisz z łącznikiem (-); "
     "zakresy nie mogą na siebie zachodzić."},
    {"Duplex Settings Conflicts", "Sprzeczne ustawienia druku dwustronnego"},
    {"There are conflicts in duplex settings. Do you want to fix them?",
     "Ustawienia druku dwustronnego wykluczają się nawzajem. Czy chcesz je poprawić?"},
    {"Page Setup Conflicts", "Sprzeczne ustawienia strony"},
    {"There are conflicts in page setup options. Do you want to fix them?",
     "Ustawienia strony wykluczają się nawzajem. Czy chcesz je poprawić?"},
    {"Advanced Option Conflicts", "Sprzeczne opcje zaawansowane"},
    {"There are conflicts in some advanced options. Do you want to fix them?",
     "Niektóre opcje zaawansowane wykluczają się nawzajem. Czy chcesz je poprawić?"},
    {"Day (06:00 to 17:59)", "Dzień (06:00–17:59)"},
    {"Night (18:00 to 05:59)", "Noc (18:00–05:59)"},
    {"Second Shift (16:00 to 23:59)", "Druga zmiana (16:00–23:59)"},
    {"Third Shift (00:00 to 07:59)", "Trzecia zmiana (00:00–07:59)"},
};

// Answers only the texts above, before the catalogue (a translator installed later is asked first).
class PrintDialogTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // This translator loads no catalogue file, so it reports itself as not empty; its texts come
    // from the table above.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Only the listed dialog contexts are answered; the disambiguation and plural count are
        // ignored, so each source text has a single Polish form.
        if (!context || !source
            || std::none_of(std::begin(kPrintDialogContexts), std::end(kPrintDialogContexts),
                            [context](const char *c) { return qstrcmp(c, context) == 0; }))
            return QString();
        for (const auto &t : kPrintDialogTexts)
            if (qstrcmp(t.source, source) == 0)
                return QString::fromUtf8(t.polish);
        // An empty string means the text is not translated, so Qt goes on to the catalogue.
        return QString();
    }
};

} // namespace

bool installQtTranslations(QString *missing)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Owned by the application: they stay installed for the whole run.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Looks for the Polish catalogue in Qt's translations folder, by locale name joined to the
    // "qtbase" prefix with an underscore.
    const bool loaded = translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"),
                                         QStringLiteral("_"), folder);
    if (loaded) {
        QCoreApplication::installTranslator(translator);
    } else {
        // A translator that failed to load is deleted rather than installed, and the expected
        // file's path is given back for the caller to report.
        delete translator;
        if (missing)
            *missing = folder + QStringLiteral("/qtbase_pl.qm");
    }
    // The print texts are installed even without the catalogue, so those dialogs still get their
    // Polish labels.
    QCoreApplication::installTranslator(new PrintDialogTexts(QCoreApplication::instance()));
    return loaded;
}

} // namespace brx
