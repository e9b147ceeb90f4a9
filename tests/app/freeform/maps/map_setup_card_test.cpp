// The map setup card offscreen, found by its keys: header and badge by status, the buttons of
// each status, the way into the scale step, closing, and the footer's map layers action.

#include "freeform/maps/map_setup_card.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/scale_panel.h"
#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

// Serves the host tests, which start an upload themselves and look at the card before the file has
// opened.
void answer(MapsHarness& h, std::size_t index) {
    h.answer(index, std::make_shared<FakeSource>(600, 400));
}

struct CardHarness : MapsHarness {
    std::unique_ptr<MapSetupCard> card;
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>(600, 400, 300);

    // Uploads `name`, answered by the scripted source, and builds the card.
    void upload(const std::string& name, std::size_t size = 16) {
        auto result = uploadMapFile(ws(), pickedFile(name, size));
        // Inside the struct this name finds the answer() of MapsHarness, not the free function
        // above.
        answer(opens->size() - 1, source);
        // A failure returns from upload() only, so the card stays null while the calling test goes
        // on.
        ASSERT_TRUE(await(result));
        makeCard();
    }
    // Builds the card once, and a later call only runs the event loop. It can be called while an
    // upload is still unanswered, which is how the loading state gets a card.
    void makeCard() {
        if (!card) card = std::make_unique<MapSetupCard>(ws());
        testing::pumpTurns();
    }
    QString text(const char* key) {
        testing::pumpTurns();
        auto* label = find<QLabel>(card.get(), key);
        // A missing label gives a marker text, so a wrong key shows up as a failed comparison and
        // not as a crash.
        return label ? label->text() : QStringLiteral("<none>");
    }
    void click(const char* key) {
        auto* button = find<QAbstractButton>(card.get(), key);
        ASSERT_NE(button, nullptr) << key;
        // QAbstractButton::click() also works on a hidden button, so without this check a test
        // could press something the user cannot see.
        ASSERT_FALSE(button->isHidden()) << key;
        button->click();
        testing::pumpTurns();
    }
    // The card is built on the base harness's workspace and is removed while that still exists.
    ~CardHarness() { card.reset(); }
};

TEST(MapSetupCard, HeaderAndBadgeFollowTheStatusAndQuality) {
    struct Case {
        const char* name;
        std::size_t size;
        SetupStage stage;
        const char* title;
        const char* badge;
        QColor colour;
    };
    const QColor amber(0xD9, 0x77, 0x06);
    const QColor green(0x16, 0xA3, 0x4A);
    const QColor red(0xDC, 0x26, 0x26);
    // 60 × 1,048,576 + 1, one byte more than 60 MiB. Files of this size come out as low quality in
    // the table below, those of 16 bytes as high.
    const std::size_t big = 62'914'561;
    const Case cases[] = {
        {"ready high", 16, SetupStage::ready, "High-quality map প্রস্তুত", "HIGH", green},
        {"ready low", big, SetupStage::ready, "Low-quality map প্রস্তুত", "LOW", amber},
        {"scale high", 16, SetupStage::scale, "High-quality map প্রস্তুত", "HIGH", green},
        {"failed", 16, SetupStage::failed, "High-quality map load হয়নি", "FAILED", red},
        {"loading low", big, SetupStage::loading, "Low-quality preview তৈরি হচ্ছে…", "LOW", amber},
        {"loading high", 16, SetupStage::loading, "High-quality map load হচ্ছে…", "HIGH", green},
    };
    // The subtitle depends on the status alone, so it stands apart from the cases. at() throws if
    // a status has no entry.
    const std::map<SetupStage, const char*> subtitles = {
        {SetupStage::loading, "ফাইলের আকার অনুযায়ী কিছু সময় লাগতে পারে"},
        {SetupStage::ready, "Map পরিষ্কারভাবে দেখা যাচ্ছে কি না নিশ্চিত করুন"},
        {SetupStage::scale, "Map পরিষ্কারভাবে দেখা যাচ্ছে কি না নিশ্চিত করুন"},
        {SetupStage::failed, "Low-quality conversion দিয়ে আবার চেষ্টা করুন"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardHarness h;
        // Loading is checked on a real unanswered upload, because h.upload() waits for the answer
        // and would be past that state.
        if (c.stage == SetupStage::loading) {
            auto pending = uploadMapFile(h.ws(), pickedFile("scan.png", c.size));
            h.makeCard();
            EXPECT_TRUE(mapSetupCardVisible(h.underlay()));
            EXPECT_EQ(h.text("map-setup-title"), QString::fromUtf8(c.title));
            EXPECT_EQ(h.text("map-setup-badge"), QString::fromLatin1(c.badge));
            // The colour is read from a property of the badge. An unset property gives an invalid
            // QColor, which matches none of the expected ones.
            EXPECT_EQ(
                find(h.card.get(), "map-setup-badge")->property("badgeColour").value<QColor>(),
                c.colour);
            EXPECT_EQ(h.text("map-setup-subtitle"), QString::fromUtf8(subtitles.at(c.stage)));
            // A null source ends the open as a failure, and waiting for it completes the upload
            // before the harness is destroyed.
            h.answer(0, nullptr);
            await(pending);
            continue;
        }
        h.upload("scan.png", c.size);
        // The file has opened normally here. The status is then set by hand, and notifyChanged()
        // makes the card read it, so even the failed case needs no failing file.
        h.underlay().stage = c.stage;
        h.underlay().notifyChanged(h.ws());
        EXPECT_EQ(h.text("map-setup-title"), QString::fromUtf8(c.title));
        EXPECT_EQ(h.text("map-setup-subtitle"), QString::fromUtf8(subtitles.at(c.stage)));
        EXPECT_EQ(h.text("map-setup-badge"), QString::fromLatin1(c.badge));
        EXPECT_EQ(find(h.card.get(), "map-setup-badge")->property("badgeColour").value<QColor>(),
                  c.colour);
    }
}

TEST(MapSetupCard, EachStatusHasItsButtons) {
    struct Case {
        SetupStage stage;
        bool yes;
        bool no;
        bool hint;
        bool progress;
        bool scalePanel;
    };
    // The columns after the status are yes, no, hint, progress and scale panel. A failed map
    // cannot be confirmed, so it lacks the yes button but keeps the one that retries, while
    // loading and scale offer neither.
    const Case cases[] = {
        {SetupStage::ready, true, true, true, false, false},
        {SetupStage::failed, false, true, true, false, false},
        {SetupStage::loading, false, false, false, true, false},
        {SetupStage::scale, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        CardHarness h;
        h.upload("scan.png");
        h.underlay().stage = c.stage;
        h.underlay().notifyChanged(h.ws());
        testing::pumpTurns();
        QWidget* card = h.card.get();
        EXPECT_EQ(present(card, "map-loaded-yes"), c.yes);
        EXPECT_EQ(present(card, "map-loaded-no"), c.no);
        EXPECT_EQ(present(card, "map-setup-hint"), c.hint);
        EXPECT_EQ(present(card, "map-setup-progress"), c.progress);
        EXPECT_EQ(present(card, "map-scale-panel"), c.scalePanel);
        // The footer is always there.
        EXPECT_TRUE(present(card, "map-setup-layers"));
        EXPECT_TRUE(present(card, "map-setup-close"));
        EXPECT_EQ(find(card, "map-setup-dismiss")->toolTip(), QString::fromUtf8("বন্ধ করুন"));
        // The hint explains the second button, so it appears in just the two states that have that
        // button.
        if (c.hint) {
            EXPECT_EQ(h.text("map-setup-hint"),
                      QString::fromUtf8("কম্পিউটার ধীর হলে বা ম্যাপ না খুললে দ্বিতীয় বাটন "
                                        "চাপুন—ছোট preview তৈরি হবে, মূল ফাইল অপরিবর্তিত থাকবে।"));
        }
    }
}

TEST(MapSetupCard, WhileAFileOpensTheProgressTextTurnsBesideTheSpinner) {
    CardHarness h;
    EXPECT_FALSE(mapSetupCardVisible(h.underlay()));
    // Left unanswered on purpose: the progress text exists only while the file is opening.
    auto pending = uploadMapFile(h.ws(), pickedFile("sheet.pdf"));
    h.makeCard();
    EXPECT_EQ(h.text("map-setup-progress"), QString::fromUtf8("PDF-এর প্রথম পেজ render হচ্ছে…"));
    // Without a text of its own the card falls back to a general one, so the progress line is not
    // blank.
    h.underlay().progressText.reset();
    h.underlay().notifyChanged(h.ws());
    EXPECT_EQ(h.text("map-setup-progress"), QString::fromUtf8("ম্যাপ প্রস্তুত হচ্ছে…"));
    h.answer(0, nullptr);
    await(pending);
    // A failed upload leaves no setup layer: the card goes, the toast stays.
    EXPECT_FALSE(mapSetupCardVisible(h.underlay()));
}

TEST(MapSetupCard, TheMapLoadedButtonLeadsToTheScalePanel) {
    CardHarness h;
    h.upload("scan.png");
    h.click("map-loaded-yes");
    // The button itself moves the layer on to the scale step, where the other tests set that
    // status by hand.
    EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    EXPECT_TRUE(present(h.card.get(), "map-scale-panel"));
    EXPECT_FALSE(present(h.card.get(), "map-loaded-yes"));
}

TEST(MapSetupCard, TheNotLoadedButtonRetriesFromTheStoredBytes) {
    CardHarness h;
    h.upload("scan.png");
    h.click("map-loaded-no");
    // Request 0 came from the upload and request 1 from the retry. The check comes first because
    // answer(1, …) below needs the second request to exist.
    ASSERT_EQ(h.opens->size(), 2u);
    // The layer is still the high-quality one until its low-quality preview has opened.
    EXPECT_EQ(h.text("map-setup-title"), QString::fromUtf8("High-quality map load হচ্ছে…"));
    EXPECT_EQ(h.text("map-setup-badge"), QStringLiteral("HIGH"));
    EXPECT_TRUE(present(h.card.get(), "map-setup-progress"));
    h.answer(1, std::make_shared<FakeSource>(60, 40));
    // The click returns nothing to await, so the test runs the event loop until the retry has
    // reached the ready status. Only then do the title and badge change to low quality.
    ASSERT_TRUE(testing::pumpUntil([&] { return h.underlay().stage == SetupStage::ready; }));
    EXPECT_EQ(h.text("map-setup-title"), QString::fromUtf8("Low-quality map প্রস্তুত"));
    EXPECT_EQ(h.text("map-setup-badge"), QStringLiteral("LOW"));
}

TEST(MapSetupCard, BothCloseControlsEndTheSetup) {
    for (const char* key : {"map-setup-close", "map-setup-dismiss"}) {
        SCOPED_TRACE(key);
        CardHarness h;
        h.upload("scan.png");
        EXPECT_TRUE(mapSetupCardVisible(h.underlay()));
        h.click(key);
        // Closing clears the id of the layer being set up, which takes the card away. The uploaded
        // layer itself stays in the document, as the count of one shows.
        EXPECT_FALSE(h.underlay().editedLayerId.has_value());
        EXPECT_FALSE(mapSetupCardVisible(h.underlay()));
        EXPECT_EQ(h.doc().mapDocuments.size(), 1u);
    }
}

TEST(MapSetupCard, TheLayersButtonRunsTheInstalledAction) {
    CardHarness h;
    h.upload("scan.png");
    int opened = 0;
    // Set after the card was built, so the button must look the action up later than that. The
    // actions are shared by the whole process and this one refers to a local counter, hence the
    // reset to null before the test ends.
    mapSetupActions().openLayers = [&opened](QWidget*, FreeformWorkspace&) { ++opened; };
    h.click("map-setup-layers");
    mapSetupActions().openLayers = nullptr;
    EXPECT_EQ(opened, 1);
}

TEST(MapSetupCardHost, CarriesTheCardOnlyWhileALayerIsSetUpOrAFileOpens) {
    CardHarness h;
    QWidget canvas;
    canvas.resize(1000, 700);
    // The canvas is the parent and deletes the host. It is declared after the harness, so both go
    // before the workspace they depend on.
    auto* host = new MapSetupCardHost(h.ws(), &canvas);
    EXPECT_EQ(host->card(), nullptr);
    // With nothing to set up the host shrinks to nothing and covers no part of the canvas.
    EXPECT_EQ(host->size(), QSize(0, 0));

    auto pending = uploadMapFile(h.ws(), pickedFile("scan.png"));
    // No event loop turn is run in between: the card is there as soon as uploadMapFile() returns.
    ASSERT_NE(host->card(), nullptr);
    EXPECT_EQ(host->geometry(), canvas.rect());
    // Only the card takes input; the rest of the canvas stays free.
    QWidget* scroll = find(host, "map-setup-scroll");
    ASSERT_NE(scroll, nullptr);
    // The host covers the whole canvas so that it can place the card. A widget receives mouse
    // events only inside its mask, so clicks elsewhere reach what lies beneath.
    EXPECT_EQ(host->mask(), QRegion(scroll->geometry()));
    EXPECT_LE(scroll->width(), 420);
    EXPECT_LE(scroll->geometry().bottom(), canvas.height());
    answer(h, 0);
    await(pending);
    // Checked again because the card may have been replaced once the layer got its id, so an
    // earlier pointer must not be kept across the upload.
    ASSERT_NE(host->card(), nullptr);

    host->card()->findChild<QAbstractButton*>(QStringLiteral("map-setup-close"))->click();
    EXPECT_EQ(host->card(), nullptr);
    EXPECT_EQ(host->size(), QSize(0, 0));
}

// The card is keyed by the layer it sets up: while the file opens there is none yet, and the
// setup of the next map takes that map's id.
TEST(MapSetupCardHost, TheCardIsKeyedByTheLayerItSetsUp) {
    CardHarness h;
    QWidget canvas;
    canvas.resize(1000, 700);
    auto* host = new MapSetupCardHost(h.ws(), &canvas);
    auto pending = uploadMapFile(h.ws(), pickedFile("scan.png"));
    ASSERT_NE(host->card(), nullptr);
    // The id part is still empty, which leaves just the prefix.
    EXPECT_EQ(framework::keyOf(host->card()), QStringLiteral("map-setup-"));
    answer(h, 0);
    ASSERT_TRUE(await(pending));
    testing::pumpTurns();
    ASSERT_NE(host->card(), nullptr);
    // Copied, not referenced, because the next upload adds to this list and may move its elements.
    const std::string first = h.doc().mapDocuments.back().id;
    EXPECT_EQ(framework::keyOf(host->card()),
              QStringLiteral("map-setup-") + QString::fromStdString(first));
    EXPECT_EQ(find(&canvas, ("map-setup-" + first).c_str()), host->card());

    // The setup of the first map is still open at this point, so the card has to pass straight
    // from one layer to the other.
    auto second = uploadMapFile(h.ws(), pickedFile("second.png"));
    answer(h, h.opens->size() - 1);
    ASSERT_TRUE(await(second));
    testing::pumpTurns();
    ASSERT_EQ(h.doc().mapDocuments.size(), 2u);
    const std::string next = h.doc().mapDocuments.back().id;
    // If both ids were equal, the key checks below could not tell a new card from the old one.
    ASSERT_NE(next, first);
    ASSERT_NE(host->card(), nullptr);
    EXPECT_EQ(framework::keyOf(host->card()),
              QStringLiteral("map-setup-") + QString::fromStdString(next));
    // The earlier card is gone from the widget tree, not merely covered by the new one.
    EXPECT_EQ(find(&canvas, ("map-setup-" + first).c_str()), nullptr);
}

TEST(InstallMapSetup, AddsTheOverlayAndTheTwoCommandsToTheMapsGroup) {
    // This test uses no harness, so it sets up the application itself before any widget is built.
    testing::ensureApp();
    CommandGroupList groups = freeformCommandGroups();
    // Has to come before the workspace is built, since the workspace takes its commands and panels
    // from these groups.
    installMapSetup(groups);
    FreeformWorkspace workspace(groups, std::make_shared<MemoryProjectStore>(), quickOptions());
    EXPECT_TRUE(workspace.hasCommand("maps.import"));
    EXPECT_TRUE(workspace.hasCommand("maps.openScale"));
    const auto overlays = workspace.panelsIn(PanelSlot::overlay);
    const bool hasHost =
        std::any_of(overlays.begin(), overlays.end(), [&](const WorkspacePanel& p) {
            QWidget parent;
            // build() returns a raw pointer. The widget is expected to be a child of `parent`,
            // which then deletes it when the lambda ends.
            QWidget* built = p.build(&parent, workspace);
            return framework::keyOf(built) == QStringLiteral("map-setup-host");
        });
    EXPECT_TRUE(hasHost);
    // Without a map the scale command asks for one.
    await(workspace.runCommand("maps.openScale"));
    // Guards the back() call below, which must not be used on an empty list.
    ASSERT_FALSE(workspace.toasts().empty());
    EXPECT_EQ(workspace.toasts().back().text, "আগে একটি Mouza map upload করুন।");
    workspace.dispose();
}

}  // namespace
}  // namespace quillmark::freeform::maptest
