#pragma once
// The quick bar of the selected body picture: a strip across the top of the page view with fine
// and coarse rotation, line colour (drawings), opacity, plot-number dragging (Primer Measure plot
// sets) and deletion. Every action fetches the selected picture anew, does nothing without one,
// and ends in one commit with an undo step.

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "framework/listenable.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

class PdLayoutStage;

// The bar's name of an element's type: "নকশা", "ছবি", "লেখা", "ছক", "QR", else "অবজেক্ট".
std::string pdElementTypeLabel(const PdElement& element);

// The rotation turned by `step` degrees, to the nearest tenth (halves away from zero), unwrapped.
void nudgeSelectedPictureRotation(PdController& controller, double step);
// The rotation set to a preset angle (wrapped once into −180..180, 180 stays).
void setSelectedPictureRotationPreset(PdController& controller, double angle);
// A drawing's line colour; nothing for any other type.
void setSelectedPictureLineColour(PdController& controller, const std::string& colour);
// The opacity stepped and kept within 0.1..1, unrounded.
void stepSelectedPictureOpacity(PdController& controller, double step);

struct PdQuickButtonSpec {
    QString text;
    std::optional<QColor> dot;  // a filled circle instead of the text
    QString tooltip;
    int width = 32;
    std::optional<QColor> fill;  // none: transparent
    QColor textColour = QColor(0x0F, 0x17, 0x2A);
    std::function<void()> action;
    QString key;
};

// A small rounded button 32 high that shows its tooltip on hover.
class PdQuickButton : public QPushButton {
  public:
    explicit PdQuickButton(PdQuickButtonSpec spec, QWidget* parent = nullptr);
    const PdQuickButtonSpec& spec() const { return spec_; }
    void setLook(std::optional<QColor> fill, QColor textColour);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    PdQuickButtonSpec spec_;
};

// Built for one selected body picture. The angle readout and the look of "দাগ সরান" follow every
// notification of the controller (also the live updates of a knob drag, which must not lose its
// knob to a rebuild).
class PdQuickBar : public QFrame {
  public:
    PdQuickBar(PdLayoutStage& stage, PdController& controller, std::string elementId,
               QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // Reads the element again into the readout and the move button.
    void refresh();

  private:
    PdController& controller_;
    std::string elementId_;
    QWidget* content_ = nullptr;
    QLabel* angle_ = nullptr;
    PdQuickButton* move_ = nullptr;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::printdesk
