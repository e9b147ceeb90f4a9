#pragma once
// One caption button of the app's title bar. It takes no pointer input: the runner handles the
// pointer over the button as over a native caption button and reports hover and press back, which
// the bar hands to the button. Assistive technology can still press it, which sends the command.

#include <QAbstractButton>
#include <QColor>

#include "shell/enums/home_enums.h"

class QVariantAnimation;

namespace quillmark {

inline constexpr int kCaptionButtonWidth = 46;
inline constexpr int kCaptionButtonHeight = 40;

// The accessible label of a caption button.
QString captionButtonLabel(TitleBarButton kind, bool maximized);

class CaptionButton : public QAbstractButton {
  public:
    explicit CaptionButton(TitleBarButton kind, QWidget* parent = nullptr);

    // Everything the button's look depends on; a change animates the background.
    struct Look {
        bool maximized = false;
        bool hovered = false;
        bool pressed = false;
        QColor text;
        // 1.0 while the window is active, 0.5 while it is not.
        double activeOpacity = 1.0;
        bool operator==(const Look&) const = default;
    };
    void setLook(const Look& look);
    const Look& look() const { return look_; }
    TitleBarButton kind() const { return kind_; }

    // What is drawn once the background animation has settled.
    QColor backgroundColour() const;
    QColor glyphColour() const;
    double glyphOpacity() const;

    QSize sizeHint() const override { return {kCaptionButtonWidth, kCaptionButtonHeight}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TitleBarButton kind_;
    Look look_;
    QColor shownBackground_;
    QVariantAnimation* fade_ = nullptr;
};

}  // namespace quillmark
