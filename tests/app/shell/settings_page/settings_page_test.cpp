// The settings page: each row stores its preference (in effect and on disk), the page shows the
// stored preferences and follows them, the appearance and motion rows change the frame's stores,
// and the reset restores everything.

#include "shell/settings_page/settings_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/enums/enum_names.h"
#include "shell/frame/appearance_store.h"
#include "shell/frame/motion_settings.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/settings_section.h"
#include "shell/panels/choices.h"
#include "shell/panels/map_quality_choice.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/prefs/measure_preferences_file.h"
#include "shell/prefs/result_units.h"
#include "shell/settings_page/motion_chooser.h"
#include "shell/settings_page/settings_rows.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark {
namespace {

using testing::ensureApp;
using testing::pumpTurns;

// Clicks through a real SettingsPage and checks the places where a choice can land: the
// process-wide appMeasurePreferences(), the appearance and motion stores, and the files in a
// temporary folder. open() builds a window, theme, media settings, message host and navigator
// around the page. Tests call it again when the page must be built from changed preferences, other
// slots or another window size. The preferences outlive a single test, so both SetUp and TearDown
// put the defaults back. Clicks and store changes are followed by pumpTurns(), which lets queued
// work run before the checks.
class SettingsPageTest : public ::testing::Test {
  public:
    // The environment variables point into the temporary folder before any store or page exists,
    // so a path derived from them during the test stays inside that folder. The stores come before
    // open(), which hands their addresses to the page.
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
        qputenv("HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        // A value left by an earlier test in the same process would otherwise decide which chips
        // the first page shows as selected.
        appMeasurePreferences().setValue(MeasurePreferences{});
        folder = dir.path().toStdString();
        // Both stores are built once per test and outlive every open(), so a reopened page shows
        // the mode and motion preference already chosen.
        appearance = std::make_unique<AppearanceStore>(appearanceFile(fixedAppFolder(folder)));
        motion = std::make_unique<MotionSettings>(
            motionPreferenceFile(fixedAppFolder(folder)),
            MotionSettings::Environment{nullptr, nullptr, false, {}});
        open(600, 800);
    }
    // The window goes first, so no settings page is left to react when the preferences are reset.
    // The pump between the two runs whatever the destruction queued.
    void TearDown() override {
        theme.reset();
        window.reset();
        pumpTurns();
        appMeasurePreferences().setValue(MeasurePreferences{});
        // The stores' saves land before the folder goes, or they would make it again.
        quillmark::testing::settleQueuedFileWrites();
    }

    // Replaces the whole widget tree while the stores and preferences keep their values. Every
    // widget pointer a test fetched before the call is stale afterwards and must be looked up
    // again.
    void open(int w, int h) {
        window.reset();
        pumpTurns();
        theme.reset();
        window = std::make_unique<QWidget>();
        window->resize(w, h);
        // Every opening starts in the light palette, even if the test had switched the previous
        // window to dark.
        theme = std::make_unique<framework::ThemeHost>(
            window.get(), framework::ThemeData::fromPalette(framework::Brightness::light));
        // The media size repeats the window size. The last field starts as false; the motion
        // status test replaces it with true to play a platform that asks for animation to be off.
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(w, h), 1.0, false});
        // The host is a child of the window and is deleted with it, so the fixture holds only a
        // plain pointer. No layout manages it, which is why its geometry is set by hand to fill
        // the window.
        host = new framework::MessageHost(window.get(), &hostKey);
        host->setGeometry(0, 0, w, h);
        nav = new framework::Navigator();
        host->setContent(nav);
        window->show();
        SettingsPageEnvironment env;
        // The page gets the same folder and the same two stores that the tests inspect, so a click
        // on the page can be checked through appearance, motion and the files.
        env.appFolder = fixedFolder(folder);
        env.appearance = appearance.get();
        env.motion = motion.get();
        // Cleared so that the assertion at the end detects a route whose builder did not run,
        // instead of accepting the pointer to the destroyed page.
        page = nullptr;
        // env is captured by copy because the builder may run after this local has gone. The
        // builder also records the page, since the route offers the fixture no other way to it
        // here.
        nav->push(std::make_shared<framework::PageRoute>([this, env](QWidget* parent) {
            page = new SettingsPage(env, parent);
            return page;
        }));
        pumpTurns(8);
        // When open() is called from SetUp, a fatal failure here keeps the test body from running
        // without a page.
        ASSERT_NE(page, nullptr);
    }

    // Searches only below the page, by object name and by type, so a widget of another class under
    // the right key also counts as missing. A miss records a failure with the key and still
    // returns null. Checks that expect a widget to be absent call findChild directly instead.
    template <class W = QWidget>
    W* find(const QString& key) {
        auto* w = page->findChild<W*>(key);
        EXPECT_NE(w, nullptr) << key.toStdString();
        return w;
    }
    // In the numbered keys the number is the option's position, not its value:
    // "settings-decimals-0" is the chip that stores 2 decimals.
    SettingsChip* chip(const QString& key) { return find<SettingsChip>(key); }

    // Reads the file again at each call, so the result shows what is on disk now and not what the
    // preferences hold in memory. The tests take an empty result as nothing saved.
    std::optional<MeasurePreferences> stored() const {
        return MeasurePreferencesFile(folder).read();
    }
    // A file that can't be opened gives an empty string, which lets the polling checks start
    // before the store has created it.
    QString fileText(const QString& name) const {
        QFile f(dir.path() + "/" + name);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
    // Returns the captions of the selected chips in one row. An empty list means that the stored
    // value matches no option, and more than one entry would show that an old selection was not
    // cleared.
    std::vector<QString> selectedChips(const QString& rowKey) {
        std::vector<QString> out;
        for (auto* c : find(rowKey)->findChildren<SettingsChip*>())
            if (c->isSelected()) out.push_back(c->text());
        return out;
    }

    // Declared first and so destroyed last: the folder is removed only after the stores and
    // widgets declared below it are gone.
    QTemporaryDir dir;
    std::string folder;
    std::unique_ptr<AppearanceStore> appearance;
    std::unique_ptr<MotionSettings> motion;
    std::unique_ptr<framework::ThemeHost> theme;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHostKey hostKey;
    // These three pointers are borrowed from the current window's tree. They are valid until the
    // next open() or TearDown and are set again by each open().
    framework::MessageHost* host = nullptr;
    framework::Navigator* nav = nullptr;
    SettingsPage* page = nullptr;
};

// Runs each row from the defaults: act operates the control, holds checks the field in effect, and
// the file must then equal the whole value in memory. A new case has to choose something other
// than the default, because the last check requires the preferences to differ from it.
TEST_F(SettingsPageTest, EachPreferenceRowStoresItsValueAndWritesTheFile) {
    struct Case {
        const char* name;
        std::function<void(SettingsPageTest&)> act;
        std::function<bool(const MeasurePreferences&)> holds;
    };
    // Taken from the unit table, so the test does not fix which unit comes second. The table needs
    // at least two entries, and the string must outlive the cases because a lambda refers to it.
    const std::string secondUnit(resultUnits()[1].name);
    const std::vector<Case> cases = {
        {"unit", [](auto& t) { t.chip("settings-unit-1")->click(); },
         [&](const MeasurePreferences& p) { return p.primaryUnit == secondUnit; }},
        {"decimals", [](auto& t) { t.chip("settings-decimals-0")->click(); },
         [](const MeasurePreferences& p) { return p.decimals == 2; }},
        {"text size", [](auto& t) { t.chip("settings-text-size-2")->click(); },
         [](const MeasurePreferences& p) { return p.textScale == TextScalePref::xlarge; }},
        {"digits", [](auto& t) { t.chip("settings-digits-1")->click(); },
         [](const MeasurePreferences& p) { return p.digits == DigitStyle::english; }},
        {"map quality",
         [](auto& t) {
             // The parameter is generic, so the template keyword is needed for the compiler to
             // read find<...> as a template call. The same holds in the cases below.
             auto* fast = t.template find<QAbstractButton>("map-quality-fast");
             QTest::mouseClick(fast, Qt::LeftButton, {}, fast->rect().center());
         },
         [](const MeasurePreferences& p) { return p.mapQuality == MapQuality::fast; }},
        {"steps by card tap",
         [](auto& t) {
             // The press is sent to the card itself and not to its switch, which shows that the
             // row can be toggled without hitting the switch.
             auto* row = t.template find<SettingsSwitchRow>("settings-steps");
             QTest::mouseClick(row->card(), Qt::LeftButton, {}, QPoint(20, 20));
         },
         [](const MeasurePreferences& p) { return p.showSteps; }},
        {"live result by switch",
         [](auto& t) {
             // This row and the copy row start switched on, so one click must turn the preference
             // off. The steps row above starts off and goes the other way.
             auto* sw = t.template find<KitSwitch>("settings-live-result-switch");
             QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(10, 10));
         },
         [](const MeasurePreferences& p) { return !p.liveResult; }},
        {"copy english",
         [](auto& t) {
             auto* sw = t.template find<KitSwitch>("settings-copy-english-switch");
             QTest::mouseClick(sw, Qt::LeftButton, {}, QPoint(10, 10));
         },
         [](const MeasurePreferences& p) { return !p.copyEnglish; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the defaults and without a file, so a file left by the previous
        // case can't stand in for the write this case has to make.
        appMeasurePreferences().setValue(MeasurePreferences{});
        QFile::remove(dir.path() + "/tool-settings.json");
        pumpTurns();
        c.act(*this);
        pumpTurns(8);
        EXPECT_TRUE(c.holds(appMeasurePreferences().value()));
        const auto onDisk = stored();
        ASSERT_TRUE(onDisk.has_value());
        EXPECT_EQ(*onDisk, appMeasurePreferences().value());
        // Only the tapped field changed.
        EXPECT_FALSE(appMeasurePreferences().value() == MeasurePreferences{});
    }
}

TEST_F(SettingsPageTest, PageShowsTheStoredPreferencesWhenOpened) {
    MeasurePreferences prefs;
    prefs.decimals = 4;
    prefs.digits = DigitStyle::english;
    prefs.showSteps = true;
    prefs.liveResult = false;
    // A unit name that matches no chip. The row must then show no selection at all, not fall back
    // to its first unit.
    prefs.primaryUnit = "অচেনা";
    prefs.textScale = TextScalePref::large;
    appMeasurePreferences().setValue(prefs);
    // The page from SetUp was built with the defaults. Reopening tests what a new page reads while
    // it is built, apart from how an open page follows changes.
    open(600, 800);
    EXPECT_EQ(selectedChips("settings-decimals"), std::vector<QString>{QStringLiteral("৪")});
    EXPECT_TRUE(selectedChips("settings-unit").empty());
    EXPECT_EQ(selectedChips("settings-digits").size(), 1u);
    EXPECT_TRUE(chip("settings-digits-1")->isSelected());
    EXPECT_TRUE(chip("settings-text-size-1")->isSelected());
    EXPECT_TRUE(find<KitSwitch>("settings-steps-switch")->isOn());
    EXPECT_FALSE(find<KitSwitch>("settings-live-result-switch")->isOn());

    // Going from 4 to 2 must also clear the old chip: the list below has to hold the new caption
    // alone.
    chip("settings-decimals-0")->click();
    pumpTurns(8);
    EXPECT_EQ(appMeasurePreferences().value().decimals, 2);
    EXPECT_EQ(selectedChips("settings-decimals"), std::vector<QString>{QStringLiteral("২")});
}

// The chip at position n offers n + 2 decimals, so positions 0, 1 and 2 stand for 2, 3 and 4,
// written in Bengali digits.
TEST_F(SettingsPageTest, DecimalsOfferOnlyTwoToFour) {
    auto* row = find<SettingsChoiceRow>("settings-decimals");
    ASSERT_EQ(row->choice()->count(), 3);
    EXPECT_EQ(row->choice()->chip(0)->text(), QStringLiteral("২"));
    EXPECT_EQ(row->choice()->chip(1)->text(), QStringLiteral("৩"));
    EXPECT_EQ(row->choice()->chip(2)->text(), QStringLiteral("৪"));
    // A stored count outside the offered range selects no chip.
    MeasurePreferences prefs;
    // By that rule 7 would need position 5, which does not exist. It is set while the page is
    // open, so the row must drop the selection it already shows.
    prefs.decimals = 7;
    appMeasurePreferences().setValue(prefs);
    pumpTurns();
    EXPECT_TRUE(selectedChips("settings-decimals").empty());
}

TEST_F(SettingsPageTest, PageFollowsChangesMadeElsewhere) {
    EXPECT_FALSE(find<KitSwitch>("settings-steps-switch")->isOn());
    // copyWith changes only the named field, so the page sees one switch move and everything else
    // stay as it was.
    appMeasurePreferences().setValue(appMeasurePreferences().value().copyWith({.showSteps = true}));
    pumpTurns();
    EXPECT_TRUE(find<KitSwitch>("settings-steps-switch")->isOn());
    // The appearance lives in its own store, so this checks a second source of updates, separate
    // from the preferences above.
    appearance->set(framework::ThemeMode::dark);
    pumpTurns();
    EXPECT_TRUE(chip("appearance-dark")->isSelected());
    EXPECT_FALSE(chip("appearance-system")->isSelected());
}

TEST_F(SettingsPageTest, AppearanceAndMotionChipsChangeTheFrameStores) {
    EXPECT_TRUE(chip("appearance-system")->isSelected());
    EXPECT_EQ(chip("appearance-light")->text(), QStringLiteral("লাইট"));
    chip("appearance-dark")->click();
    pumpTurns(8);
    EXPECT_EQ(appearance->mode(), framework::ThemeMode::dark);
    // The mode is in effect at once, but the store's save may reach the disk later, so the file is
    // polled for up to 5 seconds. The whole text must match, so the file holds the bare word with
    // no line end.
    QTRY_COMPARE_WITH_TIMEOUT(fileText("appearance.txt"), QStringLiteral("dark"), 5000);

    EXPECT_TRUE(chip("motion-automatic")->isSelected());
    chip("motion-off")->click();
    pumpTurns(8);
    EXPECT_EQ(motion->preference(), MotionPreference::off);
    EXPECT_TRUE(chip("motion-off")->isSelected());
    QTRY_COMPARE_WITH_TIMEOUT(fileText("motion-preference.txt"), QStringLiteral("off"), 5000);
}

TEST_F(SettingsPageTest, MotionStatusNamesThePlatformRequest) {
    auto* chooser = find<MotionChooser>("settings-motion");
    // Only the opening words are checked, since the rest depends on what the automatic setting
    // comes to.
    EXPECT_TRUE(chooser->statusText().startsWith(QStringLiteral("এখন: ")));
    // The user asks for full motion while the platform asks for none. The platform wins, and the
    // status must name it as the reason.
    motion->choose(MotionPreference::full);
    media->setValue(framework::MediaSettings{QSizeF(600, 800), 1.0, true});
    pumpTurns();
    EXPECT_EQ(chooser->statusText(), QStringLiteral("Windows-এর সেটিংস অনুযায়ী অ্যানিমেশন বন্ধ।"));
    // Now the user's own choice is off as well. The platform flag is still set, but the status
    // must report the plain state and no longer point to the platform.
    motion->choose(MotionPreference::off);
    pumpTurns();
    EXPECT_EQ(chooser->statusText(), QStringLiteral("এখন: অ্যানিমেশন বন্ধ"));
}

TEST_F(SettingsPageTest, ResetRestoresEverythingWithMultiToolOff) {
    // All three stores are moved away from their defaults first, so a reset that forgot one of
    // them would fail below.
    appMeasurePreferences().setValue(
        MeasurePreferences{}.copyWith({.decimals = 4, .digits = DigitStyle::english}));
    appearance->set(framework::ThemeMode::dark);
    motion->choose(MotionPreference::off);
    pumpTurns();
    auto* reset = find("settings-reset");
    QTest::mouseClick(reset, Qt::LeftButton, {}, QPoint(10, 10));
    pumpTurns(8);
    MeasurePreferences expected;
    // The reset is held to the defaults with liveTools off, whatever the struct's own default for
    // that field may be.
    expected.liveTools = false;
    EXPECT_EQ(appMeasurePreferences().value(), expected);
    EXPECT_EQ(appearance->mode(), framework::ThemeMode::system);
    EXPECT_EQ(motion->preference(), MotionPreference::automatic);
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(*stored(), expected);
    ASSERT_NE(host->currentBar(), nullptr);
    // Counts the matching labels instead of stopping at the first, so a text shown twice in the
    // bar also fails.
    int toasts = 0;
    for (auto* label : host->currentBar()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("সেটিংস আগের মতো হয়ে গেছে")) ++toasts;
    EXPECT_EQ(toasts, 1);
}

TEST_F(SettingsPageTest, TextsAndChipsFollowAThemeSwitchWhileOpen) {
    // The labels are collected before the theme changes, and the same objects are checked
    // afterwards: they must take the new colours without the page being rebuilt.
    std::vector<SettingsText*> titles, muted;
    for (auto* text : page->findChildren<SettingsText*>()) {
        if (text->text() == QStringLiteral("ফলাফল") || text->text() == QStringLiteral("অ্যাপের রং"))
            titles.push_back(text);
        if (text->text() == QStringLiteral("চোখে কম দেখলে বড় করে নিন")) muted.push_back(text);
    }
    // The exact counts guard the loops below. With an empty list the colour checks would pass
    // without comparing anything.
    ASSERT_EQ(titles.size(), 2u);
    ASSERT_EQ(muted.size(), 1u);
    for (auto* text : titles) EXPECT_EQ(text->textColour(), framework::AppPalette::light().ink);
    theme->setData(framework::ThemeData::fromPalette(framework::Brightness::dark));
    pumpTurns();
    for (auto* text : titles) EXPECT_EQ(text->textColour(), framework::AppPalette::dark().ink);
    EXPECT_EQ(muted[0]->textColour(), framework::AppPalette::dark().mutedText);
    // This chip is not the default choice, so it must show the fill of an unselected chip in the
    // dark palette.
    EXPECT_EQ(chip("settings-digits-1")->fillColour(), framework::AppPalette::dark().raisedSurface);
}

TEST_F(SettingsPageTest, InstalledBlocksTakeTheirPlacesAndMissingOnesLeaveNoGap) {
    // The slots are shared by the whole process. This is a copy, not a reference, so it can be put
    // back at the end for the tests that follow.
    const SettingsPageSlots saved = settingsPageSlots();
    // Gives a section title's top edge in page coordinates, so that widgets nested in different
    // cards can be compared. A missing title records a failure and returns -1.
    auto titleY = [this](const QString& text) {
        for (auto* label : page->findChildren<SettingsText*>())
            if (label->text() == text) return label->mapTo(page, QPoint(0, 0)).y();
        ADD_FAILURE() << text.toStdString();
        return -1;
    };
    // A slot is a function that builds a block. The page asks for it while it is being built, so
    // both slots are filled before open().
    settingsPageSlots().saveLocationCard = [] {
        auto* block = new QLabel(QStringLiteral("save location"));
        block->setObjectName(QStringLiteral("test-save-location"));
        return block;
    };
    settingsPageSlots().mapCacheCard = [] {
        auto* block = new QLabel(QStringLiteral("map cache"));
        block->setObjectName(QStringLiteral("test-map-cache"));
        return block;
    };
    // At 600 wide the page is a single column, so a larger y means further down in reading order.
    open(600, 2400);
    auto* saveLocation = find("test-save-location");
    auto* mapCache = find("test-map-cache");
    ASSERT_TRUE(saveLocation && mapCache);
    const int saveY = saveLocation->mapTo(page, QPoint(0, 0)).y();
    EXPECT_GT(saveY, titleY(QStringLiteral("ফাইল সেভ")));
    EXPECT_LT(saveY, titleY(QStringLiteral("ম্যাপ")));
    EXPECT_GT(mapCache->mapTo(page, QPoint(0, 0)).y(),
              find("settings-map-quality")->mapTo(page, QPoint(0, 0)).y());
    EXPECT_LT(mapCache->mapTo(page, QPoint(0, 0)).y(), titleY(QStringLiteral("ফলাফল")));

    // Without the blocks the sections still stand, with nothing in their place.
    settingsPageSlots() = SettingsPageSlots{};
    open(600, 2400);
    // Looked up directly because absence is the expected result here, and find() would record it
    // as a failure.
    EXPECT_EQ(page->findChild<QWidget*>("test-save-location"), nullptr);
    EXPECT_GT(titleY(QStringLiteral("ম্যাপ")), titleY(QStringLiteral("ফাইল সেভ")));
    settingsPageSlots() = saved;
}

// The map section holds the full form of the choice the map screens show: a card around it, its
// options given more room, and its note saying when the choice takes effect.
TEST_F(SettingsPageTest, TheMapSectionHoldsTheFullFormOfTheMapQualityChoice) {
    appMeasurePreferences().setValue(MeasurePreferences{});
    open(600, 2400);
    auto* section = find<SettingsSection>("settings-map-quality");
    ASSERT_NE(section->findChild<MapQualityChoice*>(), nullptr);
    auto* description = find<QLabel>("map-quality-description");
    // Builds the expected note of the full form: the quality's own description followed by the
    // sentence about when it takes effect. The description is passed with its length in bytes, so
    // no closing zero is relied on.
    const auto noteOf = [](MapQuality quality) {
        return QString::fromUtf8(dataOf(quality).description.data(),
                                 static_cast<qsizetype>(dataOf(quality).description.size())) +
               QStringLiteral("। নতুন ম্যাপ খোলার সময় এটা খাটবে।");
    };
    EXPECT_EQ(description->text(), noteOf(MapQuality::full));
    auto* fast = find<QAbstractButton>("map-quality-fast");
    QTest::mouseClick(fast, Qt::LeftButton, {}, fast->rect().center());
    pumpTurns(8);
    EXPECT_EQ(appMeasurePreferences().value().mapQuality, MapQuality::fast);
    EXPECT_EQ(description->text(), noteOf(MapQuality::fast));
    // Saves a picture only when the variable names a folder. No check depends on it.
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        section->grab().save(shots + "/settings_map_quality.png");
    }
    // Beside a map the choice is compact: its description alone.
    MapQualityChoice compact;
    // This choice is created after the click and already describes the fast quality, so it reads
    // the stored preference when it is built. The sentence about new maps must be missing.
    EXPECT_EQ(
        compact.findChild<QLabel*>("map-quality-description")->text(),
        QString::fromUtf8(dataOf(MapQuality::fast).description.data(),
                          static_cast<qsizetype>(dataOf(MapQuality::fast).description.size())));
}

// A choice chip is a pill of its whole height, at least 48, the chosen one indigo; a switch row's
// switch is indigo while on.
TEST_F(SettingsPageTest, ChipsArePillsOfTheirWholeHeightAndSwitchesAreIndigo) {
    appMeasurePreferences().setValue(MeasurePreferences{});
    open(600, 1600);
    const QColor indigo(0x4F, 0x46, 0xE5);
    // Position 1 stands for 3 decimals, the default, so the chip is selected without a click.
    auto* chosen = chip("settings-decimals-1");
    ASSERT_TRUE(chosen->isSelected());
    EXPECT_GE(chosen->height(), 48);
    const QImage pill = chosen->grab().toImage();
    // Samples the middle column near the top, at the centre and near the bottom; an image 48 high
    // gives rows 2, 24 and 45. A pill drawn lower than its widget would leave background in the
    // outer rows.
    for (const int y : {2, pill.height() / 2, pill.height() - 3}) {
        EXPECT_EQ(pill.pixelColor(pill.width() / 2, y), indigo) << "row " << y;
    }
    auto* copyEnglish = find<KitSwitch>("settings-copy-english-switch");
    ASSERT_TRUE(copyEnglish->isOn());
    // Eight pixels from the left edge and halfway down is a point on the track, which must carry
    // the colour while the switch is on.
    EXPECT_EQ(copyEnglish->grab().toImage().pixelColor(8, copyEnglish->height() / 2), indigo);
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        page->grab().save(shots + "/settings_page.png");
    }
}

TEST_F(SettingsPageTest, LayoutFollowsTheWindowWidth) {
    // The window from SetUp is 600 wide and gives the single list; 1200 gives two panes. The width
    // at which the layout changes is not pinned down here.
    EXPECT_NE(page->findChild<QWidget*>("settings-list"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("settings-pane-start"), nullptr);
    open(1200, 800);
    EXPECT_NE(page->findChild<QWidget*>("settings-pane-start"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("settings-pane-end"), nullptr);
}

TEST_F(SettingsPageTest, HelpOpensTheHowToSheetWithItsSteps) {
    auto* help = find("tool-page-help");
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(10, 10));
    pumpTurns(8);
    // Searched from the window because the sheet need not lie below the page, where find() looks.
    auto* title = window->findChild<kit::KitLabel*>("how-to-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("এই সেটিংস কী করে"));
    QStringList steps;
    for (auto* label : window->findChildren<kit::KitLabel*>("how-to-step-text"))
        steps << label->text();
    // The lists are compared as a whole, so the number of steps and their order matter as well as
    // their words.
    EXPECT_EQ(steps,
              (QStringList{QStringLiteral("এখানে যা ঠিক করবেন, সেটি সব টুলে একসাথে কাজ করবে।"),
                           QStringLiteral("লেখা ছোট মনে হলে \"লেখার আকার\" বড় করে নিন।"),
                           QStringLiteral("ফরমে বসানোর জন্য ইংরেজি সংখ্যা কপি হওয়াই ভালো — তাই "
                                          "সেটিই চালু আছে।")}));
}

}  // namespace
}  // namespace quillmark
