// The page on which the user picks, corrects and accepts a proposed boundary of a point file, and
// the drawing of the points it taps on.
#include "survey_points/auto_plot_preview.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "framework/keys.h"
#include "survey_points/survey_point_drawing.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::survey {
namespace {

using quillmark::testing::KitFixture;

// The Bengali literals are UTF-8 bytes, so they are decoded before being compared with a widget's
// QString.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

class AutoPlotPreviewTest : public KitFixture {
  protected:
    // W defaults to QWidget; a test names the concrete class when it needs that class's members,
    // such as isChecked() or fit().
    template <class W = QWidget>
    W* key(QWidget* root, const QString& name) {
        return framework::findByKey<W>(root, name);
    }
};

TEST(AutoPlotQuestion, TheMessageCountsThePointsAndOffersWhatCanBeDone) {
    struct Case {
        bool hasCandidates;
        int points;
        const char* start;
        const char* offer;
    };
    for (const Case& c : {Case{true, 12, "১২টি পয়েন্ট পাওয়া গেছে।", "অ্যাপ পয়েন্টের ক্রম দেখে প্লট "},
                          Case{false, 3, "৩টি পয়েন্ট পাওয়া গেছে।", "নিজে থেকে প্লট মেলানো যায়নি "}}) {
        const QString text = autoPlotQuestionText(c.hasCandidates, c.points);
        EXPECT_TRUE(text.startsWith(u(c.start))) << text.toStdString();
        EXPECT_TRUE(text.contains(u(c.offer))) << text.toStdString();
        // Two booleans that differ from each other's negation are equal, so the "or you yourself"
        // phrase must appear when there are candidates and be absent when there are none.
        EXPECT_NE(text.contains(u("অথবা আপনি নিজে")), !c.hasCandidates) << text.toStdString();
    }
}

TEST(SurveyPreviewFit, PointsAreCentredWithAMargin) {
    // With 36 pixels kept free on each side, both axes give the same scale: (472 - 72) / 100 = 4
    // and (272 - 72) / 50 = 4. Survey y grows upwards and screen y downwards, so (0, 0) is drawn
    // at the bottom, y = 272 - 36 = 236, and (100, 50) at 236 - 200 = 36.
    const PreviewFit fit = fitPointsToBox({{0, 0}, {100, 50}}, 472, 272);
    EXPECT_DOUBLE_EQ(fit.scale, 4);
    EXPECT_EQ(drawnPosition(fit, {0, 0}), (PlanePoint{36, 236}));
    EXPECT_EQ(drawnPosition(fit, {100, 50}), (PlanePoint{436, 36}));
    // All points on one spot still fit, with the smallest range standing in.
    const PreviewFit spot = fitPointsToBox({{5, 5}, {5, 5}}, 200, 200);
    // Both ranges are zero here, so dividing by them directly would give a scale that is not
    // finite.
    EXPECT_TRUE(std::isfinite(spot.scale));
    const PlanePoint drawn = drawnPosition(spot, {5, 5});
    EXPECT_NEAR(drawn.x, 36, 1e-6);
    EXPECT_GT(drawn.y, 36);
    EXPECT_LE(drawn.y, 200 - 36);
    // The reach is exclusive: 27 pixels away still finds index 0, while exactly 28 gives -1.
    EXPECT_EQ(pointNearTap({{0, 0}, {100, 50}}, fit, {36 + 27, 236}, 28), 0);
    EXPECT_EQ(pointNearTap({{0, 0}, {100, 50}}, fit, {36 + 28, 236}, 28), -1);
}

TEST_F(AutoPlotPreviewTest, TheAutoPlotPage) {
    // In file order the sides 0-1 and 2-3 are the diagonals of a square and cross at (5, 5).
    // Walking round the outside gives 0, 2, 1, 3 instead.
    const PointList crosswise{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    std::vector<std::optional<IndexList>> answers;
    auto* page = place(
        new AutoPlotPreview(crosswise, {"1", "2", "3", "4"}, autoPlotCandidates(crosswise, {}),
                            [&](std::optional<IndexList> a) { answers.push_back(a); }),
        QRect(0, 0, 480, 600));
    EXPECT_EQ(key<QPushButton>(page, "autoplot-candidate-0")->text(),
              u("চারদিকের সীমানা (ক্রম না মানলে) · ৪টি"));
    EXPECT_TRUE(key<QPushButton>(page, "autoplot-candidate-0")->isChecked());
    EXPECT_EQ(page->selection(), (IndexList{0, 2, 1, 3}));
    // The square covers 10 x 10 = 100 square feet, and a shotok is 435.6 square feet, so the area
    // reads 100 / 435.6 = 0.230.
    EXPECT_EQ(page->summaryText(),
              u("প্লটে ৪টি পয়েন্ট · ক্ষেত্রফল ০.২৩০ শতক · বাদ ০টি · পয়েন্টে ট্যাপ করে যোগ / বাদ দিন"));

    // Taking the last two corners out leaves a triangle; putting one back lands between its
    // neighbours.
    page->toggle(3);
    // Any selection that no longer matches the chosen chip reports -1; here 0, 2, 1 is left. Index
    // 3 then has to return between 1 and 0, which is the end of the list.
    EXPECT_EQ(page->selectedCandidate(), -1);
    EXPECT_FALSE(key<QPushButton>(page, "autoplot-candidate-0")->isChecked());
    page->toggle(3);
    EXPECT_EQ(page->selection(), (IndexList{0, 2, 1, 3}));

    // The clean-order chip, then taps down to nothing.
    key<QPushButton>(page, "autoplot-candidate-1")->click();
    // File order stays free of crossings for three points only, since adding index 3 would bring
    // in the side 2-3 that cuts 0-1.
    EXPECT_EQ(page->selection(), (IndexList{0, 1, 2}));
    page->toggle(0);
    page->toggle(1);
    page->toggle(2);
    EXPECT_TRUE(page->selection().empty());
    EXPECT_EQ(key<QLabel>(page, "autoplot-summary")->text(), u("অন্তত ৩টি পয়েন্ট লাগবে"));
    EXPECT_FALSE(key<QPushButton>(page, "autoplot-accept")->isEnabled());

    // Choosing a chip again after taps restores its order exactly.
    key<QPushButton>(page, "autoplot-candidate-0")->click();
    EXPECT_EQ(page->selection(), (IndexList{0, 2, 1, 3}));
    EXPECT_TRUE(key<QPushButton>(page, "autoplot-candidate-0")->isChecked());
    EXPECT_TRUE(key<QPushButton>(page, "autoplot-accept")->isEnabled());
    key<QPushButton>(page, "autoplot-accept")->click();
    key<QPushButton>(page, "autoplot-reject")->click();
    // This has to stop the test on a mismatch, because the lines below index into answers.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::optional<IndexList>(IndexList{0, 2, 1, 3}));
    // Rejecting sends an optional that holds an empty list, which is distinct from std::nullopt.
    EXPECT_EQ(answers[1], std::optional<IndexList>(IndexList{}));

    // A tap on the drawing hits the nearest point within reach; one far from all does nothing.
    auto* canvas = key<SurveyPointDrawing>(page, "autoplot-canvas");
    // The position comes from the canvas's own fit, so the tap follows whatever size the layout
    // gave the drawing. Index 1 is the upper right corner, and hitting it takes it out of the
    // selection.
    const PlanePoint p = drawnPosition(canvas->fit(), crosswise[1]);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(p.x) + 3, int(p.y)));
    EXPECT_EQ(page->selection(), (IndexList{0, 2, 3}));
    // Left and down leads into the drawing, about 57 pixels from the corner just tapped.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(p.x) - 40, int(p.y) + 40));
    EXPECT_EQ(page->selection(), (IndexList{0, 2, 3}));
}

TEST_F(AutoPlotPreviewTest, ACrossingSelectionCannotBeAccepted) {
    const PointList points{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    // The candidate is built by hand so that the page opens on the crossing file order. The
    // callback can stay empty because the test clicks neither accept nor reject.
    std::vector<AutoPlotCandidate> candidates{{"order", "x", {0, 1, 2, 3}, 0}};
    auto* page = place(new AutoPlotPreview(points, {"1", "2", "3", "4"}, candidates, {}),
                       QRect(0, 0, 480, 600));
    EXPECT_FALSE(page->valid());
    auto* summary = key<QLabel>(page, "autoplot-summary");
    EXPECT_EQ(summary->text(), u("বাহু একে অপরকে কাটছে — পয়েন্ট যোগ / বাদ দিয়ে ঠিক করুন"));
    // An unset property converts to false, so this also fails if the page never marks the label.
    EXPECT_TRUE(summary->property("error").toBool());
    EXPECT_FALSE(key<QPushButton>(page, "autoplot-accept")->isEnabled());
}

}  // namespace
}  // namespace quillmark::survey
