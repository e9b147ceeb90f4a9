#pragma once
// A window with a navigator and a Freeform workspace over a memory store, for driving the
// measurement dialog by its control keys.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <initializer_list>
#include <string>
#include <utility>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "freeform/document/project_document.h"
#include "tests/app/freeform/tools/field_typing.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::testing {

class PromptFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        // Toasts stay long enough to be read after the event loop has turned.
        FreeformWorkspaceOptions options = fastOptions();
        options.toastLifetime = std::chrono::minutes(5);
        harness = std::make_unique<WorkspaceHarness>(true, options);
    }
    void TearDown() override {
        while (nav->routeCount() > 1) nav->pop();
        pumpTurns();
        harness.reset();
        KitFixture::TearDown();
    }

    FreeformWorkspace& ws() { return harness->ws(); }

    // Builds the workspace again with `commands` registered (commands are fixed at construction).
    void rebuildWithCommands(
        std::vector<std::pair<std::string, freeform::CommandHandler>> commands) {
        harness->group->commandList = std::move(commands);
        harness->workspace->dispose();
        FreeformWorkspaceOptions options = fastOptions();
        options.toastLifetime = std::chrono::minutes(5);
        harness->workspace = std::make_unique<FreeformWorkspace>(
            freeform::CommandGroupList{harness->group}, harness->store, options);
        toastMark_ = 0;
    }

    // A drawn quadrilateral a-b-c-d in the inputting phase, lengths in `unit`.
    void loadQuadrilateral(const char* unit = "ft",
                           std::initializer_list<std::pair<const char*, double>> inputs = {},
                           const char* method = "diagonal",
                           std::optional<std::string> entryMode = std::nullopt) {
        freeform::ProjectDocument document;
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {30.0, 0.0}, {30.0, 40.0}, {0.0, 40.0}}) {
            document.points.push_back(point(x, y));
        }
        document.inputUnit = unit;
        document.measurementMethod = method;
        document.diagonalEntryMode = std::move(entryMode);
        for (const auto& [key, value] : inputs) document.numericInputs[key] = value;
        ws().loadDocument(std::move(document), FreeformWorkflow::inputting);
        markToasts();
    }

    bool dialogOpen() const { return nav->routeCount() == 2; }
    QWidget* dialog() const { return dialogOpen() ? nav->currentRoute()->page() : nullptr; }
    template <class W = QWidget>
    W* control(const QString& key) const {
        QWidget* page = dialog();
        return page ? framework::findByKey<W>(page, key) : nullptr;
    }
    // The title as read (the dialog's title label carries rich text for its line height).
    QString title() const {
        auto* label = control<QLabel>("measure-title");
        return label ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : QString();
    }
    QString message() const {
        auto* label = control<QLabel>("measure-message");
        return label ? label->text() : QString();
    }
    QString entryText(const QString& key) const {
        auto* field = control<framework::TextField>(key);
        return field ? field->text() : QStringLiteral("<none>");
    }
    // Replaces the text of an entry field by typing.
    void type(const QString& key, const QString& text) {
        auto* field = control<framework::TextField>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        quillmark::testing::typeIntoField(field, text);
    }
    void press(const QString& key) {
        auto* button = control<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        pumpTurns();
    }
    void save() { press("measure-save"); }

    // Toasts of `kind` shown since the last mark (toasts outlive a loaded document).
    std::vector<std::string> toastTexts(ToastKind kind) const {
        std::vector<std::string> texts;
        for (const auto& toast : harness->workspace->toasts()) {
            if (toast.id > toastMark_ && toast.kind == kind) texts.push_back(toast.text);
        }
        return texts;
    }
    void markToasts() {
        const auto& toasts = harness->workspace->toasts();
        toastMark_ = toasts.empty() ? toastMark_ : toasts.back().id;
    }
    double input(const std::string& key) const {
        const auto& inputs = harness->workspace->document().numericInputs;
        const auto found = inputs.find(key);
        return found == inputs.end() ? -1.0 : found->second;
    }
    std::size_t undoDepth() const { return harness->workspace->undoHistory().undoStack().size(); }

    std::unique_ptr<WorkspaceHarness> harness;

  private:
    int toastMark_ = 0;
};

}  // namespace quillmark::testing
