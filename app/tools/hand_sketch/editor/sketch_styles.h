#pragma once
// The look of a sketch's annotations and strokes: the dimension style remembered for new linear
// dimensions (kept for the whole run and in the store's dimension defaults file), copying a
// style onto a dimension, the corner angle of a plot, the names of the dimension kinds and the
// per-kind text size factors of a drawing. The sheets themselves are members of the editor
// (editStyle, editFontScale, openAdvancedDimension here; editDimension and editText in their
// own files).

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/future.h"
#include "storage/tool_stores/hand_sketch_store.h"
#include "tools/hand_sketch/document/sketch_annotations.h"
#include "tools/hand_sketch/document/sketch_document.h"

class QWidget;

namespace quillmark::sketch {

// A slider row whose value text follows the handle in place (the row is not rebuilt under a
// moving handle); the change gives the new value text.
QWidget* makeLiveSliderRow(const QString& label, const QString& valueText, double value, double min,
                           double max, int divisions, std::function<QString(double)> onChange,
                           QWidget* parent = nullptr);

// The style given to every new linear dimension, or none; held once for the application run
// and shared by every editor page.
std::optional<SketchDimensionStyle>& rememberedDimensionStyle();

// Copies the look of a style onto a dimension (its offset too unless `keepOffset`), then keeps
// the dimension's values in their ranges.
void applyDimensionStyle(SketchDimension& dimension, const SketchDimensionStyle& style,
                         bool keepOffset = false);

// The store's path of the dimension defaults file.
inline constexpr const char* kDimensionDefaultsFile = "settings/dimension_defaults.json";
// The defaults file's content: one compact JSON object, keys in their fixed order.
std::string dimensionDefaultsText(const SketchDimensionStyle& style);
// Writes the defaults file in the background. A failure is swallowed: the remembered style still
// holds for this run and nothing is shown to the user.
framework::Future<void> saveDimensionDefaults(HandSketchStore store,
                                              const SketchDimensionStyle& style);
// Takes the style of the defaults file's values as the remembered one. A value the style does
// not read as itself (of another type, out of its range, a name no style has) would be lost at
// the next change of the style, which writes the file whole: a copy of the file's bytes is then
// kept aside first. Completes once the copy is made.
framework::Future<void> takeDimensionDefaults(HandSketchStore store,
                                              const nlohmann::ordered_json& values);

// The name of a dimension kind in sheet titles and messages ("Dimension", "কর্ণ", ...).
std::string sketchDimensionKindName(std::string_view kind);

// The angle at corner i between its two sides, in degrees (0..180; at a concave corner the
// smaller angle between the sides).
double cornerAngle(const std::vector<Vec2>& corners, int i);

// The labels of the text size factors, in their order, with their keys.
struct SketchFontScaleRow {
    const char* key;
    const char* label;
};
const std::vector<SketchFontScaleRow>& sketchFontScaleRows();
// Sets one text size factor of a drawing (adding the kind in its place when it is missing).
void setSketchFontScale(SketchDocument& document, std::string_view key, double factor);

}  // namespace quillmark::sketch
