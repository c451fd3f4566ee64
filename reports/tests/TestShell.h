#pragma once

#include "core/DialogSeam.h"
#include "data/FileServices.h"
#include "data/MessageHelpers.h"
#include "run/ShellServices.h"

#include <QStringList>

namespace brx::testing {

// The main window's services for statement tests: every box, question and save dialog goes through the dialog
// seam (scripted by the test); the status panels and the files asked to be opened are recorded.
class TestShell : public ShellServices
{
public:
    QString caption() const override { return QStringLiteral("BRX Raporty"); }
    void setCaption(const QString &) override {}
    void ShowInfo(const QString &text) override { brx::ShowInfo(caption(), text); }
    bool AskYesNo(const QString &text) override { return brx::AskYesNo(caption(), text); }
    void setStatusLine(const QString &text) override { statusLines << text; }
    void setStatusPanel(int index, const QString &text) override
    {
        if (index == 0)
            panel0 << text;
        if (index == 3)
            panel3 << text;
    }
    QString saveFileName(const QString &fileName, const QString &filter) override
    {
        SaveDialogXLS dialog;
        dialog.FileName = fileName;
        dialog.Filter = filter;
        return dialog.Execute() ? dialog.FileName : QString();
    }
    bool openProducedFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    // Through the dialog seam, as the main window's picker: the test scripts the folder.
    QString pickFolder(const QString &caption) override
    {
        DialogSeam::FileRequest request;
        request.caption = caption;
        return DialogSeam::current().existingDirectory(request);
    }

    void showList(const QString &title, const QStringList &lines) override
    {
        listTitle = title;
        skippedMechanics = lines;
    }

    QStringList statusLines;
    QString listTitle;
    QStringList skippedMechanics;
    QStringList panel0; // the library
    QStringList panel3;
    QStringList opened;
};

} // namespace brx::testing
