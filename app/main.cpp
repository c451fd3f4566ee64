// ReportsBRX: the dealer reporting program.
#include "app/QtDialogSeam.h"
#include "app/fMain.h"
#include "app/ReportRegistry.h"
#include "core/DialogSeam.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ReportsBRX"));
    QApplication::setOrganizationName(QStringLiteral("Halvet"));

    brx::QtDialogSeam dialogs;
    brx::DialogSeamGuard seam(&dialogs);
    brx::ensureWritableFolders();

    brx::ReportRegistry registry;
    brx::TfrmMain mainWindow(registry);
    mainWindow.show();

    bool ok = false;
    const int smokeMs = qEnvironmentVariableIntValue("BRX_SMOKE_EXIT_MS", &ok);
    if (ok)
        QTimer::singleShot(smokeMs, &app, &QApplication::quit);
    return app.exec();
}
