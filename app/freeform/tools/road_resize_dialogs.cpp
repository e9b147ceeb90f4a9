/*
 * Runs the two typed-value prompts for a road, shortening and width, in the same three stages.
 * Each dialog first checks that the road can take the change and otherwise returns a finished
 * future without asking. It then fills in a prompt whose validator judges the entry, and when the
 * answer arrives it looks the workspace up again and passes the item index and value to
 * shortenRoad or setRoadWidth. Only the index and a WorkspaceRef cross the wait for the answer, so
 * neither a record pointer nor a workspace reference has to outlive it.
 */
#include "freeform/tools/road_resize_dialogs.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "freeform/document/plot_records.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/roads/road_commands.h"
#include "freeform/roads/road_edit_sheet.h"
#include "freeform/roads/road_resize.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

// Gives null both for an index outside the list and for an item that is not a road, so callers
// need one check for either case.
const RoadRecord* roadRecordAt(const FreeformWorkspace& workspace, int itemIndex) {
    const auto& items = workspace.document().subPlots;
    if (itemIndex < 0 || itemIndex >= static_cast<int>(items.size())) return nullptr;
    return std::get_if<RoadRecord>(&items[static_cast<std::size_t>(itemIndex)]);
}

LengthInputUnit shownUnit(const FreeformWorkspace& workspace) {
    return lengthUnitFromKey(workspace.settings().displayLengthUnit);
}

// Fixed notation without an exponent, so 2.4 is offered as "2.4000".
QString fourDecimals(double value) {
    return QString::number(value, 'f', 4);
}

// Adapts a dialog that takes an item index to the general command signature. An argument that
// yields no integer ends as a finished future and opens nothing.
CommandHandler withItemIndex(framework::Future<void> (*open)(QWidget*, FreeformWorkspace&, int)) {
    return [open](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
        const std::optional<int> index = integerCommandArgument(argument);
        if (!index) return framework::readyFuture();
        return open(context, workspace, *index);
    };
}

}  // namespace

framework::Future<void> showRoadShortenDialog(QWidget* context, FreeformWorkspace& workspace,
                                              int itemIndex) {
    const std::optional<RoadEnd> end = firstOpenRoadEnd(workspace, itemIndex);
    if (!end) {
        workspace.showToast(kRoadCannotBeCut);
        return framework::readyFuture();
    }
    // The lambdas below run after this function has returned, so they hold this reference and must
    // test what get() gives before using the workspace.
    const WorkspaceRef ref(workspace);
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("রাস্তা ছোট / কাটুন");
    prompt.message =
        QString::fromStdString("বর্তমান দৈর্ঘ্য " + formatLength(end->length, shownUnit(workspace)) +
                               "। শেষ দিক থেকে কত ফুট কমাবেন লিখুন।");
    prompt.inputMode = LengthInputMode::single;
    // Suggests a fifth of the road's length, held between 1 and 5 feet: 12 ft offers 2.4, 3 ft
    // offers 1 and 100 ft offers 5.
    prompt.initialText = fourDecimals(std::min(std::max(0.2 * end->length, 1.0), 5.0));
    prompt.unitSuffix = QStringLiteral("ফুট কাটবে");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("road-cut");
    prompt.validator = [ref,
                        itemIndex](const LengthInputField& entry) -> std::optional<std::string> {
        FreeformWorkspace* live = ref.get();
        const double cut = entry.feet();
        // The open end is looked up anew for each validation, so the entry is judged against the
        // road as it is now and not as it was when the dialog opened.
        const std::optional<RoadEnd> open =
            live ? firstOpenRoadEnd(*live, itemIndex) : std::nullopt;
        // A workspace that is gone leaves `open` empty, so this return also guards the dereference
        // of `live` below.
        if (!std::isfinite(cut) || cut <= 0 || !open) return std::string(kRoadCutAmountNeeded);
        const PartitionScene scene = partitionSceneOf(*live);
        // A trial run on a fresh scene: the result is used only for its refusal text, and nothing
        // is stored. shortenedRoad takes the length that remains, so cutting 4 ft from a 30 ft
        // road asks for 26.
        const ShortenResult result =
            shortenedRoad(scene.network, scene.network.roads, scene.roadIndexOf(itemIndex),
                          open->endIndex, open->length - cut);
        if (const auto* refusal = std::get_if<std::string>(&result)) return *refusal;
        return std::nullopt;
    };
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([ref, itemIndex](const std::optional<WorkspaceTextAnswer>& answer) {
            FreeformWorkspace* live = ref.get();
            if (!answer || !live) return;
            // Unlike the trial run in the validator, this call takes the amount to cut and not the
            // remaining length.
            shortenRoad(*live, itemIndex, answer->value);
        });
}

framework::Future<void> showRoadWidthDialog(QWidget* context, FreeformWorkspace& workspace,
                                            int itemIndex) {
    const RoadRecord* road = roadRecordAt(workspace, itemIndex);
    if (!road) return framework::readyFuture();
    // This check follows the one for a missing road because it reads the record; an index that
    // names no road ends silently, while uneven corners are explained to the user.
    if (!canChangeRoadWidth(*road)) {
        workspace.showToast(kRoadCornersUneven);
        return framework::readyFuture();
    }
    // A road without a stored width counts as 0 here, which leaves the entry field empty below
    // instead of offering "0.0000".
    const double width = road->width.value_or(0);
    const WorkspaceRef ref(workspace);
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("রাস্তার প্রস্থ পরিবর্তন");
    prompt.message = QString::fromStdString("বর্তমান প্রস্থ (আনুমানিক): " +
                                            formatLength(width, shownUnit(workspace)));
    prompt.inputMode = LengthInputMode::single;
    prompt.initialText = width > 0 ? fourDecimals(width) : QString();
    prompt.unitSuffix = QStringLiteral("ফুট");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("road-width");
    // A width that is not above 0 would change nothing; the user is told rather than left with a
    // dialog that closes and does nothing.
    prompt.validator = [](const LengthInputField& entry) -> std::optional<std::string> {
        const double typed = entry.feet();
        if (!std::isfinite(typed) || typed <= 0) return std::string(kRoadWidthNeeded);
        return std::nullopt;
    };
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([ref, itemIndex](const std::optional<WorkspaceTextAnswer>& answer) {
            FreeformWorkspace* live = ref.get();
            if (!answer || !live) return;
            setRoadWidth(*live, itemIndex, answer->value);
        });
}

std::vector<std::pair<std::string, CommandHandler>> roadResizeCommands() {
    return {{kRoadWidthDialogCommand, withItemIndex(&showRoadWidthDialog)},
            {kRoadShortenDialogCommand, withItemIndex(&showRoadShortenDialog)}};
}

}  // namespace quillmark::freeform
