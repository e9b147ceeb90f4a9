#pragma once
// The scale panel of the map setup card, for the layer being set up: the raster DPI (images
// only), the printed scale entered as map inches per mile or as the ground distance of one map
// inch, the scale it amounts to, and the ways on (automatic calibration from the printed scale,
// manual calibration, and once calibrated the check and the start of tracing).
//
// The three fields start from the scale form as it was loaded from the layer: the DPI, the
// inches per mile and the ground distance per map inch; typing into them changes the form at
// once. Control keys: "map-scale-panel", "map-dpi-line", "map-dpi-input", "map-scale-traditional",
// "map-scale-ground", "map-ipm-16" / "-32" / "-64" / "-80", "map-inches-per-mile",
// "map-ground-distance", "map-ground-unit", "map-ground-3960-inch", "map-ground-330-ft",
// "map-scale-equivalent", "map-apply-printed-scale", "map-manual-calibrate",
// "map-auto-calibrated", "map-scale-check-hint", "map-verify-scale", "map-manual-alternative",
// "map-start-trace".

#include <QList>
#include <QWidget>

#include "framework/listenable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class ScalePanel : public QWidget {
  public:
    explicit ScalePanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~ScalePanel() override;

    QLineEdit* dpiField() const { return dpi_; }
    QLineEdit* inchesPerMileField() const { return inchesPerMile_; }
    QLineEdit* groundField() const { return ground_; }

  private:
    void refresh();
    // Writes the form's inches per mile and ground distance into their fields.
    void rewriteScaleFields();

    FreeformWorkspace& workspace_;
    QLineEdit* dpi_ = nullptr;
    QLineEdit* inchesPerMile_ = nullptr;
    QLineEdit* ground_ = nullptr;
    QComboBox* groundUnit_ = nullptr;
    QPushButton* traditional_ = nullptr;
    QPushButton* groundMode_ = nullptr;
    QWidget* traditionalBox_ = nullptr;
    QWidget* groundBox_ = nullptr;
    QLabel* equivalence_ = nullptr;
    QWidget* calibratedBox_ = nullptr;
    QLabel* checkHint_ = nullptr;
    QList<QPushButton*> chips_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
