// The georeferencing screen with its refine card and my-location button: the card's settings
// land in the screen's record, and the button reports the location service's answers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "maps/georef/georef_refine_panel.h"
#include "maps/georef/georef_screen.h"
#include "shell/common/bengali_qstring.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::framework::findByKey;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

const std::vector<PixelPoint> kPixels{{20, 20}, {220, 20}, {220, 140}};
const std::vector<maps::GeoPosition> kGround{{23.802, 90.400}, {23.802, 90.404}, {23.7996, 90.404}};

template <class T>
framework::Future<T> ready(T value) {
    framework::Promise<T> p;
    p.complete(std::move(value));
    return p.future();
}

struct Fixture {
    bool app = (ensureApp(), true);
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<framework::MediaSettingsHost> media;
    GeorefScreen* screen = nullptr;
    GeorefScreenState* state = nullptr;
    framework::Promise<DevicePosition> position;
    bool serviceOn = true;

    Fixture() {
        window->resize(600, 700);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(600, 700), 1.0, true});
        GeorefScreenArgs args;
        QImage map(240, 160, QImage::Format_RGB32);
        map.fill(Qt::white);
        {
            QPainter p(&map);
            p.setPen(QPen(Qt::black, 3));
            p.drawRect(20, 20, 200, 120);
        }
        args.mapImage = map;
        args.imageWidth = 240;
        args.imageHeight = 160;
        {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            map.save(&buffer, "PNG");
            args.mapBytes = ImageBytes(bytes.begin(), bytes.end());
        }
        args.imagePoints = kPixels;
        DeviceLocationService location;
        location.serviceEnabled = [this] { return ready(serviceOn); };
        location.checkPermission = [] { return ready(LocationPermission::whileInUse); };
        location.requestPermission = [] { return ready(LocationPermission::whileInUse); };
        location.currentPosition = [this](std::chrono::milliseconds) { return position.future(); };
        location.openLocationSettings = [] {};
        args.location = location;
        screen = new GeorefScreen(std::move(args), window.get());
        screen->setGeometry(0, 0, 600, 700);
        window->show();
        screen->mount();
        state = screen->georefState();
        EXPECT_TRUE(pumpUntil([this] { return state->workerReady(); }));
        pumpTurns();
    }
    // The ground points placed on the placing step, then the refine step opened.
    void openRefineStep() {
        state->switchGeorefTab(1);
        for (const auto& p : kGround) {
            pumpTurns();
            state->mapSurface()->description().onTap(p);
        }
        state->switchGeorefTab(2);
    }
    // The refine step once its overlay is built.
    void openBuiltRefineStep() {
        openRefineStep();
        ASSERT_TRUE(
            pumpUntil([&] { return !state->building() && !state->rebuildScheduled(); }, 10000));
        pumpTurns();
    }
    // The tile provider of the map's detail layer.
    std::shared_ptr<maps::TileProvider> detailProvider() {
        for (const auto& overlay : state->mapDescription().tileOverlays) {
            if (overlay.id == "mouza-detail") return overlay.tileProvider;
        }
        return nullptr;
    }
};

}  // namespace

TEST(GeorefRefineScreen, CardSettingsReachTheRecordAndRebuildTheOverlay) {
    Fixture f;
    f.openRefineStep();
    pumpTurns();
    auto* panel = dynamic_cast<RefineSettingsPanel*>(
        findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-panel")));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(
        pumpUntil([&] { return !f.state->building() && !f.state->rebuildScheduled(); }, 10000));

    findByKey<QSlider>(f.screen, QStringLiteral("mouza-refine-clear"))->setValue(90);
    findByKey<QAbstractButton>(f.screen, QStringLiteral("mouza-refine-labels"))->click();
    findByKey<QSlider>(f.screen, QStringLiteral("mouza-refine-opacity"))->setValue(60);
    pumpTurns();
    EXPECT_TRUE(f.state->rebuildScheduled() || f.state->building());
    const auto record = f.state->buildGeorefProjectRecord();
    EXPECT_EQ(record["clear"], 90);
    EXPECT_EQ(record["labels"], false);
    EXPECT_DOUBLE_EQ(record["opacity"].get<double>(), 0.6);
    EXPECT_EQ(record["transparent"], true);
    // The card shows the stored values back.
    EXPECT_EQ(panel->inputs().options.clear, 90);
    EXPECT_FALSE(panel->inputs().labels);
}

TEST(GeorefRefineScreen, MyLocationButtonIsBusyWhileLocatingAndReportsAnswers) {
    Fixture f;
    auto* gps = findByKey<QToolButton>(f.screen, QStringLiteral("mouza-gps"));
    ASSERT_NE(gps, nullptr);
    EXPECT_TRUE(gps->isEnabled());
    gps->click();
    ASSERT_TRUE(pumpUntil([&] { return f.state->locating() && !gps->isEnabled(); }));
    // The frosted button shows its spinner instead of the icon while the position is asked for.
    auto* spinner = findByKey<QWidget>(gps->parentWidget(), QStringLiteral("glass-fab-busy"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(gps->icon().isNull());
    f.position.complete(DevicePosition{23.9, 90.3, 4});
    ASSERT_TRUE(pumpUntil([&] { return !f.state->locating() && gps->isEnabled(); }));
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(gps->icon().isNull());
    EXPECT_TRUE(f.state->messages().empty());

    f.serviceOn = false;
    gps->click();
    ASSERT_TRUE(pumpUntil([&] { return !f.state->messages().empty(); }));
    EXPECT_EQ(f.state->messages().back(), QStringLiteral("কম্পিউটারের লোকেশন চালু করুন"));
    EXPECT_TRUE(pumpUntil([&] { return gps->isEnabled(); }));
}

// The satellite view's round buttons as painted: my location in the accent green, the undo of the
// last satellite point in indigo, the zoom buttons in slate.
TEST(GeorefRefineScreen, TheLocationAndUndoButtonsPaintTheirOwnColours) {
    Fixture f;
    f.state->switchGeorefTab(1);
    pumpTurns();
    f.state->mapSurface()->description().onTap(kGround[0]);
    pumpTurns();
    const auto inkIn = [&](const char* key, const QColor& ink) {
        auto* button = findByKey<QToolButton>(f.screen, QString::fromUtf8(key));
        EXPECT_NE(button, nullptr) << key;
        if (!button) return 0;
        EXPECT_TRUE(button->isVisible()) << key;
        const QImage painted = button->grab().toImage();
        const qreal ratio = painted.devicePixelRatio();
        const QRect middle(QPoint(int((button->width() / 2 - 11) * ratio),
                                  int((button->height() / 2 - 11) * ratio)),
                           QSize(int(22 * ratio), int(22 * ratio)));
        int hits = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor c = painted.pixelColor(x, y);
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                        std::abs(c.blue() - ink.blue()) <
                    60)
                    ++hits;
            }
        }
        return hits;
    };
    const QColor accent(0x1D, 0x9E, 0x75);
    const QColor indigo(0x4F, 0x46, 0xE5);
    const QColor slate(0x33, 0x41, 0x55);
    EXPECT_GT(inkIn("mouza-gps", accent), 8);
    EXPECT_EQ(inkIn("mouza-gps", slate), 0);
    EXPECT_GT(inkIn("mouza-satellite-undo", indigo), 8);
    EXPECT_EQ(inkIn("mouza-satellite-undo", slate), 0);
    EXPECT_GT(inkIn("mouza-zoom-in", slate), 8);
    EXPECT_EQ(inkIn("mouza-zoom-in", accent), 0);
}

// The preview step's status card follows the selected point and the point mode: locked, unlocked
// with its lock button, adding with its "এখানে বসান"; the badge shows while a sharper tile of
// the overlay is being rendered.
TEST(GeorefRefineScreen, TheStatusCardFollowsTheSelectedPointAndItsMode) {
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.openBuiltRefineStep());
    auto* card = findByKey<QWidget>(f.screen, QStringLiteral("mouza-status-card"));
    ASSERT_NE(card, nullptr);
    auto text = [&](const char* key) {
        auto* label = findByKey<QLabel>(f.screen, QString::fromLatin1(key));
        return label ? label->text() : QString();
    };
    auto shown = [&](const char* key) {
        auto* widget = findByKey<QWidget>(f.screen, QString::fromLatin1(key));
        return widget != nullptr && widget->isVisible();
    };
    ASSERT_EQ(f.state->step(), GeorefMode::style);
    EXPECT_FALSE(card->isVisible()) << "no point is selected yet";
    // With nothing selected a tap on the map leaves the point modes alone.
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("mouza-point-mode-move")),
                      Qt::LeftButton);
    pumpTurns();
    ASSERT_TRUE(f.state->unlocked());
    f.state->mapSurface()->description().onTap({23.95, 90.55});
    pumpTurns();
    EXPECT_TRUE(f.state->unlocked()) << "a tap beside no selected point locked the points";
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("mouza-point-mode-move")),
                      Qt::LeftButton);
    pumpTurns();
    ASSERT_FALSE(f.state->unlocked());
    // A long press on the map picks the handle of the point under it and unlocks it.
    f.state->mapSurface()->description().onLongPress(kGround[0]);
    pumpTurns();
    ASSERT_TRUE(card->isVisible());
    // The three points lie close together at this zoom: the nearest handle is taken.
    ASSERT_TRUE(f.state->selectedSatellitePoint().has_value());
    const int picked = *f.state->selectedSatellitePoint();
    const QString lockedTitle = QStringLiteral("পয়েন্ট ") +
                                formatBengaliDigits(QString::number(picked + 1)) +
                                QStringLiteral(" নির্বাচিত");
    EXPECT_TRUE(f.state->unlocked());
    EXPECT_EQ(text("mouza-status-title"), QStringLiteral("আনলক — পয়েন্ট সরান"));
    EXPECT_FALSE(shown("mouza-status-place"));
    ASSERT_TRUE(shown("mouza-status-lock"));
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("mouza-status-lock")),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_FALSE(f.state->unlocked());
    EXPECT_EQ(text("mouza-status-title"), lockedTitle);

    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("mouza-point-mode-new")),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(text("mouza-status-title"), QStringLiteral("নতুন পয়েন্ট বসান"));
    EXPECT_TRUE(shown("mouza-status-place"));
    // With a point selected a tap on the map lets it go and locks.
    f.state->mapSurface()->description().onTap({23.95, 90.55});
    pumpTurns();
    EXPECT_FALSE(f.state->selectedSatellitePoint().has_value());
    EXPECT_FALSE(f.state->unlocked());
    EXPECT_FALSE(card->isVisible());
    f.state->mapSurface()->description().onLongPress(kGround[0]);
    pumpTurns();
    ASSERT_TRUE(f.state->selectedSatellitePoint().has_value());
    QTest::mouseClick(findByKey<QPushButton>(f.screen, QStringLiteral("mouza-point-mode-new")),
                      Qt::LeftButton);
    pumpTurns();
    ASSERT_TRUE(shown("mouza-status-place"));

    // A sharper tile on its way shows the badge until it has come.
    ASSERT_TRUE(f.state->detailLayerActive());
    auto* badge = findByKey<QWidget>(f.screen, QStringLiteral("mouza-tiles-loading"));
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    // The map view asks the detail layer's provider, which counts the render while it runs.
    std::shared_ptr<maps::TileProvider> provider = f.detailProvider();
    ASSERT_NE(provider, nullptr);
    auto tile = provider->getTile(0, 0, 3);
    EXPECT_TRUE(badge->isVisible());
    ASSERT_TRUE(pumpUntil([&] { return tile.isCompleted(); }, 10000));
    EXPECT_FALSE(badge->isVisible());
}

// The notice of sharper tiles on their way belongs to the refine step's settings: it stands
// right above the settings card at the bottom, centred over it, and the placing step, which has
// no settings card, never shows it.
TEST(GeorefRefineScreen, TheTilesNoticeStandsAboveTheSettingsCardInTheRefineStepOnly) {
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.openBuiltRefineStep());
    auto* badge = findByKey<QWidget>(f.screen, QStringLiteral("mouza-tiles-loading"));
    auto* panel = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-panel"));
    auto* card = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-card"));
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(card, nullptr);
    std::shared_ptr<maps::TileProvider> provider = f.detailProvider();
    ASSERT_NE(provider, nullptr);

    auto tile = provider->getTile(0, 0, 3);
    ASSERT_TRUE(badge->isVisible());
    const QRect notice(badge->mapTo(f.screen, QPoint(0, 0)), badge->size());
    const QRect settings(card->mapTo(f.screen, QPoint(0, 0)), card->size());
    EXPECT_EQ(notice.bottom() + 1, settings.top()) << "the notice is not right above the card";
    EXPECT_LE(std::abs(notice.center().x() - settings.center().x()), 1);
    EXPECT_GE(notice.left(), 10);
    ASSERT_TRUE(pumpUntil([&] { return tile.isCompleted(); }, 10000));
    EXPECT_FALSE(badge->isVisible());

    // Back in the placing step a tile on its way shows nothing.
    f.state->switchGeorefTab(1);
    pumpTurns();
    ASSERT_EQ(f.state->step(), GeorefMode::match);
    auto later = provider->getTile(0, 0, 3);
    EXPECT_FALSE(badge->isVisible()) << "the placing step shows the tiles notice";
    ASSERT_TRUE(pumpUntil([&] { return later.isCompleted(); }, 10000));
}

// The selected point's card is the last part of the refine step's settings card: it lies inside
// the white card at the bottom, under the settings row, and the card grows to hold it.
TEST(GeorefRefineScreen, TheSelectedPointCardLiesInsideTheSettingsCard) {
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.openBuiltRefineStep());
    auto* settings = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-card"));
    auto* button = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-settings"));
    auto* point = findByKey<QWidget>(f.screen, QStringLiteral("mouza-status-card"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(point, nullptr);
    const auto rectOf = [&](QWidget* w) {
        return QRect(w->mapTo(f.screen, QPoint(0, 0)), w->size());
    };
    const QRect before = rectOf(settings);
    EXPECT_FALSE(point->isVisible());

    f.state->mapSurface()->description().onLongPress(kGround[0]);
    pumpTurns();
    ASSERT_TRUE(f.state->selectedSatellitePoint().has_value());
    ASSERT_TRUE(point->isVisible());
    auto* resize = point->findChild<QVariantAnimation*>(QStringLiteral("mouza-status-card-resize"));
    if (resize) pumpUntil([&] { return resize->state() == QAbstractAnimation::Stopped; });
    pumpTurns();
    const QRect card = rectOf(settings);
    const QRect inside = rectOf(point);
    EXPECT_TRUE(settings->isAncestorOf(point)) << "the point card is not part of the settings card";
    EXPECT_TRUE(card.contains(inside)) << "the point card lies outside the settings card";
    EXPECT_GE(inside.top(), rectOf(button).bottom()) << "the point card is not under the row";
    EXPECT_GT(card.height(), before.height()) << "the settings card did not grow";
    EXPECT_EQ(card.bottom(), before.bottom()) << "the card left the bottom edge";
}
// Opening the settings makes room for them: the card grows upward from the bottom edge so that
// the whole open body lies inside it, and closing it gives the room back.
TEST(GeorefRefineScreen, OpeningTheSettingsGrowsTheCardToHoldTheBody) {
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.openBuiltRefineStep());
    auto* panel = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-panel"));
    auto* body = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-settings-body"));
    auto* button = findByKey<QWidget>(f.screen, QStringLiteral("mouza-refine-settings"));
    ASSERT_TRUE(panel && body && button);
    const auto rectOf = [&](QWidget* w) {
        return QRect(w->mapTo(f.screen, QPoint(0, 0)), w->size());
    };
    const QRect closed = rectOf(panel);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return body->isVisible(); }));
    pumpTurns(4);
    const QRect open = rectOf(panel);
    EXPECT_EQ(open.bottom(), closed.bottom()) << "the card left the bottom edge";
    EXPECT_GE(open.height(), closed.height() + body->height()) << "the card did not grow";
    EXPECT_TRUE(open.contains(rectOf(body))) << "the open body is cut off by the card";

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !body->isVisible(); }));
    pumpTurns(4);
    EXPECT_EQ(rectOf(panel), closed);
}
