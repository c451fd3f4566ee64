/*
 * Shows the dialog seam's requests with Qt widgets: messages become a QMessageBox, and file
 * requests become QFileDialog calls, each parented on the application's active window. Three toQt
 * overloads turn the seam's icon, answer and button enums into Qt's, and the box's result is
 * mapped back to a seam answer. startPath joins a request's folder and file name into the dialog's
 * starting path.
 */
#include "app/QtDialogSeam.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace brx {

namespace {

QMessageBox::Icon toQt(DialogSeam::Icon icon)
{
    switch (icon) {
    case DialogSeam::Icon::None: return QMessageBox::NoIcon;
    case DialogSeam::Icon::Information: return QMessageBox::Information;
    case DialogSeam::Icon::Warning: return QMessageBox::Warning;
    case DialogSeam::Icon::Error: return QMessageBox::Critical;
    case DialogSeam::Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enumerators; the box then gets no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton toQt(DialogSeam::Answer answer)
{
    switch (answer) {
    case DialogSeam::Answer::Ok: return QMessageBox::Ok;
    case DialogSeam::Answer::Yes: return QMessageBox::Yes;
    case DialogSeam::Answer::No: return QMessageBox::No;
    case DialogSeam::Answer::Cancel: return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toQt(DialogSeam::Buttons buttons)
{
    switch (buttons) {
    case DialogSeam::Buttons::Ok: return QMessageBox::Ok;
    case DialogSeam::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case DialogSeam::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case DialogSeam::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QString startPath(const DialogSeam::FileRequest &request)
{
    // Folder and name are joined only when both are given, so folder "/tmp" and name "a.csv" give
    // "/tmp/a.csv"; a name alone is used as it is.
    if (request.fileName.isEmpty())
        return request.directory;
    return request.directory.isEmpty() ? request.fileName : QDir(request.directory).filePath(request.fileName);
}

} // namespace

DialogSeam::Answer QtDialogSeam::ask(const Message &message)
{
    QMessageBox box(toQt(message.icon), message.title, message.text, toQt(message.buttons),
                    QApplication::activeWindow());
    // The safe answer becomes the default button, the one that Enter presses.
    box.setDefaultButton(toQt(message.safeAnswer));
    if (message.topmost) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    // A box closed without one of its buttons answers OK when OK was its only button, and Cancel
    // otherwise.
    default: return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtDialogSeam::saveFileName(const FileRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancelling the dialog, or accepting it with nothing chosen, gives an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogSeam::openFileName(const FileRequest &request)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.caption, startPath(request),
                                        request.filter);
}

QString QtDialogSeam::existingDirectory(const FileRequest &request)
{
    // Only the request's folder is used as the start; any file name in the request is ignored
    // here.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.caption, request.directory);
}

} // namespace brx
