#pragma once
// The small dialogs of the project actions: a one-line text prompt and a yes/no question. Each
// is a window-modal dialog whose objectName is its key; the text field is "<key>-input", the
// buttons "<key>-confirm" and "<key>-cancel", the validator's message "<key>-error". The answer
// arrives as a future once the dialog closes (none when it was dismissed).

#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

class QWidget;

namespace quillmark::freeform {

struct ProjectTextPrompt {
    std::string title;
    std::string message;
    std::string initialValue;
    std::string hint;
    std::string confirmLabel = "সেভ করুন";
    std::string key;
    // Answers an error text for an answer that may not be taken, or none.
    std::function<std::optional<std::string>(const std::string&)> validator;
};

framework::Future<std::optional<std::string>> promptProjectText(QWidget* context,
                                                                ProjectTextPrompt prompt);

// A question with "বাতিল" and the confirm label; true only for the confirm button.
framework::Future<bool> confirmProjectAction(QWidget* context, const std::string& question,
                                             const std::string& confirmLabel,
                                             const std::string& key);

}  // namespace quillmark::freeform
