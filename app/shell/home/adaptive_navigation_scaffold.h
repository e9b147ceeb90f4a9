#pragma once
// The page frame of the home shell: on compact windows the body with the floating bottom bar
// over its foot; otherwise a rail at the left (96 wide on medium windows, 232 wider, keyed
// "adaptive-rail", with a thin line at its right) and the body keyed "adaptive-body".

#include <QWidget>
#include <functional>

#include "shell/enums/frame_enums.h"

namespace quillmark {

class AdaptiveNavigationScaffold : public QWidget {
    Q_OBJECT
  public:
    using RailBuilder = std::function<QWidget*(QWidget* parent, AppWindowClass windowClass)>;
    using BarBuilder = std::function<QWidget*(QWidget* parent)>;

    AdaptiveNavigationScaffold(QWidget* body, BarBuilder bottomBar, RailBuilder rail,
                               QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    // The bar or rail in use now (null before the first layout).
    QWidget* bottomBar() const { return bar_; }
    QWidget* rail() const { return rail_; }
    QWidget* railBox() const { return railBox_; }
    AppWindowClass layoutClass() const { return class_; }
    // Rebuilds the bar or rail (after the destinations changed).
    void rebuildNavigation();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void relayout(bool force);
    QWidget* body_;
    QWidget* bodyBox_;
    BarBuilder barBuilder_;
    RailBuilder railBuilder_;
    QWidget* bar_ = nullptr;
    QWidget* rail_ = nullptr;
    QWidget* railBox_ = nullptr;
    AppWindowClass class_ = AppWindowClass::compact;
    bool laidOut_ = false;
};

}  // namespace quillmark
