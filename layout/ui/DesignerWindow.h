#pragma once

#include "layout/ui/DesignerCanvas.h"
#include "layout/ui/DesignerModel.h"
#include "layout/ui/LayoutCheck.h"

#include <QDialog>

class QAction;
class QComboBox;
class QListWidget;
class QToolBar;

namespace brx::layout {

class BandPanel;
class FieldList;
class ObjectPanel;

// The layout designer: the field list of the report's data on the left, the design sheet in the middle, the
// band and object properties on the right, the faults found by the check below. Adds, deletes, copies and
// pastes objects and bands, aligns and nudges, undoes and redoes every change, previews the edited layout with
// the report's data and saves it. An edit in the property panels applies when it is committed, each as one
// undo step; a toolbar command or closing the window commits the field being typed in first. Dialogs (open,
// save as, messages, the question on unsaved changes) go through the seam.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    explicit DesignerWindow(QWidget *parent = nullptr);
    ~DesignerWindow() override;
    // The report's data for the field list, the check and the preview; set before openFile().
    void setData(const DesignerData &data);
    // Opens a layout file; false after telling the user why it could not be read.
    bool openFile(const QString &path);
    DesignerModel &model() { return m_model; }
    DesignerCanvas *canvas() const { return m_canvas; }
    FieldList *fieldList() const { return m_fields; }
    ObjectPanel *objectPanel() const { return m_objectPanel; }
    BandPanel *bandPanel() const { return m_bandPanel; }
    QListWidget *problemList() const { return m_problems; }
    // Toolbar actions by their object name ("undo", "preview", "band.Group", "align.Left", ...), for tests.
    QAction *action(const QString &name) const;

    // Checks the layout with the report's data: marks the faulty objects and lists the faults. True when none.
    bool check();
    // Saves; when the check finds faults, asks first whether to save anyway.
    bool save();
    bool saveAs();
    void openWithDialog();
    // Renders the edited layout with the report's data in the preview; false (after saying why) on a fault.
    bool preview();
    void copy();
    void paste();
    // Deletes the selected objects, or (after asking) the selected band when no object is selected.
    void deleteSelected();
    // Asks for a picture file below the program folder and gives it to the selected picture.
    void choosePictureFile();
    // Applies the edit typed into the property field that has the focus, as leaving the field would.
    void commitEdits();
    // Shows page definition `page` and selects the band and object there (object -1: the band alone), with
    // their properties in the panels, as choosing a fault of the check does.
    void showObject(int page, int band, int object);

    void done(int result) override;

private:
    QAction *addAction(QToolBar *bar, const QString &name, const QString &text, const std::function<void()> &run,
                       const QKeySequence &key = QKeySequence());
    void addNewBand(NewBand what);
    void insertField();
    void showProblems(const std::vector<LayoutProblem> &problems);
    void changed();
    void loadPanels();
    void updateTitle();
    // The panels' committed edits, applied to the selected objects or the current band.
    void applyProperties(const LayoutObject &edited);
    void applyBandProperties(const BandProperties &edited);
    // Tells that a typed value was refused, with the limit the layout's rules name.
    void refuseValue(const QString &fault);

    DesignerModel m_model;
    DesignerData m_data;
    DesignerCanvas *m_canvas;
    FieldList *m_fields;
    ObjectPanel *m_objectPanel;
    BandPanel *m_bandPanel;
    QListWidget *m_problems;
    QComboBox *m_pages;
    std::vector<LayoutProblem> m_shownProblems;
    QByteArray m_copied;
    // While an edit is applied: a message it shows takes the focus, and that is no second edit.
    bool m_applying = false;
};

} // namespace brx::layout
