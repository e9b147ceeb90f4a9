#pragma once
// The map rotation band of the easy workspace: it turns one scanned map image in steps of 90°,
// 1° or 0.1°, or to any angle from −180° to 180° with a slider. Rotations change the map
// layer's rotation and notify the model; they are no history entries.
//
// With two or more maps a chip per map chooses the one to turn (none chosen at first, and a
// "বন্ধ করুন" chip closes the band); with a single map that map is chosen at once, so its step
// row (which ends in the close button) is there from the start. A dragged slider applies its
// value 100 ms after the last change and once more when the drag ends; a change below 0.049° is
// ignored. Every rotation shows the "রোটেশন সম্পন্ন" badge for 900 ms.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "framework/listenable.h"
#include "services/client/service_timers.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspaceModel;
class EasyWorkspace;

// Sets map `index`'s rotation to the normalised angle and notifies; nothing for an index
// outside the maps.
void setMapRotation(EasyWorkspaceModel& model, int index, double degrees);
// The map's name, or its number from 1 in Bengali digits followed by " নং ম্যাপ" when unnamed.
QString rotationMapName(const EasyWorkspaceModel& model, int index);
// The angle with one decimal ("-0.0" reads "0.0") in Bengali digits, followed by "°".
QString rotationAngleText(double degrees);

// The step buttons' turns, in their order.
inline constexpr double kRotationSteps[] = {-90, -1, -0.1, 0.1, 1, 90};

class EasyRotationPanel : public QWidget {
  public:
    EasyRotationPanel(std::shared_ptr<EasyWorkspaceModel> model, TimerFactory& timers,
                      std::function<void()> onClose, QWidget* parent = nullptr);
    ~EasyRotationPanel() override;

    std::optional<int> selectedMap() const { return selected_; }
    std::optional<double> dragValue() const { return dragValue_; }
    bool doneBadgeShown() const { return doneShown_; }

    // A chip tap: chooses map `index` and ends any drag.
    void selectMap(int index);
    // A step button with turn `delta`.
    void step(double delta);
    // The slider: a change while dragging, and the end of the drag with its final value.
    void dragSlider(double degrees);
    void endDrag(double degrees);
    // The value the slider shows (the drag value, else the chosen map's rotation, clamped).
    double sliderValue() const;

  private:
    void rebuild();
    void refresh();
    bool validSelection() const;
    void applyValue(double degrees);
    void showDone();

    std::shared_ptr<EasyWorkspaceModel> model_;
    TimerFactory& timers_;
    std::function<void()> onClose_;
    framework::ListenerHandle listener_;
    std::optional<int> selected_;
    std::optional<double> dragValue_;
    std::unique_ptr<ServiceTimer> applyTimer_;
    std::unique_ptr<ServiceTimer> doneTimer_;
    bool doneShown_ = false;
    int builtForMaps_ = -1;
    std::optional<int> builtForSelection_;
    bool builtForBadge_ = false;

    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* angle_ = nullptr;
};

// Puts the rotation band and the history sheet over the screen while their flags are set (made
// when a flag turns on, dropped when it turns off) and places them below the top band `top`.
void syncEasySidePanels(EasyWorkspace& workspace);
void placeEasySidePanels(EasyWorkspace& workspace, const QRect& area, int top);

}  // namespace quillmark::easy
