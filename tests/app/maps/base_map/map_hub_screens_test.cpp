// What the map screens show over the online base map: the texts of the tile banner and of the
// withheld-maps card, how the hub's lease and notice decide which card shows, the card's own
// behaviour, and the overlay as the simple workspace's satellite map and the georeferencing map
// show it over the app's own map hub (a scripted hub endpoint, no network).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateTime>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "easy_measure/tools/easy_geo_overlay.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/install_easy_measure.h"
#include "framework/keys.h"
#include "framework/theme.h"
#include "maps/base_map/app_base_map.h"
#include "maps/base_map/base_map_layers.h"
#include "maps/base_map/map_hub_overlay.h"
#include "maps/base_map/map_hub_remote.h"
#include "maps/base_map/map_hub_service.h"
#include "maps/georef/georef_screen.h"
#include "maps/view/map_surface.h"
#include "services/account/launch_external.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/panels/kit_text.h"
#include "shell/registry/tool_registry.h"
#include "tests/app/program_glyph.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::maps {
namespace {

using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// QDateTime reads the date and time in the machine's own zone, so 14:10 here is 14:10 on the local
// clock wherever the tests run, and the expected texts need no zone of their own.
SystemTime localTime(int year, int month, int day, int hour, int minute) {
    return fromEpochMillis(
        QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch());
}

// The tile problem banner (92 %) and the online map notice (96 %) are cards of the theme's
// surface colour over the map, with their titles in the theme's ink: light on a light page,
// dark on a dark one.
TEST(MapHubTexts, TheBannerAndTheNoticeTakeTheThemesSurfaceColour) {
    ensureApp();
    struct Card {
        const char* name;
        double opacity;
        const char* titleKey;
    };
    // The opacity is the share of the card's own colour in the mixed pixel; the rest comes from
    // the host behind it.
    const Card cards[] = {{"tile-problem-banner", 0.92, "map-surface-tiles-message"},
                          {"online-map-notice", 0.96, "map-hub-title"}};
    for (const Card& card : cards) {
        for (const framework::Brightness brightness :
             {framework::Brightness::light, framework::Brightness::dark}) {
            const char* look = brightness == framework::Brightness::dark ? "dark" : "light";
            SCOPED_TRACE(std::string(card.name) + " " + look);
            // A new host for each card and brightness, so no theme or palette is left over from
            // the pass before.
            QWidget host;
            host.resize(600, 400);
            framework::ThemeData theme;
            theme.brightness = brightness;
            theme.palette = framework::AppPalette::forBrightness(brightness);
            framework::overrideTheme(&host, theme);
            // A known colour behind the card makes the mix computable. At 0.92 its green of 128
            // adds about 10 to the pixel, at 0.96 about 5.
            const QColor under(0x40, 0x80, 0x40);
            host.setAutoFillBackground(true);
            QPalette fill = host.palette();
            fill.setColor(QPalette::Window, under);
            host.setPalette(fill);
            QWidget* shown = nullptr;
            // Compared as a std::string because == on two char pointers would compare addresses.
            if (std::string(card.name) == "tile-problem-banner") {
                shown = new TileProblemBanner(GoogleTilesProblem::network, std::nullopt,
                                              SystemTime(), &host);
            } else {
                auto* notice = new OnlineMapNotice(&host, {});
                OnlineMapNoticeFields fields;
                // Without the QR code the card is only texts and buttons. No resume time is set,
                // so the epoch passed as the current time does not matter to the colours.
                fields.showQr = false;
                notice->setFields(fields, SystemTime());
                shown = notice;
            }
            // No shadow in the picture, so the card's own fill is what is seen.
            shown->setGraphicsEffect(nullptr);
            shown->adjustSize();
            shown->move(20, 20);
            shown->show();
            host.show();
            // Lets pending layout and paint events run before the picture is taken.
            pumpTurns(4);
            const QImage shot = host.grab().toImage();
            // Pictures are written only when the variable names a folder; an ordinary run leaves
            // no files.
            if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
                shot.save(dir + QStringLiteral("/%1-%2.png").arg(card.name, look));
            }
            // Inside the card's left padding, half way down.
            const QColor seen = shot.pixelColor(20 + 6, 20 + shown->height() / 2);
            const QColor surface = theme.palette.cardSurface;
            // Plain alpha mixing per channel: a surface value of 255 over 128 at 0.92 gives 234.6
            // + 10.24, about 245. The tolerance of 4 below takes up rounding in the painting.
            const auto blend = [&](double top, double below) {
                return top * card.opacity + below * (1 - card.opacity);
            };
            EXPECT_NEAR(seen.red(), blend(surface.red(), under.red()), 4);
            EXPECT_NEAR(seen.green(), blend(surface.green(), under.green()), 4);
            EXPECT_NEAR(seen.blue(), blend(surface.blue(), under.blue()), 4);
            auto* title = framework::findByKey<QLabel>(shown, QString::fromUtf8(card.titleKey));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->palette().color(QPalette::WindowText), theme.palette.ink);
        }
    }
}

TEST(MapHubTexts, ResumeTimesOfTheBannerAndTheCard) {
    const SystemTime now = localTime(2026, 1, 15, 14, 10);
    struct Case {
        SystemTime at;
        const char* banner;
        const char* card;
    };
    // The banner writes a 24-hour clock, the card a 12-hour one with a word for the part of the
    // day, so 00:30 becomes 12:30 at night. The day goes by the calendar, not by elapsed hours:
    // 00:30 is 10 h 20 min after now and 19:00 is 28 h 50 min after it, yet both are tomorrow. A
    // time already past, such as 12:30, still reads as today.
    const Case cases[] = {
        {localTime(2026, 1, 16, 0, 30), "আগামীকাল ০০:৩০", "আগামীকাল রাত ১২:৩০"},
        {localTime(2026, 1, 18, 16, 45), "১৮/১ ১৬:৪৫", "১৮ জানুয়ারি বিকেল ৪:৪৫"},
        {localTime(2026, 1, 15, 12, 30), "আজ ১২:৩০", "আজ দুপুর ১২:৩০"},
        {localTime(2026, 1, 15, 21, 5), "আজ ২১:০৫", "আজ রাত ৯:০৫"},
        {localTime(2026, 1, 18, 8, 0), "১৮/১ ০৮:০০", "১৮ জানুয়ারি সকাল ৮:০০"},
        {localTime(2026, 1, 16, 19, 0), "আগামীকাল ১৯:০০", "আগামীকাল সন্ধ্যা ৭:০০"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatQuotaResumeTime(c.at, now), c.banner);
        EXPECT_EQ(formatMapResumeTime(c.at, now), c.card);
    }
    // Without a known time the line promises a return but names no hour.
    EXPECT_EQ(mapResumeLine(std::nullopt, now), "ম্যাপের ছবি কিছুক্ষণ পরে নিজে থেকেই ফিরে আসবে।");
    EXPECT_EQ(mapResumeLine(cases[0].at, now), "আগামীকাল রাত ১২:৩০ থেকে আবার চালু হবে।");
    // The same moment is worded differently in the two places: the card's line above has the
    // 12-hour form, the banner's message the 24-hour form.
    EXPECT_EQ(tileProblemMessage(GoogleTilesProblem::dailyQuota, cases[0].at, now),
              "আজকের Google ম্যাপ দেখার সীমা শেষ হয়েছে। আগামীকাল ০০:৩০ থেকে আবার দেখা যাবে। "
              "ম্যাপ ছাড়াই কাজ চালিয়ে যেতে পারেন।");
    EXPECT_EQ(tileProblemMessage(GoogleTilesProblem::dailyQuota, std::nullopt, now),
              "আজকের Google ম্যাপ দেখার সীমা শেষ হয়েছে। পরে আবার চেষ্টা করুন। ম্যাপ ছাড়াই কাজ "
              "চালিয়ে যেতে পারেন।");
    EXPECT_EQ(tileProblemMessage(GoogleTilesProblem::network, std::nullopt, now),
              "ইন্টারনেট সংযোগ দেখুন, তারপর আবার চেষ্টা করুন।");
}

TEST(MapHubTexts, TheLeaseAndTheNoticeDecideWhichCardShows) {
    const SystemTime reopen = localTime(2026, 1, 16, 9, 0);
    // A lease that grants no provider. It has its own app page, which must win over the hub's
    // address in the cases below.
    TileProviderPolicy limit;
    limit.provider = MapProvider::none;
    limit.reopenAt = reopen;
    limit.mobileAppUrl = "https://lease.test/app";
    // This notice turns the QR code off, so its card shows that the setting is carried over and
    // not fixed to true.
    DesktopMapNotice force;
    force.mode = DesktopMapNotice::Mode::force;
    force.textBn = "রক্ষণাবেক্ষণ চলছে";
    force.qr = false;
    DesktopMapNotice heads;
    heads.mode = DesktopMapNotice::Mode::notice;
    heads.textBn = "সীমা কাছে";

    struct Case {
        const char* name;
        MapHubView hub;
        std::optional<OnlineMapNoticeFields> card;
        std::optional<OnlineMapWarningFields> bar;
    };
    // The user's own limit: a reason in words and no reopening time, so the card's time has to
    // stay empty instead of being filled from elsewhere.
    TileProviderPolicy userLimit = limit;
    userLimit.userScope = true;
    userLimit.reopenAt.reset();
    userLimit.reason = "আজকের সীমা";
    TileProviderPolicy warn;
    warn.provider = MapProvider::google;
    warn.warn = true;
    // The provider in force separates the two results: with none a card may explain the gap, with
    // a loading provider only the warning bar may show. The first row repeats the limit and the
    // force notice with the hub flag false, and both results stay empty. In the last row the bar
    // takes the notice's own text, and the empty address passes through as it is.
    const std::vector<Case> cases = {
        {"without the hub nothing",
         {false, MapProvider::google, limit, force, "https://m.test"},
         std::nullopt,
         std::nullopt},
        {"a lease at its limit: the reopening and the lease's page",
         {true, MapProvider::none, limit, std::nullopt, "https://m.test"},
         OnlineMapNoticeFields{reopen, false, std::nullopt, true, false, "https://lease.test/app"},
         std::nullopt},
        {"the user's limit with the lease's reason",
         {true, MapProvider::none, userLimit, std::nullopt, "https://m.test"},
         OnlineMapNoticeFields{std::nullopt, false, "আজকের সীমা", true, true,
                               "https://lease.test/app"},
         std::nullopt},
        {"a force notice without a lease: switched off, no QR",
         {true, MapProvider::none, std::nullopt, force, "https://m.test"},
         OnlineMapNoticeFields{std::nullopt, true, "রক্ষণাবেক্ষণ চলছে", false, false,
                               "https://m.test"},
         std::nullopt},
        {"no lease and no notice: nothing to explain",
         {true, MapProvider::none, std::nullopt, std::nullopt, "https://m.test"},
         std::nullopt,
         std::nullopt},
        {"a warning lease while maps load",
         {true, MapProvider::google, warn, std::nullopt, "https://m.test"},
         std::nullopt,
         OnlineMapWarningFields{
             "কম্পিউটারে ম্যাপ ব্যবহারের সীমা প্রায় শেষ। আনলিমিটেড ব্যবহার করতে ফোনে অ্যাপ "
             "ব্যবহার করুন।",
             "https://m.test"}},
        {"a notice in force while maps load",
         {true, MapProvider::arcgis, std::nullopt, heads, ""},
         std::nullopt,
         OnlineMapWarningFields{"সীমা কাছে", ""}},
    };
    for (const Case& c : cases) {
        // Both functions are checked for each case, so a row that expects a card also proves that
        // no bar shows beside it, and the other way round.
        EXPECT_EQ(onlineMapNoticeFor(c.hub), c.card) << c.name;
        EXPECT_EQ(onlineMapWarningFor(c.hub), c.bar) << c.name;
    }
}

template <class W = QWidget>
W* shown(QWidget* root, const char* key) {
    // Several widgets can carry the same key, so hidden ones are passed over. isVisible() also
    // needs every ancestor to be shown: before the window's show() this gives null even for a
    // widget that exists.
    for (W* w : root->findChildren<W*>(QString::fromUtf8(key))) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

// A missing or hidden label gives the same empty string as a label without text, so an isEmpty()
// check also accepts a label that is not there.
QString labelIn(QWidget* root, const char* key) {
    auto* label = shown<QLabel>(root, key);
    return label ? label->text() : QString();
}

TEST(MapHubTexts, TheCardsTextsButtonsAndDismissal) {
    ensureApp();
    QWidget window;
    window.resize(600, 400);
    // The callback stands in for opening a browser and keeps the addresses in the order of the
    // clicks.
    std::vector<std::string> opened;
    auto* card =
        new OnlineMapNotice(&window, [&](const std::string& url) { opened.push_back(url); });
    window.show();
    const SystemTime now = localTime(2026, 1, 15, 14, 10);
    // A limit without a reopening time, without words from the hub, with the QR code on and not
    // limited to this user.
    OnlineMapNoticeFields fields{std::nullopt, false, std::nullopt,
                                 true,         false, "https://m.test/app"};
    card->setFields(fields, now);
    pumpTurns();
    EXPECT_EQ(labelIn(&window, "map-hub-title").toStdString(), "কম্পিউটারে ম্যাপ ব্যবহারের সীমা শেষ");
    EXPECT_EQ(labelIn(&window, "map-hub-reopen").toStdString(),
              "ম্যাপের ছবি কিছুক্ষণ পরে নিজে থেকেই ফিরে আসবে।");
    QWidget* qr = shown(&window, "map-hub-qr");
    ASSERT_NE(qr, nullptr);
    // The QR code is drawn: dark modules on white.
    const QImage face = qr->grab().toImage();
    // Counts nearly black pixels, those with a grey value below 64. More than an eighth of the
    // face must be dark: a face of 160 by 160 needs over 3200, so a blank or pale square fails.
    int dark = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) dark += qGray(face.pixel(x, y)) < 64 ? 1 : 0;
    }
    EXPECT_GT(dark, face.width() * face.height() / 8);
    auto* mobile = shown<QAbstractButton>(&window, "map-hub-mobile-link");
    ASSERT_NE(mobile, nullptr);
    QTest::mouseClick(mobile, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://m.test/app"});

    // Dismissal hides the card without deleting it; the same object takes new fields below.
    QTest::mouseClick(shown<QAbstractButton>(&window, "map-hub-status-close"), Qt::LeftButton);
    EXPECT_EQ(shown(&window, "map-hub-status"), nullptr);
    // The dismissal lasts for as long as the fields stay equal, so repeating the same state must
    // not bring the card back. Only the resume time changes next, and that alone is enough to show
    // it again.
    card->setFields(fields, now);
    EXPECT_EQ(shown(&window, "map-hub-status"), nullptr) << "dismissed while nothing changes";
    fields.resumeAt = localTime(2026, 1, 16, 0, 30);
    card->setFields(fields, now);
    pumpTurns();
    EXPECT_NE(shown(&window, "map-hub-status"), nullptr) << "another resume time shows it again";
    EXPECT_EQ(labelIn(&window, "map-hub-reopen").toStdString(),
              "আগামীকাল রাত ১২:৩০ থেকে আবার চালু হবে।");

    // Switched off by the hub, with words of its own. Unlike the limit above, a missing time now
    // gives no reopening line at all, and the link to the app stays although the QR code is gone.
    fields = {std::nullopt, true, std::string("কথা"), false, false, "https://m.test/app"};
    card->setFields(fields, now);
    pumpTurns();
    EXPECT_EQ(labelIn(&window, "map-hub-title").toStdString(), "এখন কম্পিউটারে অনলাইন ম্যাপ বন্ধ");
    EXPECT_EQ(labelIn(&window, "map-hub-admin-words").toStdString(), "কথা");
    EXPECT_TRUE(labelIn(&window, "map-hub-reopen").isEmpty());
    EXPECT_EQ(shown(&window, "map-hub-qr"), nullptr);
    EXPECT_NE(shown(&window, "map-hub-mobile-link"), nullptr);
}

// ---- the screens over the app's map hub ----

// A hub endpoint that answers the configuration read from a JSON body.
class ScriptedHubRemote final : public MapHubRemote {
  public:
    // The body goes through readMapHubConfigReply, so a test writes the JSON a hub would send.
    // Without a body, or with one that cannot be read, the answer keeps its default kind. The
    // second address given to defaults is the app page that the notice's link opens when the body
    // names none.
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string&) override {
        MapHubConfigAnswer answer;
        if (!body) return framework::readyFuture(answer);
        const MapHubConfig base =
            MapHubConfig::defaults("https://tiles.test", "https://maker.test/app-download/");
        if (std::optional<MapHubConfig> config = readMapHubConfigReply(*body, base)) {
            answer.kind = MapHubConfigAnswer::Kind::config;
            answer.config = *config;
        }
        return framework::readyFuture(answer);
    }
    // Reports failure at once; no test here depends on usage being taken up.
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport&,
                                        const AuthSession&) override {
        return framework::readyFuture(false);
    }
    // Empty until a test sets it. The remote is shared by the suite, so a body stays in place for
    // later tests until one replaces it.
    std::optional<std::string> body;
};

class MapHubScreensTest : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. The seams are filled before any test asks for
    // the hub service or opens a screen, so the services find the scripted remote and the
    // temporary folder in place.
    static void SetUpTestSuite() {
        ensureApp();
        folder = new QTemporaryDir();
        remote = std::make_shared<ScriptedHubRemote>();
        AppServiceSeams& seams = appServiceSeams();
        seams.webHost = "https://maker.test";
        seams.tileServiceOrigin = "https://tiles.test";
        seams.mapHubRemote = remote;
        const std::string path = folder->path().toStdString();
        // The path is captured by value, so the callback does not reach through the folder
        // pointer, which is cleared when the suite ends.
        seams.noBackupFolder = [path] {
            return framework::readyFuture(std::optional<std::string>(path));
        };
        seams.appDataFolder = seams.noBackupFolder;
        installEasyMeasure();
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the directory and what the services stored in
        // it.
        delete folder;
        folder = nullptr;
    }

    // The simple workspace over the satellite map, opened by its slug.
    std::unique_ptr<QWidget> openGeoWorkspace() {
        // Replaces the window of an earlier call. The caller owns the returned screen and must let
        // it go before this window is destroyed, because a Qt parent deletes its children and the
        // screen would then be deleted twice. A local in the test body meets this, since the
        // fixture's members outlive it.
        window = std::make_unique<QWidget>();
        window->resize(1100, 760);
        window->show();
        const ScreenBuilder build = toolRegistry().builderFor("google-map-measure");
        EXPECT_TRUE(static_cast<bool>(build));
        // The screen is built on the window but handed to a unique_ptr, so it goes at the end of
        // the caller's scope and not with the window.
        std::unique_ptr<QWidget> screen(build(window.get()));
        screen->setGeometry(0, 0, 1100, 760);
        screen->show();
        pumpTurns(10);
        return screen;
    }

    static QTemporaryDir* folder;
    static std::shared_ptr<ScriptedHubRemote> remote;
    std::unique_ptr<QWidget> window;
};

QTemporaryDir* MapHubScreensTest::folder = nullptr;
std::shared_ptr<ScriptedHubRemote> MapHubScreensTest::remote;

TEST_F(MapHubScreensTest, TheSatelliteMapNamesGoogleAndSaysWhyItsTilesDoNotLoad) {
    // No hub yet and no map key in this build: Google is the provider and cannot load.
    const std::unique_ptr<QWidget> screen = openGeoWorkspace();
    // The workspace lays its satellite map under the drawing.
    MapSurface* surface = nullptr;
    // The underlay and its surface may appear some turns after the screen, so the condition looks
    // both up again each time and stores the surface as soon as there is one.
    ASSERT_TRUE(pumpUntil([&] {
        auto* underlay = screen->findChild<easy::EasyGeoUnderlay*>();
        return underlay && (surface = underlay->surface()) != nullptr;
    }));
    ASSERT_TRUE(pumpUntil([&] { return shown(surface, "google-wordmark") != nullptr; }));
    EXPECT_EQ(labelIn(surface, "google-wordmark"), QStringLiteral("Google"));
    ASSERT_TRUE(pumpUntil([&] { return shown(surface, "map-surface-tiles-status") != nullptr; }));
    EXPECT_EQ(labelIn(surface, "map-surface-tiles-message").toStdString(),
              "এই ভার্সনে Google ম্যাপ এখনও চালু হয়নি।");
    // The banner lies over the middle of the map, the attribution along its bottom.
    QWidget* banner = shown(surface, "map-surface-tiles-status");
    EXPECT_TRUE(banner->geometry().contains(surface->rect().center()));
    // As wide as its texts on one line (16 inside on either side), 24 or more from the map's
    // edges: a short message gives a narrow card.
    int widest = 0;
    // The widest label on one line sets the expected width of the card.
    for (QLabel* label : banner->findChildren<QLabel*>()) {
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(label->text()));
    }
    // Makes sure the map is not what limits the card: 32 is the padding of both sides and 48 the
    // two margins of 24. Texts 300 wide give a card of 332 and need a map wider than 380,
    // otherwise the width check below would measure wrapping.
    ASSERT_GT(surface->width(), widest + 32 + 48);
    EXPECT_NEAR(banner->width(), widest + 32, 2);
    EXPECT_GE(banner->x(), 24);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        surface->grab().save(dir + QStringLiteral("/satellite-map-tile-banner.png"));
    }
    // mapTo gives the position in the map's own coordinates however deep the wordmark is nested;
    // its top has to lie in the lowest 40 pixels.
    EXPECT_GT(shown(surface, "google-wordmark")->mapTo(surface, QPoint(0, 0)).y(),
              surface->height() - 40);
}

// The notice's two buttons stand side by side 12 apart, and the second goes under the first
// where the card is narrow.
TEST(MapHubTexts, TheNoticesButtonsWrapWhenTheCardIsNarrow) {
    ensureApp();
    QWidget window;
    window.resize(600, 600);
    auto* card = new OnlineMapNotice(&window, [](const std::string&) {});
    window.show();
    const OnlineMapNoticeFields fields{std::nullopt, false, std::nullopt,
                                       false,        false, "https://m.test/app"};
    card->setFields(fields, localTime(2026, 1, 15, 14, 10));
    // The width is fixed first, so that adjustSize can only change the height, and the turns let
    // the layout place the buttons before they are measured. A missing button gives an empty
    // rectangle, so the checks fail instead of reading through null.
    const auto placeAt = [&](int width) {
        card->setFixedWidth(width);
        card->adjustSize();
        pumpTurns();
        QWidget* mobile = shown(card, "map-hub-mobile-link");
        QWidget* close = shown(card, "map-hub-status-close");
        EXPECT_NE(mobile, nullptr);
        EXPECT_NE(close, nullptr);
        return std::make_pair(mobile ? mobile->geometry() : QRect(),
                              close ? close->geometry() : QRect());
    };
    const auto [wideMobile, wideClose] = placeAt(440);
    EXPECT_EQ(wideClose.center().y(), wideMobile.center().y()) << "one line";
    // QRect::right() is the last column inside the rectangle, hence the extra 1: a button over
    // columns 0 to 99 and one starting at 112 are 112 - 99 - 1 = 12 apart.
    EXPECT_EQ(wideClose.left() - wideMobile.right() - 1, 12);
    // Only 60 pixels more than the first button. After the gap of 12 at most 48 would be left for
    // the card's padding and the second button together, so the two cannot share a line.
    const auto [narrowMobile, narrowClose] = placeAt(wideMobile.width() + 60);
    EXPECT_GT(narrowClose.top(), narrowMobile.bottom()) << "the second button under the first";
    EXPECT_GT(card->height(), narrowClose.bottom()) << "the card grows to hold both lines";
}

// The slim warning bar: its information icon in amber, the message, the link and a close icon
// that dismisses it.
TEST(MapHubTexts, TheWarningBarShowsItsIconsAndCloses) {
    ensureApp();
    QWidget window;
    window.resize(700, 200);
    std::vector<std::string> opened;
    auto* bar =
        new OnlineMapWarningBar(&window, [&](const std::string& url) { opened.push_back(url); });
    window.show();
    bar->setFields({"ম্যাপের সীমা প্রায় শেষ", "https://m.test/app"});
    // Placed by hand, as no map lays it out here: 676 is the window's 700 less 12 on either side.
    // The height is asked for after the fields are set, so it belongs to the shown message.
    bar->setGeometry(12, 12, 676, bar->sizeHint().height());
    pumpTurns();
    ASSERT_NE(shown(&window, "map-hub-warning"), nullptr);
    QWidget* icon = shown(bar, "map-hub-warning-icon");
    ASSERT_NE(icon, nullptr);
    // The match is a score, and anything above 0.6 counts as the named glyph.
    EXPECT_GT(
        program_test::materialGlyphMatch(bar, QPoint(4, bar->height() / 2), QStringLiteral("info"),
                                         20, icon->geometry().center()),
        0.6);
    // Amber, as the bar's warning sign.
    const QImage face = icon->grab().toImage();
    // Red well above blue tells amber from grey or white, where the two are equal, and from any
    // bluish icon.
    const QColor middle = face.pixelColor(face.width() / 2, face.height() / 4);
    EXPECT_GT(middle.red(), middle.blue() + 80) << middle.name().toStdString();
    QTest::mouseClick(shown<QAbstractButton>(bar, "map-hub-warning-link"), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"https://m.test/app"});
    auto* close = shown<QAbstractButton>(bar, "map-hub-warning-close");
    ASSERT_NE(close, nullptr);
    // The button is an icon alone, so its tooltip is the only place that names the action.
    EXPECT_TRUE(close->text().isEmpty());
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    EXPECT_GT(program_test::materialGlyphMatch(close, QPoint(1, 1), QStringLiteral("close"), 20),
              0.6);
    QTest::mouseClick(close, Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(shown(&window, "map-hub-warning"), nullptr);
}

TEST_F(MapHubScreensTest, AForceNoticeOfTheHubWithholdsTheMapOnBothMapScreens) {
    // The body holds only the notice; everything else comes from the defaults in the scripted
    // remote, the app page among them.
    remote->body =
        R"({"desktop_notice":{"mode":"force","text_bn":"আজ রাতে ম্যাপ বন্ধ থাকবে","qr":true}})";
    // The configuration has to be in before the workspace opens, so that the map starts with the
    // hub's answer and not with Google as the provider.
    auto load = mapHubService().refreshConfig();
    ASSERT_TRUE(pumpUntil([&] { return load.isCompleted(); }));
    ASSERT_TRUE(mapHubService().hubAvailable());
    // No lease is stored by this test: the force notice is enough to take the provider away.
    EXPECT_EQ(mapHubService().activeProvider().value(), MapProvider::none);
    std::vector<std::string> launched;
    // The launcher keeps a reference to the local list, which is why it is cleared at the end of
    // the test.
    setExternalLauncher([&](const std::string& address) {
        launched.push_back(address);
        return framework::readyFuture(true);
    });

    const std::unique_ptr<QWidget> screen = openGeoWorkspace();
    // The workspace lays its satellite map under the drawing.
    MapSurface* surface = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        auto* underlay = screen->findChild<easy::EasyGeoUnderlay*>();
        return underlay && (surface = underlay->surface()) != nullptr;
    }));
    ASSERT_TRUE(pumpUntil([&] { return shown(surface, "map-hub-status") != nullptr; }));
    EXPECT_EQ(labelIn(surface, "map-hub-title").toStdString(), "এখন কম্পিউটারে অনলাইন ম্যাপ বন্ধ");
    EXPECT_EQ(labelIn(surface, "map-hub-admin-words").toStdString(), "আজ রাতে ম্যাপ বন্ধ থাকবে");
    // The QR code follows the notice's own qr setting, which is true in this body.
    EXPECT_NE(shown(surface, "map-hub-qr"), nullptr);
    // The mobile app button carries its phone icon before its label, not a pictograph.
    auto* mobile = shown<QAbstractButton>(surface, "map-hub-mobile-link");
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->text(), QStringLiteral("মোবাইল অ্যাপ"));
    EXPECT_FALSE(mobile->icon().isNull());
    // With no provider in force, Google's banner and wordmark must both be gone, so the map gives
    // one explanation and not two.
    EXPECT_EQ(shown(surface, "map-surface-tiles-status"), nullptr) << "no Google banner";
    EXPECT_EQ(shown(surface, "google-wordmark"), nullptr);

    // The georeferencing map over the same base map shows the same card.
    georef::GeorefScreenArgs args;
    // The layers come from the app's own coordinator, so this screen follows the same hub state as
    // the workspace without being told about the notice.
    args.baseLayers = baseMapLayersBuilder(tileLayerCoordinator());
    auto* georef = new georef::GeorefScreen(std::move(args), window.get());
    georef->setGeometry(0, 0, 1100, 760);
    georef->show();
    pumpTurns(10);
    ASSERT_TRUE(pumpUntil(
        [&] { return georef->georefState() && georef->georefState()->mapSurface() != nullptr; }));
    auto* georefMap = georef->georefState()->mapSurface();
    ASSERT_NE(georefMap, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return shown(georefMap, "map-hub-status") != nullptr; }));
    EXPECT_EQ(labelIn(georefMap, "map-hub-title").toStdString(), "এখন কম্পিউটারে অনলাইন ম্যাপ বন্ধ");
    QTest::mouseClick(shown<QAbstractButton>(georefMap, "map-hub-mobile-link"), Qt::LeftButton);
    pumpTurns();
    // The click goes from the card through the external launcher. The body names no app page, so
    // the address is the one the scripted remote passes to defaults.
    EXPECT_EQ(launched, std::vector<std::string>{"https://maker.test/app-download/"});
    QTest::mouseClick(shown<QAbstractButton>(georefMap, "map-hub-status-close"), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(shown(georefMap, "map-hub-status"), nullptr);
    // Deleted while its window still stands; Qt then takes it off the window's list of children,
    // so the window does not delete it again.
    delete georef;
    // Drops the callback before the list it refers to goes out of scope.
    setExternalLauncher({});
}

// The imagery's credits along the bottom of the satellite map take two lines at most: a short
// credit stands whole on one line at the right, a long one is cut at the end of its second line
// with an ellipsis, and nothing of it is painted above those two lines.
TEST_F(MapHubScreensTest, TheImageryCreditsTakeTwoLinesAtMost) {
    // Repeated four times to be far longer than two lines of the map. The trailing blank is
    // trimmed because the shown text is compared with this string exactly.
    const std::string longCredit =
        QStringLiteral(
            "Powered by Esri · Esri, Maxar, Earthstar Geographics, CNES/Airbus DS, "
            "USDA, USGS, AeroGRID, IGN and the GIS User Community · ")
            .repeated(4)
            .trimmed()
            .toStdString();
    // The short credit guards against cutting or reserving a second line without need, the long
    // one against growing past two.
    const struct {
        const char* name;
        std::string credit;
        int lines;
        bool cut;
    } cases[] = {{"a short credit", "Powered by Esri", 1, false},
                 {"a long credit", longCredit, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Brace pairs that start with a string become JSON objects, so this is
        // {"providers":{"arcgis":{"attribution":"..."}}}. It replaces any body an earlier test
        // left, a force notice included.
        remote->body =
            nlohmann::json{{"providers", {{"arcgis", {{"attribution", c.credit}}}}}}.dump();
        auto load = mapHubService().refreshConfig();
        ASSERT_TRUE(pumpUntil([&] { return load.isCompleted(); }));
        // The lease names ArcGIS as the provider and stays valid for an hour, so it cannot run out
        // while the screens are built and measured.
        TileProviderPolicy lease;
        lease.provider = MapProvider::arcgis;
        lease.expires = systemNow() + std::chrono::hours(1);
        lease.arcgisKey = "imagery-key";
        lease.arcgisAllowance = 100000;
        auto stored = mapHubService().storeLease(lease);
        // Storing finishes later, so the provider is selected only afterwards; selecting earlier
        // could still go by the state before this lease. The check that follows proves that the
        // credit tested is the imagery's.
        ASSERT_TRUE(pumpUntil([&] { return stored.isCompleted(); }));
        mapHubService().selectProvider();
        ASSERT_EQ(mapHubService().activeProvider().value(), MapProvider::arcgis);

        const std::unique_ptr<QWidget> screen = openGeoWorkspace();
        MapSurface* surface = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            auto* underlay = screen->findChild<easy::EasyGeoUnderlay*>();
            return underlay && (surface = underlay->surface()) != nullptr;
        }));
        KitText* credits = nullptr;
        // The key is the same whichever provider the credit belongs to, so the text has to match
        // as well: a widget with another credit does not end the wait. A width above zero means
        // the layout has reached it.
        ASSERT_TRUE(pumpUntil([&] {
            credits = shown<KitText>(surface, "google-tiles-copyright");
            return credits && credits->text().toStdString() == c.credit && credits->width() > 0;
        })) << (credits ? credits->text().toStdString() : std::string("no credit shown"));
        pumpTurns(4);
        // The lines after wrapping and cutting, whereas text() keeps the whole credit. The
        // ellipsis and isElidedAt have to agree on whether anything was cut.
        const QStringList lines = credits->shownLines();
        ASSERT_EQ(lines.size(), c.lines) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.last().endsWith(QStringLiteral("…")), c.cut);
        EXPECT_EQ(credits->isElidedAt(credits->width()), c.cut);
        const int line = QFontMetrics(credits->font()).lineSpacing();
        // With a line spacing of 14 this allows 29 pixels for two lines and 15 for one; the extra
        // pixel takes up rounding.
        EXPECT_LE(credits->height(), c.lines * line + 1);

        // What is painted over the map: the credit's white ink lies within its lines, which
        // stand at the bottom of the strip along the map's lower edge, 4 px above it.
        QWidget* strip = shown(surface, "map-attribution");
        ASSERT_NE(strip, nullptr);
        // The credit's rectangle in the strip's coordinates, whatever widgets lie between the two.
        const QRect inStrip(credits->mapTo(strip, QPoint(0, 0)), credits->size());
        // In a strip 40 high with a line spacing of 14, two lines may start no higher than 40 - 4
        // - 28 - 1 = 7.
        EXPECT_GE(inStrip.top(), strip->height() - 4 - c.lines * line - 1);
        // QRect::bottom() is the last row inside, so height - 1 - bottom counts the free rows: a
        // strip of 40 with the credit ending on row 35 leaves 4.
        EXPECT_EQ(strip->height() - 1 - inStrip.bottom(), 4) << "4 px below the credit";
        const QImage painted = surface->grab().toImage();
        // The picture is in device pixels while the rectangles are in logical ones. At a ratio of
        // 2 the point (10, 20) is read at (20, 40).
        const qreal ratio = painted.devicePixelRatio();
        const QRect stripBox(strip->mapTo(surface, QPoint(0, 0)), strip->size());
        // Starts one row below the strip, so the first inked pixel always lowers it. With no ink
        // at all it stays there and the check on the top row would pass by itself, so the count is
        // checked too.
        int top = stripBox.bottom() + 1;
        int inked = 0;
        for (int y = stripBox.top(); y <= stripBox.bottom(); ++y) {
            for (int x = stripBox.left(); x <= stripBox.right(); ++x) {
                const QColor px = painted.pixelColor(QPointF(QPointF(x, y) * ratio).toPoint());
                // Near-white in all three channels counts as ink, which leaves out the faint edges
                // of the letters.
                if (px.red() > 200 && px.green() > 200 && px.blue() > 200) {
                    top = std::min(top, y);
                    ++inked;
                }
            }
        }
        EXPECT_GT(inked, 20) << "the credit is not painted";
        // Both values are rows of the map: inStrip is relative to the strip, so the strip's own
        // top is added. One row of tolerance covers rounding between logical and device pixels.
        EXPECT_GE(top, stripBox.top() + inStrip.top() - 1) << "ink above the credit's lines";
        EXPECT_TRUE(surface->rect().contains(
            QRect(credits->mapTo(surface, QPoint(0, 0)), credits->size())));
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
            surface->grab().save(dir + QStringLiteral("/map-credits-%1.png").arg(c.lines));
    }
    // The hub service is shared by the whole program, so it is reset after the lease and the
    // credits given here.
    mapHubService().reset();
}

}  // namespace
}  // namespace quillmark::maps
