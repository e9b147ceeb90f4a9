#pragma once
// The measurement commands of the Freeform workspace: "measurement.openInput" and
// "measurement.openNextMissing" (the measurement dialog's own commands) and
// "measurement.openUnitSheet", the choice of the unit in which the sides are measured. The
// group's one flag turns true once a unit was chosen while the annotation font had not been set
// up; the measurement panel reads it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/workspace/command_group.h"

class QWidget;

namespace quillmark::framework {
class Timer;
}

namespace quillmark::freeform {

// The unit keys a project can be measured in.
inline constexpr const char* kMeasurementUnits[] = {"ftin", "ft", "link"};

// Shows the unit sheet starting on `current` and answers the chosen unit, or none when it was
// dismissed. The default shows the three units in the workspace's standard dialog.
using MeasurementUnitSheet = std::function<framework::Future<std::optional<std::string>>(
    QWidget* context, FreeformWorkspace& workspace, const std::string& current)>;
void setMeasurementUnitSheet(MeasurementUnitSheet sheet);
framework::Future<std::optional<std::string>> showMeasurementUnitSheet(QWidget* context,
                                                                       FreeformWorkspace& workspace,
                                                                       const std::string& current);

// With at least three drawn points: stores `unit` as the document's input unit without an undo
// step and moves on to the inputting phase. Answers whether it did.
bool setInputUnit(FreeformWorkspace& workspace, const std::string& unit);

class MeasurementCommandGroup : public CommandGroup {
  public:
    MeasurementCommandGroup();
    ~MeasurementCommandGroup() override;

    std::vector<std::pair<std::string, CommandHandler>> commands() override;
    void detached(FreeformWorkspace& workspace) override;

    // The group's state: false when the group is created.
    bool flag() const { return *flag_; }

    // How long after a chosen unit the flag is set.
    static constexpr int kFlagDelayMs = 350;

  private:
    framework::Future<void> openUnitSheet(QWidget* context, FreeformWorkspace& workspace);

    std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
    std::unique_ptr<framework::Timer> flagTimer_;
};

}  // namespace quillmark::freeform
