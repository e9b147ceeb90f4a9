#pragma once
// The paper-space layouts of a decoded CAD drawing, read as their author set them up for
// plotting: the paper and its unprintable margins, rotation, plot area, plot scale and origin,
// and the viewports that show a part of model space at their own scale, centre and twist.
//
// Coordinate systems: model (the drawing's own, y up); page (the editor's drawing coordinates,
// y down, 40 units around the reference bounds); paper (a layout's paper-space units, y up);
// sheet (the physical sheet after rotation, origin at its lower left, inches when the layout's
// plot paper unit is 0, else millimetres). Transforms are 2D affine maps of Qt; the drawing has
// no use for z.
//
// A layout and a viewport are thin views over their records inside the drawing: they must not
// outlive it. Failures are StorageFormatError carrying the message the user sees.

#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cad/cad_drawing_model.h"

namespace quillmark::primer {

inline constexpr const char* kLayoutNotFound = "Layout খুঁজে পাওয়া যায়নি";
inline constexpr const char* kLayoutBadPaper = "Layout-এর কাগজের মাপ সঠিক নয়";
inline constexpr const char* kLayoutBadViewport =
    "এই Layout-এ বাঁকা/3D বা বিশেষভাবে কাটা Viewport আছে। আয়তক্ষেত্র দিয়ে প্রিন্টের অংশ বাছুন।";
inline constexpr const char* kViewportBadSize = "Viewport-এর মাপ সঠিক নয়";
inline constexpr const char* kLayoutBadWindow = "Layout-এর প্রিন্ট Window সঠিক নয়";
inline constexpr const char* kLayoutNamedView =
    "Named View-এর জন্য এখন আয়তক্ষেত্র দিয়ে প্রিন্টের অংশ বাছুন";
inline constexpr const char* kLayoutBadScale = "Layout-এর প্রিন্ট স্কেল বা মার্জিন সঠিক নয়";

// One VIEWPORT entity of a layout's block.
class CadViewport {
  public:
    explicit CadViewport(const nlohmann::ordered_json& record) : record_(&record) {}

    const nlohmann::ordered_json& record() const { return *record_; }
    std::string handle() const;
    // A numeric field; 0 when absent or not a number.
    double number(const char* key) const;

    // Off when "on_off" is 0 or the status flag has the bit 0x20000.
    bool isOn() const;
    // Paper height ÷ view size is 1, the view centre is the paper centre, the target is the
    // origin and there is no twist (each within 1e-8); false when any of them is NaN.
    bool isPlainView() const;
    // Centred on "center" with "width" × "height", in paper units (y up).
    QRectF paperRect() const;
    // Passes for an off viewport; else a top view without a clip boundary, with a finite
    // positive scale and width.
    void validate() const;
    // c + k·(Rotate(−twist)(p − target) − view centre); validates first.
    QTransform modelToPaper() const;
    // The model box behind the paper rectangle, as a page rectangle.
    QRectF pageWindow(const cad::CadRect& referenceBounds) const;

  private:
    const nlohmann::ordered_json* record_;
};

class CadLayout {
  public:
    std::string handle;
    std::string name;
    const nlohmann::ordered_json* record = nullptr;
    std::vector<const nlohmann::ordered_json*> blockEntities;

    // The number under "plotsettings." + name, else `fallback`.
    double plotSetting(const std::string& settingName, double fallback) const;
    // (paper_width, paper_height), swapped for odd rotation modes.
    QSizeF paperSizeMm() const;
    // 25.4 when the plot paper unit is 0 (inches), else 1 (millimetres).
    double paperUnitDivisor() const;
    QSizeF sheetSize() const;
    // The sheet less the margins, each margin turned with the rotation (y up).
    QRectF printableArea() const;
    // What the plot type chooses on paper; may fail.
    QRectF plotArea() const;
    // Paper units to sheet units; may fail.
    QTransform plotTransform() const;
    // The block's viewports that are not the layout's own paper-space viewport, in block order.
    std::vector<CadViewport> viewports() const;
    // Paper size, every viewport, then the plot transform; fails on the first problem.
    void validate() const;
};

bool isOverallViewport(const CadLayout& layout, const nlohmann::ordered_json& viewport);

// The drawing's LAYOUT objects in record order, without "model" (any case), stably sorted by
// tab order (a missing one counts as 0).
std::vector<CadLayout> listCadLayouts(const cad::CadDrawing& drawing);

// The layout with that handle; fails with "Layout খুঁজে পাওয়া যায়নি" when none is listed.
CadLayout findCadLayout(const cad::CadDrawing& drawing, const std::string& handle);

}  // namespace quillmark::primer
