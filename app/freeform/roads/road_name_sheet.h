#pragma once
// The sheet in which the user renames one road and recolours the road network it belongs to
// (fill colour, text colour, fill opacity). Its state is read from the road once when it opens
// (the opacity always starts at 1) and reaches the document only through "সেভ করুন", as one
// undoable edit: the name goes to that road, the colours and opacity to every road of its
// network.

#include <QWidget>
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"

class QLabel;
class QLineEdit;
class QSlider;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

// The "রঙ" swatches (keys "road-color-" + the colour).
inline constexpr const char* kRoadNameColors[] = {"#ffffff", "#f87171", "#fbbf24",
                                                  "#34d399", "#60a5fa", "#818cf8",
                                                  "#f472b6", "#c084fc", "#94a3b8"};
// The "রোড কালার প্রিসেট" pairs (fill, text) (keys "road-preset-" + the position).
inline constexpr std::pair<const char*, const char*> kRoadColorPresets[] = {
    {"#e2e8f0", "#334155"}, {"#94a3b8", "#1e293b"}, {"#cbd5e1", "#334155"}, {"#bfdbfe", "#1e3a8a"},
    {"#bbf7d0", "#14532d"}, {"#fde68a", "#78350f"}, {"#fed7aa", "#7c2d12"}, {"#ddd6fe", "#4c1d95"}};
// The "Road color" row.
inline constexpr const char* kRoadFillColors[] = {"#e2e8f0", "#cbd5e1", "#94a3b8", "#64748b",
                                                  "#fef3c7", "#fde68a", "#bbf7d0", "#bfdbfe",
                                                  "#fecaca", "#e9d5ff"};
// The "Text color" row.
inline constexpr const char* kRoadTextColors[] = {"#334155", "#0f172a", "#1e293b", "#1e3a8a",
                                                  "#14532d", "#78350f", "#7c2d12", "#4c1d95"};

inline constexpr const char* kDefaultRoadTextColor = "#334155";

// The colour a road shows: the lower-cased stored colour when the user chose it (customized) and
// it is "#" with six lower-case hexadecimal digits; otherwise "#e2e8f0" for the plain defaults
// (empty, "#ffffff", "#94a3b8", "#64748b"), else the lower-cased colour.
std::string effectiveRoadColor(const std::string& stored, bool customized);

// The save: nothing when `itemIndex` is no road; otherwise one undoable edit that sets the road's
// label to the trimmed name (an empty name keeps the label) and gives every road of its network
// the colour, the text colour, the opacity and the customized flag.
void saveRoadNameAndColor(FreeformWorkspace& workspace, int itemIndex, const std::string& color,
                          const std::string& nameText, const std::string& textColor,
                          double opacity);

class RoadColorSwatch;

// The sheet for road `roadItemIndex` (which must be a road record when it is built).
class RoadNameSheet : public QWidget {
    Q_OBJECT
  public:
    // The sections of swatches, top to bottom.
    enum class Section { colors, presets, fill, text };

    RoadNameSheet(FreeformWorkspace& workspace, int roadItemIndex, QWidget* parent = nullptr);

    int roadItemIndex() const { return roadItemIndex_; }
    QString title() const;
    std::string nameText() const;
    const std::string& color() const { return color_; }
    const std::string& textColor() const { return textColor_; }
    double opacity() const { return opacity_; }
    // The swatches of a section in table order.
    const std::vector<RoadColorSwatch*>& swatches(Section section) const;
    QString opacityText() const;

    // Writes the state (see `saveRoadNameAndColor`) and closes the sheet.
    void save();

  private:
    void refresh();
    QWidget* buildSection(QWidget* parent, const QString& caption, Section section);

    FreeformWorkspace& workspace_;
    int roadItemIndex_;
    bool inside_ = false;
    std::string color_;
    std::string textColor_;
    double opacity_ = 1;
    QLineEdit* name_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* opacityValue_ = nullptr;
    std::vector<RoadColorSwatch*> sections_[4];
};

// A round swatch: filled with its colour, or showing "Aa" in the text colour of a preset; a 2.6
// dark green border and a check mark when selected, else a 1.0 light grey border.
class RoadColorSwatch : public QWidget {
    Q_OBJECT
  public:
    RoadColorSwatch(std::string fill, std::string text, bool preset, QColor checkColor,
                    std::function<void()> onTap, QWidget* parent = nullptr);
    const std::string& fill() const { return fill_; }
    const std::string& text() const { return text_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    double borderWidth() const { return selected_ ? 2.6 : 1.0; }
    QColor borderColor() const;
    // Taps the swatch as a click would.
    void tap();
    QSize sizeHint() const override { return {34, 34}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::string fill_;
    std::string text_;
    bool preset_;
    QColor check_;
    std::function<void()> onTap_;
    bool selected_ = false;
};

// Opens the sheet for road `itemIndex` in a workspace dialog at most 520 wide; nothing (a ready
// future) when the item is no road or there is no context to show it on.
framework::Future<std::any> openRoadNameSheet(QWidget* context, FreeformWorkspace& workspace,
                                              int itemIndex);

}  // namespace quillmark::freeform
