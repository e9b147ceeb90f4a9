#pragma once
// The small arrow of a section that opens and closes: it points down while closed and turns half
// a turn as the section opens (180 ms, scaled by the motion level). A section that is built anew
// on every toggle says where the arrow came from, so that it turns instead of jumping.

#include <QColor>
#include <QWidget>
#include <memory>

#include "framework/listenable.h"

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}

class TurningChevron : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen)
    Q_PROPERTY(double turn READ turn)
  public:
    // `turnFromOther`: the arrow starts from the opposite state and turns to this one.
    TurningChevron(bool open, bool turnFromOther, const QColor& colour, int size = 16,
                   QWidget* parent = nullptr);
    ~TurningChevron() override;

    bool isOpen() const { return open_; }
    // 0 (closed) to 0.5 (open) turns.
    double turn() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool open_;
    QColor colour_;
    int size_;
    std::unique_ptr<framework::ImplicitValue<double>> turn_;
    framework::ListenerHandle tick_;
};

}  // namespace quillmark
