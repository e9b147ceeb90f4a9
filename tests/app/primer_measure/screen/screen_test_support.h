#pragma once
// The editor screen's tests: the measuring editor's window fixture with an editor state over its
// editor, an open drawing, and finders for the controls of the working column.

#include <QAbstractButton>
#include <QTest>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "shell/kits/kit_label.h"
#include "tests/app/storage/primer_store/primer_test_support.h"

namespace quillmark::testing {

class ScreenFixture : public PrimerFixture {
  protected:
    void SetUp() override {
        PrimerFixture::SetUp();
        state = std::make_unique<primer::MeasureEditorState>(editor);
        state->onToast = [this](const QString& message, bool error) {
            toasts.push_back(message);
            toastErrors.push_back(error);
        };
    }
    void TearDown() override {
        state.reset();
        PrimerFixture::TearDown();
    }

    // An open drawing of `count` unit squares side by side, 1 foot per pixel.
    void openSquares(std::size_t count) {
        editor->documentOpen = true;
        editor->document.name = "দাগ ১২";
        editor->document.feetPerPixel = 1;
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        for (std::size_t i = 0; i < count; ++i) {
            const double x = 20.0 * static_cast<double>(i);
            editor->document.items.push_back(
                primer::MeasureItem{"plot", {{x, 0}, {x + 10, 0}, {x + 10, 10 + i}, {x, 10 + i}}});
        }
    }

    template <class W = QWidget>
    static W* find(QWidget* root, const char* key) {
        return framework::findByKey<W>(root, QString::fromLatin1(key));
    }
    static QString labelText(QWidget* root, const char* key) {
        auto* label = find<kit::KitLabel>(root, key);
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<primer::MeasureEditorState> state;
    std::vector<QString> toasts;
    std::vector<bool> toastErrors;
};

}  // namespace quillmark::testing
