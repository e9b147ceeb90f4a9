// The working column: which bars and slots it stacks for each state, in which order, and what it
// keeps across rebuilds (the canvas, the contents of a panel that stays open).

#include "primer_measure/screen/measure_editor_body.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <algorithm>

#include "screen_test_support.h"

namespace quillmark::testing {
namespace {

using primer::EditorBody;
using primer::MeasureEditorScreenParts;
using primer::MeasureEditorState;

class EditorBodyTest : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        parts.canvas = [this](MeasureEditorState&, QWidget* parent) {
            ++canvasesBuilt;
            auto* canvas = new QWidget(parent);
            framework::setKey(canvas, "test-canvas");
            return canvas;
        };
        parts.panel = [this](MeasureEditorState&, const std::string& name, bool bottom,
                             QWidget* parent) -> QWidget* {
            ++panelsBuilt;
            auto* field = new QLineEdit(parent);
            framework::setKey(
                field, QString::fromStdString("panel-" + name + (bottom ? "-bottom" : "-top")));
            return field;
        };
        parts.selectionBar = [](MeasureEditorState&, QWidget* parent) {
            auto* bar = new QLabel(QStringLiteral("selection"), parent);
            framework::setKey(bar, "test-selection-bar");
            return bar;
        };
    }

    // The keys of the column's rows, top to bottom.
    static std::vector<std::string> column(EditorBody& body) {
        std::vector<std::string> keys;
        QLayout* layout = body.layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (QWidget* w = layout->itemAt(i)->widget()) {
                // A panel stands in the column inside the holder that scrolls it.
                if (auto* host = qobject_cast<QScrollArea*>(w); host && host->widget()) {
                    w = host->widget();
                }
                keys.push_back(w->objectName().toStdString());
            }
        }
        return keys;
    }

    // What holds a panel in the column (and slides in and out): the scrolling area around it.
    static QWidget* slotOf(QWidget* panel) {
        for (QWidget* w = panel; w != nullptr; w = w->parentWidget()) {
            if (qobject_cast<QScrollArea*>(w)) return w;
        }
        return nullptr;
    }

    MeasureEditorScreenParts parts;
    int canvasesBuilt = 0;
    int panelsBuilt = 0;
};

TEST_F(EditorBodyTest, ColumnFollowsPanelsSelectionAndCadDrawing) {
    struct Case {
        const char* name;
        std::function<void(MeasureEditorState&)> arrange;
        std::vector<std::string> expected;
    };
    const std::string toolbar = "measure-toolbar";
    const std::string canvas = "test-canvas";
    const std::string palette = "measure-palette";
    const std::string status = "measure-status-bar";
    const std::vector<Case> cases = {
        {"no panel", [](MeasureEditorState&) {}, {toolbar, canvas, palette, status}},
        {"top panel",
         [](MeasureEditorState& s) { s.openPanelName = "style"; },
         {toolbar, "panel-style-top", canvas, palette, status}},
        {"bottom panel",
         [](MeasureEditorState& s) { s.openPanelName = "bend"; },
         {toolbar, canvas, "panel-bend-bottom", palette, status}},
        {"item selected",
         [](MeasureEditorState& s) { s.itemSelection() = {1}; },
         {toolbar, "test-selection-bar", canvas, palette, status}},
        {"map layer selected",
         [](MeasureEditorState& s) { s.selectedMapLayer = 0; },
         {toolbar, "test-selection-bar", canvas, palette, status}},
        {"CAD entity selected",
         [](MeasureEditorState& s) { s.cadSelection = {"1F"}; },
         {toolbar, "test-selection-bar", canvas, palette, status}},
        {"CAD drawing",
         [](MeasureEditorState& s) { s.editor().cadDrawing = nlohmann::ordered_json::object(); },
         {toolbar, "measure-cad-strip", canvas, palette, status}},
        {"everything at once",
         [](MeasureEditorState& s) {
             s.editor().cadDrawing = nlohmann::ordered_json::object();
             s.openPanelName = "scale";
             s.itemSelection() = {0};
         },
         {toolbar, "measure-cad-strip", "panel-scale-top", "test-selection-bar", canvas, palette,
          status}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSquares(3);
        state->openPanelName.reset();
        state->itemSelection().clear();
        state->selectedMapLayer.reset();
        state->cadSelection.clear();
        editor->cadDrawing.reset();
        c.arrange(*state);
        EditorBody body(*state, parts, anchor);
        EXPECT_EQ(column(body), c.expected);
        editor->document.items.clear();
    }
}

TEST_F(EditorBodyTest, RebuildKeepsCanvasAndOpenPanelAndFollowsPanelChanges) {
    openSquares(1);
    state->openPanelName = "style";
    EditorBody body(*state, parts, anchor);
    QWidget* canvas = body.canvas();
    auto* field = qobject_cast<QLineEdit*>(body.topPanel());
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("১২"));

    state->itemSelection() = {0};
    body.rebuild();
    EXPECT_EQ(body.canvas(), canvas);
    EXPECT_EQ(body.topPanel(), field);
    EXPECT_EQ(field->text(), QStringLiteral("১২"));

    // Another panel, in the other slot, replaces the first one.
    state->openPanelName = "plot";
    body.rebuild();
    pumpTurns();
    EXPECT_EQ(body.topPanel(), nullptr);
    ASSERT_NE(body.bottomPanel(), nullptr);
    EXPECT_EQ(body.bottomPanel()->objectName(), QStringLiteral("panel-plot-bottom"));
    EXPECT_EQ(canvasesBuilt, 1);
    EXPECT_EQ(panelsBuilt, 2);

    state->openPanelName.reset();
    body.rebuild();
    EXPECT_EQ(body.bottomPanel(), nullptr);
    EXPECT_EQ(column(body).size(), 5u);  // toolbar, selection bar, canvas, palette, status
}

TEST_F(EditorBodyTest, PanelsGrowInAndShrinkAwayWithMotionOn) {
    setMotion(framework::MotionLevel::full);
    openSquares(1);
    EditorBody body(*state, parts, anchor);
    body.resize(400, 700);
    body.show();
    state->openPanelName = "dimension";
    body.rebuild();
    QPointer<QWidget> panel = slotOf(body.bottomPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(panel->maximumHeight(), QWIDGETSIZE_MAX);  // starts closed and grows
    ASSERT_TRUE(pumpUntil([&] { return panel->maximumHeight() == QWIDGETSIZE_MAX; }));
    EXPECT_EQ(body.bottomPanel()->graphicsEffect(), nullptr);  // the fade is over

    // Closing keeps the panel in the column while it shrinks, then lets it go.
    state->openPanelName.reset();
    body.rebuild();
    EXPECT_EQ(body.bottomPanel(), nullptr);
    const auto keys = column(body);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "panel-dimension-bottom"), keys.end());
    ASSERT_TRUE(pumpUntil([&] { return panel.isNull(); }));
    EXPECT_EQ(column(body).size(), 4u);
}

// Closed while it still grows, the panel shrinks away with a fade of its own; the growing
// slide's fade is gone by then and is no longer touched.
TEST_F(EditorBodyTest, APanelClosedWhileItGrowsShrinksAway) {
    setMotion(framework::MotionLevel::full);
    openSquares(1);
    EditorBody body(*state, parts, anchor);
    body.resize(400, 700);
    body.show();
    state->openPanelName = "dimension";
    body.rebuild();
    QPointer<QWidget> panel = slotOf(body.bottomPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return panel->maximumHeight() > 0; }));
    ASSERT_LT(panel->maximumHeight(), QWIDGETSIZE_MAX) << "still growing";
    state->openPanelName.reset();
    body.rebuild();
    ASSERT_TRUE(pumpUntil([&] { return panel.isNull(); }));
    EXPECT_EQ(column(body).size(), 4u);
    // Opened again and left to grow, it ends without a fade.
    state->openPanelName = "dimension";
    body.rebuild();
    panel = slotOf(body.bottomPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return panel->maximumHeight() == QWIDGETSIZE_MAX; }));
    EXPECT_EQ(body.bottomPanel()->graphicsEffect(), nullptr);
}

TEST_F(EditorBodyTest, WithoutCanvasOrPanelBuilderTheSlotsStayEmpty) {
    openSquares(1);
    state->openPanelName = "plot";
    MeasureEditorScreenParts bare;
    EditorBody body(*state, bare, anchor);
    EXPECT_EQ(body.bottomPanel(), nullptr);
    ASSERT_NE(body.canvas(), nullptr);
    EXPECT_EQ(body.canvas()->objectName(), QStringLiteral("measure-canvas"));
    EXPECT_EQ(column(body), (std::vector<std::string>{"measure-toolbar", "measure-canvas",
                                                      "measure-palette", "measure-status-bar"}));
    // The body lends the canvas's size to the fit.
    body.resize(400, 600);
    body.show();
    pumpTurns();
    ASSERT_TRUE(state->canvasSize);
    const std::optional<QSizeF> size = state->canvasSize();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, QSizeF(body.canvas()->size()));

    // A later body (the drawing closed and opened again) reports its own canvas.
    {
        EditorBody later(*state, bare, anchor);
        later.resize(300, 500);
        later.show();
        pumpTurns();
        ASSERT_TRUE(state->canvasSize);
        EXPECT_EQ(state->canvasSize(), std::optional<QSizeF>(QSizeF(later.canvas()->size())));
        EXPECT_NE(later.canvas()->size(), body.canvas()->size());
    }
}

}  // namespace
}  // namespace quillmark::testing
