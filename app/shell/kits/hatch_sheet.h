#pragma once
// The hatch of a plot: the bottom sheet in which the user chooses a fill pattern, colour and
// opacity for it ("hatch-sheet"), the chooser inside it, and the hatch's JSON map. The sheet only
// answers a choice; the caller writes it into its own document, as one undoable change.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "geometry/hatch_geometry.h"
#include "shell/common/json_field_reader.h"

class QLabel;
class QPainter;
class QScrollArea;
class QSlider;

namespace quillmark::kit {

using geometry::HatchSpec;

// Where a sheet without a spec starts, and the colour offered for a white plot.
inline constexpr const char* kHatchDefaultPattern = "diagonalUp";
inline constexpr const char* kHatchColourForWhitePlot = "#dc2626";
inline constexpr const char* kWhitePlotColour = "#ffffff";

// What the sheet answers: apply gives (false, the chosen spec), remove gives (true, none).
struct HatchChoice {
    bool remove = false;
    std::optional<HatchSpec> spec;
};

// The program's colour picker dialog, opened by the chooser's "নিজের রং": over a context, from an
// initial colour and with a title, it answers the chosen "#rrggbb" or none when dismissed. The
// dialog belongs to the drawing editors, above this kit, so the program hands it in at start.
using OwnColourPicker = std::function<framework::Future<std::optional<QString>>(
    QWidget* context, const QString& initialColour, const QString& title)>;
void setOwnColourPicker(OwnColourPicker picker);

// A hatch swatch of w × h: the rectangle 3 pixels inside the box filled with the pattern (tint at
// the opacity, 0.55 when none is given; lines of the entry's own angles 1.3 wide at the opacity,
// 1 when none is given, or dots of radius 1.3, 9 apart on boxes wider than 60, else 7, dots one
// further) and outlined in #8b98ac. The chooser's preview and pattern tiles are painted with it.
class HatchSwatchPainter {
  public:
    HatchSwatchPainter(geometry::HatchPattern pattern, QColor colour,
                       std::optional<double> opacity = std::nullopt);
    void paint(QPainter& canvas, QSizeF size) const;

  private:
    geometry::HatchPattern pattern_;
    QColor colour_;
    std::optional<double> opacity_;
};

// The patterns in the order the chooser offers them.
const std::vector<std::string>& hatchChooserPatterns();
// The colours the chooser offers, in order.
const std::vector<std::string>& hatchChooserColours();

// The hatch's JSON map: pattern, color (when set), spacingFt, opacity, angle (when set).
Json hatchSpecToJson(const HatchSpec& spec);
// The colour of a plot as the hatch sheet compares it: its colour, else white, lower-cased.
std::string hatchPlotColour(const std::optional<std::string>& colour);
// The colour handed to the sheet for a plot of that colour: red for a white plot, else its own.
std::string hatchSheetColourFor(const std::string& plotColour);

// The pattern, colour and opacity chooser: a preview 64 wide with the pattern's name and
// "colour · opacity %", the colour swatches with "নিজের রং" for a free colour, the patterns and
// the opacity slider. Every change is reported through its callback; the owner sets the values
// back to redraw.
class HatchSheet : public QWidget {
    Q_OBJECT
  public:
    HatchSheet(std::string pattern, std::string colour, double opacity,
               std::function<void(const std::string&)> onPattern,
               std::function<void(const std::string&)> onColour,
               std::function<void(double)> onOpacity, QWidget* parent = nullptr);

    void setValues(const std::string& pattern, const std::string& colour, double opacity);
    const std::string& pattern() const { return pattern_; }
    const std::string& colour() const { return colour_; }
    double opacity() const { return opacity_; }

  private:
    void rebuildColours();
    void refresh();

    std::string pattern_;
    std::string colour_;
    double opacity_;
    std::function<void(const std::string&)> onPattern_;
    std::function<void(const std::string&)> onColour_;
    std::function<void(double)> onOpacity_;
    QWidget* preview_ = nullptr;
    QLabel* previewName_ = nullptr;
    QLabel* previewDetail_ = nullptr;
    QWidget* colourRow_ = nullptr;
    QScrollArea* colourScroll_ = nullptr;
    QWidget* patternGrid_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    QLabel* opacityValue_ = nullptr;
};

// The sheet's content: grip, header with the title and the plot's name, the chooser, and the
// remove (when a spec was handed in), cancel and apply buttons.
class HatchSheetPanel : public QWidget {
    Q_OBJECT
  public:
    HatchSheetPanel(const std::optional<HatchSpec>& spec, const std::string& colour,
                    const std::string& title, QWidget* parent = nullptr);

    // The hatch apply would write now.
    HatchSpec currentSpec() const;
    // The whole content's height, so that the sheet fits it and scrolls only when the window is
    // too short.
    QSize sizeHint() const override;
    HatchSheet* chooser() const { return chooser_; }

  private:
    void close(std::optional<HatchChoice> choice);

    HatchSpec start_;
    std::string pattern_;
    std::string colour_;
    double opacity_;
    QWidget* body_ = nullptr;
    HatchSheet* chooser_ = nullptr;
};

// Opens the sheet from `context` and answers the choice, or none when it was cancelled or
// dismissed. Without a spec it starts from the default pattern in `colour`, spacing 10 and
// opacity 0.85.
framework::Future<std::optional<HatchChoice>> showHatchSheet(QWidget* context,
                                                             const std::optional<HatchSpec>& spec,
                                                             const std::string& colour,
                                                             const std::string& title);

}  // namespace quillmark::kit
