// The partition entry on the workspace screen: no plot, the three division tools chosen with
// their hints, and the Freeform hand-off armed for one plot (then sent by a tap) or sent at once
// when only one plot may go.
#include "easy_measure/workspace/easy_partition_entry.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "easy_measure/tools/easy_canvas_widget.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using testing_support::EasyScreenFixture;
using testing_support::pumpTurns;

class EasyPartitionEntryTest : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        setFreeformOpener([this](QWidget*, const Json& handoff) { sent.push_back(handoff); });
    }
    void TearDown() override {
        setFreeformOpener({});
        EasyScreenFixture::TearDown();
    }
    void addPlot(double x, const std::string& name, bool road = false) {
        EasyPlot plot;
        plot.points = {{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}};
        plot.name = name;
        if (road) plot.role = "road";
        state->model().drawing().plots.push_back(plot);
        state->model().commit("প্লট");
    }
    QString hint() const { return state->hintText().value_or(QString()); }
    std::vector<Json> sent;
};

TEST_F(EasyPartitionEntryTest, EachModeChoosesItsToolOrAsksForAPlotFirst) {
    openScreen();
    startPartition(*state, "auto");
    EXPECT_EQ(hint(), QStringLiteral("আগে অন্তত একটি প্লট আঁকুন!"));
    EXPECT_EQ(state->model().toolMode, toolmode::kPan);
    addPlot(0, "A");
    struct Case {
        const char* mode;
        const char* tool;
        QString hint;
    };
    const std::vector<Case> cases = {
        {"prop", toolmode::kProportionalPart,
         QStringLiteral("যে প্লটটি আনুপাতিকভাবে ভাগ করতে চান, সেটি নির্বাচন করুন")},
        {"auto", toolmode::kPartition,
         QStringLiteral("যে প্লটটি ভাগ করতে চান, সেটি নির্বাচন করুন (টাচ করুন)")},
        {"manual", toolmode::kManualPartition,
         QStringLiteral("যে প্লটটি ভাগ করতে চান সেটিতে ক্লিক করুন")},
    };
    for (const auto& c : cases) {
        startPartition(*state, c.mode);
        pumpTurns();
        EXPECT_EQ(state->model().toolMode, c.tool) << c.mode;
        EXPECT_EQ(hint(), c.hint) << c.mode;
    }
}

TEST_F(EasyPartitionEntryTest, OnePlotArmsThePickAndATapSendsIt) {
    openScreen();
    addPlot(0, " A ");
    startPartition(*state, "smart");
    pumpTurns();
    auto& gestures = state->canvasWidget()->gestures();
    EXPECT_TRUE(gestures.freeformPickArmed);
    EXPECT_EQ(hint(), QStringLiteral("যে প্লটটি Freeform Divider-এ পাঠাবেন সেটিতে ক্লিক করুন"));
    EXPECT_TRUE(sent.empty());
    const ViewPoint v = state->model().view.imageToView({5, 5});
    const CanvasPointerEvent event{0, QPointF(v.x, v.y), QPointF(v.x, v.y), true, false};
    gestures.startPress(event);
    gestures.completePress(event);
    pumpTurns();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].is_object());
    EXPECT_EQ(sent[0]["plotName"], "A");
    EXPECT_FALSE(gestures.freeformPickArmed);
    EXPECT_EQ(hint(), QStringLiteral("Freeform Divider খুলছে..."));
}

// A tap beside the plot asks for a tap inside it and keeps the pick armed; a new entry run
// disarms it.
TEST_F(EasyPartitionEntryTest, APickBesideThePlotKeepsThePickArmed) {
    openScreen();
    addPlot(0, "A");
    startPartition(*state, "smart");
    pumpTurns();
    auto& gestures = state->canvasWidget()->gestures();
    ASSERT_TRUE(gestures.freeformPickArmed);
    const ViewPoint v = state->model().view.imageToView({300, 300});
    const CanvasPointerEvent event{0, QPointF(v.x, v.y), QPointF(v.x, v.y), true, false};
    gestures.startPress(event);
    gestures.completePress(event);
    pumpTurns();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(gestures.freeformPickArmed);
    EXPECT_EQ(hint(), QStringLiteral("প্লটের ভেতরে ক্লিক করুন"));
    startPartition(*state, "auto");
    EXPECT_FALSE(gestures.freeformPickArmed);
}

TEST_F(EasyPartitionEntryTest, AnUnselectedRoadLeavesOneCandidateSentAtOnce) {
    openScreen();
    addPlot(0, "A");
    addPlot(20, "Road", true);
    startPartition(*state, "smart");
    pumpTurns();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["plotName"], "A");
}

// One plot goes on its own, turned about its own centroid by the view's rotation, however many
// plots the drawing holds; an index outside the plots sends nothing.
TEST_F(EasyPartitionEntryTest, SendingOnePlotTurnsItAboutItsOwnCentre) {
    openScreen();
    addPlot(0, "A");
    addPlot(40, "B");
    state->model().view.rotation = std::acos(-1.0) / 2;
    sendPlotToFreeform(*state, 7);
    sendPlotToFreeform(*state, -1);
    EXPECT_TRUE(sent.empty());
    sendPlotToFreeform(*state, 1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].is_object());
    EXPECT_EQ(sent[0]["plotName"], "B");
    // Corner (40, 0) turned a quarter about (45, 5): (50, 0).
    const Json& first = sent[0]["points"][0];
    EXPECT_NEAR(first["x"].get<double>(), 50, 1e-9);
    EXPECT_NEAR(first["y"].get<double>(), 0, 1e-9);
    EXPECT_EQ(sent[0]["exactPoints"], sent[0]["points"]);
    EXPECT_EQ(hint(), QStringLiteral("Freeform Divider খুলছে..."));
    EXPECT_EQ(state->model().drawing().plots.size(), 2u);
}

TEST_F(EasyPartitionEntryTest, TheChooserOffersFourWaysAndStartsTheTappedOne) {
    openScreen();
    addPlot(0, "A");
    openPartitionChooser(*state);
    pumpTurns();
    // Each row leads with its sign, drawn in the row's accent colour.
    const std::pair<const char*, QColor> rows[] = {{"smart", QColor(0x22, 0xD3, 0xEE)},
                                                   {"prop", QColor(0x4A, 0xDE, 0x80)},
                                                   {"auto", QColor(0xFB, 0xBF, 0x24)},
                                                   {"manual", QColor(0xF8, 0x71, 0x71)}};
    for (const auto& [key, accent] : rows) {
        QWidget* row = framework::findByKey<QWidget>(
            screen->window(), QStringLiteral("choice-sheet-") + QString::fromLatin1(key));
        ASSERT_TRUE(row) << key;
        const auto labels = row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(labels.isEmpty()) << key;
        const QPixmap sign = labels.front()->pixmap();
        ASSERT_FALSE(sign.isNull()) << key;
        const QImage image = sign.toImage().convertToFormat(QImage::Format_ARGB32);
        int inAccent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && std::abs(c.red() - accent.red()) < 24 &&
                    std::abs(c.green() - accent.green()) < 24 &&
                    std::abs(c.blue() - accent.blue()) < 24) {
                    ++inAccent;
                }
            }
        }
        EXPECT_GT(inAccent, 10) << key;
    }
    QWidget* manual =
        framework::findByKey<QWidget>(screen->window(), QStringLiteral("choice-sheet-manual"));
    ASSERT_TRUE(manual);
    QTest::mouseClick(manual, Qt::LeftButton, {}, manual->rect().center());
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] { return state->model().toolMode == toolmode::kManualPartition; }));
}

// Proportional division asked for while an outline of three points is being drawn: the new plot
// is named first and the plot pick follows. Closing the naming dialog without an answer leaves
// the outline being drawn and asks no more: the dialog does not come back on its own.
TEST_F(EasyPartitionEntryTest, ProportionalDivisionNamesTheOutlineFirstAndAClosedDialogEndsIt) {
    openScreen();
    auto dagDialog = [&]() -> QWidget* {
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(),
                                             QStringLiteral("easy-dag-dialog"));
    };
    auto dagKey = [&](const char* name) -> QWidget* {
        QWidget* dialog = dagDialog();
        return dialog ? framework::findByKey<QWidget>(nav->currentRoute()->page(),
                                                      QString::fromUtf8(name))
                      : nullptr;
    };
    state->model().drawing().currentPoints = {{0, 0}, {30, 0}, {30, 30}};
    state->model().notifyListeners();
    startPartition(*state, "prop");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return dagDialog() != nullptr; }));
    EXPECT_EQ(state->model().toolMode, toolmode::kPan) << "the pick waits for the name";
    // Closed by Back: the outline stays as it was and no dialog opens again.
    nav->maybePop();
    pumpTurns();
    pumpTurns();
    EXPECT_EQ(nav->routeCount(), 1) << "the naming dialog came back by itself";
    EXPECT_EQ(state->model().drawing().currentPoints.size(), 3u);
    EXPECT_TRUE(state->model().drawing().plots.empty());
    EXPECT_EQ(state->model().toolMode, toolmode::kPan);

    // Asked again and answered: the plot is saved, then the proportional pick starts.
    startPartition(*state, "prop");
    ASSERT_TRUE(testing_support::pumpUntil([&] { return dagKey("easy-dag-save") != nullptr; }));
    QWidget* save = dagKey("easy-dag-save");
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    ASSERT_TRUE(testing_support::pumpUntil(
        [&] { return state->model().toolMode == toolmode::kProportionalPart; }));
    EXPECT_EQ(state->model().drawing().plots.size(), 1u);
    EXPECT_TRUE(state->model().drawing().currentPoints.empty());
    EXPECT_EQ(hint(), QStringLiteral("যে প্লটটি আনুপাতিকভাবে ভাগ করতে চান, সেটি নির্বাচন করুন"));
}

}  // namespace
}  // namespace quillmark::easy
