#pragma once
// The map scale panel of the measuring editor: the printed scale of the scanned map as inches per
// mile (with the scan's DPI) fixes the feet per pixel of the whole drawing. A preset chip or the
// typed value is applied as one undo step; over a CAD drawing the value resizes the map layers
// instead, since the CAD file's own unit stays the drawing's scale.

#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "primer_measure/maps/measure_map_opening.h"

class QLineEdit;
class QVBoxLayout;

namespace quillmark::primer {

inline constexpr double kMapScalePresets[] = {16, 32, 64, 80};
inline constexpr int kScanDpiChoices[] = {72, 96, 150, 200, 300, 400, 600};
inline constexpr const char* kCadKeepsItsUnit = "CAD নকশায় ফাইলের আসল একক ব্যবহৃত হচ্ছে";
inline constexpr const char* kInvalidMapScale = "সঠিক স্কেল দিন";
inline constexpr const char* kUndoScaleSet = "স্কেল সেট";
inline constexpr const char* kScaleSetHint = "স্কেল ঠিক আছে · আঁকুন থেকে পয়েন্ট বসান";

// What applying a scale takes from the rest of the editor.
struct MapScaleServices {
    // Brings the label sizes the user did not set to the scale `inches` (inches per mile; the
    // previous paper scale when known) and stores "scaleTextInches"; true when a size changed.
    // Unset: rescaleLabelSizes with the display defaults in force.
    std::function<bool(nlohmann::ordered_json& settings, double inches,
                       std::optional<double> previous)>
        rescaleSizes;
};

// The feet per map pixel of a map printed at `inches` per mile: 5280 / inches / 216 for a PDF
// main map, else 5280 / (inches × the editor's scan DPI), divided by how much the first layer is
// drawn larger than its source.
double mapFeetPerPixel(MeasureMapSession& session, double inches);

// Applies a scale (none: not a number): refused over a CAD drawing without map layers and for a
// value that is not above 0; else one undo step "স্কেল সেট", the new scale, its effect (feet per
// pixel and label sizes, or the map layers' sizes over a CAD drawing), the panel closed, the hint
// and the autosave.
void applyMapScale(MeasureMapSession& session, std::optional<double> inches,
                   const MapScaleServices& services = {});

// The DPI choices: the fixed list, then `current` when it is not among them.
std::vector<int> scanDpiChoices(int current);

// "16″ = ১ মাইল".
QString mapScalePresetLabel(double inches);

// The panel body ("map-scale-panel"): preset chips "map-scale-preset-<inches>", the field
// "map-scale-field", the DPI choice "map-scale-dpi" (absent for a PDF map), "map-scale-apply" and
// "map-scale-calibration".
class MapScalePanel : public QWidget {
    Q_OBJECT
  public:
    MapScalePanel(MeasureMapSessionPtr session, MapScaleServices services = {},
                  QWidget* parent = nullptr);

    // Builds the content again from the editor state.
    void rebuild();

  private:
    void applyTyped();

    MeasureMapSessionPtr session_;
    MapScaleServices services_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    QLineEdit* field_ = nullptr;
};

}  // namespace quillmark::primer
