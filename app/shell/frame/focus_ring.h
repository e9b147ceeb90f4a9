#pragma once
// The keyboard focus ring: while the user moves through the controls with the keyboard, a ring is
// drawn around the focused control and follows it every frame; the first pointer press hides it.

#include <QRectF>
#include <QWidget>
#include <optional>

#include "framework/listenable.h"

namespace quillmark {

// The ring around one control. Two rings are equal only when their rectangles and radii are
// exactly equal, so the ring is painted again whenever either moves; a not-a-number anywhere
// never compares equal (QRectF's own comparison is fuzzy, which would miss sub-pixel moves).
struct FocusRing {
    QRectF rect;  // in the layer's coordinates
    double radius = 12;
    bool operator==(const FocusRing& other) const {
        return rect.x() == other.rect.x() && rect.y() == other.rect.y() &&
               rect.width() == other.rect.width() && rect.height() == other.rect.height() &&
               radius == other.radius;
    }
};

// The corner radius for a control of `size`: half the shorter side for a round control (shorter
// side at most 48 and the sides differ by less than 4), otherwise 12.
double focusRingRadius(const QSizeF& size);

// True for the keys that turn keyboard mode on: Tab, the arrows, Home, End, Page Up, Page Down.
bool isNavigationKey(int key);

class FocusRingLayer : public QWidget {
    Q_OBJECT
  public:
    explicit FocusRingLayer(QWidget* parent = nullptr);
    ~FocusRingLayer() override;

    bool keyboardMode() const { return keyboardMode_; }
    bool refreshScheduled() const { return refreshScheduled_; }
    const std::optional<FocusRing>& ring() const { return ring_; }
    // The colour of the ring in the theme in force (#E4CB94 dark, #103D32 light).
    QColor ringColour() const;

    // Re-measures the ring now (and keeps following it while one is shown).
    void updateRing();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<FocusRing> measure() const;
    void recompute();
    void followTheme();

    bool keyboardMode_ = false;
    bool refreshScheduled_ = false;
    bool waitingForFrame_ = false;
    std::optional<FocusRing> ring_;
    framework::ListenerHandle themeListener_;
};

}  // namespace quillmark
