// The measuring-phase and result overlays: each shows exactly while its rule holds, follows the
// workspace's changes and carries the content the workspace gives it.

#include "freeform/partition/measuring_overlays.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "framework/future.h"
#include "framework/keys.h"
#include "freeform/choice/area_preview_card.h"
#include "freeform/panel/measuring_panel.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::RecordingGroup;

using Corners = std::vector<std::pair<double, double>>;
const Corners kRectangle{{0, 0}, {30, 0}, {30, 40}, {0, 40}};

template <typename T = QWidget>
T* byKey(QWidget* root, const char* key) {
    return framework::findByKey<T>(root, QString::fromUtf8(key));
}

// A workspace whose one group answers "result.openBreakdown" by counting.
class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        auto group = std::make_shared<RecordingGroup>("g", quillmark::testing::newLog());
        group->toolList = quillmark::testing::standardTools(group_log_, true);
        group->commandList.emplace_back(
            "result.openBreakdown", [this](QWidget* context, FreeformWorkspace&, const std::any&) {
                ++breakdowns;
                breakdownContext = context;
                return framework::readyFuture();
            });
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        options.toastLifetime = std::chrono::seconds(60);
        workspace = std::make_unique<FreeformWorkspace>(
            CommandGroupList{group}, std::make_shared<MemoryProjectStore>(), options);
        window = std::make_unique<QWidget>();
        window->resize(600, 1000);
    }
    void TearDown() override {
        window.reset();
        workspace.reset();
    }

    void draw(const Corners& corners) {
        workspace->applyChange([&](ProjectDocument& d) {
            d.points.clear();
            for (std::size_t i = 0; i < corners.size(); ++i) {
                auto p = quillmark::testing::point(corners[i].first, corners[i].second);
                p.id = "p" + std::to_string(i);
                d.points.push_back(p);
            }
        });
    }
    // The rectangle 30 × 40 measured in full: four sides and both diagonals.
    void drawMeasuredRectangle() {
        draw({{0, 0}, {3, 0}, {3, 4}, {0, 4}});
        workspace->applyChange([](ProjectDocument& d) {
            d.numericInputs["side_0"] = 30;
            d.numericInputs["side_1"] = 40;
            d.numericInputs["side_2"] = 30;
            d.numericInputs["side_3"] = 40;
            d.numericInputs["diag_0_2"] = 50;
            d.numericInputs["diag_1_3"] = 50;
        });
    }
    template <typename W>
    W* place(W* widget) {
        widget->setParent(window.get());
        window->show();
        return widget;
    }
    // Shown by its own rule (the window is shown, so visibility to it is the rule's answer).
    static bool shown(QWidget* w) { return w->isVisibleTo(w->parentWidget()); }

    quillmark::testing::Log group_log_ = quillmark::testing::newLog();
    std::unique_ptr<FreeformWorkspace> workspace;
    std::unique_ptr<QWidget> window;
    int breakdowns = 0;
    QWidget* breakdownContext = nullptr;
};

TEST_F(OverlayTest, TheDrawingHintShowsUntilTheFirstPointAndLetsTapsThrough) {
    workspace->setPhase(FreeformWorkflow::drawing);
    auto* hint = place(new DrawingHintOverlay(*workspace));
    EXPECT_TRUE(shown(hint));
    EXPECT_EQ(hint->text(), "ক্যানভাসে ক্লিক করে আকৃতি আঁকুন—মাপ পরের ধাপে দিন");
    EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
    hint->placeIn(QRect(0, 0, 600, 800));
    EXPECT_EQ(hint->geometry().topLeft(), QPoint(16, 76));
    EXPECT_EQ(hint->width(), 568);
    EXPECT_GT(hint->height(), 0);
    draw({{1, 1}});
    EXPECT_FALSE(shown(hint));
    draw({});
    EXPECT_TRUE(shown(hint));
    workspace->setPhase(FreeformWorkflow::inputting);
    EXPECT_FALSE(shown(hint));
}

TEST_F(OverlayTest, TheMeasurementCardHoldsTheMeasuringPanelWithMoreThanTwoPoints) {
    workspace->setPhase(FreeformWorkflow::drawing);
    draw({{0, 0}, {3, 0}, {3, 4}});
    auto* card = place(new MeasurementCard(*workspace));
    EXPECT_EQ(card->objectName(), "measurement-card");
    EXPECT_FALSE(shown(card)) << "not in the drawing phase";
    EXPECT_EQ(card->panel(), nullptr);

    workspace->setPhase(FreeformWorkflow::inputting);
    ASSERT_TRUE(shown(card));
    ASSERT_NE(card->panel(), nullptr);
    EXPECT_TRUE(card->isAncestorOf(card->panel()));
    EXPECT_EQ(card->findChildren<MeasuringPanel*>().size(), 1);
    // At most 0.42 of the window's height, following the window.
    EXPECT_EQ(card->maximumHeight(), 420);
    window->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(card->maximumHeight(), 210);
    EXPECT_EQ(MeasurementCard::heightLimit(1001), 420);

    // Two points are not enough; the panel goes with the card.
    draw({{0, 0}, {3, 0}});
    EXPECT_FALSE(shown(card));
    EXPECT_EQ(card->panel(), nullptr);
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return card->findChildren<MeasuringPanel*>().isEmpty(); }));
    draw({{0, 0}, {3, 0}, {3, 4}, {0, 4}});
    EXPECT_TRUE(shown(card));
    EXPECT_NE(card->panel(), nullptr);
}

TEST_F(OverlayTest, TheLiveAreaShowsTheSolvedAreaOnceEveryMeasurementIsGiven) {
    workspace->mutableSettings().measurementLiveAreaUnit = "sqft";
    workspace->setPhase(FreeformWorkflow::inputting);
    draw({{0, 0}, {3, 0}, {3, 4}, {0, 4}});
    auto* live = place(new LiveAreaOverlay(*workspace));
    EXPECT_FALSE(shown(live)) << "nothing measured yet";
    EXPECT_EQ(live->card(), nullptr);

    drawMeasuredRectangle();
    ASSERT_TRUE(shown(live));
    ASSERT_NE(live->card(), nullptr);
    EXPECT_EQ(live->card()->objectName(), "live-area");
    EXPECT_NEAR(live->card()->area(), 1200.0, 1e-6);
    EXPECT_EQ(byKey<QLabel>(live, "live-area-value")->text(), "১,২০০.০০০");
    EXPECT_NE(byKey(live, "live-area-hint"), nullptr);
    live->placeIn(QRect(0, 0, 600, 800));
    EXPECT_EQ(live->y(), 66);
    EXPECT_NEAR(live->geometry().center().x(), 300, 1);
    EXPECT_GE(live->x(), 8);

    // A new revision shows its own area.
    workspace->applyChange([](ProjectDocument& d) {
        d.numericInputs["side_1"] = 50;
        d.numericInputs["side_3"] = 50;
        d.numericInputs["diag_0_2"] = std::hypot(30, 50);
        d.numericInputs["diag_1_3"] = std::hypot(30, 50);
    });
    ASSERT_TRUE(shown(live));
    EXPECT_NEAR(live->card()->area(), 1500.0, 1e-6);

    // A missing measurement hides it; so does another phase.
    workspace->applyChange([](ProjectDocument& d) { d.numericInputs.erase("side_0"); });
    EXPECT_FALSE(shown(live));
    drawMeasuredRectangle();
    EXPECT_TRUE(shown(live));
    workspace->setPhase(FreeformWorkflow::result);
    EXPECT_FALSE(shown(live));
}

TEST_F(OverlayTest, TheResultPanelShowsTheMeasuredAreaAndOpensTheBreakdown) {
    workspace->mutableSettings().measurementLiveAreaUnit = "sqft";
    drawMeasuredRectangle();
    workspace->setPhase(FreeformWorkflow::inputting);
    auto* result = place(new ResultPanel(*workspace));
    EXPECT_FALSE(shown(result)) << "only in the result phase";

    workspace->setPhase(FreeformWorkflow::result);
    ASSERT_TRUE(shown(result));
    auto* detail = byKey<QPushButton>(result, "result-detail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), "বিস্তারিত ফলাফল");
    ASSERT_NE(result->card(), nullptr);
    EXPECT_EQ(result->card()->objectName(), "result-area");
    EXPECT_EQ(byKey<QLabel>(result, "result-area-value")->text(), "১,২০০.০০০");
    EXPECT_EQ(byKey(result, "result-area-hint"), nullptr) << "the result card has no hint";

    QTest::mouseClick(detail, Qt::LeftButton);
    EXPECT_EQ(breakdowns, 1);
    EXPECT_EQ(breakdownContext, result);

    // Choosing a unit on the card changes the shared setting and the panel stays.
    auto* unit = byKey<QComboBox>(result, "result-area-unit");
    ASSERT_NE(unit, nullptr);
    emit unit->activated(1);
    EXPECT_EQ(workspace->settings().measurementLiveAreaUnit, "decimal");
    EXPECT_TRUE(shown(result));

    // Without a measured area the panel hides.
    workspace->applyChange([](ProjectDocument& d) { d.numericInputs.clear(); });
    EXPECT_FALSE(shown(result));
}

TEST_F(OverlayTest, OverlaysLetGoOfTheWorkspaceWhenDestroyed) {
    const auto before = workspace->listenerCount();
    {
        DrawingHintOverlay hint(*workspace);
        MeasurementCard card(*workspace);
        LiveAreaOverlay live(*workspace);
        ResultPanel result(*workspace);
        EXPECT_EQ(workspace->listenerCount(), before + 4);
    }
    EXPECT_EQ(workspace->listenerCount(), before);
    workspace->markChanged();  // no listener of a destroyed overlay runs
}

}  // namespace
}  // namespace quillmark::freeform
