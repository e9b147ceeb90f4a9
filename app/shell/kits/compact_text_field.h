#pragma once
// The dark text field of the compact dialogs and its caption.
//
//   new CompactTextField({initialText, hint, large, numeric, autofocus, onChange, onSubmit,
//                         fontSize, textColor, alignment, weight, key})
//       filled (white at 6 %), 1-pixel border: white at 12 % idle (15 % large), #60A5FA
//       focused, white at 8 % disabled; large: 10 corners, padding 12, centred bold 24 text,
//       bold 22 hint; normal: 8 corners, padding 10 × 12, regular 14 text, 13 hint; hint
//       #64748B, caret #60A5FA. The field holds its own text: read text(), call setText().
//   new CompactFieldCaption(caption, trailing)
//       caption (12, #94A3B8) and the trailing elements on one wrapped line, 4 apart, 4 below

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "shell/panels/accent_caret_field.h"

namespace quillmark {

namespace kit {
class KitLabel;
}

struct CompactTextFieldOptions {
    QString initialText;
    QString hint;
    bool large = false;
    bool numeric = false;
    bool autofocus = false;
    std::function<void(const QString&)> onChange;
    std::function<void(const QString&)> onSubmit;
    std::optional<double> fontSize;
    std::optional<QColor> textColor;
    std::optional<Qt::Alignment> alignment;
    std::optional<int> weight;
    QString key;
};

class CompactTextField : public AccentCaretField {
    Q_OBJECT
  public:
    explicit CompactTextField(CompactTextFieldOptions options = {}, QWidget* parent = nullptr);

    bool isLarge() const { return options_.large; }
    QString hint() const { return options_.hint; }
    // The border colour for the field's present state.
    QColor borderColor() const;
    int cornerRadius() const { return options_.large ? 10 : 8; }
    double textSize() const;
    double hintSize() const;
    int textWeight() const;

    static inline const QColor kCaret{0x60, 0xA5, 0xFA};
    static inline const QColor kHint{0x64, 0x74, 0x8B};

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The hint is drawn here: it has its own size.
    void paintUnderCaret(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    CompactTextFieldOptions options_;
    bool focusedOnce_ = false;
};

class CompactFieldCaption : public QWidget {
    Q_OBJECT
  public:
    CompactFieldCaption(const QString& caption, const std::vector<QWidget*>& trailing = {},
                        QWidget* parent = nullptr);

    kit::KitLabel* captionLabel() const { return caption_; }

  private:
    kit::KitLabel* caption_;
};

}  // namespace quillmark
