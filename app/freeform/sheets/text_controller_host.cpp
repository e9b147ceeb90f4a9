/*
 * Keeps one text controller alive in a screen state while the widget built around it is thrown
 * away and made again on each build. The host holds the inputs (initial text and builder); the
 * state holds the controller and the current content, and the host reaches both through stateAs,
 * getting null when there is no state. New inputs must be stored before configurationChanged is
 * called, since build reads them from the host. bindTextField is the link a builder can use to tie
 * a field to the controller it receives.
 */
#include "freeform/sheets/text_controller_host.h"

#include <QPointer>
#include <QVBoxLayout>
#include <utility>

#include "framework/listenable.h"
#include "framework/text_field.h"

namespace quillmark::freeform {

namespace {

class TextControllerHostState : public framework::ScreenState {
  public:
    TextController* controller() const { return controller_.get(); }
    QWidget* content() const { return content_.data(); }

    void rebuildNow() {
        if (mounted()) build();
    }

  protected:
    void build() override {
        auto* host = static_cast<TextControllerHost*>(screen());
        // Only the first build reads the initial text. Later builds find the controller in place,
        // so what was typed survives.
        if (!controller_) controller_ = std::make_unique<TextController>(host->initialText());
        auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
        if (!layout) {
            layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        // The old content goes before the new one is made, so no two fields edit the text.
        if (content_) {
            layout->removeWidget(content_);
            delete content_.data();
        }
        // A missing builder or a null result is allowed: the host then stays empty until a later
        // build.
        QWidget* built = host->builder() ? host->builder()(host, *controller_) : nullptr;
        content_ = built;
        if (built) {
            if (built->parentWidget() != host) built->setParent(host);
            layout->addWidget(built);
            // Qt hides a widget when setParent moves it, and a child added to a visible parent
            // stays hidden until shown.
            built->show();
        }
    }

    void dispose() override {
        // The content may listen to the controller: it goes first.
        delete content_.data();
        content_.clear();
        if (controller_) controller_->dispose();
        controller_.reset();
    }

  private:
    std::unique_ptr<TextController> controller_;
    // Clears itself if the content is destroyed elsewhere, so the deletes in build and dispose
    // then act on null.
    QPointer<QWidget> content_;
};

// Keeps the controller's listener registered for as long as the field lives.
class BindingKeeper : public QObject {
  public:
    // As a child of the field, the keeper is destroyed with it and releases the handle.
    BindingKeeper(framework::ListenerHandle handle, QObject* parent)
        : QObject(parent), handle_(std::move(handle)) {}

  private:
    framework::ListenerHandle handle_;
};

}  // namespace

TextControllerHost::TextControllerHost(QString initialText, Builder builder, QWidget* parent)
    : framework::Screen(std::make_unique<TextControllerHostState>(), parent),
      initialText_(std::move(initialText)),
      builder_(std::move(builder)) {
    setObjectName(QStringLiteral("text-controller-host"));
}

void TextControllerHost::updateInputs(QString initialText, Builder builder) {
    initialText_ = std::move(initialText);
    builder_ = std::move(builder);
    if (isMounted()) configurationChanged();
}

void TextControllerHost::rebuild() {
    if (auto* state = stateAs<TextControllerHostState>()) state->rebuildNow();
}

TextController* TextControllerHost::controller() const {
    auto* state = stateAs<TextControllerHostState>();
    return state ? state->controller() : nullptr;
}

QWidget* TextControllerHost::content() const {
    auto* state = stateAs<TextControllerHostState>();
    return state ? state->content() : nullptr;
}

// The controller is captured by plain pointer, so it must outlive the field; dispose keeps that
// order for content of the host.
void bindTextField(framework::TextField* field, TextController& controller) {
    if (!field) return;
    field->setText(controller.value());
    TextController* target = &controller;
    QPointer<framework::TextField> guard(field);
    QObject::connect(field, &framework::TextField::edited, field,
                     [target](const QString& text) { target->setValue(text); });
    // The comparison ends the echo: a user edit sets the controller, and by then the field already
    // shows that text, so it is not set again.
    new BindingKeeper(controller.listen([guard, target] {
        if (guard && guard->text() != target->value()) guard->setText(target->value());
    }),
                      field);
}

}  // namespace quillmark::freeform
