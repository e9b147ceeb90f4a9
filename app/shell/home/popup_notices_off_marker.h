#pragma once
// The red dot that tells the user popup notices are switched off: 10 x 10, keyed
// "notice-permission-red-marker", with the tooltip "Popup নোটিশ বন্ধ আছে"; it breathes between
// 0.35 and 1.0 (1.5 s each way) at full motion and stays opaque otherwise.

#include <QWidget>

#include "framework/listenable.h"

namespace quillmark {

class BreathingPulse;

class PopupNoticesOffMarker : public QWidget {
    Q_OBJECT
  public:
    explicit PopupNoticesOffMarker(QWidget* parent = nullptr);
    ~PopupNoticesOffMarker() override;
    // The opacity drawn now.
    double opacity() const;
    QSize sizeHint() const override { return {10, 10}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    BreathingPulse* pulse_;
    framework::ListenerHandle sub_;
};

}  // namespace quillmark
