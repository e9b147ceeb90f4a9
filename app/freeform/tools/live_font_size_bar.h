#pragma once
// The live font size bar that the font command of the annotation tools opens over the canvas
// (in the floating sheet keyed "live-font-bar"): the label scale of the whole drawing on a slider
// ("live-font-range") and in a number field ("live-font-number", in per cent), the caption size of
// the roads ("road-font-range") when the project has roads, the dimension text size
// ("dimension-font-range") when it has dimensions, "Auto" ("live-font-auto") and "ঠিক আছে"
// ("live-font-ok"); "live-font-close" closes it. The bar follows the workspace by itself, so
// that what is typed in the number field stays while the canvas repaints.

#include <QWidget>
#include <functional>
#include <string>

#include "framework/listenable.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// Closes the bar and refreshes the selection so the overlay drops it.
void closeLiveFontBar(FreeformWorkspace& workspace);
// A slider value of a row in steps of 5 per cent: round(value / 5) × 5.
double snappedFontPercent(double value);

class LiveFontSizeBar : public QWidget {
    Q_OBJECT
  public:
    explicit LiveFontSizeBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~LiveFontSizeBar() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Row {
        QWidget* box = nullptr;
        QLabel* caption = nullptr;
        QSlider* slider = nullptr;
        std::string title;
    };
    Row sliderRow(const std::string& title, int minimum, int maximum, const QString& key,
                  std::function<void(double percent)> change);
    void showRow(Row& row, bool shown, double percent);
    void refresh();
    void automatic();

    FreeformWorkspace& workspace_;
    QSlider* global_ = nullptr;
    QLineEdit* number_ = nullptr;
    QString lastWritten_;
    Row roads_;
    Row dimensions_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
