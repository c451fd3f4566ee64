/*
 * Shows message boxes and file and folder choosers for the dialog seam with Qt widgets. Each call
 * first closes the progress window of the running work and pauses the wait cursor, parents its
 * dialog to the active window, sizes it and maps the result back: a DialogSeam answer, or an empty
 * string when nothing was chosen.
 */
#include "reportframe/QtDialogSeam.h"

#include "core/WorkProgress.h"
#include "reportframe/WaitCursor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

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
    // Reached only for a value outside the enumerators; the box then has no icon.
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

// A dialog that waits for the user comes alone: the progress window of the work behind it goes meanwhile.
void closeProgress()
{
    if (WorkProgress *progress = WorkProgress::current())
        progress->close();
}

QString startPath(const DialogSeam::FileRequest &request)
{
    // No file name starts in the directory; no directory starts at the bare name; both are joined,
    // so "C:/out" and "a.pdf" give "C:/out/a.pdf".
    if (request.fileName.isEmpty())
        return request.directory;
    return request.directory.isEmpty() ? request.fileName : QDir(request.directory).filePath(request.fileName);
}

} // namespace

void fitTitle(QMessageBox &box)
{
    // The frame draws the title in a bold face and keeps room for its icon and three buttons.
    QFont bold = box.font();
    bold.setBold(true);
    const int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 160;
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    // The spacer, a new row across every column, only widens the box when the bold title would not
    // fit its natural width; a box without a grid layout is left as it is.
    if (grid && wanted > box.sizeHint().width())
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());
}

void fitFileDialog(QFileDialog &dialog)
{
    // The header and sidebar are found by object name, so they are tuned only where the
    // widget-based Qt dialog has such children; otherwise only the size applies.
    if (auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        // Name takes what is left; size, kind and date as wide as their texts.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (auto *places = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->fontMetrics().horizontalAdvance(QStringLiteral("Komputer")) + 60);
    QSize size(900, 560);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableSize());
    // 900 by 560 is cut to the screen's free area, yet never below the dialog's minimum size hint.
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()));
}

DialogSeam::Answer QtDialogSeam::ask(const Message &message)
{
    // The user reads the box under the normal cursor, whatever step waits behind it.
    closeProgress();
    WaitCursorPause pause;
    QMessageBox box(toQt(message.icon), message.title, message.text, toQt(message.buttons),
                    QApplication::activeWindow());
    fitTitle(box);
    // The safe answer is the default button, so Enter takes it.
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
    // A result matching none of the cases above is Ok for an Ok-only box and Cancel for every
    // other, even a Yes/No box that shows no Cancel.
    default: return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

QString QtDialogSeam::saveFileName(const FileRequest &request)
{
    closeProgress();
    WaitCursorPause pause;
    QFileDialog dialog(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, the new file to write.
    dialog.setFileMode(QFileDialog::AnyFile);
    fitFileDialog(dialog);
    // The suffix is added when the user types a name without one.
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // Cancel, or an accepted dialog with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogSeam::openFileName(const FileRequest &request)
{
    closeProgress();
    WaitCursorPause pause;
    QFileDialog dialog(QApplication::activeWindow(), request.caption, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only a file that already exists can be chosen.
    dialog.setFileMode(QFileDialog::ExistingFile);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogSeam::existingDirectory(const FileRequest &request)
{
    closeProgress();
    WaitCursorPause pause;
    // Only the request's directory is used; its file name and filter are not.
    QFileDialog dialog(QApplication::activeWindow(), request.caption, request.directory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace brx
