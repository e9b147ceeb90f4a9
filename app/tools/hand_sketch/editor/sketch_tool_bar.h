#pragma once
// The hand sketch editor's tool bar (a scrolling strip of tool buttons between the canvas and the
// step bar), the step bar's new plot and the object menu of one drawn object. The bar keeps no
// state: which buttons show and which is highlighted is read from the editor at every refresh.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace quillmark::sketch {

class SketchEditor;

// One button of the tool bar; its key is "hs-tool-" + id.
struct SketchToolButton {
    std::string id;
    std::string label;
    std::string icon;  // a glyph drawn as the button's picture
    std::function<void()> action;
    bool active = false;
    bool warning = false;
    // Buttons of group 1 stand after the divider.
    int group = 0;
};

// The buttons for the editor's state now, in their order.
std::vector<SketchToolButton> sketchToolButtons(SketchEditor& editor);

// One tappable tile: the icon above the label, highlighted when active (red tint with warning).
// A tile whose highlight differs from `wasActive` glides from the old look to the new over
// 180 ms (its "look" property runs from 0, plain, to 1, highlighted).
QPushButton* makeSketchToolButton(const SketchToolButton& button, std::function<void()> onTap,
                                  QWidget* parent = nullptr,
                                  std::optional<bool> wasActive = std::nullopt);

// The tool bar (key "hs-toolbar"); `refresh` brings it up to the editor's state.
class SketchToolBar : public QWidget {
  public:
    explicit SketchToolBar(SketchEditor& editor, QWidget* parent = nullptr);
    void refresh();

  private:
    SketchEditor& editor_;
    QHBoxLayout* row_ = nullptr;
    std::vector<SketchToolButton> buttons_;
    std::string shown_;
};

// The name of an object kind in the object menu's title ("প্লট", "লাইন", ...).
std::string sketchObjectKindName(const std::string& kind);

// One entry of the object menu: its label and the answer it closes the menu with.
struct SketchObjectMenuEntry {
    std::string label;
    std::string answer;
    // The icon font's glyph of the entry's tile.
    const char* icon = nullptr;
};
// The object menu's entries for an object kind, in their order ("delete" last).
std::vector<SketchObjectMenuEntry> sketchObjectMenuEntries(const std::string& kind);

}  // namespace quillmark::sketch
