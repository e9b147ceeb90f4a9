#pragma once
// A card with an area and a choice of area unit: a green check, the label, the area in the unit
// of the workspace's live-area setting and a drop-down of the six units. Choosing a unit updates
// that setting, which changes every area shown in this form. Used by the live-area overlay of
// the measuring phase and by the result panel.

#include <QFrame>
#include <QString>

#include "framework/listenable.h"

class QComboBox;
class QLabel;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class AreaPreviewCard : public QFrame {
  public:
    // `area` in square feet; `keyPrefix` names the card's elements (prefix + "-value",
    // prefix + "-unit", prefix + "-hint").
    AreaPreviewCard(FreeformWorkspace& workspace, double area, bool showHint,
                    const QString& keyPrefix, QWidget* parent = nullptr);
    ~AreaPreviewCard() override;

    void setArea(double area);
    double area() const { return area_; }

  private:
    void refresh();
    void chooseUnit(int index);

    FreeformWorkspace& workspace_;
    double area_;
    QLabel* value_ = nullptr;
    QComboBox* unit_ = nullptr;
    framework::ListenerHandle subscription_;
};

}  // namespace quillmark::freeform
