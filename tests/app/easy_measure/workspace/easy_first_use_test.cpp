// The first-use hint (shown once per user, kept as seen, put away by its button, never for a
// closed screen) and the pulsing ring on the rail button that waits for a plot (which button,
// running or standing still by the motion level, removed when the wait ends).
#include "easy_measure/workspace/easy_first_use.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "easy_measure/tools/easy_tool_pulse.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"

namespace quillmark::easy {
namespace {

using namespace testing_support;
using namespace std::chrono_literals;

// Both helpers start from the fixture: the mark file lives under its appData(), and the hint is
// looked up in whichever screen is open now.
class EasyFirstUseTest : public EasyScreenFixture {
  protected:
    std::string markFile() const { return easyFirstUseFile(appData()); }
    void writeMark(const std::string& text) {
        // An ofstream creates a missing file but not a missing folder, so without this the write
        // would fail without a word.
        std::filesystem::create_directories(std::filesystem::path(markFile()).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // a read that follows sees the whole text.
        std::ofstream(markFile(), std::ios::binary) << text;
    }
    // Looked up afresh on each call, so it stays right after reopen(). The result is null when no
    // widget has the key or the widget is of another type.
    EasyFirstUseHint* hint() {
        return dynamic_cast<EasyFirstUseHint*>(
            framework::findByKey<QWidget>(screen, QStringLiteral("easy-first-use-hint")));
    }
    // Opens a second screen in the same home, after the first one closed.
    void reopen() {
        // The old screen goes first and the event loop turns before the next one opens, so work
        // left over from closing is not mixed with the second opening.
        delete screen;
        screen = nullptr;
        pumpTurns();
        openScreen();
    }
};

TEST_F(EasyFirstUseTest, ANewHintStartsHiddenAndEmpty) {
    QWidget parent;
    EasyFirstUseHint fresh(&parent);
    EXPECT_FALSE(fresh.shown());
    EXPECT_FALSE(fresh.isVisible());
    const auto* title =
        framework::findByKey<QLabel>(&fresh, QStringLiteral("easy-first-use-title"));
    const auto* text = framework::findByKey<QLabel>(&fresh, QStringLiteral("easy-first-use-text"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(title->text().isEmpty());
    EXPECT_TRUE(text->text().isEmpty());
}

TEST_F(EasyFirstUseTest, TheFirstOpeningShowsTheStepsOnceAndKeepsThemSeen) {
    openScreen();
    ASSERT_NE(hint(), nullptr);
    // The seen flag is read through a future, so the hint may appear only some turns after the
    // screen opens.
    ASSERT_TRUE(pumpUntil([&] { return hint()->shown(); }));
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_EQ(framework::findByKey<QLabel>(hint(), QStringLiteral("easy-first-use-title"))->text(),
              easyFirstUseTitle());
    const QString steps =
        framework::findByKey<QLabel>(hint(), QStringLiteral("easy-first-use-text"))->text();
    EXPECT_EQ(steps, easyFirstUseText());
    // The steps name the rail's own buttons.
    for (const char* tool : {"ম্যাপ নিন", "আঁকুন", "শেষ করুন"}) {
        EXPECT_TRUE(steps.contains(QString::fromUtf8(tool))) << tool;
    }
    // Below the header, inside the screen.
    EXPECT_GE(hint()->y(), key("easy-header")->height());
    EXPECT_LE(hint()->geometry().right(), screen->width());
    // The mark is kept as soon as the hint shows.
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(markFile()); }));
    auto seen = readEasyFirstUseSeen();
    ASSERT_TRUE(pumpUntil([&] { return seen.isCompleted(); }));
    EXPECT_TRUE(seen.value());

    framework::findByKey<QPushButton>(hint(), QStringLiteral("easy-first-use-dismiss"))->click();
    pumpTurns();
    EXPECT_FALSE(hint()->shown());
    EXPECT_FALSE(hint()->isVisible());

    // The home is the same, so the second screen finds the mark that the first one wrote.
    reopen();
    ASSERT_NE(hint(), nullptr);
    // A hint that stays away gives nothing to wait for, so a fixed ten turns leave the read time
    // to answer before the check.
    pumpTurns(10);
    EXPECT_FALSE(hint()->shown());
    EXPECT_FALSE(hint()->isVisible());
}

TEST_F(EasyFirstUseTest, TheMarkFileIsReadStrictly) {
    // Only a JSON true counts as seen. The string "true", a missing field and text that cannot be
    // parsed all read as not seen.
    const struct {
        const char* name;
        std::optional<std::string> file;
        bool seen;
    } cases[] = {
        {"no file", std::nullopt, false},
        {"marked", R"({"firstUseHintSeen":true})", true},
        {"marked false", R"({"firstUseHintSeen":false})", false},
        {"a text instead of a flag", R"({"firstUseHintSeen":"true"})", false},
        {"an empty object", "{}", false},
        {"not JSON", "firstUseHintSeen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that "no file" holds whatever the order of the
        // rows. Removing a file that isn't there is no error.
        std::filesystem::remove(markFile());
        if (c.file) writeMark(*c.file);
        auto seen = readEasyFirstUseSeen();
        ASSERT_TRUE(pumpUntil([&] { return seen.isCompleted(); }));
        // Broken content must complete the future with false, not with an error, since value() is
        // read next.
        ASSERT_FALSE(seen.hasError());
        EXPECT_EQ(seen.value(), c.seen);
    }
}

TEST_F(EasyFirstUseTest, AnUnreadableMarkShowsTheHintAndIsRewrittenAsSeen) {
    writeMark("{broken");
    openScreen();
    ASSERT_TRUE(pumpUntil([&] { return hint()->shown(); }));
    // The broken file exists from the start, so waiting for existence would prove nothing. Each
    // try opens the file again and looks for the new content, written without a space after the
    // colon.
    ASSERT_TRUE(pumpUntil([&] {
        std::ifstream in(markFile());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("\"firstUseHintSeen\":true") != std::string::npos;
    }));
}

TEST_F(EasyFirstUseTest, TheStoreIsAskedOnceAndMarkedOnlyWhenTheHintShows) {
    for (const bool seenBefore : {false, true}) {
        SCOPED_TRACE(seenBefore);
        openScreen();
        // Counted per round and only through this store, so the hint that the screen opens by
        // itself does not add to them.
        int asked = 0;
        int marked = 0;
        EasyFirstUseStore store{.readSeen =
                                    [&asked, seenBefore] {
                                        ++asked;
                                        return framework::readyFuture(seenBefore);
                                    },
                                .markSeen =
                                    [&marked] {
                                        ++marked;
                                        return framework::readyFuture();
                                    }};
        auto* own = installFirstUseHint(*state, screen, store);
        // Far more turns than a ready future needs, so a second question or a repeated mark would
        // show up in the counts.
        pumpTurns(10);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(own->shown(), !seenBefore);
        EXPECT_EQ(marked, seenBefore ? 0 : 1);
        // The store's lambdas hold references to this round's counters, so the screen with its
        // hint is deleted while those still exist.
        delete screen;
        screen = nullptr;
        pumpTurns();
    }
}

TEST_F(EasyFirstUseTest, AScreenClosedBeforeTheAnswerShowsAndMarksNothing) {
    openScreen();
    // The promise leaves the moment of the answer to the test, which gives it only after the
    // screen is gone.
    framework::Promise<bool> answer;
    int marked = 0;
    EasyFirstUseStore store{.readSeen = [answer] { return answer.future(); },
                            .markSeen =
                                [&marked] {
                                    ++marked;
                                    return framework::readyFuture();
                                }};
    // A QPointer turns null when its object is deleted, so it can still be checked after the
    // screen has gone, where a raw pointer would dangle.
    QPointer<EasyFirstUseHint> own = installFirstUseHint(*state, screen, store);
    pumpTurns();
    delete screen;
    screen = nullptr;
    pumpTurns();
    // False is the answer that would show and mark the hint on an open screen. With true, the zero
    // count below would prove nothing.
    answer.complete(false);
    pumpTurns();
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(marked, 0);
}

// ---- the pulsing ring ----

TEST(EasyToolPulseKey, OnlyAWaitingHatchOrRoadPickNamesAButton) {
    EXPECT_EQ(waitingToolKey(std::string("hatch")), QStringLiteral("easy-tool-hatch"));
    EXPECT_EQ(waitingToolKey(std::string("road")), QStringLiteral("easy-tool-road"));
    EXPECT_FALSE(waitingToolKey(std::nullopt));
    EXPECT_FALSE(waitingToolKey(std::string("draw")));
    // An empty string is a different input from nullopt, and it names no button either.
    EXPECT_FALSE(waitingToolKey(std::string()));
}

class EasyToolPulseTest : public EasyScreenFixture {
  protected:
    EasyToolSide& side() { return *state->toolSide(); }
    void openWithContent() {
        openScreen();
        drawSquare();
        pumpTurns();
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(key("easy-tool-rail")->isVisible());
    }
};

TEST_F(EasyToolPulseTest, TheWaitingButtonCarriesTheRingUntilTheWaitEnds) {
    openWithContent();
    EXPECT_EQ(side().pulse(), nullptr);

    state->setPlotPickAction(std::string("hatch"));
    pumpTurns();
    QPointer<EasyToolPulse> hatchRing = side().pulse();
    ASSERT_FALSE(hatchRing.isNull());
    EXPECT_EQ(hatchRing->parentWidget(), key("easy-tool-hatch"));
    // A child's geometry is in its parent's coordinates, so equality with rect() means that the
    // ring covers the button exactly, from its corner at (0, 0).
    EXPECT_EQ(hatchRing->geometry(), key("easy-tool-hatch")->rect());
    // The ring lies over the whole button, so without this attribute it would take the clicks
    // meant for the button.
    EXPECT_TRUE(hatchRing->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The same wait keeps the same ring across rebuilds.
    state->markNeedsRebuild();
    pumpTurns();
    EXPECT_EQ(side().pulse(), hatchRing.data());

    state->setPlotPickAction(std::string("road"));
    pumpTurns();
    // A change of button deletes the old ring and makes a new one, so a pointer kept across the
    // change would dangle.
    EXPECT_TRUE(hatchRing.isNull());
    ASSERT_NE(side().pulse(), nullptr);
    EXPECT_EQ(side().pulse()->parentWidget(), key("easy-tool-road"));

    // Choosing a tool ends the pick, and the ring goes.
    QPointer<EasyToolPulse> roadRing = side().pulse();
    state->selectTool("pan");
    pumpTurns();
    EXPECT_TRUE(roadRing.isNull());
    EXPECT_EQ(side().pulse(), nullptr);
}

TEST_F(EasyToolPulseTest, AtMotionOffTheRingStandsStillFullyDrawn) {
    openWithContent();
    state->setPlotPickAction(std::string("road"));
    pumpTurns();
    EasyToolPulse* ring = side().pulse();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->pulsing());
    // Value 0 is the resting state: full opacity and no spread.
    EXPECT_DOUBLE_EQ(ring->value(), 0.0);
    EXPECT_DOUBLE_EQ(ring->ringOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(ring->ringSpread(), 0.0);
    // Drawn: amber pixels along the button's top edge, the row the ring's stroke covers whole
    // (4.5 in at rest, 2.5 wide). The button's glyph stays clear of it.
    const QImage shown = key("easy-tool-road")->grab().toImage();
    int amber = 0;
    for (int x = 0; x < shown.width(); ++x) {
        // The stroke's centre line is 4.5 in and 2.5 wide, so it covers 3.25 to 5.75. Row 4 spans
        // 4 to 5 and lies wholly inside, while rows 3 and 5 are only partly covered and would
        // blend with the button.
        const QColor c = shown.pixelColor(x, 4);
        if (c.red() > 200 && c.green() > 120 && c.green() < 190 && c.blue() < 80) ++amber;
    }
    EXPECT_GT(amber, 20);
}

TEST_F(EasyToolPulseTest, WithMotionTheRingPulsesAndStopsWhenMotionTurnsOff) {
    setMotion(framework::MotionLevel::full);
    openWithContent();
    state->setPlotPickAction(std::string("hatch"));
    pumpTurns();
    EasyToolPulse* ring = side().pulse();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->pulsing());
    // Waits until the pulse has clearly left its rest value, where opacity is still 1 and spread
    // still 0 and the two checks below would fail.
    ASSERT_TRUE(pumpUntil([&] { return ring->value() > 0.05; }));
    EXPECT_LT(ring->ringOpacity(), 1.0);
    EXPECT_GT(ring->ringSpread(), 0.0);

    setMotion(framework::MotionLevel::off);
    pumpTurns();
    EXPECT_FALSE(ring->pulsing());
    // Turning motion off returns the same ring to rest, so it does not freeze half faded in the
    // middle of a pulse.
    EXPECT_DOUBLE_EQ(ring->value(), 0.0);
}

TEST_F(EasyToolPulseTest, ReleasingTheRingStopsItsPulse) {
    setMotion(framework::MotionLevel::full);
    openWithContent();
    state->setPlotPickAction(std::string("hatch"));
    pumpTurns();
    QPointer<EasyToolPulse> ring = side().pulse();
    ASSERT_FALSE(ring.isNull());
    side().releasePulse();
    // No turn is pumped in between, so the ring must be deleted by the time releasePulse()
    // returns, not at some later turn.
    EXPECT_TRUE(ring.isNull());
    EXPECT_EQ(side().pulse(), nullptr);
    // Releasing twice, or with no ring, is no error.
    side().releasePulse();
    EXPECT_EQ(side().pulse(), nullptr);
}

}  // namespace
}  // namespace quillmark::easy
