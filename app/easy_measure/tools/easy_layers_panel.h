#pragma once
// The layers panel of the easy workspace ("লেয়ারগুলো"): everything drawn, grouped by kind (plots,
// dimensions, markers, lines, circles, texts), each row with a show/hide switch and a delete
// button, the area of every plot in শতক and their total. Changes reach the model at once and the
// panel rebuilds from the model's lists, so indexes are always those of the moment of the tap.
// Showing or hiding writes no history entry; every deletion is one undoable step.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "framework/future.h"

class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// The layer kinds in section order.
enum class LayerKind { plot, dimension, marker, line, circle, text };

// The detail texts of the rows.
// A plot's area in শতক with three decimals in Bengali digits.
QString layerAreaText(const EasyWorkspaceModel& model, int plotIndex);
// " (" feet "' " inches "\")" of a length in feet, 12 inches carried into a foot.
QString layerFeetInchesText(double feet);
// A line's length in feet: its consecutive segments (no closing one) × feet per pixel.
double layerLineLengthFt(const EasyWorkspaceModel& model, int lineIndex);
// A dimension's length in feet: the path through its ends for "total", else first to last end.
double layerDimensionLengthFt(const EasyWorkspaceModel& model, int dimensionIndex);
// A text cut to its first 18 user-perceived characters, followed by "…" when longer.
QString layerTextTitle(const std::string& text);
// " (" + size + "px)": whole sizes without a fraction, "0" for a size that is not finite.
QString layerFontSizeText(double size);

// Removes the item at `index` of a kind and records its history entry (plots and circles:
// "মুছুন: " + name, after the removal so that the entry holds the result); the dimensions tied
// to a removed plot follow it and the selection keeps the other objects, the later plots' keys
// moved down; the move tool's dimension index follows a removed dimension; removing any other
// kind drops the selection (its keys name items by index). Nothing for an index out of range.
void deleteLayerItem(EasyWorkspaceModel& model, LayerKind kind, int index);
// Flips the item's visibility and notifies; no history entry.
void toggleLayerVisibility(EasyWorkspaceModel& model, LayerKind kind, int index);

struct LayersPanelOptions {
    std::function<void()> onClose;
    // The yes/no question before a plot or circle is deleted (the compact dialog unless given).
    std::function<framework::Future<bool>(const QString&)> confirm;
    // The "দাগ নং" button: the panel has closed; opens the dag number dialog of the plot.
    std::function<void(int)> namePlot;
};

class EasyLayersPanel : public QWidget {
  public:
    EasyLayersPanel(std::shared_ptr<EasyWorkspaceModel> model, LayersPanelOptions options,
                    QWidget* parent = nullptr);

    void rebuild();
    // The delete of a plot or circle: asks first; completes when done.
    framework::Future<void> confirmDeletePlot(int index);

  private:
    QWidget* section(LayerKind kind);

    std::shared_ptr<EasyWorkspaceModel> model_;
    LayersPanelOptions options_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// Opens the panel in the workspace's compact dialog with the footer action "বন্ধ করুন";
// completes when it closes.
framework::Future<void> showLayersDialog(EasyWorkspace& workspace);

}  // namespace quillmark::easy
