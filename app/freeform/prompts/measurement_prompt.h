#pragma once
// Every field measurement is typed into one small dialog: it names the measurement, explains how
// to take it, accepts it in the project's length unit (degrees for an angle), checks it and
// stores it in the project's inputs under its measurement key, as one undo step. Two routines
// lead the user through what is still missing: the main action of the measuring step bar and
// its "next" action.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/enums/freeform_enums.h"

class QWidget;

namespace quillmark::freeform {

// The plot adjustment's preview and target panels, which the dialog shows for a measurement that
// is already given once every measurement is there; installed by the area that builds them (it
// builds on this dialog, so it hands them over rather than being linked from here). Without
// them the dialog shows neither.
struct MeasurementPromptServices {
    // The effect of the typed value (getter in feet or degrees) on the area.
    std::function<QWidget*(FreeformWorkspace&, const std::string& key,
                           std::function<double()> typedValue)>
        changePreview;
    // Proposes a value for a wanted area; `onValue` puts it into the entry, `openOther` closes
    // the dialog and asks for another measurement, its entry starting with the text given.
    std::function<QWidget*(
        FreeformWorkspace&, const std::string& key, std::function<void(double)> onValue,
        std::function<void(const std::string& key, const std::string& initialText)> openOther)>
        areaTargetPanel;
};

// Replaces the installed services (process-wide; the UI thread only).
void installMeasurementPromptServices(MeasurementPromptServices services);
const MeasurementPromptServices& measurementPromptServices();

// Asks for the measurement under `key` and stores it. Completes with true when a value (or a
// curve type) was stored; false when the key does not parse (no dialog), the dialog was closed,
// or the value was 0, negative, unreadable or unchanged. `initialText` replaces the stored
// value as the entry's starting text.
framework::Future<bool> promptMeasurement(QWidget* context, FreeformWorkspace& workspace,
                                          const std::string& key,
                                          std::optional<QString> initialText = std::nullopt);

// The main action of the measuring step bar: calculates when every measurement is given,
// otherwise acts on the measurement gate (prompting its first missing measurement, or saying
// what blocks the way).
framework::Future<void> advanceMeasurement(QWidget* context, FreeformWorkspace& workspace);

// The step bar's "next" action: prompts the first missing measurement that is not a tie-line
// distance, after saying how many are left.
framework::Future<void> promptNextMissingMeasurement(QWidget* context,
                                                     FreeformWorkspace& workspace);

// The commands "measurement.openInput" (argument: the key, as std::string or QString) and
// "measurement.openNextMissing", for the inputting group's command list.
std::vector<std::pair<std::string, CommandHandler>> measurementPromptCommands();

}  // namespace quillmark::freeform
