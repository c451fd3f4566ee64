#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace brx {

class DataSet;
class NullableDateEdit;
class Query;
class QueryEditModel;
class RowMarks;

// The print-parameter dialog's form: the title panel, the notebook of 39 pages built from the page table
// (ParamDialogPages.h) and the OK / Cancel buttons. It holds no report logic; the dialog controller presets
// the controls for a mode and runs the OK and Cancel steps.
class TfrmParametryWydruku : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParametryWydruku(QWidget *parent = nullptr);

    QStackedWidget *NTB() const { return m_ntb; }
    QLabel *pnlTitle() const { return m_title; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    // The page index of a page name and back; -1 / empty when unknown.
    int pageIndex(const QString &pageName) const;
    QString activePageName() const;
    void showPage(int index);

    // Controls by their object names.
    template<typename T> T *control(const QString &name) const { return findChild<T *>(name); }
    NullableDateEdit *dateEdit(const QString &name) const;
    QListWidget *checkList(const QString &name) const;

    // Shows `dataSet` in the grid `gridName` with the grid's own columns ("FIELD=Title" of the page table) and,
    // with `marks`, a check box per row. nullptr empties the grid. The data set and marks must outlive it.
    void attachGrid(const QString &gridName, DataSet *dataSet, RowMarks *marks = nullptr);
    // Makes the grid `gridName` an editable view of `query` (its cached updates take the edits) and connects
    // the navigator of the page table that names this grid. Returns the grid's model (owned by the grid);
    // nullptr empties the grid and disables the navigator. The query must outlive the grid's model.
    QueryEditModel *attachEditableGrid(const QString &gridName, Query *query);
    // The editable model of a grid, or nullptr.
    QueryEditModel *editModel(const QString &gridName) const;
    // The index of the chosen item of a radio group (-1: none) and choosing one (-1 clears the choice).
    int radioIndex(const QString &groupName) const;
    void setRadioIndex(const QString &groupName, int index);
    // Replaces the items of a radio group (page 19's years); nothing stays chosen.
    void setRadioItems(const QString &groupName, const QStringList &items);
    QStringList radioItems(const QString &groupName) const;

    // Sets the title panel: an empty title leaves it empty, any other is shown in 12-point type.
    void setTitle(const QString &title);
    // Resizes the dialog; for the wide layout the buttons move right by half the width gained first.
    void resizeDialog(int width, int height, bool moveButtons);

private:
    QWidget *buildPage(int index);

    QLabel *m_title = nullptr;
    QStackedWidget *m_ntb = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QHash<QString, int> m_pageIndex;
};

} // namespace brx
