#pragma once
// Text and arrow annotations of the sheet tools: new records, the name of a text, the hit test
// that finds the annotation under a point, and the dialogs that make and change them (the colour
// picker and the text dialog with its presets).

#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_text_presets.h"

class QPushButton;

namespace quillmark::sheets {

// What the text dialog answers.
struct TextAnnotationStyle {
    std::string text;
    std::uint32_t color = kBlack;
    std::optional<std::uint32_t> background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool stroke = false;
};

inline constexpr std::uint32_t kNewArrowColour = 0xFFEF4444u;
inline constexpr double kTextSizeMin = 1;
inline constexpr double kTextSizeMax = 1000000;

// The current time in microseconds since the Unix epoch (the id of a new annotation).
std::int64_t newAnnotationId();
// "Text: " and the text, cut to its first 10 characters (UTF-16 units) when longer.
std::string annotationLayerName(const std::string& text);
// A new arrow starting and ending at `at`.
SheetAnnotation newArrowAnnotation(SheetPoint at, std::uint32_t colour, std::int64_t id);
// A new text at `at`, 24 screen pixels high at `zoom`.
SheetAnnotation newTextAnnotation(const TextAnnotationStyle& style, SheetPoint at, double zoom,
                                  std::int64_t id);
// Text, name, colours and the four toggles replaced; place, size, turn and opacity kept.
void applyTextAnnotationEdit(SheetAnnotation& annotation, const TextAnnotationStyle& style);
TextAnnotationStyle textStyleOf(const SheetAnnotation& annotation);
// One chip of the text dialog's style row ("B", "I", "U", "Strk"): shown selected while its flag
// is on; a tap flips the flag and reports the new one.
QPushButton* styleToggleChip(const QString& label, bool on, std::function<void(bool)> onChange);

// The laid-out text's box from its top-left corner, before its turn (grown by 0.2 × size when the
// text has a background).
QRectF textAnnotationBox(const SheetAnnotation& annotation);
// The index of the topmost visible, unlocked annotation at world point `w`, or −1: an arrow
// within 14 screen pixels of its segment, a text inside its box grown by 6 screen pixels. The box
// is the text as laid out at its position, whatever its turn. How its edges count: all outside
// (strictly inside, as the Rescaler finds texts), or the left and top edges inside and the right
// and bottom ones outside, as Map Splice finds texts.
enum class TextHitBox { open, halfOpen };
int hitTestAnnotations(const std::vector<SheetAnnotation>& annotations, SheetPoint w, double zoom,
                       TextHitBox textBox = TextHitBox::open);
// The length of an arrow in screen pixels.
double arrowScreenLength(const SheetAnnotation& arrow, double zoom);

// "রং": the fourteen swatches with `current` marked; a tap answers its colour, "বাতিল" none.
framework::Future<std::optional<std::uint32_t>> showColorPicker(QWidget* context,
                                                                std::uint32_t current);

// The text dialog ("টেক্সট যুক্ত করুন", or "টেক্সট Edit করুন" for an existing text) with the
// tool's presets: choosing one fills the text field; "সেভ" names the typed text and keeps it as a
// preset of the tool. Answers the style, or none when cancelled.
framework::Future<std::optional<TextAnnotationStyle>> showTextAnnotationDialog(
    QWidget* context, TextPresets presets, SheetToolKind tool,
    const std::optional<SheetAnnotation>& existing = std::nullopt);

}  // namespace quillmark::sheets
