/*
 * Turns the operations supplied by the partition engine into workspace commands. The group owns
 * the operations for its lifetime; which commands it lists depends on which operations are filled,
 * and the handlers call back into that stored set when they run. Adding a fixed plot takes its
 * area either from the command's argument or from a prompt, and both ways end in the same
 * operation. The sheet of merged source plots is no command: it is a free function that works from
 * the same set of operations.
 */
#include "freeform/opening/partition_command_group.h"

#include <QWidget>
#include <any>
#include <cmath>

#include "framework/dialogs.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

inline constexpr const char* kFixedPlotAreaInvalid = "সঠিক ক্ষেত্রফল দিন।";

// The area a command was given, when it was given a number.
std::optional<double> numberArgument(const std::any& argument) {
    // any_cast matches the exact type and converts nothing, so each accepted number type is tried
    // in turn: an int 3 becomes 3.0, while a string or an empty argument gives none. Both long and
    // long long are needed because they are distinct types even where they have the same size.
    if (const auto* d = std::any_cast<double>(&argument)) return *d;
    if (const auto* f = std::any_cast<float>(&argument)) return *f;
    if (const auto* i = std::any_cast<int>(&argument)) return *i;
    if (const auto* l = std::any_cast<long>(&argument)) return static_cast<double>(*l);
    if (const auto* ll = std::any_cast<long long>(&argument)) return static_cast<double>(*ll);
    return std::nullopt;
}

bool usableArea(double decimals) {
    // The finite test is what stops infinity, which would pass the comparison with zero. So 3.00
    // is usable, while 0, -1 and NaN are not.
    return std::isfinite(decimals) && decimals > 0;
}

}  // namespace

PartitionCommandGroup::PartitionCommandGroup(PartitionOperations operations)
    : operations_(std::move(operations)) {}

// The handlers that capture `this` read operations_ only when they run, so the group must outlive
// the list it returns.
std::vector<std::pair<std::string, CommandHandler>> PartitionCommandGroup::commands() {
    std::vector<std::pair<std::string, CommandHandler>> list;
    const PartitionOperations& ops = operations_;
    if (ops.openAuto) {
        list.emplace_back("partition.openAuto",
                          [this](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                              return operations_.openAuto(context, workspace);
                          });
    }
    // Registered unconditionally, because it needs no engine operation: it only switches the
    // workspace's tool.
    list.emplace_back("partition.directSplit",
                      [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                          workspace.setToolMode(std::string(kDirectSplitTool));
                          return framework::readyFuture();
                      });
    if (ops.exitPartition) {
        list.emplace_back("partition.exit",
                          [this](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              // The group passes itself along so that the operation can reach the
                              // other operations through operations().
                              operations_.exitPartition(workspace, *this);
                              return framework::readyFuture();
                          });
    }
    if (ops.checkGeometry) {
        list.emplace_back("partition.checkGeometry",
                          [this](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              operations_.checkGeometry(workspace, *this);
                              return framework::readyFuture();
                          });
    }
    if (ops.addFreePlot) {
        list.emplace_back("partition.addFreePlot",
                          [this](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                              // The success message belongs to this handler, whereas a refusal is
                              // explained by the operation itself. Adding a message for false here
                              // would report it twice.
                              if (operations_.addFreePlot(workspace)) {
                                  workspace.showSuccess(kFreePlotAddedMessage);
                              }
                              return framework::readyFuture();
                          });
    }
    if (ops.addFixedPlot) {
        list.emplace_back(
            "partition.addFixedPlot",
            [this](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
                return addFixedPlotFlow(context, workspace, argument, operations_);
            });
    }
    return list;
}

framework::Future<void> addFixedPlotFlow(QWidget* context, FreeformWorkspace& workspace,
                                         const std::any& argument,
                                         const PartitionOperations& operations) {
    // commands() already leaves the command out when this operation is empty, but the flow can
    // also be called directly, and calling an empty std::function would throw.
    if (!operations.addFixedPlot) return framework::readyFuture();
    // A numeric argument skips the prompt altogether, so the context is not used on this path.
    if (const std::optional<double> area = numberArgument(argument)) {
        operations.addFixedPlot(workspace, *area);
        return framework::readyFuture();
    }
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("প্লট তৈরী");
    prompt.message = QStringLiteral("প্লটের ক্ষেত্রফল দিন (শতক):");
    prompt.inputMode = LengthInputMode::single;
    prompt.initialText = QStringLiteral("3.00");
    prompt.unitSuffix = QStringLiteral("শতক");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("fixed-plot");
    // A plot of no area (or of an unreadable one) cannot be built; the dialog stays open.
    prompt.validator = [](const LengthInputField& entry) -> std::optional<std::string> {
        // The field is a length input reused for an area: the number from feet() is taken as শতক
        // here, with no conversion.
        if (!usableArea(entry.feet())) return std::string(kFixedPlotAreaInvalid);
        return std::nullopt;
    };
    FreeformWorkspace* target = &workspace;
    // The function is copied because `operations` is only a reference and the answer arrives after
    // this call has returned.
    auto add = operations.addFixedPlot;
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([target, add](const std::optional<WorkspaceTextAnswer>& answer) {
            // A cancelled prompt carries no answer and adds nothing. The area is tested again on
            // the value actually handed over, since the validator saw the input field and not this
            // answer.
            if (!answer || target->isDisposed() || !usableArea(answer->value)) return;
            add(*target, answer->value);
        });
}

void showMergedSourcePlots(QWidget* context, FreeformWorkspace& workspace,
                           const PartitionOperations& operations) {
    // Both operations are needed, one to find the plots and one to draw them; with either empty,
    // no sheet opens.
    if (!operations.mergedSourcePlots || !operations.mergedSourcePlotsContent) return;
    // The list is gathered once, before the sheet opens, and copied into its builder, so the
    // content shows the plots as they were at that moment.
    std::vector<MergedSourcePlot> sources = operations.mergedSourcePlots(workspace);
    if (sources.empty()) return;
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.maxWidth = 640;
    options.key = QStringLiteral("merged-source-plots");
    FreeformWorkspace* target = &workspace;
    // Copied for the sheet's builder, which then does not rely on the caller's `operations`
    // staying alive.
    auto content = operations.mergedSourcePlotsContent;
    framework::showAppBottomSheet(
        context,
        [target, content, sources](QWidget* parent) -> QWidget* {
            return content(*target, sources, parent);
        },
        options);
}

}  // namespace quillmark::freeform
