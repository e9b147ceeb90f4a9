#pragma once
// The Rescaler's map setup panel, the floating bar over the bottom of the canvas that walks a
// freshly uploaded map through cleaning ("clean": the recolour level) and turning ("rotate").
// It stays the same widget while its step and map stay, so that a slider drag survives the
// rebuilds its own changes cause; every rebuild only brings its values up to date.

#include <QWidget>
#include <cstdint>
#include <string>

namespace quillmark::sheets {

class RescalerState;
class SheetSliderRow;

inline constexpr const char* kMapSetupClean = "clean";
inline constexpr const char* kMapSetupRotate = "rotate";

class RescalerMapSetupPanel : public QWidget {
  public:
    RescalerMapSetupPanel(RescalerState& state, QWidget* parent = nullptr);

    const std::string& step() const { return step_; }
    std::int64_t mapId() const { return mapId_; }
    bool guideOpen() const { return guideOpen_; }
    // Brings the value texts and, unless a drag holds it, the slider up to date.
    void sync();

  private:
    void buildClean();
    void buildRotate();

    RescalerState& state_;
    std::string step_;
    std::int64_t mapId_ = 0;
    bool guideOpen_ = false;
    SheetSliderRow* slider_ = nullptr;
};

}  // namespace quillmark::sheets
