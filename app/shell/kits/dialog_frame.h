#pragma once
// The body of a light dialog with its notes and value rows (the measuring editor, Map Splice
// and the Rescaler use them inside showLightThemedDialog).
//
//   new DialogFrame({title, subtitle, icon, content, actions, maxWidth})
//       at most maxWidth wide; padding 16 at the sides, 14 above, 12 below; header (icon in a
//       32-pixel #EEF0FF square, in indigo unless iconColor says otherwise, title 16 semibold up to
//       4 lines, subtitle 12 up to 2 lines); the content in a scrolling column; the actions wrapped
//       to the right end
//   new SpacedRow(children)            children side by side, equal widths, 8 apart
//   new NoteBox(text, warning)         information note in indigo, or warning note in amber
//   new ValueRow(label, value)         label at the start, value right-aligned in indigo

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace quillmark {

namespace kit {
class KitLabel;
}

struct DialogFrameOptions {
    QString title;
    QString subtitle;  // none when empty
    QIcon icon;        // none when null
    std::vector<QWidget*> content;
    std::vector<QWidget*> actions;
    int maxWidth = 380;
    // The icon's ink: the dialogs' indigo unless the icon has a colour of its own (an error's
    // red).
    std::optional<QColor> iconColor = std::nullopt;
};

class DialogFrame : public QWidget {
    Q_OBJECT
  public:
    explicit DialogFrame(DialogFrameOptions options, QWidget* parent = nullptr);

    kit::KitLabel* titleLabel() const { return title_; }
    kit::KitLabel* subtitleLabel() const { return subtitle_; }
    QWidget* iconBox() const { return iconBox_; }
    QWidget* contentColumn() const { return column_; }
    QWidget* actionRow() const { return actions_; }

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;

  private:
    int maxWidth_;
    kit::KitLabel* title_ = nullptr;
    kit::KitLabel* subtitle_ = nullptr;
    QWidget* iconBox_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* actions_ = nullptr;
};

class SpacedRow : public QWidget {
    Q_OBJECT
  public:
    explicit SpacedRow(const std::vector<QWidget*>& children, QWidget* parent = nullptr);
};

class NoteBox : public QWidget {
    Q_OBJECT
  public:
    NoteBox(const QString& text, bool warning = false, QWidget* parent = nullptr);

    bool isWarning() const { return warning_; }
    QColor inkColor() const;
    QColor fillColor() const;
    kit::KitLabel* textLabel() const { return text_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool warning_;
    kit::KitLabel* text_;
};

class ValueRow : public QWidget {
    Q_OBJECT
  public:
    ValueRow(const QString& label, const QString& value, QWidget* parent = nullptr);

    kit::KitLabel* labelText() const { return label_; }
    kit::KitLabel* valueText() const { return value_; }
    void setValue(const QString& value);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    kit::KitLabel* label_;
    kit::KitLabel* value_;
};

}  // namespace quillmark
