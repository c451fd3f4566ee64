#pragma once

#include "layout/ui/DesignerModel.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace brx::layout {

// The properties of one object: maps the widgets to a LayoutObject. Every field shows the value the object
// holds, as it is, and takes any value typed; whether the layout can hold it is judged where the edit is
// applied. Fields that do not belong to the object's kind are disabled. An edit counts when it is committed (Enter, leaving the field, a box ticked, a choice
// made, a value stepped; in the text, Enter commits and Shift+Enter breaks the line); each commit is reported
// as the loaded object with that one change. Number boxes and choices follow the wheel only while they have
// the focus, so that the wheel scrolls the panel.
class ObjectPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ObjectPanel(QWidget *parent = nullptr);
    // nullptr: nothing selected, every field disabled. `others`: how many more objects are selected (style
    // changes apply to them too).
    void load(const LayoutObject *object, int others = 0);
    // Commits the field that has the focus, as leaving it would (before a command of the toolbar).
    void commitFocused();

    QPlainTextEdit *textEdit() const { return m_text; }
    // Puts a picture file (relative to the program folder) into the object: a committed edit.
    void setPictureFile(const QString &file);

signals:
    void edited(const brx::layout::LayoutObject &object);
    // The "..." button beside the picture file.
    void pictureFileWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `take` puts the field's value into an object; run when the field's edit is committed. `name`: the
    // field's object name ("text", "x", "bold", ...), for tests.
    void commitOn(QWidget *field, const char *name, std::function<void(LayoutObject &)> take);
    void commit(QWidget *field);

    LayoutObject m_object;
    bool m_has = false;
    bool m_loading = false;
    std::vector<std::pair<QWidget *, std::function<void(LayoutObject &)>>> m_fields;
    QLabel *m_kind;
    QLineEdit *m_name;
    QPlainTextEdit *m_text;
    QLineEdit *m_file;
    QWidget *m_fileButton;
    QComboBox *m_symbology;
    QComboBox *m_font;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap, *m_canGrow, *m_stretch, *m_hideZeros, *m_frame;
    QComboBox *m_align, *m_valign;
    QLineEdit *m_format;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h, *m_lineWidth;
};

// The properties of the current band: name, height, options, and the data set or group condition. Edits
// count when committed, as in the object panel; each is reported as the loaded properties with that change.
class BandPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BandPanel(QWidget *parent = nullptr);
    // path/node: the current band's place and data band, or nullptr when no band is current.
    void load(const BandProperties &properties, const BandPath *path, const DataNode *node, const QString &caption,
              const QStringList &dataSets);
    // Commits the field that has the focus, as leaving it would.
    void commitFocused();

signals:
    void edited(const brx::layout::BandProperties &properties);

private:
    void commitOn(QWidget *field, const char *name, std::function<void(BandProperties &)> take);
    void commit(QWidget *field);

    BandProperties m_properties;
    bool m_has = false;
    bool m_loading = false;
    std::vector<std::pair<QWidget *, std::function<void(BandProperties &)>>> m_fields;
    QLabel *m_caption;
    QLineEdit *m_name;
    QDoubleSpinBox *m_height;
    QCheckBox *m_newPage, *m_repeat, *m_keep;
    QComboBox *m_dataset;
    QLineEdit *m_condition;
};

} // namespace brx::layout
