#pragma once
// The measurement commands of the Freeform workspace: "measurement.openInput" and
// "measurement.openNextMissing" (the measurement dialog's own commands) and
// "measurement.openUnitSheet", the choice of the unit in which the sides are measured; a chosen
// unit also offers the live font bar while the annotation font has not been set up.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/workspace/command_group.h"

class QWidget;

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

  private:
    framework::Future<void> openUnitSheet(QWidget* context, FreeformWorkspace& workspace);
};

}  // namespace quillmark::freeform
