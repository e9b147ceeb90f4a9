#pragma once
// The counting number of the result cards: at motion level full a new number counts from the
// number shown to the new one over 620 ms (ease-out cubic); below full it is shown at once.
//
// The first number is shown as given, without counting; the counting animation is made at the
// first change.

#include <QPointer>
#include <memory>

#include "framework/listenable.h"

class QObject;

namespace quillmark {

namespace framework {
class AnimationController;
}

class NumberCounter : public framework::ChangeNotifier {
  public:
    // `host` is the element that shows the number (its motion level decides).
    NumberCounter(double value, QObject* host);
    ~NumberCounter() override;

    // The number last given.
    double value() const { return target_; }
    // The number shown now.
    double shown() const { return shown_; }
    bool isCounting() const;

    void setValue(double value);
    void dispose() override;

  private:
    QPointer<QObject> host_;
    double from_ = 0.0;
    double target_;
    double shown_;
    std::unique_ptr<framework::AnimationController> controller_;
    framework::ListenerHandle tick_;
};

}  // namespace quillmark
