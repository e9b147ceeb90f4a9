#pragma once
// The workspace's one-value dialog: a title, a grey line under it, one length entry (feet and
// inches, one number, or free text), extra controls under the entry and a save button. Save
// runs the prompt's validator first: a message is shown as the workspace's error toast and the
// dialog stays open; otherwise the dialog closes with the entered value.

#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/entry/length_input_field.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct WorkspaceTextPrompt {
    QString title;
    QString message;  // none when empty
    LengthInputMode inputMode = LengthInputMode::single;
    // ftIn: the starting length in feet.
    double initialFeet = 0;
    // single and text: the starting text.
    QString initialText;
    // single: the unit shown after the number.
    QString unitSuffix;
    // The grey hint of the single and text fields; the single field shows "0.0" without one.
    QString hint;
    // Carried by every prompt; the save button reads "সেভ করুন" whatever it holds.
    QString confirmLabel;
    // Controls shown under the entry, given the entry (none when null or answering null).
    std::function<QWidget*(LengthInputField* entry)> extras;
    // Runs on save; a message keeps the dialog open.
    std::function<std::optional<std::string>(const LengthInputField& entry)> validator;
    // Its answer is returned as the extra value.
    std::function<std::any()> extraValue;
    // Element keys: prefix + "-ft", "-in", "-single", "-text", "-save", "-close".
    QString keyPrefix = QStringLiteral("measure");
};

struct WorkspaceTextAnswer {
    // LengthInputField::feet of the entry.
    double value = 0;
    // The free text field's text.
    QString text;
    std::any extra;
};

// A name or number typed as text, its example standing in the empty field: the text entry keyed
// `keyPrefix` + "-text" with the foot mark after it, saved by "সেভ করুন".
WorkspaceTextPrompt textPromptWithExample(QString title, QString message, QString keyPrefix,
                                          QString example);

// None when the dialog is closed by its close button, the barrier or Escape.
framework::Future<std::optional<WorkspaceTextAnswer>> promptWorkspaceText(
    QWidget* context, FreeformWorkspace& workspace, WorkspaceTextPrompt prompt);

}  // namespace quillmark::freeform
