#pragma once

#include "layout/ui/DesignerModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace brx::layout {

// The properties of one object: maps the widgets to a LayoutObject and back. Fields that do not belong to
// the object's kind are disabled.
class ObjectPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ObjectPanel(QWidget *parent = nullptr);
    // nullptr: nothing selected, every field disabled. `others`: how many more objects are selected (style
    // changes apply to them too).
    void load(const LayoutObject *object, int others = 0);
    // The loaded object with the panel's values.
    LayoutObject store() const;

    QPlainTextEdit *textEdit() const { return m_text; }
    // Puts a picture file (relative to the program folder) into the panel.
    void setPictureFile(const QString &file);

signals:
    void applied();
    // The "..." button beside the picture file.
    void pictureFileWanted();

private:
    LayoutObject m_object;
    QLabel *m_kind;
    QLineEdit *m_name;
    QPlainTextEdit *m_text;
    QLineEdit *m_file;
    QWidget *m_fileButton;
    QComboBox *m_symbology;
    QFontComboBox *m_font;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap, *m_canGrow, *m_stretch, *m_hideZeros, *m_frame;
    QComboBox *m_align, *m_valign;
    QLineEdit *m_format;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h, *m_lineWidth;
};

// The properties of the current band: name, height, options, and the data set or group condition.
class BandPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BandPanel(QWidget *parent = nullptr);
    // kind: the band's kind, or nullptr when no band is current.
    // path/node: the current band's place and data band, or nullptr when no band is current.
    void load(const BandProperties &properties, const BandPath *path, const DataNode *node, const QString &caption,
              const QStringList &dataSets);
    BandProperties store() const;

signals:
    void applied();

private:
    QLabel *m_caption;
    QLineEdit *m_name;
    QDoubleSpinBox *m_height;
    QCheckBox *m_newPage, *m_repeat, *m_keep;
    QComboBox *m_dataset;
    QLineEdit *m_condition;
};

} // namespace brx::layout
