// Two-point layer alignment: the transform that takes the moving points onto the base points,
// the refusals, the session's life on the controller, the layer dialog and the banner.

#include "tools/print_desk/screen/pd_two_point_align.h"

#include <QComboBox>
#include <cmath>
#include <numbers>

#include "align_support.h"
#include "tools/print_desk/screen/pd_label_drag.h"

namespace pdalign {
namespace {

// Runs alignment sessions from the first press to their end. Accepted points gather in the
// controller's layerAlignment, base points before moving ones, and the fourth point either
// transforms the moving element in one commit or ends the session with a message. Until then the
// page and the undo history must not change, which the tests check with snapshots and the undo
// depth. pickAll() supplies the four presses in their required order, and placed() works out on
// its own where a point of the layer ends up. The last tests cover the choice of layers in the
// dialog and the banner's prompts.
class TwoPointAlignTest : public AlignFixture {
  protected:
    // Four presses: the first two on the base layer, the last two on the moving one.
    void pickAll(const std::string& base, const std::string& moving, PdPoint p1, PdPoint p2,
                 PdPoint q1, PdPoint q2) {
        pickAlignmentPoint(*controller, base, p1);
        pickAlignmentPoint(*controller, base, p2);
        pickAlignmentPoint(*controller, moving, q1);
        pickAlignmentPoint(*controller, moving, q2);
    }
    // Where a point of the element's content (given in its old unrotated box) lies on the page
    // after the element took the box and rotation it has now.
    static PdPoint placed(const PdElement& e, PdRect oldBox, PdPoint q) {
        // The width alone gives the scale, which is then used for both axes, so the result is
        // right only if the layer keeps its proportions.
        const double s = looseDoubleOr(e.at("w"), 0) / oldBox.width();
        // Offsets are taken from the old centre because the element both scales and turns about
        // its centre.
        const double dx = (q.x - (oldBox.left + oldBox.right) / 2) * s;
        const double dy = (q.y - (oldBox.top + oldBox.bottom) / 2) * s;
        const double a = e.rotation() * std::numbers::pi / 180;
        const double cx = looseDoubleOr(e.at("x"), 0) + looseDoubleOr(e.at("w"), 0) / 2;
        const double cy = looseDoubleOr(e.at("y"), 0) + looseDoubleOr(e.at("h"), 0) / 2;
        return {cx + std::cos(a) * dx - std::sin(a) * dy, cy + std::sin(a) * dx + std::cos(a) * dy};
    }
};

TEST_F(TwoPointAlignTest, TheMovingPointsLandOnTheBasePointsInOneUndoStep) {
    add(element("base", "image", -50, -50, 300, 300));
    add(element("moving", "image", 0, 0, 50, 50));
    settle();
    const std::size_t depth = controller->undoDepth();
    ASSERT_TRUE(startAlignment(*controller, "base", "moving").has_value());
    // Opening a session is not an edit and adds no undo step.
    EXPECT_EQ(controller->undoDepth(), depth);
    // The base pair spans (100, 0) and the moving pair (0, 50), which gives scale 2 and a turn of
    // -90 degrees. The first moving point lies (-15, -15) from the old centre (25, 25); scaled and
    // turned, that becomes (-30, 30). To land on (0, 0) the new centre must be (30, -30), so the
    // 100 by 100 box starts at (-20, -80).
    pickAll("base", "moving", {0, 0}, {100, 0}, {10, 10}, {10, 60});

    const PdElement* e = find("moving");
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(looseDoubleOr(e->at("w"), 0), 100, 1e-9);
    EXPECT_NEAR(looseDoubleOr(e->at("h"), 0), 100, 1e-9);
    EXPECT_NEAR(looseDoubleOr(e->at("x"), 0), -20, 1e-9);
    EXPECT_NEAR(looseDoubleOr(e->at("y"), 0), -80, 1e-9);
    EXPECT_NEAR(e->rotation(), -90, 1e-9);
    const PdRect oldBox{0, 0, 50, 50};
    // The numbers above pin the stored box; these two points check the purpose of it, that each
    // moving point now lies on its base point.
    const PdPoint first = placed(*e, oldBox, {10, 10});
    const PdPoint second = placed(*e, oldBox, {10, 60});
    EXPECT_NEAR(first.x, 0, 1e-9);
    EXPECT_NEAR(first.y, 0, 1e-9);
    EXPECT_NEAR(second.x, 100, 1e-9);
    EXPECT_NEAR(second.y, 0, 1e-9);

    EXPECT_FALSE(controller->layerAlignment.has_value());
    EXPECT_EQ(controller->selectedId, std::optional<std::string>("moving"));
    EXPECT_EQ(status(), "✓ দুই-পয়েন্ট alignment সম্পন্ন হয়েছে");
    // Position, size and rotation change together in a single step.
    EXPECT_EQ(controller->undoDepth(), depth + 1);
    EXPECT_TRUE(controller->autosavePending());

    controller->undo();
    // Looked up again, since undo may rebuild the elements that the old pointer led into.
    e = find("moving");
    // The fallback is 1 here because the expected value is 0: a missing "x" would otherwise pass
    // unnoticed.
    EXPECT_DOUBLE_EQ(looseDoubleOr(e->at("x"), 1), 0);
    EXPECT_DOUBLE_EQ(looseDoubleOr(e->at("w"), 0), 50);
    EXPECT_DOUBLE_EQ(e->rotation(), 0);
}

TEST_F(TwoPointAlignTest, TheRotationAddsUpWithoutWrapping) {
    PdJson moving = element("moving", "image", 200, 400, 80, 40);
    // 170 plus the further 30 degrees gives 200, which is past 180 and would show as -160 if the
    // sum were wrapped.
    moving["rotation"] = 170;
    add(element("base", "drawing", 100, 300, 400, 300));
    add(std::move(moving));
    settle();
    (void)startAlignment(*controller, "base", "moving");
    // Q1→Q2 points 30 degrees below P1→P2, so the layer turns by a further 30 degrees.
    const double a = -30 * std::numbers::pi / 180;
    // The base points are 40 apart and the moving points 20, the second moving point being at
    // about (237.3, 400).
    pickAll("base", "moving", {150, 350}, {190, 350}, {220, 410},
            {220 + 20 * std::cos(a), 410 + 20 * std::sin(a)});
    const PdElement* e = find("moving");
    EXPECT_NEAR(e->rotation(), 200, 1e-9);
    EXPECT_NEAR(looseDoubleOr(e->at("w"), 0), 160, 1e-9);  // scale 40 / 20
}

TEST_F(TwoPointAlignTest, PressesOnTheWrongLayerAreRefusedAndTakeNothing) {
    add(element("base", "image", 0, 300, 300, 300));
    add(element("moving", "image", 100, 350, 300, 300));
    settle();
    (void)startAlignment(*controller, "base", "moving");
    // `taken` is the number of points accepted before the press, and `pressed` the layer under it,
    // with nullopt for a press that hit no layer.
    struct Case {
        std::size_t taken;
        std::optional<std::string> pressed;
        const char* message;
    };
    const Case cases[] = {
        {0, std::string("moving"), "Base layer-এর উপর point নিন"},
        {0, std::nullopt, "Base layer-এর উপর point নিন"},
        {2, std::string("base"), "Moving layer-এর উপর matching point নিন"},
        {2, std::nullopt, "Moving layer-এর উপর matching point নিন"},
    };
    // All cases share one session, and the loop below can only add points, so the cases must be
    // listed with `taken` rising.
    for (const Case& c : cases) {
        while (alignmentPoints(*controller).size() < c.taken) {
            const bool base = alignmentPoints(*controller).size() < 2;
            pickAlignmentPoint(
                *controller, std::string(base ? "base" : "moving"),
                {50.0 * static_cast<double>(alignmentPoints(*controller).size()), 400});
        }
        // Cleared first, so that a message left by the case before cannot satisfy the check.
        controller->flashStatus(std::nullopt);
        // The point (120, 420) lies inside both layers' boxes, so the refusal follows from the
        // layer id handed in and not from the position.
        pickAlignmentPoint(*controller, c.pressed, {120, 420});
        EXPECT_EQ(alignmentPoints(*controller).size(), c.taken) << c.message;
        EXPECT_EQ(status(), c.message);
    }
}

TEST_F(TwoPointAlignTest, PairsTooCloseOrAVanishedLayerEndTheSessionUnapplied) {
    struct Case {
        const char* name;
        PdPoint p2;
        bool removeMoving;
    };
    const Case cases[] = {{"base points 1.5 apart", {201.5, 400}, false},
                          {"moving layer deleted meanwhile", {300, 400}, true}};
    for (const Case& c : cases) {
        // Each case starts from a fresh pair of layers, because the previous one may have changed
        // the page.
        controller->document.elements.clear();
        add(element("base", "image", 0, 300, 500, 300));
        add(element("moving", "image", 100, 350, 60, 60));
        settle();
        const PdJson before = controller->snapshot();
        const std::size_t depth = controller->undoDepth();
        (void)startAlignment(*controller, "base", "moving");
        pickAlignmentPoint(*controller, std::string("base"), {200, 400});
        pickAlignmentPoint(*controller, std::string("base"), c.p2);
        pickAlignmentPoint(*controller, std::string("moving"), {110, 360});
        if (c.removeMoving) {
            // The moving layer was added last, so it is the one removed. The base layer stays, and
            // the session is still open with three points.
            controller->document.elements.pop_back();
            controller->commit(std::nullopt, false, false);
        }
        // The moving points are about 57 apart, so in the first case it is the base pair that
        // causes the refusal. The check comes with the fourth point; the close second base point
        // was accepted before.
        pickAlignmentPoint(*controller, std::string("moving"), {150, 400});
        // A vanished layer is reported with the same words as points that are too close.
        EXPECT_EQ(status(), "Reference point দুইটি আরও দূরে নিন") << c.name;
        EXPECT_FALSE(controller->layerAlignment.has_value()) << c.name;
        // In the other case the deletion itself has changed the page, so it cannot be compared
        // with the state before.
        if (!c.removeMoving) {
            EXPECT_TRUE(deepEqualsJson(before, controller->snapshot())) << c.name;
            EXPECT_EQ(controller->undoDepth(), depth) << c.name;
        }
    }
}

TEST_F(TwoPointAlignTest, StartRefusesOneLayerTwiceAndReplacesAnOpenSession) {
    add(element("a", "image"));
    add(element("b", "image"));
    settle();
    EXPECT_FALSE(startAlignment(*controller, "a", "a").has_value());
    EXPECT_EQ(status(), "দুইটি ভিন্ন layer নির্বাচন করুন");
    EXPECT_FALSE(controller->layerAlignment.has_value());

    // A successful start returns the prompt for the first point; a refused one returns nullopt and
    // opens no session.
    EXPECT_EQ(startAlignment(*controller, "a", "b"),
              std::optional<std::string>("Base layer-এর প্রথম reference point নিন"));
    // One point is taken so that the replacement is visible: the new session must start without
    // it.
    pickAlignmentPoint(*controller, std::string("a"), {1, 2});
    ASSERT_EQ(alignmentPoints(*controller).size(), 1u);
    (void)startAlignment(*controller, "b", "a");
    EXPECT_TRUE(alignmentPoints(*controller).empty());
    // The layers were passed the other way round, so the roles show which session is in force.
    EXPECT_EQ(jsonText(*controller->layerAlignment, "baseId"), "b");
    EXPECT_EQ(jsonText(*controller->layerAlignment, "movingId"), "a");
}

TEST_F(TwoPointAlignTest, CancelAfterThreePointsLeavesThePageAndHistoryAlone) {
    add(element("a", "image", 0, 300, 300, 300));
    add(element("b", "image", 50, 350, 100, 100));
    settle();
    const PdJson before = controller->snapshot();
    const std::size_t depth = controller->undoDepth();
    (void)startAlignment(*controller, "a", "b");
    pickAlignmentPoint(*controller, std::string("a"), {10, 310});
    pickAlignmentPoint(*controller, std::string("a"), {200, 310});
    // Three points are the most an open session can wait with, since the next one would apply the
    // alignment.
    pickAlignmentPoint(*controller, std::string("b"), {60, 360});
    ASSERT_EQ(alignmentPoints(*controller).size(), 3u);
    cancelAlignment(*controller, true);
    EXPECT_FALSE(controller->layerAlignment.has_value());
    EXPECT_EQ(status(), "Alignment বাতিল হয়েছে");
    EXPECT_TRUE(deepEqualsJson(before, controller->snapshot()));
    EXPECT_EQ(controller->undoDepth(), depth);
}

TEST_F(TwoPointAlignTest, CandidatesAreVisibleBodyPicturesFromTheTopDown) {
    PdJson hidden = element("hidden", "image");
    hidden["visible"] = false;
    add(element("plot", "drawing"));
    add(std::move(hidden));
    PdJson header = element("logo", "image");
    header["zone"] = "header";
    add(std::move(header));
    settle();
    // Only "plot" counts here: one picture is hidden and the other sits in the header. One
    // candidate is too few, so the message appears.
    openAlignmentDialog(nullptr, *controller);
    EXPECT_EQ(status(), "Align করতে অন্তত দুইটি দৃশ্যমান layer প্রয়োজন");

    controller->document.elements.clear();
    PdJson a = element("a", "image");
    a["fileName"] = "a.png";
    a["z"] = 12;
    PdJson b = element("b", "image");
    b["fileName"] = "b.jpg";
    b["z"] = 11;
    PdJson kind = element("kind", "image");
    kind["layerKind"] = "SA";
    kind["z"] = 10.5;
    // Added out of order on purpose. By "z" the order from the top is a (12), b (11), kind (10.5)
    // and plain (10).
    add(std::move(b));
    add(element("plain", "drawing"));  // no "z": counts as 10
    add(std::move(kind));
    add(std::move(a));
    settle();
    std::vector<std::string> labels;
    int position = 0;
    for (const PdElement* e : alignmentCandidates(controller->document)) {
        // Positions count from 0 but the label counts from 1, so the unnamed drawing at position 3
        // becomes "Drawing layer 4". A file name or layer kind is shown instead where there is
        // one.
        labels.push_back(alignmentLayerLabel(*e, position++));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"a.png", "b.jpg", "SA", "Drawing layer 4"}));

    int closes = 0;
    auto* dialog = show(new PdAlignmentDialog(*controller, [&closes] { ++closes; }));
    // The two topmost candidates are preselected, the upper one as the base.
    EXPECT_EQ(dialog->baseId(), "a");
    EXPECT_EQ(dialog->movingId(), "b");
    EXPECT_EQ(dialog->baseField()->box()->currentText(), QStringLiteral("a.png"));
    EXPECT_EQ(dialog->movingField()->box()->currentText(), QStringLiteral("b.jpg"));

    // The same layer twice: refused, the dialog stays with its choices.
    dialog->movingField()->choose(0);
    click("pd-align-start");
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(status(), "দুইটি ভিন্ন layer নির্বাচন করুন");
    EXPECT_EQ(dialog->movingId(), "a");
    EXPECT_FALSE(controller->layerAlignment.has_value());

    click("pd-align-cancel");
    // The close callback only counts, so the dialog is still there and can be used again below.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(controller->layerAlignment.has_value());

    // Index 2 is "kind" in the list from the top down; the base choice is still "a".
    dialog->movingField()->choose(2);
    click("pd-align-start");
    EXPECT_EQ(closes, 2);
    ASSERT_TRUE(controller->layerAlignment.has_value());
    EXPECT_EQ(jsonText(*controller->layerAlignment, "baseId"), "a");
    EXPECT_EQ(jsonText(*controller->layerAlignment, "movingId"), "kind");
}

TEST_F(TwoPointAlignTest, TheBannerAsksForTheNextPointAndCancels) {
    add(element("a", "image", 0, 300, 300, 300));
    add(element("b", "image", 50, 350, 100, 100));
    settle();
    (void)startAlignment(*controller, "a", "b");
    const char* prompts[] = {
        "Base layer-এর প্রথম reference point নিন", "Base layer-এর দ্বিতীয় reference point নিন",
        "Moving layer-এর matching প্রথম point নিন", "Moving layer-এর matching দ্বিতীয় point নিন"};
    // `n` is the number of points taken so far as well as the index of the prompt. The banner is
    // built anew in each round, so its text comes from the session as it stands then.
    for (std::size_t n = 0; n < 4; ++n) {
        show(new PdAlignmentBanner(*controller), QRect(0, 0, 600, 48));
        auto* prompt = key<QLabel>("pd-align-prompt");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->text(), QString::fromUtf8(prompts[n])) << n;
        // No point is given in the last round: a fourth one would end the session that the cancel
        // button needs.
        if (n < 3) {
            pickAlignmentPoint(*controller, std::string(n < 2 ? "a" : "b"),
                               {20.0 + 40 * static_cast<double>(n), 400});
        }
    }
    // Asked directly, because the loop stops at three points.
    EXPECT_EQ(alignmentPrompt(4), "Align হচ্ছে…");
    click("pd-align-banner-cancel");
    EXPECT_FALSE(controller->layerAlignment.has_value());
    EXPECT_EQ(status(), "Alignment বাতিল হয়েছে");
}

}  // namespace
}  // namespace pdalign
