// The home screen: sections (all, pinned, tutorials) with the empty pinned state and its way
// back, the slots other parts fill (and the honest note when the tutorials are missing), pull to
// refresh only in the tutorials section, the slide opener, the header's forms by width, and
// PNG renders at the three window classes for a person to look at.
#include "shell/home/home_screen.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/scope.h"
#include "home_test_support.h"
#include "shell/frame/appearance_toggle.h"
#include "shell/frame/motion_elements.h"
#include "shell/frame/motion_settings.h"
#include "shell/home/home_header.h"
#include "shell/home/home_tool_grid.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home/popup_notices_off_marker.h"
#include "shell/kits/appear_transition.h"
#include "shell/tabs/tool_session_manager.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::HomeTestBase;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

class HomeScreenTest : public HomeTestBase {
  protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        setHomeHourSource([] { return 9; });
        pieces.loadPins = [this] { ++pinLoads; };
        pieces.openTool = [this](QWidget*, const ToolCatalogEntry& entry) {
            opened.push_back(entry.slug);
        };
        pieces.togglePin = [](const std::string& slug) { toggleToolPin(slug); };
    }
    void TearDown() override {
        setHomeHourSource(nullptr);
        HomeTestBase::TearDown();
    }
    std::unique_ptr<HomeScreen> makeHome(int width = 900) {
        HomeScreenInputs inputs;
        inputs.displayName = QStringLiteral("Salma Akter");
        auto home = std::make_unique<HomeScreen>(inputs, pieces);
        home->resize(width, 900);
        home->show();
        pumpTurns();
        return home;
    }
    HomeScreenSlots pieces;
    std::vector<std::string> opened;
    int pinLoads = 0;
};

}  // namespace

TEST_F(HomeScreenTest, SectionsSwitchTheBodyAndTheEmptyPinnedStateLeadsBack) {
    auto home = makeHome();
    EXPECT_EQ(pinLoads, 1);
    EXPECT_EQ(home->selectedSection(), HomeTab::all);
    EXPECT_TRUE(home->grid()->isVisible());
    EXPECT_EQ(home->grid()->shownEntries().size(), home->flattenedCatalogue().size());

    auto* bar = findByKey<HomeSectionBar>(home.get(), QStringLiteral("home-tool-tabs"));
    ASSERT_NE(bar, nullptr);
    bar->segment(HomeTab::pinned)->click();
    EXPECT_EQ(home->selectedSection(), HomeTab::pinned);
    EXPECT_TRUE(home->showsEmptyPinnedState());
    auto* empty = findByKey<QWidget>(home.get(), QStringLiteral("home-pinned-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(home->grid()->isVisible());

    // Pinning a tool while the pinned section shows puts it in the grid.
    const std::string slug = home->flattenedCatalogue().at(4).slug;
    ASSERT_TRUE(quillmark::testing::settleFuture(toggleToolPin(slug)));
    pumpTurns();
    EXPECT_FALSE(home->showsEmptyPinnedState());
    ASSERT_EQ(home->grid()->shownEntries().size(), 1u);
    EXPECT_EQ(home->grid()->shownEntries()[0].slug, slug);
    ASSERT_TRUE(quillmark::testing::settleFuture(toggleToolPin(slug)));
    pumpTurns();
    EXPECT_TRUE(home->showsEmptyPinnedState());

    findByKey<QPushButton>(home.get(), QStringLiteral("home-pinned-show-all"))->click();
    EXPECT_EQ(home->selectedSection(), HomeTab::all);
    EXPECT_FALSE(home->showsEmptyPinnedState());
    EXPECT_TRUE(home->grid()->isVisible());
}

TEST_F(HomeScreenTest, EveryToolHiddenShowsTheEmptyStateInBothToolSections) {
    std::map<std::string, ToolStatus> statuses;
    for (const auto& entry : allCatalogEntries()) {
        ToolStatus hidden;
        hidden.hidden = true;
        statuses[entry.slug] = hidden;
    }
    toolStatusService().setStatuses(statuses);
    auto home = makeHome();
    EXPECT_TRUE(home->showsEmptyPinnedState());
    home->selectSection(HomeTab::pinned);
    EXPECT_TRUE(home->showsEmptyPinnedState());
}

TEST_F(HomeScreenTest, TutorialsSectionAndPullToRefresh) {
    int refreshes = 0;
    pieces.refreshTutorials = [&refreshes] { ++refreshes; };
    auto home = makeHome();
    EXPECT_FALSE(home->pullToRefresh());
    home->selectSection(HomeTab::pinned);
    EXPECT_FALSE(home->pullToRefresh());
    EXPECT_EQ(refreshes, 0);
    home->selectSection(HomeTab::tutorials);
    auto* tutorials = findByKey<QLabel>(home.get(), QStringLiteral("home-tutorials"));
    ASSERT_NE(tutorials, nullptr);
    EXPECT_TRUE(tutorials->isVisible());
    // Without the tutorials view this build says so plainly.
    EXPECT_EQ(tutorials->text(), QStringLiteral("ব্যবহারবিধি এই সংস্করণে নেই।"));
    EXPECT_FALSE(home->grid()->isVisible());
    EXPECT_FALSE(home->showsEmptyPinnedState());
    EXPECT_TRUE(home->pullToRefresh());
    EXPECT_EQ(refreshes, 1);
    // F5 is the pull of this desktop: it refreshes the tutorials and nothing else.
    QTest::keyClick(home.get(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 2);
    home->selectSection(HomeTab::all);
    QTest::keyClick(home.get(), Qt::Key_F5);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(HomeScreenTest, SlotsArePlacedAndTheHeroOpensCatalogueTools) {
    std::function<void(const std::string&)> openSlide;
    framework::ValueNotifier<bool>* active = nullptr;
    pieces.hero = [&](QWidget* parent, framework::ValueNotifier<bool>& isActive,
                      std::function<void(const std::string&)> open) {
        openSlide = std::move(open);
        active = &isActive;
        auto* hero = new QWidget(parent);
        framework::setKey(hero, QStringLiteral("test-hero"));
        hero->setMinimumHeight(120);
        return hero;
    };
    pieces.community = [](QWidget* parent, framework::ValueNotifier<bool>&) {
        return new QWidget(parent);
    };
    int gettingStarted = 0;
    pieces.openGettingStarted = [&gettingStarted](QWidget*) { ++gettingStarted; };
    auto home = makeHome();
    EXPECT_NE(findByKey<QWidget>(home.get(), QStringLiteral("test-hero")), nullptr);
    EXPECT_NE(findByKey<QWidget>(home.get(), QStringLiteral("home-community")), nullptr);
    ASSERT_TRUE(openSlide);
    const std::string slug = home->flattenedCatalogue().at(2).slug;
    openSlide(slug);
    openSlide("no-such-tool");
    EXPECT_EQ(opened, (std::vector<std::string>{slug}));
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->value());
    HomeScreenInputs inputs;
    inputs.isActiveTab = false;
    home->setInputs(inputs);
    EXPECT_FALSE(active->value());
    findByKey<QPushButton>(home.get(), QStringLiteral("home-how-to"))->click();
    EXPECT_EQ(gettingStarted, 1);
}

// Compact windows play no staggered entrance; there the hero appears by itself as the first item
// of an appear transition, fading in from below at full motion. Wider windows leave it to the
// entrance.
TEST_F(HomeScreenTest, OnACompactWindowTheHeroAppearsAsTheFirstItem) {
    framework::setPlatformDisableAnimations(false);
    pieces.hero = [](QWidget* parent, framework::ValueNotifier<bool>&,
                     std::function<void(const std::string&)>) {
        auto* hero = new QWidget(parent);
        framework::setKey(hero, QStringLiteral("test-hero"));
        hero->setMinimumHeight(120);
        return hero;
    };
    struct Case {
        int width;
        bool appears;
    };
    for (const Case& c : {Case{500, true}, Case{1100, false}}) {
        SCOPED_TRACE(c.width);
        HomeEntrance::resetForTests();
        auto home = makeHome(c.width);
        auto* hero = findByKey<QWidget>(home.get(), QStringLiteral("test-hero"));
        ASSERT_NE(hero, nullptr);
        auto* appear = qobject_cast<AppearTransition*>(hero->parentWidget());
        EXPECT_EQ(appear != nullptr, c.appears);
        if (!appear) continue;
        EXPECT_EQ(appear->index(), 0);
        // Between the header and the section bar, where the hero stands.
        auto* bar = findByKey<QWidget>(home.get(), QStringLiteral("home-tool-tabs"));
        ASSERT_NE(bar, nullptr);
        EXPECT_LT(appear->geometry().bottom(), bar->geometry().top());
        EXPECT_GT(appear->geometry().top(), home->header()->geometry().bottom());
        ASSERT_TRUE(pumpUntil([&] { return appear->isShown() && appear->opacity() >= 1.0; }));
    }
    HomeEntrance::resetForTests();
}

TEST_F(HomeScreenTest, HeaderFormsByWidth) {
    QWidget host;
    host.resize(900, 200);
    auto* header = new HomeHeader(QStringLiteral("  Rahim Uddin "), QString(), {}, {}, &host);
    header->resize(900, 120);
    host.show();
    pumpTurns();
    EXPECT_TRUE(header->showsWordmark());
    EXPECT_EQ(header->greetingText(),
              QStringLiteral("শুভ সকাল, Rahim · জমির হিসাব, সহজে ও নির্ভুলভাবে।"));
    header->resize(300, 120);
    pumpTurns();
    EXPECT_FALSE(header->showsWordmark());
    EXPECT_TRUE(findByKey<QWidget>(header, QStringLiteral("home-brand-mark"))->isVisible());
    EXPECT_EQ(header->greetingText(), QStringLiteral("Quillmark · শুভ সকাল, Rahim"));
    auto* avatar = findByKey<QAbstractButton>(header, QStringLiteral("home-avatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->toolTip(), QStringLiteral("আপনার প্রোফাইল"));
}

TEST_F(HomeScreenTest, AvatarFallsBackToThePersonGlyph) {
    int pressed = 0;
    ProfileAvatarButton missing(QStringLiteral("/no/such/photo.png"), [&pressed] { ++pressed; });
    EXPECT_FALSE(missing.showsPhoto());
    missing.click();
    EXPECT_EQ(pressed, 1);
    const QString path = QString::fromStdString(path_ + "/face.png");
    QImage face(32, 32, QImage::Format_ARGB32);
    face.fill(Qt::red);
    ASSERT_TRUE(face.save(path));
    ProfileAvatarButton shown(path, {});
    EXPECT_TRUE(shown.showsPhoto());
}

// A photo on the web shows once it has come; until then, and when it never comes, the person
// glyph stands in.
TEST_F(HomeScreenTest, AvatarShowsAWebPhotoOnceItHasCome) {
    std::vector<QString> asked;
    framework::Promise<std::optional<QImage>> arriving;
    setHomePhotoLoader([&](const QString& address) {
        asked.push_back(address);
        return arriving.future();
    });
    ProfileAvatarButton avatar(QStringLiteral("https://example.com/face.jpg"), {});
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("https://example.com/face.jpg")});
    EXPECT_FALSE(avatar.showsPhoto());
    QImage face(32, 32, QImage::Format_ARGB32);
    face.fill(Qt::red);
    arriving.complete(std::optional<QImage>(face));
    pumpUntil([&] { return avatar.showsPhoto(); });
    EXPECT_TRUE(avatar.showsPhoto());
    avatar.resize(48, 48);
    EXPECT_EQ(avatar.grab().toImage().pixelColor(24, 24), QColor(Qt::red));

    setHomePhotoLoader([](const QString&) {
        return framework::readyFuture(std::optional<QImage>());
    });
    ProfileAvatarButton failed(QStringLiteral("https://example.com/gone.jpg"), {});
    pumpTurns();
    EXPECT_FALSE(failed.showsPhoto());
    setHomePhotoLoader({});
}

// A helpline that no longer fits in the first row follows the greeting 8 pixels after it, and one
// that fits stands 6 before the next control, however often the header changes between its forms.
TEST_F(HomeScreenTest, HelplineFollowsTheGreetingAfterAGap) {
    QWidget host;
    host.resize(900, 200);
    HomeHeaderSlots pieces;
    pieces.helpline = [](QWidget* parent) {
        auto* pill = new QWidget(parent);
        pill->setFixedSize(120, 36);
        return pill;
    };
    auto* header = new HomeHeader(QStringLiteral("Rahim"), QString(), {}, pieces, &host);
    host.show();
    for (const int width : {420, 900, 420, 900, 420}) {
        SCOPED_TRACE(width);
        header->resize(width, 140);
        pumpTurns();
        auto* helpline = findByKey<QWidget>(header, QStringLiteral("home-helpline"));
        auto* greeting = findByKey<QLabel>(header, QStringLiteral("home-greeting"));
        ASSERT_TRUE(helpline && greeting);
        if (width == 900) {
            EXPECT_TRUE(header->helplineInFirstRow());
            EXPECT_LT(helpline->geometry().bottom(), greeting->geometry().top());
            // In the first row the next control (the theme switch) stands 6 after it.
            auto* toggle = header->findChild<AppearanceToggleButton*>();
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->geometry().left() - (helpline->geometry().right() + 1), 6);
            continue;
        }
        EXPECT_FALSE(header->helplineInFirstRow());
        EXPECT_EQ(helpline->geometry().left() - (greeting->geometry().right() + 1), 8);
    }
}

TEST_F(HomeScreenTest, PopupNoticesOffMarkerStaysOpaqueWithoutMotion) {
    PopupNoticesOffMarker marker;
    marker.show();
    pumpTurns();
    EXPECT_EQ(marker.objectName(), QStringLiteral("notice-permission-red-marker"));
    EXPECT_EQ(marker.toolTip(), QStringLiteral("Popup নোটিশ বন্ধ আছে"));
    EXPECT_EQ(marker.size(), QSize(10, 10));
    EXPECT_DOUBLE_EQ(marker.opacity(), 1.0);
}

// Renders the shell at the three window classes into PNGs under the build's test output folder.
TEST_F(HomeScreenTest, RendersTheShellAtEachWindowClass) {
    const QString out = qEnvironmentVariable("QM_BIN_DIR", QDir::tempPath()) +
                        QStringLiteral("/../test-output/app_home");
    ASSERT_TRUE(QDir().mkpath(out));
    ToolSessionManager sessions;
    sessions.addSession("tetrawise");
    sessions.addSession("measure-primer");
    ASSERT_TRUE(quillmark::testing::settleFuture(toggleToolPin(allCatalogEntries().at(1).slug)));
    ToolStatus fresh;
    fresh.isNew = true;
    ToolStatus repair;
    repair.maintenance = true;
    toolStatusService().setStatuses(
        {{allCatalogEntries().at(0).slug, fresh}, {allCatalogEntries().at(2).slug, repair}});
    MainShellPages pages;
    pages.sessions = &sessions;
    pages.loadAuthSession = [] {
        AuthSession session;
        session.displayName = "Salma Akter";
        return framework::readyFuture(std::optional<AuthSession>(session));
    };
    pages.loadRecentTools = [] { return framework::readyFuture(); };
    pages.selectionClick = [] {};
    pages.home = pieces;
    const std::vector<std::pair<QString, QSize>> sizes = {
        {QStringLiteral("compact"), QSize(420, 860)},
        {QStringLiteral("medium"), QSize(860, 900)},
        {QStringLiteral("expanded"), QSize(1360, 900)}};
    for (const auto& [name, size] : sizes) {
        MainNavigationShell shell([] {}, pages);
        shell.resize(size);
        shell.show();
        ASSERT_TRUE(pumpUntil([&shell] { return shell.session().has_value(); }));
        pumpTurns(8);
        const QImage image = shell.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size() / image.devicePixelRatio(), size);
        const QString file = out + QStringLiteral("/home_") + name + QStringLiteral(".png");
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        // The render is not blank: the page and its cards differ in colour.
        EXPECT_NE(image.pixelColor(5, 5), image.pixelColor(size.width() / 2, size.height() / 3));
    }
    sessions.closeAll();
}

TEST_F(HomeScreenTest, NarrowSectionBarLabelsOnlyTheSelectedSegment) {
    HomeSectionBar bar({});
    bar.resize(330, 56);
    bar.show();
    pumpTurns();
    ASSERT_TRUE(bar.isNarrow());
    // Hidden labels move to the tooltip; the selected segment is twice as wide.
    EXPECT_TRUE(bar.segment(HomeTab::all)->toolTip().isEmpty());
    EXPECT_EQ(bar.segment(HomeTab::pinned)->toolTip(), QStringLiteral("পিন টুলস"));
    EXPECT_EQ(bar.segment(HomeTab::tutorials)->toolTip(), QStringLiteral("ব্যবহারবিধি"));
    EXPECT_NEAR(bar.segment(HomeTab::all)->width(), 2 * bar.segment(HomeTab::pinned)->width(), 1);
    bar.resize(420, 56);
    pumpTurns();
    EXPECT_FALSE(bar.isNarrow());
    EXPECT_TRUE(bar.segment(HomeTab::pinned)->toolTip().isEmpty());
    EXPECT_NEAR(bar.segment(HomeTab::all)->width(), bar.segment(HomeTab::pinned)->width(), 1);
}

TEST_F(HomeScreenTest, TheSectionBarNarrowsByItsWidthAgainstTheTextScale) {
    struct Case {
        int width;
        double scale;
        bool narrow;
    };
    // Narrow when a third of the width is below 118 × the text scale.
    const Case cases[] = {
        {330, 1.0, true}, {330, 0.9, false}, {354, 1.0, false}, {420, 1.2, true}, {420, 1.0, false},
    };
    QWidget window;
    window.resize(900, 700);
    framework::MediaSettings media;
    media.size = QSizeF(900, 700);
    framework::MediaSettingsHost host(&window, media);
    auto* bar = new HomeSectionBar({}, &window);
    bar->setSelected(HomeTab::pinned);
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " at " << c.scale);
        media.textScale = c.scale;
        host.setValue(media);
        bar->resize(c.width, 56);
        pumpTurns();
        ASSERT_EQ(bar->isNarrow(), c.narrow);
        // The unselected segments keep their label for assistive technology in either form.
        for (HomeTab tab : {HomeTab::all, HomeTab::tutorials}) {
            EXPECT_EQ(bar->segment(tab)->toolTip().isEmpty(), !c.narrow);
            EXPECT_FALSE(bar->segment(tab)->accessibleName().isEmpty());
        }
        const int selectedWidth = bar->segment(HomeTab::pinned)->width();
        const int otherWidth = bar->segment(HomeTab::all)->width();
        EXPECT_NEAR(selectedWidth, (c.narrow ? 2 : 1) * otherWidth, 1);
    }
    // A change of the text scale alone re-lays the bar.
    bar->resize(330, 56);
    media.textScale = 0.9;
    host.setValue(media);
    EXPECT_FALSE(bar->isNarrow());
    EXPECT_TRUE(bar->segment(HomeTab::all)->toolTip().isEmpty());
    media.textScale = 1.0;
    host.setValue(media);
    EXPECT_EQ(bar->segment(HomeTab::all)->toolTip(), QStringLiteral("সকল টুলস"));
}

TEST_F(HomeScreenTest, ALabelTooLongForItsSegmentFadesOutInsteadOfBeingCut) {
    struct Case {
        double scale;
        bool selectedFades;
    };
    // A 420-wide bar: at 1.0 every label fits; at 4.0 the bar is narrow and the selected
    // segment's 54-pixel label is longer than its room.
    const Case cases[] = {{1.0, false}, {4.0, true}};
    QWidget window;
    window.resize(900, 700);
    framework::MediaSettings media;
    media.size = QSizeF(900, 700);
    framework::MediaSettingsHost host(&window, media);
    auto* bar = new HomeSectionBar({}, &window);
    bar->resize(420, 56);
    window.show();
    pumpTurns();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        media.textScale = c.scale;
        host.setValue(media);
        EXPECT_EQ(bar->labelFades(HomeTab::all), c.selectedFades);
        // In the narrow form the other segments show only their icon: nothing to fade.
        EXPECT_EQ(bar->isNarrow(), c.selectedFades);
        EXPECT_FALSE(bar->labelFades(HomeTab::pinned));
    }
}

// At level full the entrance lowers every section and tile by 8 and lets each rise in its own
// slot: the header 0, the section bar 2, the tile in row r and column c r + c + 3 (10 from the
// eighth diagonal on), the getting-started button 12; at its end nothing stays lowered.
TEST_F(HomeScreenTest, TheEntranceLiftsEachSectionAndTileInItsOwnSlot) {
    framework::setPlatformDisableAnimations(false);
    HomeEntrance::resetForTests();
    MotionSettings::Environment quiet;
    quiet.followLifecycle = false;
    MotionSettings settings{{}, quiet};
    settings.choose(MotionPreference::full);
    QWidget window;
    window.resize(1100, 900);
    framework::provide<framework::MotionSource>(&window, &settings);
    HomeScreenInputs inputs;
    auto* home = new HomeScreen(inputs, pieces, &window);
    home->resize(1100, 900);
    window.show();
    ASSERT_NE(home->entrance(), nullptr);

    auto liftOf = [](const QWidget* w) { return w->property("entranceLift").toDouble(); };
    auto slotOf = [](const QWidget* w) { return w->property("entranceSlot").toInt(); };
    auto* header = framework::findByKey<QWidget>(home, QStringLiteral("home-header"));
    auto* bar = framework::findByKey<QWidget>(home, QStringLiteral("home-tool-tabs"));
    auto* howTo = framework::findByKey<QWidget>(home, QStringLiteral("home-how-to"));
    auto* grid = framework::findByKey<HomeToolGrid>(home, QStringLiteral("home-tool-grid"));
    ASSERT_TRUE(header && bar && howTo && grid);
    ASSERT_GE(grid->cells().size(), 12u);
    EXPECT_EQ(slotOf(header), 0);
    EXPECT_EQ(slotOf(bar), 2);
    EXPECT_EQ(slotOf(howTo), 12);
    const int columns = grid->columns();
    for (std::size_t i = 0; i < grid->cells().size(); ++i) {
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        EXPECT_EQ(slotOf(grid->cells()[i]), row + column < 7 ? row + column + 3 : 10) << i;
    }
    // Before the first frame every part stands 8 below its place.
    for (QWidget* w : {header, bar, howTo, grid->cells().front(), grid->cells().back()}) {
        EXPECT_DOUBLE_EQ(liftOf(w), 8.0) << w->objectName().toStdString();
    }
    ASSERT_TRUE(pumpUntil([&] { return !home->entrance()->isAnimating(); }));
    pumpTurns(2);
    for (QWidget* w : {header, bar, howTo, grid->cells().front()}) {
        EXPECT_EQ(w->graphicsEffect(), nullptr) << w->objectName().toStdString();
    }
    HomeEntrance::resetForTests();
    framework::setPlatformDisableAnimations(true);
}

TEST_F(HomeScreenTest, TheEntrancePlaysOncePerRun) {
    framework::setPlatformDisableAnimations(false);
    HomeEntrance::resetForTests();
    auto first = makeHome(1100);
    EXPECT_NE(first->entrance(), nullptr);
    auto second = makeHome(1100);
    EXPECT_EQ(second->entrance(), nullptr);
    HomeEntrance::resetForTests();
    // Compact windows never play it.
    auto compact = makeHome(500);
    EXPECT_EQ(compact->entrance(), nullptr);
    HomeEntrance::resetForTests();
}
