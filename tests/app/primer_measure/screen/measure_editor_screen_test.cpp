// The editor screen: the start panel until a drawing opens, then the working column that follows
// every state update; the app bar's subtitle; the tear-down; and the text prompt the editor's
// commands ask with.

#include "primer_measure/screen/measure_editor_screen.h"

#include <QLineEdit>
#include <QPushButton>

#include "framework/future.h"
#include "primer_measure/app/install_primer_measure.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "primer_measure/screen/measure_editor_body.h"
#include "screen_test_support.h"
#include "shell/panels/tool_header_bar.h"
#include "shell/registry/tool_registry.h"
#include "storage/primer_store/measure_editor_frame.h"
#include "storage/primer_store/project_name_prompt.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorScreen;
using primer::MeasureEditorScreenOptions;
using primer::MeasureEditorState;
using primer::MeasureEditorTool;

// The literals here hold Bengali text as UTF-8 bytes, so they must go through fromUtf8; fromLatin1
// would turn one letter into several wrong characters.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Builds real editor screens on the fixture's anchor but with a plain widget for a canvas, so a
// test can count how often the screen asks for one.
class EditorScreenTest : public ScreenFixture {
  protected:
    // Returns a shown screen that has already had its queued work run. The tests delete it
    // themselves; as a child of anchor it leaves its parent on deletion, so it is not destroyed
    // twice.
    MeasureEditorScreen* open() {
        MeasureEditorScreenOptions options;
        // The factory captures the fixture and counts into it, so the screen must be gone before
        // the fixture is.
        options.parts.canvas = [this](MeasureEditorState&, QWidget* parent) {
            ++canvases;
            auto* canvas = new QWidget(parent);
            framework::setKey(canvas, "test-canvas");
            return canvas;
        };
        auto* screen = new MeasureEditorScreen(std::move(options), anchor);
        screen->setGeometry(0, 0, 420, 760);
        screen->show();
        pumpTurns();
        return screen;
    }
    // Relies on the order in which the bar's texts are found. With fewer than two texts it gives
    // an empty string, so a comparison fails instead of reading past the end.
    QString subtitle(MeasureEditorScreen* screen) {
        // The subtitle is the bar's second text.
        const auto texts = screen->appBar()->findChildren<KitText*>();
        return texts.size() > 1 ? texts[1]->text() : QString();
    }
    int canvases = 0;
};

TEST_F(EditorScreenTest, StartPanelUntilADrawingOpensThenTheWorkingColumn) {
    MeasureEditorScreen* screen = open();
    MeasureEditorState& state = screen->state();
    EXPECT_EQ(screen->body(), nullptr);
    EXPECT_NE(find(screen, "measure-start-panel"), nullptr);
    EXPECT_EQ(subtitle(screen), u8(primer::kMeasureAppSubtitle));
    EXPECT_EQ(state.tool, MeasureEditorTool::pan);
    EXPECT_EQ(state.statusHint(), u8(primer::kInitialStatusHint));
    EXPECT_EQ(state.editor().autosaveKey, "measure-autosave");

    // The open flag and the name are written straight on the editor; update() then announces the
    // change, and the pump lets the screen swap its start panel for the body.
    state.editor().documentOpen = true;
    state.editor().document.name = "দাগ ৪৫";
    state.update();
    pumpTurns();
    ASSERT_NE(screen->body(), nullptr);
    EXPECT_EQ(find(screen, "measure-start-panel"), nullptr);
    EXPECT_EQ(screen->body()->canvas()->objectName(), QStringLiteral("test-canvas"));
    EXPECT_EQ(subtitle(screen), u8("দাগ ৪৫"));
    // Counted from the fixture's start, so this also shows that the start panel asked for no
    // canvas of its own.
    EXPECT_EQ(canvases, 1);

    // A state update shows at once in the rebuilt bars; the canvas stays.
    selectTool(state, MeasureEditorTool::line);
    pumpTurns();
    // Looked up after the pump, because the update rebuilds the bars and a button found earlier
    // could be gone.
    auto* line =
        framework::findByKey<primer::ToolPaletteButton>(screen->body(), "measure-tool-line");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->highlighted());
    // Still 1: the rebuild kept the canvas widget and did not call the factory again.
    EXPECT_EQ(canvases, 1);

    // Back to the start panel when the drawing closes.
    state.editor().documentOpen = false;
    state.update();
    pumpTurns();
    EXPECT_EQ(screen->body(), nullptr);
    EXPECT_EQ(subtitle(screen), u8(primer::kMeasureAppSubtitle));
    delete screen;
}

// Drives openPanelName through real button clicks: a tab opens its panel, the same tab closes it,
// and the app bar reaches the same state.
TEST_F(EditorScreenTest, TabsOpenPanelsThroughTheScreen) {
    MeasureEditorScreen* screen = open();
    MeasureEditorState& state = screen->state();
    state.editor().documentOpen = true;
    state.update();
    pumpTurns();
    // Finds the button anew for each click, since the pump may replace the bar. A failed ASSERT
    // leaves just this lambda, and the test goes on with the failure recorded.
    auto click = [&](const char* key) {
        auto* button = framework::findByKey<QAbstractButton>(screen->body(), key);
        ASSERT_NE(button, nullptr) << key;
        button->click();
        pumpTurns();
    };
    click("measure-tab-style");
    EXPECT_EQ(state.openPanelName, std::optional<std::string>("style"));
    click("measure-tab-style");
    EXPECT_FALSE(state.openPanelName.has_value());
    // The app bar's "স্টাইল" opens the same panel while a drawing is open.
    auto* style = framework::findByKey<QPushButton>(screen->appBar(), "measure-app-style");
    ASSERT_NE(style, nullptr);
    style->click();
    EXPECT_EQ(state.openPanelName, std::optional<std::string>("style"));
    delete screen;
}

// Whoever waits for a place on the map must get an answer even when the screen goes away, here an
// empty one.
TEST_F(EditorScreenTest, EndingCompletesAWaitingPlacementWithNoPlace) {
    MeasureEditorScreen* screen = open();
    int answers = 0;
    // Starts with a point in it, so an empty value at the end proves that the callback ran with
    // nullopt and was not just left uncalled.
    std::optional<primer::MeasurePoint> answer{primer::MeasurePoint{1, 1}};
    screen->state().pendingMapPlacement =
        primer::PendingMapPlacement{0, 0, 10, 10, [&](std::optional<primer::MeasurePoint> at) {
                                        ++answers;
                                        answer = at;
                                    }};
    // A weak pointer, so that the test itself does not keep the editor alive past the screen.
    std::weak_ptr<primer::MeasureEditor> weak = screen->state().editorPtr();
    delete screen;
    pumpTurns();
    // Exactly one answer: the tear-down neither forgets the callback nor calls it twice.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer.has_value());
    auto left = weak.lock();
    // Another holder may still keep the editor alive; then it must at least no longer count as
    // mounted.
    EXPECT_TRUE(!left || !left->mounted());
}

// Takes the path of the registry instead of open(), so the canvas comes from the registered parts
// and not from the test's factory.
TEST_F(EditorScreenTest, RegisteredScreenDrawsOnTheMeasuringCanvas) {
    primer::installPrimerMeasure();
    ScreenBuilder builder = toolRegistry().builderFor("measure-primer");
    ASSERT_TRUE(static_cast<bool>(builder));
    auto* screen = qobject_cast<MeasureEditorScreen*>(builder(anchor));
    ASSERT_NE(screen, nullptr);
    screen->setGeometry(0, 0, 420, 760);
    screen->show();
    pumpTurns();
    screen->state().editor().documentOpen = true;
    screen->state().update();
    pumpTurns();
    ASSERT_NE(screen->body(), nullptr);
    EXPECT_NE(dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas()), nullptr);
    delete screen;
}

// Two blanks trim to nothing and give no caption, while " দাগ ৪৫ " loses its outer blanks and
// keeps the inner one.
TEST(MeasureTabCaption, TrimsAndDropsEmptyNames) {
    EXPECT_EQ(primer::measureTabCaption(std::nullopt), std::nullopt);
    EXPECT_EQ(primer::measureTabCaption(std::string("  ")), std::nullopt);
    EXPECT_EQ(primer::measureTabCaption(std::string(" দাগ ৪৫ ")),
              std::optional<QString>(u8("দাগ ৪৫")));
}

// The editor's text prompt answers the text for "ঠিক আছে" and for Enter, none for "বাতিল".
TEST_F(EditorScreenTest, TextPromptAnswersOkEnterAndCancel) {
    struct Case {
        const char* how;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"ok", u8("নতুন লেখা")}, {"enter", u8("নতুন লেখা")}, {"cancel", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The outer optional says whether the prompt has answered, the inner one what it answered.
        // With a single optional, a cancel would look the same as still waiting.
        std::optional<std::optional<QString>> result;
        primer_store::showProjectNamePrompt(anchor, u8("CAD টেক্সট সম্পাদনা"), u8("পুরনো"))
            .then([&](std::optional<QString> text) { result = text; });
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        EXPECT_EQ(promptTitle(), u8("CAD টেক্সট সম্পাদনা"));
        auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), u8("পুরনো"));
        field->setText(u8("নতুন লেখা"));
        // Copied into a std::string so that == compares the text and not the pointers.
        const std::string how = c.how;
        if (how == "ok") {
            framework::findByKey<QPushButton>(dialogPage(), "project-name-ok")->click();
        } else if (how == "enter") {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            framework::findByKey<QPushButton>(dialogPage(), "project-name-cancel")->click();
        }
        ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.expected);
        // The old page must be gone before the next round, or that round's wait for a dialog would
        // be met by this one.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
}

}  // namespace
}  // namespace quillmark::testing
