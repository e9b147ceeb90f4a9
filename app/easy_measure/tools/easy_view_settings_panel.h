#pragma once
// The view settings panel of the easy workspace ("ভিউ সেটিংস"): how the drawing is labelled and
// shown — label size and zoom behaviour, CAD line weight, the label units of sides, dimensions
// and areas, area decimals, what is visible, where side labels sit, and the three drawing
// colours. It edits the model's display settings in place: every change repaints the canvas at
// once and is saved at once through the change callback; there is no cancel and nothing is
// undoable (the per-plot label flags, changed in their own dialog, are the exception).

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "easy_measure/tools/easy_label_units.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "framework/future.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class CompactTextField;
}

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;
struct MeasureViewSettings;

// Writes the workspace's settings file from the model's display settings and colour pairs;
// never fails.
framework::Future<void> saveEasyWorkspaceSettings(const EasyWorkspaceModel& model);

// A label height in feet with at most four decimals, trailing zeros and point removed, in
// Bengali digits.
QString formatLabelHeight(double feet);

// The label height box: a centred bold field with the suffix "ফুট" (key
// "easy-label-height-input"). Each edit that reads as a positive number reports it limited to
// 0.5..200; submitting rewrites the text from the height it holds. A new height from the owner
// shows only while the field has no focus.
class LabelHeightField : public QWidget {
  public:
    LabelHeightField(double height, std::function<void(double)> onChanged,
                         QWidget* parent = nullptr);
    CompactTextField* field() const { return field_; }
    // The "ফুট" written inside the box, at its right end.
    QLabel* suffix() const { return suffix_; }
    void setHeight(double height);
    double height() const { return height_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyText(const QString& text);
    void placeSuffix();

    CompactTextField* field_ = nullptr;
    QLabel* suffix_ = nullptr;
    double height_ = 0;
    std::function<void(double)> onChanged_;
};

struct ViewSettingsPanelOptions {
    // The change callback: every change is in force and then saved through it.
    std::function<void()> onChange;
    // The header's close button and the footer's "সম্পন্ন".
    std::function<void()> onClose;
    // How a colour is asked for (the colour picker unless given).
    ColorTextPrompt prompt;
    // Opens the per-plot label dialog (the compact dialog over the panel unless given).
    std::function<void()> openPlotLabels;
};

class ViewSettingsPanel : public QWidget {
  public:
    ViewSettingsPanel(std::shared_ptr<EasyWorkspaceModel> model, ViewSettingsPanelOptions options,
                      QWidget* parent = nullptr);

    bool sideLabelsExpanded() const { return sideLabelsExpanded_; }
    // Runs `change` on the settings, rebuilds (unless a continuous control reports it), marks
    // the drawing style as configured when asked, notifies the model and calls the change
    // callback. No history entry.
    void applyViewSetting(const std::function<void(MeasureViewSettings&)>& change, bool marksStyle,
                          bool rebuild = true);
    // Adds (select) or removes one label unit of a kind: the hint of a refused change, else the
    // new list stored. A chip tap adds its unit when it is not chosen yet, else removes it.
    void toggleLabelUnit(LabelUnitKind kind, const std::string& key, bool select);
    // Whether the wide layout (half cards paired) is in use.
    bool pairedCards() const { return paired_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    QWidget* textSection();
    QWidget* lineSection();
    QWidget* unitSection(bool length);
    QWidget* areaSection();
    QWidget* visibilitySection();
    QWidget* colourSection();

    std::shared_ptr<EasyWorkspaceModel> model_;
    ViewSettingsPanelOptions options_;
    bool sideLabelsExpanded_ = false;
    bool paired_ = false;
    bool builtOnce_ = false;
    int builtWidthClass_ = -1;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    LabelHeightField* heightInput_ = nullptr;
    PanelStepSlider* heightSlider_ = nullptr;
};

// The per-plot label dialog: one row per plot, ticked while its labels show; a tap flips the
// plot's labelsHidden as one undoable step and calls `onChange`.
framework::Future<void> openPlotLabelVisibility(QWidget* context,
                                                std::shared_ptr<EasyWorkspaceModel> model,
                                                std::function<void()> onChange);
// The rows' texts of that dialog: "প্লট " and the number, then " · " and the dag number (or the
// name) when there is one.
QString plotLabelRowText(const EasyWorkspaceModel& model, int index);

// Opens the panel in the workspace's compact dialog, at most 720 wide; every change saves the
// settings file. Completes when it closes.
framework::Future<void> openViewSettings(EasyWorkspace& workspace);

}  // namespace quillmark::easy
