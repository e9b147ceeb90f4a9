#pragma once
// Modal routes: content over a barrier, letting the routes below show through. Dialogs, bottom
// sheets and menus are modal routes; closeModal closes the one that holds a widget.

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <any>
#include <chrono>
#include <functional>
#include <optional>

#include "framework/navigator.h"

class QPainter;

namespace quillmark::framework {

using ContentBuilder = std::function<QWidget*(QWidget* parent)>;

class ModalRoute : public Route {
  public:
    ModalRoute(RouteSettings settings, QColor barrierColor, bool barrierDismissible,
               std::chrono::milliseconds duration, Curve curve);
    // The barrier page may outlive the route by a turn (it is deleted later): it is told.
    ~ModalRoute() override;

    bool opaque() const override { return false; }
    bool barrierDismissible() const override { return dismissible_; }
    std::chrono::milliseconds transitionDuration() const override { return duration_; }
    Curve transitionCurve() const override { return curve_; }

    // The content over the barrier (its surface), once built.
    QWidget* content() const { return content_; }
    QColor barrierColor() const { return barrierColor_; }
    double progress() const { return progress_; }
    // Places the content again (after its size hint changed).
    void relayout();
    // Elevation of the content: the barrier draws a soft shadow of that depth under it (none
    // at 0), following the content's rounded corners.
    virtual int contentElevation() const { return 0; }
    virtual int contentCornerRadius() const { return 0; }
    // Paints the content's shadow on the barrier, under the content (`content` in the barrier
    // page's coordinates) at the transition's `progress`; by default the elevation's shadow.
    virtual void paintContentShadow(QPainter& painter, const QRect& content, double progress) const;

  protected:
    virtual QWidget* buildContent(QWidget* parent) = 0;
    // Where the content sits when settled, in page coordinates (`area` is the page's rectangle).
    virtual QRect contentGeometry(const QRect& area, QWidget* content) const = 0;
    // Shows the content at `progress` (eased; 1 settled). Fades it by default.
    virtual void applyContentTransition(QWidget* content, const QRect& settled, double progress);

    QWidget* buildPage(QWidget* parent) final;
    void applyTransition(QWidget* page, const QRect& area, double progress) final;

  private:
    QColor barrierColor_;
    bool dismissible_;
    std::chrono::milliseconds duration_;
    Curve curve_;
    QPointer<QWidget> content_;
    QPointer<QWidget> barrier_;
    double progress_ = 1.0;
};

// A rounded surface that holds one content widget with padding.
class ModalSurface : public QWidget {
    Q_OBJECT
  public:
    ModalSurface(QWidget* content, QColor background, int radius, bool topCornersOnly,
                 QMargins padding, QWidget* parent = nullptr);
    QWidget* contentWidget() const { return content_; }
    void setClipToShape(bool clip);
    // Height of an optional drag handle area above the content (0: none).
    void setDragHandle(bool shown);
    bool hasDragHandle() const { return dragHandle_; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateMask();
    QPointer<QWidget> content_;
    QColor background_;
    int radius_;
    bool topCornersOnly_;
    bool clip_ = false;
    bool dragHandle_ = false;
};

// Closes the modal route (or any route) that holds `inside`: pops it with `result` when it is on
// top, else removes it. Answers false when `inside` is on no active route.
bool closeModal(QWidget* inside, std::any result = std::any());

// The navigator a modal surface opened from `context` goes to.
Navigator* modalNavigatorFor(QWidget* context, bool useRootNavigator);

}  // namespace quillmark::framework
