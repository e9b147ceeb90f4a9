#pragma once
// The button of the dark compact dialogs, in four variants:
//
//   variant    fill               text and icon   border               label
//   primary    #3B82F6            white           none                 bold
//   secondary  white at 8 %       #CBD5E1         white at 12 %        regular
//   accent     #7C3AED            white           none                 bold
//   danger     #EF4444 at 15 %    #FCA5A5         #EF4444 at 40 %      regular
//
// Corners of 6 for danger and 8 for the others; the icon is font size + 2 in the text colour,
// 6 pixels before a non-empty label. With onTap it ripples and calls it (Enter and Space too);
// without, the whole button shows at 42 % and ignores input.
//
//   new CompactDialogButton({label, onTap, variant, icon, fill, border, text, bold, expand,
//                            minimumSize, fontSize, padding, key})
//   compactButtonLook(variant)        the colours of a variant

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace quillmark {

namespace kit {
class InkOverlay;
class KitLabel;
class IconView;
}  // namespace kit

enum class CompactButtonVariant { primary, secondary, accent, danger };

struct CompactButtonLook {
    QColor fill;
    QColor text;
    QColor border;  // transparent: none
    bool bold = false;
    int cornerRadius = 8;
};

CompactButtonLook compactButtonLook(CompactButtonVariant variant);

struct CompactDialogButtonOptions {
    QString label;  // may be empty
    std::function<void()> onTap;
    CompactButtonVariant variant = CompactButtonVariant::secondary;
    QIcon icon;
    std::optional<QColor> fill;
    std::optional<QColor> border;
    std::optional<QColor> text;  // text and icon colour instead of the variant's
    std::optional<bool> bold;    // label weight instead of the variant's
    bool expand = false;
    QSize minimumSize{64, 40};
    double fontSize = 13;
    QMargins padding{14, 8, 14, 8};
    QString key;
};

class CompactDialogButton : public QWidget {
    Q_OBJECT
  public:
    explicit CompactDialogButton(CompactDialogButtonOptions options, QWidget* parent = nullptr);

    const CompactButtonLook& look() const { return look_; }
    bool isTappable() const { return static_cast<bool>(options_.onTap); }
    kit::KitLabel* labelText() const { return label_; }
    kit::IconView* iconView() const { return icon_; }
    kit::InkOverlay* ink() const { return ink_; }
    // The opacity the button is drawn with (0.42 without onTap).
    double drawnOpacity() const;
    // Space between icon and label (0 unless both are present).
    int iconGap() const { return gap_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CompactDialogButtonOptions options_;
    CompactButtonLook look_;
    kit::KitLabel* label_ = nullptr;
    kit::IconView* icon_ = nullptr;
    kit::InkOverlay* ink_ = nullptr;
    int gap_ = 0;
    bool down_ = false;
};

}  // namespace quillmark
