#pragma once
// The CAD line and text sheet of the easy workspace ("CAD লাইন ও লেখা"): how the drawing looks —
// label size and zoom behaviour, line weight, the style of new lines, the corner point markers,
// the three drawing colours and the outline of dimension texts, four quick switches of the canvas
// and a reset to the service's drawing defaults. Every change edits the model's display settings
// in place, marks the drawing style as configured, repaints and is saved at once; there is no
// cancel and no history entry.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "easy_measure/tools/easy_panel_kit.h"
#include "framework/future.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {
struct MeasureDisplayDefaults;
}

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;
class LabelHeightField;
struct MeasureViewSettings;

struct StyleChoice {
    QString value;
    QString label;
    // A sign of the icon font shown instead of the label (the label stays the tooltip).
    QString icon = {};
};

// A strip of equal tiles, one per option (key "easy-style-" + group + "-" + value, the label as
// tooltip, property "selected"); the tile whose value is `current` is selected. A tap reports the
// tile's value, also when it is already selected. `tile` builds a tile's own face when given,
// else an option's icon (18, white when selected) stands in for its label; `extra` adds a control
// to the tile of a value.
class StyleChoiceStrip : public QWidget {
  public:
    StyleChoiceStrip(const QString& group, const QString& current,
                     const std::vector<StyleChoice>& options,
                     std::function<void(const QString&)> select,
                     std::function<QWidget*(const QString&, bool)> tile = {},
                     std::function<QWidget*(const QString&)> extra = {},
                     QWidget* parent = nullptr);
};

// The current choice of the dimension text outline: "none", "#ffffff", "#111827" or "other".
QString dimTextStrokeChoice(const MeasureViewSettings& settings);

// Lays the style defaults over the settings (the unit choices, area decimals, visibility toggles,
// quick switches and per-plot flags stay): the fixed values, the label height from the map scale
// when a map is loaded, then the service's defaults as a patch, remembered in remoteApplied.
void resetLineTextStyleOn(EasyWorkspaceModel& model, const MeasureDisplayDefaults& defaults);

struct StyleSheetOptions {
    std::function<void()> onChange;
    std::function<void()> onClose;
    // How a colour is asked for (the colour picker unless given).
    ColorTextPrompt prompt;
    // The reset of the service's display defaults; answers the defaults now applied (the
    // app's defaults service unless given).
    std::function<MeasureDisplayDefaults()> resetDefaults;
};

class CadLineTextSheet : public QWidget {
  public:
    CadLineTextSheet(std::shared_ptr<EasyWorkspaceModel> model, StyleSheetOptions options,
                   QWidget* parent = nullptr);

    // Runs `change` on the settings, rebuilds unless a continuous control reports it, marks the
    // style configured, notifies the model and calls the change callback.
    void applyStyleSetting(const std::function<void(MeasureViewSettings&)>& change,
                           bool rebuild = true);
    // The choice of "Dim. স্ট্রোক": "none", a colour, or "other" (asks for a colour).
    void chooseDimTextStroke(const QString& choice);
    // The header's "রিসেট".
    void resetLineTextStyle();

    // As tall as its content, but never taller than the window less 76 pixels: the rest scrolls.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The layouts above ask for the card's height again (the window's height limits it).
    void askForHeightAgain();
    void rebuild();
    QWidget* row(const QString& caption, QWidget* control, const QString& value = {});
    QWidget* slider(const QString& key, double value, double minimum, double maximum, double step,
                    std::function<void(double)> onChange);

    std::shared_ptr<EasyWorkspaceModel> model_;
    StyleSheetOptions options_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<std::pair<QLabel*, std::function<QString()>>> valueTexts_;
    LabelHeightField* heightInput_ = nullptr;
    PanelStepSlider* heightSlider_ = nullptr;
    QPointer<QWidget> watchedWindow_;
};

// Marks the style configured, saves the settings file and opens the sheet at the bottom of the
// screen over a clear barrier; every change saves the file again. Completes when it closes.
// A `hint` shows in a bubble just above the sheet's card for `hintMs` (key "easy-style-hint"):
// the screen's own hint bubble lies under the sheet.
framework::Future<void> openDisplayStyleSheet(EasyWorkspace& workspace, const QString& hint = {},
                                              int hintMs = 0);

}  // namespace quillmark::easy
