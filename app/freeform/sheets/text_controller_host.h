#pragma once
// A widget that owns the text of one field across rebuilds. The edit sheets rebuild their content
// whenever the workspace changes; a field built anew each time would lose what the user is
// typing. The host creates one text controller holding the initial text when it is first needed,
// hands it with the host (the build context) to the builder on every build, keeps it across
// rebuilds (a later initial text does not replace the text being edited) and lets it go when the
// host is disposed.

#include <QString>
#include <functional>
#include <memory>

#include "framework/screen.h"
#include "shell/panels/number_entry.h"

namespace quillmark::framework {
class TextField;
}

namespace quillmark::freeform {

class TextControllerHost : public framework::Screen {
    Q_OBJECT
  public:
    using Builder = std::function<QWidget*(QWidget* context, TextController& controller)>;

    TextControllerHost(QString initialText, Builder builder, QWidget* parent = nullptr);

    // The owner's new inputs: the builder is used from the next build on; the initial text only
    // matters while no controller exists yet. Rebuilds.
    void updateInputs(QString initialText, Builder builder);
    // Builds the content again with the same controller.
    void rebuild();

    // The controller, none before the first build and after disposal.
    TextController* controller() const;
    // The widget the builder made last, none before the first build.
    QWidget* content() const;

    const QString& initialText() const { return initialText_; }
    const Builder& builder() const { return builder_; }

  private:
    QString initialText_;
    Builder builder_;
};

// Shows the controller's text in the field and keeps both in step: user edits go into the
// controller and changes of the controller show in the field. The binding lives as long as the
// field.
void bindTextField(framework::TextField* field, TextController& controller);

}  // namespace quillmark::freeform
