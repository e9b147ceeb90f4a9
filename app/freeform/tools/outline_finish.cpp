/*
 * Closes the outline at once and then asks for the plot's number, whose answer arrives later in a
 * continuation. The two steps are separate changes, so cancelling the prompt does not reopen the
 * outline.
 */
#include "freeform/tools/outline_finish.h"

#include <QLineEdit>
#include <QWidget>
#include <string>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/length_input_field.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/tools/shape_edit.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

WorkspaceTextPrompt dagNumberPrompt(const std::string& current) {
    WorkspaceTextPrompt prompt;
    prompt.title = QStringLiteral("দাগ নম্বর দিন");
    prompt.message = QStringLiteral("এই নম্বরটি প্লটের মাঝখানে দেখাবে");
    prompt.inputMode = LengthInputMode::text;
    prompt.initialText = QString::fromStdString(current);
    prompt.unitSuffix = QStringLiteral("′");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("dag");
    // The example goes into the empty field as its grey hint.
    prompt.extras = [](LengthInputField* entry) -> QWidget* {
        // The hint is left out when no field with this key is found.
        if (auto* field = framework::findByKey<QLineEdit>(entry, QStringLiteral("dag-text")))
            field->setPlaceholderText(QStringLiteral("যেমন: ১২৩"));
        return nullptr;
    };
    prompt.validator = [](const LengthInputField& entry) -> std::optional<std::string> {
        // A missing field is checked as empty text instead of being let through.
        const QLineEdit* field = entry.textField();
        return dagNumberError(field != nullptr ? field->text().toStdString() : std::string());
    };
    return prompt;
}

}  // namespace

framework::Future<void> closeOutlineAndAskDagNumber(QWidget* context,
                                                    FreeformWorkspace& workspace) {
    // Three is the smallest number of points that encloses an area.
    if (workspace.document().points.size() < 3) {
        workspace.showError(std::string(kPolylineTooShort));
        return framework::readyFuture();
    }
    // The false keeps this change out of the undo history; the number stored below uses the
    // default and gets its own step.
    workspace.applyChange(setPolylineOff, false);
    workspace.showSuccess(std::string(kOutlineClosedToast));
    // With no widget to show the prompt over, the outline still stays closed and the toast shown.
    if (context == nullptr) return framework::readyFuture();
    FreeformWorkspace* target = &workspace;
    return promptWorkspaceText(context, workspace,
                               dagNumberPrompt(workspace.document().mainPlotDagNumber))
        .then([target](const std::optional<WorkspaceTextAnswer>& answer) {
            if (!answer || target->isDisposed()) return;
            const std::string text = answer->text.toStdString();
            // The text is captured by reference, so the callback has to run before applyChange
            // returns.
            target->applyChange(
                [&text](ProjectDocument& document) { setMainPlotDagNumber(document, text); });
        });
}

CommandHandler finishPolylineCommand() {
    return [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
        return closeOutlineAndAskDagNumber(context, workspace);
    };
}

}  // namespace quillmark::freeform
