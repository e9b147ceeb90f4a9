#pragma once
// The project name prompt of the measuring editor: a light dialog at most 360 wide with a title,
// one text field that starts with the initial text selected and focused, and the buttons "বাতিল"
// (closes with none) and "ঠিক আছে" (closes with the field's text); Enter in the field acts like
// "ঠিক আছে". Control keys: "project-name-dialog", "project-name-field", "project-name-cancel",
// "project-name-ok".

#include <QString>
#include <QWidget>
#include <optional>

#include "framework/future.h"
#include "shell/kits/dialog_frame.h"

class QLineEdit;

namespace quillmark::primer_store {

// The prompt's dialog: the title, the one text field holding `initialText` and the two buttons.
class TextPromptDialog : public DialogFrame {
  public:
    TextPromptDialog(const QString& title, const QString& initialText, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }

  private:
    TextPromptDialog(const QString& title, QLineEdit* field, QWidget* parent);

    QLineEdit* field_ = nullptr;
};

// Opens the prompt over `context`; answers the entered text (untrimmed) or none.
framework::Future<std::optional<QString>> showProjectNamePrompt(QWidget* context,
                                                                const QString& title,
                                                                const QString& initialText);

}  // namespace quillmark::primer_store
