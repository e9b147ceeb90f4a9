#pragma once
// The editor screen as the app opens it through the tool registry, with the helpers the wired
// screen's tests share: a drawing of plots, finding and pressing controls on the screen or the
// dialog on top, and reading a dialog's texts.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/modal_route.h"
#include "primer_measure/app/install_primer_measure.h"
#include "primer_measure/screen/measure_editor_body.h"
#include "primer_measure/screen/measure_editor_screen.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"

namespace quillmark::testing {

using Json = nlohmann::ordered_json;
using primer::MeasureEditorScreen;
using primer::MeasureEditorState;
using T = primer::MeasureEditorTool;

inline QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class WiredScreenTest : public ScreenFixture {
  protected:
    void TearDown() override {
        delete screen;
        pumpTurns();
        ScreenFixture::TearDown();
    }

    // The editor screen as the app opens it.
    MeasureEditorState& openScreen() {
        primer::installPrimerMeasure();
        ScreenBuilder builder = toolRegistry().builderFor("measure-primer");
        EXPECT_TRUE(static_cast<bool>(builder));
        screen = qobject_cast<MeasureEditorScreen*>(builder(anchor));
        EXPECT_NE(screen, nullptr);
        screen->setGeometry(0, 0, 420, 760);
        screen->show();
        pumpTurns();
        // The taps have no native side here; a plot's dag number is answered at once.
        auto& context = primer::measureTapContext(screen->state());
        context.haptic = [] {};
        context.surveyHaptic = [](int) {};
        context.askText = [](const QString&, const QString&) {
            return framework::readyFuture(std::optional<QString>(u8("১২")));
        };
        return screen->state();
    }

    // A drawing of unit squares opened in the screen's own editor, the first plot selected.
    void openPlots(MeasureEditorState& state, std::size_t count) {
        primer::MeasureEditor& e = state.editor();
        e.documentOpen = true;
        e.document.name = "দাগ ১২";
        e.document.feetPerPixel = 1;
        e.document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
        for (std::size_t i = 0; i < count; ++i) {
            const double x = 40.0 * static_cast<double>(i);
            e.document.items.push_back(
                primer::MeasureItem{"plot", {{x, 0}, {x + 30, 0}, {x + 30, 20}, {x, 20}}});
        }
        state.itemSelection() = {0};
        state.update();
        pumpTurns();
    }

    QWidget* inScreen(const char* key) {
        QWidget* found = framework::findByKey<QWidget>(screen, QString::fromLatin1(key));
        if (found == nullptr && dialogPage() != nullptr) {
            found = framework::findByKey<QWidget>(dialogPage(), QString::fromLatin1(key));
        }
        return found;
    }
    // Presses the control named `key` (on the screen or the dialog on top).
    void press(const char* key) {
        QWidget* target = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (target = inScreen(key)) != nullptr; })) << key;
        if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            ASSERT_TRUE(button->isEnabled()) << key;
            button->click();
        } else {
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        }
        pumpTurns();
    }
    bool dialogHasText(const QString& text) {
        QWidget* page = dialogPage();
        if (page == nullptr) return false;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label->text() == text) return true;
        }
        for (KitText* label : page->findChildren<KitText*>()) {
            if (label->text() == text) return true;
        }
        return false;
    }
    void dismissDialog() {
        if (QWidget* page = dialogPage()) framework::closeModal(page);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }

    MeasureEditorScreen* screen = nullptr;
};

}  // namespace quillmark::testing
