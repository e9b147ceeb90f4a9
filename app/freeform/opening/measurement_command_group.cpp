#include "freeform/opening/measurement_command_group.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <any>
#include <chrono>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {
namespace {

MeasurementUnitSheet& sheetSlot() {
    static MeasurementUnitSheet sheet;
    return sheet;
}

bool knownUnit(const std::string& unit) {
    for (const char* known : kMeasurementUnits) {
        if (unit == known) return true;
    }
    return false;
}

QString unitLabel(const std::string& unit) {
    if (unit == "ft") return QStringLiteral("ফুট");
    if (unit == "link") return QStringLiteral("লিংক");
    return QStringLiteral("ফুট-ইঞ্চি");
}

// The plain sheet: one button per unit ("measurement-unit-" + key), the current one marked.
framework::Future<std::optional<std::string>> defaultUnitSheet(QWidget* context,
                                                               FreeformWorkspace& workspace,
                                                               const std::string& current) {
    auto builder = [current](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("measurement-unit-sheet"));
        auto* layout = new QVBoxLayout(content);
        for (const char* unit : kMeasurementUnits) {
            auto* button = new QPushButton(unitLabel(unit), content);
            framework::setKey(button, QStringLiteral("measurement-unit-") + QLatin1String(unit));
            button->setCheckable(true);
            button->setChecked(current == unit);
            QObject::connect(button, &QPushButton::clicked, content, [content, unit] {
                framework::closeModal(content, std::any(std::string(unit)));
            });
            layout->addWidget(button);
        }
        return content;
    };
    return showWorkspaceDialog(context, builder, workspace)
        .then([](const std::any& answer) -> std::optional<std::string> {
            if (const auto* unit = std::any_cast<std::string>(&answer)) return *unit;
            return std::nullopt;
        });
}

}  // namespace

void setMeasurementUnitSheet(MeasurementUnitSheet sheet) {
    sheetSlot() = std::move(sheet);
}

framework::Future<std::optional<std::string>> showMeasurementUnitSheet(QWidget* context,
                                                                       FreeformWorkspace& workspace,
                                                                       const std::string& current) {
    if (sheetSlot()) return sheetSlot()(context, workspace, current);
    return defaultUnitSheet(context, workspace, current);
}

bool setInputUnit(FreeformWorkspace& workspace, const std::string& unit) {
    if (workspace.document().points.size() < 3) return false;
    workspace.applyChange([unit](ProjectDocument& document) { document.inputUnit = unit; }, false);
    workspace.setPhase(FreeformWorkflow::inputting);
    return true;
}

MeasurementCommandGroup::MeasurementCommandGroup() = default;
MeasurementCommandGroup::~MeasurementCommandGroup() = default;

std::vector<std::pair<std::string, CommandHandler>> MeasurementCommandGroup::commands() {
    std::vector<std::pair<std::string, CommandHandler>> list = measurementPromptCommands();
    list.emplace_back("measurement.openUnitSheet",
                      [this](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                          return openUnitSheet(context, workspace);
                      });
    return list;
}

framework::Future<void> MeasurementCommandGroup::openUnitSheet(QWidget* context,
                                                               FreeformWorkspace& workspace) {
    std::string current = workspace.document().inputUnit.value_or("ftin");
    if (!knownUnit(current)) current = "ftin";
    WorkspaceRef target(workspace);
    return showMeasurementUnitSheet(context, workspace, current)
        .then([target](const std::optional<std::string>& unit) {
            FreeformWorkspace* ws = target.get();
            if (!unit || !ws) return;
            setInputUnit(*ws, *unit);
            // A first unit choice is the moment to offer the canvas font size, unless the user
            // already settled it.
            offerLiveFontBar(*ws);
        });
}

}  // namespace quillmark::freeform
