// The calibration card over the canvas: when it shows and how big it may be, its starting
// values, its steps as the user taps the map and presses its buttons, the result of a check,
// and closing it.

#include "freeform/maps/calibration_card.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

#include "calibration_test_support.h"

namespace quillmark::freeform::calibtest {
namespace {

using maptest::find;
using maptest::present;

// Each test gets one map layer, the drawing phase and a canvas widget with the card host on it.
// The canvas belongs to this struct, so it is destroyed before the CalibrationHarness base that
// the host's workspace comes from. Nothing here deletes the host.
struct CardFlow : CalibrationHarness {
    QWidget canvas;
    CalibrationCardHost* host = nullptr;

    explicit CardFlow(QSize size = {1000, 700}) {
        addLayer("map-a", placementOf(0, 0, 1000, 800));
        ws().setPhase(FreeformWorkflow::drawing);
        // The canvas has its final size before the host is built on it, and it is never shown.
        canvas.resize(size);
        host = new CalibrationCardHost(ws(), &canvas);
    }
    QWidget* card() { return host->card(); }
    // A missing label reads as an empty string, so a comparison with the expected text fails
    // instead of dereferencing null.
    QString textOf(const char* key) {
        auto* label = find<QLabel>(card(), key);
        return label ? label->text() : QString();
    }
    // Asks isHidden() and not isVisible(), which would be false for any child of the unshown
    // canvas. A failed ASSERT leaves only this helper; the calling test goes on.
    void click(const char* key) {
        auto* button = find<QAbstractButton>(card(), key);
        ASSERT_NE(button, nullptr) << key;
        ASSERT_FALSE(button->isHidden()) << key;
        button->click();
        // No event loop runs between the steps, so pending deleteLater() calls are carried out
        // here. Otherwise a discarded card could still be around at the next look-up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces the whole text. setText() emits textChanged but not textEdited, so a card that
    // listened only to the latter would miss the value.
    void type(const char* key, const QString& value) {
        auto* field = find<QLineEdit>(card(), key);
        ASSERT_NE(field, nullptr) << key;
        field->setText(value);
    }
    // Reads a dynamic property; one that was never set counts as false. The widget must exist, as
    // the pointer is not checked.
    bool filled(const char* key) { return find(card(), key)->property("filled").toBool(); }
    // Calibrates to 660 ft between (100, 100) and (430, 100) through the card.
    void calibrateThroughTheCard() {
        await(ws().runCommand("maps.calibrate"));
        tap(100, 100);
        tap(430, 100);
        click("map-calibration-distance-open");
        // Bengali digits for 660. The taps are 330 units apart, so the calibration makes that
        // stretch 660 ft long.
        type("map-calibration-feet", QStringLiteral("৬৬০"));
        click("map-calibration-apply");
    }
};

TEST(CalibrationCard, ShowsOnlyWhileARunExistsAndStaysWithinItsLimits) {
    // The sizes reach different limits. 1000 x 700 allows 360 px of width and 0.68 * 700 = 476 of
    // height. 300 x 200 allows 284 px of width, and its 136 is raised to the minimum of 160. For
    // 500 x 150 the 160 no longer fits, so 150 - 16 = 134 applies.
    const QSize canvases[] = {{1000, 700}, {300, 200}, {500, 150}};
    for (const QSize& size : canvases) {
        // Packs both sides into one number: 300 x 200 shows as 3000200 in a failure message.
        SCOPED_TRACE(size.width() * 10000 + size.height());
        CardFlow f(size);
        EXPECT_EQ(f.card(), nullptr);
        // Without a run the host shrinks to nothing, so it covers no part of the canvas.
        EXPECT_EQ(f.host->size(), QSize(0, 0));

        await(f.ws().runCommand("maps.calibrate"));
        ASSERT_NE(f.card(), nullptr);
        QScrollArea* scroll = f.host->scroll();
        EXPECT_LE(scroll->width(), 360);
        EXPECT_LE(scroll->width(), size.width() - 16);
        const int tallest = std::max(160, static_cast<int>(0.68 * size.height()));
        EXPECT_LE(scroll->height(), std::min(tallest, size.height() - 16));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The card's lower
        // edge lies 8 px above the canvas's.
        EXPECT_EQ(scroll->geometry().bottom() + 1, size.height() - 8);

        f.click("map-calibration-close");
        EXPECT_EQ(f.card(), nullptr);
        EXPECT_FALSE(f.underlay().calibration.has_value());
        EXPECT_EQ(f.host->size(), QSize(0, 0));
    }
}

TEST(CalibrationCard, StepsFollowTheTapsAndButtons) {
    CardFlow f;
    await(f.ws().runCommand("maps.calibrate"));
    EXPECT_EQ(f.textOf("map-calibration-title"), QString::fromUtf8("দুই-পয়েন্ট Scale Calibration"));
    EXPECT_EQ(find<QToolButton>(f.card(), "map-calibration-close")->toolTip(),
              QString::fromUtf8("বন্ধ করুন"));
    // What the card should show at one moment: the instruction text, which of the two progress
    // marks are filled, and whether the reset and distance buttons are present.
    struct Step {
        const char* step;
        bool first;
        bool second;
        bool reset;
        bool distance;
    };
    const auto expect = [&f](const Step& s) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(f.textOf("map-calibration-step"), QString::fromUtf8(s.step));
        EXPECT_EQ(f.filled("map-calibration-progress-0"), s.first);
        EXPECT_EQ(f.filled("map-calibration-progress-1"), s.second);
        EXPECT_EQ(present(f.card(), "map-calibration-reset"), s.reset);
        EXPECT_EQ(present(f.card(), "map-calibration-distance-open"), s.distance);
    };
    expect({"ম্যাপের একটি পরিচিত বাহুর প্রথম point-এ tap করুন", false, false, false, false});
    f.tap(100, 100);
    expect({"এখন পরিচিত দূরত্বটির অপর প্রান্তে tap করুন", true, false, true, false});
    f.tap(430, 100);
    expect({"দুই point বসেছে—এখন বাস্তব দূরত্ব দিন", true, true, true, true});
    // Reset drops both points, not just the last one, so both taps have to be repeated below.
    f.click("map-calibration-reset");
    expect({"ম্যাপের একটি পরিচিত বাহুর প্রথম point-এ tap করুন", false, false, false, false});
    f.tap(100, 100);
    f.tap(430, 100);
    f.click("map-calibration-distance-open");
    // Once the entry is open, the button that opened it is gone, while reset stays on offer.
    expect({"চিহ্নিত দুই point-এর প্রকৃত দূরত্ব লিখুন", true, true, true, false});

    // The distance entry starts with the feet empty (hint "0") and the inches at "0".
    auto* feet = find<QLineEdit>(f.card(), "map-calibration-feet");
    auto* inches = find<QLineEdit>(f.card(), "map-calibration-inches");
    ASSERT_TRUE(feet && inches);
    EXPECT_EQ(feet->text(), QString());
    EXPECT_EQ(feet->placeholderText(), QStringLiteral("0"));
    EXPECT_EQ(inches->text(), QStringLiteral("0"));
    EXPECT_EQ(find<QAbstractButton>(f.card(), "map-calibration-apply")->text(),
              QString::fromUtf8("Scale প্রয়োগ"));

    // What the user typed survives other changes of the underlay.
    f.type("map-calibration-feet", QStringLiteral("abc"));
    f.underlay().notifyChanged(f.ws());
    // Looked up again and not read through `feet`, so the check holds whether the card was updated
    // in place or rebuilt.
    EXPECT_EQ(find<QLineEdit>(f.card(), "map-calibration-feet")->text(), QStringLiteral("abc"));
    // Unreadable counts as nothing: refused, and the step stays.
    f.click("map-calibration-apply");
    EXPECT_EQ(f.lastToast(), "সঠিক ফুট/ইঞ্চি দূরত্ব লিখুন।");
    EXPECT_EQ(f.underlay().calibration->phase, CalPhase::enterDistance);
    EXPECT_FALSE(f.layer().calibration.has_value());

    // 659 ft and 12 in, in Bengali digits: 659 + 12 / 12 = 660. Twelve inches or more are thus
    // accepted and carried into the feet.
    f.type("map-calibration-feet", QStringLiteral("৬৫৯"));
    f.type("map-calibration-inches", QStringLiteral("১২"));
    f.click("map-calibration-apply");
    EXPECT_EQ(f.textOf("map-calibration-step"),
              QString::fromUtf8("Scale প্রয়োগ হয়েছে—নির্ভুলতা যাচাই করুন"));
    EXPECT_DOUBLE_EQ(*f.layer().calibration->knownDistanceFeet, 660);
    // Applying the scale does not close the card; it stays to offer a check now or later.
    EXPECT_TRUE(present(f.card(), "map-verify-now"));
    EXPECT_TRUE(present(f.card(), "map-verify-later"));

    f.click("map-verify-later");
    EXPECT_EQ(f.card(), nullptr);
    EXPECT_EQ(f.toolId(), std::optional<std::string>("mouza-trace"));
}

TEST(CalibrationCard, TheCheckShowsItsGradeErrorAndDistances) {
    // One check against a true distance of 660 ft. `measured` is the distance between the two
    // taps, and the remaining fields are what the result page should show for it.
    struct Case {
        double measured;
        const char* grade;
        const char* error;
        const char* measuredText;
        bool recalibrateFilled;
    };
    // The error is relative to the expected distance, not the measured one: 1 / 660 = 0.152 %, 5 /
    // 660 = 0.758 %, 10.5 / 660 = 1.591 %. Dividing by 661 would give 0.151 % in the first case.
    // Only the worst grade fills the recalibrate button.
    const Case cases[] = {
        {661, "খুব ভালো মিল", "০.১৫২%", "Map-এ পাওয়া ৬৬১'-০\"", false},
        {665, "ব্যবহারযোগ্য—আরও point দিয়ে দেখুন", "০.৭৫৮%", "Map-এ পাওয়া ৬৬৫'-০\"", false},
        {670.5, "ত্রুটি বেশি—পুনরায় calibration প্রয়োজন", "১.৫৯১%", "Map-এ পাওয়া ৬৭০'-৬\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        CardFlow f;
        f.calibrateThroughTheCard();
        f.click("map-verify-now");
        ASSERT_NE(f.card(), nullptr);
        EXPECT_EQ(f.textOf("map-calibration-title"), QString::fromUtf8("দ্বিতীয় দূরত্ব দিয়ে যাচাই"));
        EXPECT_EQ(f.textOf("map-calibration-step"),
                  QString::fromUtf8("অন্য একটি পরিচিত দূরত্বের প্রথম point-এ tap করুন"));
        f.tap(0, 0);
        // After the calibration one unit of the tap coordinates is one foot, so taps 670.5 apart
        // read as 670'-6".
        f.tap(c.measured, 0);
        f.click("map-calibration-distance-open");
        EXPECT_EQ(find<QAbstractButton>(f.card(), "map-calibration-apply")->text(),
                  QString::fromUtf8("যাচাই করুন"));
        // Plain digits this time; the entry takes them as well as Bengali ones. The inches are
        // left as they start, and the expected text below shows 0.
        f.type("map-calibration-feet", QStringLiteral("660"));
        f.click("map-calibration-apply");

        EXPECT_EQ(f.textOf("map-calibration-step"), QString::fromUtf8("Verification ফলাফল প্রস্তুত"));
        EXPECT_EQ(f.textOf("map-verify-grade"), QString::fromUtf8(c.grade));
        EXPECT_EQ(f.textOf("map-verify-error"), QString::fromUtf8(c.error));
        EXPECT_EQ(f.textOf("map-verify-expected"), QString::fromUtf8("প্রত্যাশিত ৬৬০'-০\""));
        EXPECT_EQ(f.textOf("map-verify-measured"), QString::fromUtf8(c.measuredText));
        EXPECT_EQ(f.filled("map-recalibrate"), c.recalibrateFilled);

        // "Done" goes back to the layer's scale step.
        f.click("map-verify-done");
        EXPECT_EQ(f.card(), nullptr);
        EXPECT_EQ(f.underlay().editedLayerId, std::optional<std::string>("map-a"));
        EXPECT_EQ(f.underlay().stage, SetupStage::scale);
    }
}

// The header's ruler is teal while calibrating and purple while checking, like the title, also
// when the card stays from the one to the other.
TEST(CalibrationCard, TheRulerTakesTheColourOfTheRun) {
    CardFlow f;
    // Compares the ruler's ink with a colour. Antialiased edges blend into the lighter background,
    // so the darkest pixel comes closest to the pen's own colour. A missing ruler gives false,
    // which only the EXPECT_TRUE checks would notice.
    const auto inked = [&f](const QColor& colour) {
        QWidget* ruler = find(f.card(), "map-calibration-ruler");
        if (!ruler) return false;
        // The ruler's ink: the darkest pixel drawn.
        const QImage picture = ruler->grab().toImage();
        QColor line(Qt::white);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.lightness() < line.lightness()) line = c;
            }
        }
        // The three channel differences together must stay below 60. Teal and purple are 109 + 60
        // + 127 = 296 apart, so no ink can pass for both.
        return std::abs(line.red() - colour.red()) + std::abs(line.green() - colour.green()) +
                   std::abs(line.blue() - colour.blue()) <
               60;
    };
    const QColor teal(0x0F, 0x76, 0x6E);
    const QColor purple(0x7C, 0x3A, 0xED);
    f.calibrateThroughTheCard();
    // Kept to prove below that the same widget changes its colour; a newly built card would get
    // the right colour anyway.
    QWidget* card = f.card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(inked(teal));
    EXPECT_FALSE(inked(purple));
    f.click("map-verify-now");
    ASSERT_EQ(f.card(), card) << "the same card goes on to the check";
    EXPECT_TRUE(inked(purple));
    EXPECT_FALSE(inked(teal));
}

TEST(CalibrationCard, RecalibratingFromACheckStartsAFreshCalibration) {
    CardFlow f;
    f.calibrateThroughTheCard();
    f.click("map-verify-now");
    f.tap(0, 0);
    // 700 against 660 ft is about 6 % off, well beyond the 1.591 % that already asks for a new
    // calibration.
    f.tap(700, 0);
    f.click("map-calibration-distance-open");
    f.type("map-calibration-feet", QStringLiteral("660"));
    f.click("map-calibration-apply");
    f.click("map-recalibrate");
    ASSERT_NE(f.card(), nullptr);
    // The new run is a calibration again and not another check, and it starts without the points
    // of the old one.
    EXPECT_FALSE(f.underlay().calibration->verifying);
    EXPECT_EQ(f.underlay().calibration->phase, CalPhase::pickFirst);
    EXPECT_EQ(f.textOf("map-calibration-title"), QString::fromUtf8("দুই-পয়েন্ট Scale Calibration"));
    EXPECT_EQ(f.toolId(), std::optional<std::string>(kMapCalibrationTool));
}

TEST(CalibrationCard, DeletingTheLayerClosesTheCardAndEndsTheRun) {
    CardFlow f;
    await(f.ws().runCommand("maps.calibrate"));
    f.tap(100, 100);
    ASSERT_NE(f.card(), nullptr);
    // Removes the layer straight from the document, without any button of the card, while a run
    // waits for its second point.
    f.ws().applyChange([](ProjectDocument& d) { d.mapDocuments.clear(); }, false);
    // This change does not go through click(), so the deferred deletes have to be flushed by hand
    // before the card is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.card(), nullptr);
    EXPECT_FALSE(f.underlay().calibration.has_value());
    EXPECT_EQ(f.toolId(), std::optional<std::string>("draw"));
}

TEST(CalibrationCard, IsAnOverlayOfTheMapsGroupAboveTheSetupCard) {
    CalibrationHarness h;
    std::map<QString, double> orders;
    for (const WorkspacePanel& panel : h.ws().panelsIn(PanelSlot::overlay)) {
        // Each panel is built on a throwaway parent just to learn its key, and only the key and
        // the order are kept. A build that returns null is skipped.
        QWidget parent;
        QWidget* built = panel.build(&parent, h.ws());
        if (built) orders[framework::keyOf(built)] = panel.order;
    }
    // Both keys must be present before the comparison, because operator[] would insert a missing
    // one with order 0.
    ASSERT_EQ(orders.count(QStringLiteral("map-calibration-host")), 1u);
    ASSERT_EQ(orders.count(QStringLiteral("map-setup-host")), 1u);
    EXPECT_GT(orders[QStringLiteral("map-calibration-host")],
              orders[QStringLiteral("map-setup-host")]);
}

}  // namespace
}  // namespace quillmark::freeform::calibtest
