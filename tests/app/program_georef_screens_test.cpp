// The georeferencing tool's placement screens as the program assembles them, against the local
// stand-in of the maker's service: the satellite view's round buttons and pill with their icons,
// the point menu a pin opens, the map list's delete buttons and the preview step's edit switch;
// and the simple workspace's survey import sheet with its icons. Everything is driven with real
// mouse events from the launcher on; what is checked is what shows.
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/app/program_stand_in.h"
#include "tests/app/program_tool_roads.h"

namespace quillmark::program_test {
namespace {

// The stand-in listens before the program starts so that the program's settings name it.
// Registered before the program's environment, so set up before it and torn down after it.
const ::testing::Environment* const kStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

// Pixels of `painted` inside `box` within a small distance of `ink`.
int inkPixels(const QImage& painted, const QRect& box, const QColor& ink) {
    int hits = 0;
    for (int y = std::max(0, box.top()); y <= std::min(painted.height() - 1, box.bottom()); ++y) {
        for (int x = std::max(0, box.left()); x <= std::min(painted.width() - 1, box.right());
             ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                    std::abs(c.blue() - ink.blue()) <
                60) {
                ++hits;
            }
        }
    }
    return hits;
}

// A button that shows an icon, not a sign written as text, and paints it in `ink` in the middle.
void expectIconButton(const QString& key, const QColor& ink) {
    auto* button = qobject_cast<QAbstractButton*>(findShown(key));
    ASSERT_NE(button, nullptr) << key.toStdString() << " " << shownKeys();
    EXPECT_FALSE(button->icon().isNull()) << key.toStdString();
    const QImage painted = button->grab().toImage();
    const QRect middle(painted.width() / 2 - 11, painted.height() / 2 - 11, 22, 22);
    EXPECT_GT(inkPixels(painted, middle, ink), 8) << key.toStdString() << " paints no icon";
}

// The spread of the brightness over a picture: brightest less darkest.
int brightnessSpread(const QImage& picture) {
    int low = 255;
    int high = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int g = qGray(picture.pixel(x, y));
            low = std::min(low, g);
            high = std::max(high, g);
        }
    }
    return high - low;
}

// How much darker its window shows the map 3 px under `button`'s middle than far left of it at
// the same height: the shadow the button casts.
int shadeUnder(QWidget* button) {
    QWidget* window = button->window();
    const QImage drawn = window->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const QPoint under = button->mapTo(window, QPoint(button->width() / 2, button->height() + 2));
    const QPoint away(24, under.y());
    return qGray(drawn.pixel(QPointF(QPointF(away) * ratio).toPoint())) -
           qGray(drawn.pixel(QPointF(QPointF(under) * ratio).toPoint()));
}

class ProgramGeorefScreensTest : public ProgramTest {
  public:
    void TearDown() override {
        closeOpenDialogs();
        closeEveryTool();
    }
};

// On the tabs of a map reopened with its three points: the satellite tab's buttons, the pin menu
// and the map list.
TEST_F(ProgramGeorefScreensTest, TheSatelliteButtonsPinMenuAndMapListShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NO_FATAL_FAILURE(reopenAMapWithThreePoints(QStringLiteral("icons")));
    click(waitShown(QStringLiteral("mouza-workspace-tab-1")));
    ASSERT_NO_FATAL_FAILURE(waitForStandInImagery());

    // The right-hand column: my location (in the accent green), zoom in and out (slate), undo,
    // each a 22 px icon font glyph.
    const QColor slate(0x33, 0x41, 0x55);
    const QColor accent(0x1D, 0x9E, 0x75);
    for (const auto& [key, ink] : {std::pair{"mouza-gps", accent}, std::pair{"mouza-zoom-in", slate},
                                   std::pair{"mouza-zoom-out", slate}}) {
        auto* fab = qobject_cast<QToolButton*>(findShown(QString::fromUtf8(key)));
        ASSERT_NE(fab, nullptr) << key;
        EXPECT_TRUE(fab->text().isEmpty()) << key << " writes " << fab->text().toStdString();
        EXPECT_EQ(fab->iconSize(), QSize(22, 22)) << key;
        EXPECT_FALSE(fab->toolTip().isEmpty()) << key << " has no name";
        ASSERT_NO_FATAL_FAILURE(expectIconButton(QString::fromUtf8(key), ink));
    }
    auto* undo = qobject_cast<QToolButton*>(findShown(QStringLiteral("mouza-satellite-undo")));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->text().isEmpty());
    EXPECT_FALSE(undo->icon().isNull());
    // "এখানে বসান" carries the add-location icon before its label.
    auto* placeHere = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("mouza-place-here")));
    ASSERT_NE(placeHere, nullptr);
    EXPECT_FALSE(placeHere->icon().isNull());
    EXPECT_EQ(placeHere->iconSize(), QSize(18, 18));
    shoot(QStringLiteral("georef-satellite-buttons"));

    // A point placed under the crosshair; a tap on its pin opens the point menu.
    click(placeHere);
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("mouza-placement-counter")) == QStringLiteral("১/৩");
    })) << labelText(QStringLiteral("mouza-placement-counter")).toStdString();
    QWidget* map = findShown(QStringLiteral("mouza-map"));
    ASSERT_NE(map, nullptr);
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(map, map->rect().center() - QPoint(0, 12)));
    QWidget* move = waitShown(QStringLiteral("mouza-point-menu-move"));
    ASSERT_NE(move, nullptr) << shownKeys();
    QWidget* remove = waitShown(QStringLiteral("mouza-point-menu-delete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(move)->text(), QStringLiteral("পয়েন্ট ১ সরান"));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(remove)->text(), QStringLiteral("পয়েন্ট জোড়া মুছুন"));
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(move)->icon().isNull());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(remove)->icon().isNull());
    ASSERT_TRUE(waitRested(move));
    shoot(QStringLiteral("georef-point-menu"));
    // The tapped point is selected: its handle grew in over 260 ms.
    QWidget* handle = findShown(QStringLiteral("handle-0"));
    ASSERT_NE(handle, nullptr) << shownKeys();
    auto* appear = handle->findChild<QVariantAnimation*>(QStringLiteral("handle-appear"));
    ASSERT_NE(appear, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return appear->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(appear->duration(), 260);
    EXPECT_EQ(appear->endValue().toDouble(), 1.0);
    // At rest the handle is a drop pin hanging from the point: a white head of radius 26 whose
    // centre lies 14 + 26 * sqrt 2 below the point, a dark green drop of radius 23 inside it.
    {
        const QImage pin = handle->grab().toImage();
        const qreal ratio = pin.devicePixelRatio();
        const QPointF centre(handle->width() / 2.0, 14 + 26 * std::sqrt(2.0));
        const auto near = [&](QPointF at, QColor want) {
            const QColor got = pin.pixelColor((at * ratio).toPoint());
            return std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                       std::abs(got.blue() - want.blue()) <
                   40;
        };
        const QColor green(0x1E, 0x6B, 0x2E);
        for (const QPointF side : {QPointF(-19, 0), QPointF(19, 0), QPointF(0, 19)})
            EXPECT_TRUE(near(centre + side, green)) << side.x() << "," << side.y();
        for (const QPointF rim : {QPointF(-24.5, 0), QPointF(24.5, 0), QPointF(0, 24.5)})
            EXPECT_TRUE(near(centre + rim, Qt::white)) << rim.x() << "," << rim.y();
    }
    // "move" keeps the pair; a press on the handle lifts its grip over 180 ms.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(move, move->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("mouza-point-menu-move")));
    EXPECT_EQ(labelText(QStringLiteral("mouza-placement-counter")), QStringLiteral("১/৩"));
    handle = waitShown(QStringLiteral("handle-0"));
    ASSERT_NE(handle, nullptr);
    auto* press = handle->findChild<QVariantAnimation*>(QStringLiteral("handle-press"));
    ASSERT_NE(press, nullptr);
    const QPoint grip(handle->width() / 2, 64);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(press->state(), QAbstractAnimation::Running);
    EXPECT_EQ(press->duration(), 180);
    EXPECT_EQ(press->endValue().toDouble(), 1.0);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(press->direction(), QAbstractAnimation::Backward) << "the grip settles back";
    ASSERT_TRUE(pumpUntil([&] { return press->state() == QAbstractAnimation::Stopped; }));
    // The pin again, and this time the pair goes.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(map, map->rect().center() - QPoint(0, 12)));
    remove = waitShown(QStringLiteral("mouza-point-menu-delete"));
    ASSERT_NE(remove, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(remove));
    // Deleting the pair takes the image point with it: two image points, none matched.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(remove, remove->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("mouza-point-menu-delete")));
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("mouza-placement-counter")) == QStringLiteral("০/২");
    })) << labelText(QStringLiteral("mouza-placement-counter")).toStdString();

    // The map list: each map's delete button is a bin icon with the tooltip "মুছুন".
    click(waitShown(QStringLiteral("mouza-manage-maps")));
    auto* bin = qobject_cast<QToolButton*>(waitShown(QStringLiteral("georef-map-delete-0")));
    ASSERT_NE(bin, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(bin));
    EXPECT_TRUE(bin->text().isEmpty()) << bin->text().toStdString();
    EXPECT_EQ(bin->toolTip(), QStringLiteral("মুছুন"));
    ASSERT_NO_FATAL_FAILURE(
        expectIconButton(QStringLiteral("georef-map-delete-0"), QColor(0xB9, 0x1C, 0x1C)));
    shoot(QStringLiteral("georef-map-list"));
}

TEST_F(ProgramGeorefScreensTest, ThePreviewStepsEditSwitchTurnsItsSegmentGreenWithAnIcon) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NO_FATAL_FAILURE(markThreeImagePoints());
    QWidget* map = findShown(QStringLiteral("mouza-map"));
    ASSERT_NE(map, nullptr);
    // The pill buttons over the map: "পরবর্তী ধাপ →" lies flat while it cannot be pressed and
    // stands raised on its shadow once it can; "এখানে বসান" is raised while it shows.
    QWidget* nextPill = findShown(QStringLiteral("mouza-placement-next"));
    ASSERT_NE(nextPill, nullptr);
    auto* elevation = qobject_cast<QGraphicsDropShadowEffect*>(nextPill->graphicsEffect());
    ASSERT_NE(elevation, nullptr);
    EXPECT_EQ(elevation->blurRadius(), 12.0);
    EXPECT_EQ(elevation->offset(), QPointF(0, 4));
    EXPECT_FALSE(nextPill->isEnabled());
    EXPECT_FALSE(elevation->isEnabled());
    pumpTurns(4);
    EXPECT_LE(std::abs(shadeUnder(nextPill)), 2) << "a disabled pill casts no shadow";
    QWidget* placePill = findShown(QStringLiteral("mouza-place-here"));
    ASSERT_NE(placePill, nullptr);
    auto* placeElevation = qobject_cast<QGraphicsDropShadowEffect*>(placePill->graphicsEffect());
    ASSERT_NE(placeElevation, nullptr);
    EXPECT_TRUE(placeElevation->isEnabled());
    // Three satellite points tapped apart from each other, then on to the preview.
    const QPoint c = map->rect().center();
    for (const QPoint at : {c + QPoint(-150, -90), c + QPoint(150, -90), c + QPoint(-150, 90)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(map, at));
        pumpTurns(6);
    }
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("mouza-placement-counter")) == QStringLiteral("৩/৩");
    })) << labelText(QStringLiteral("mouza-placement-counter")).toStdString();
    QWidget* next = findShown(QStringLiteral("mouza-placement-next"));
    ASSERT_TRUE(pumpUntil([&] { return next && next->isEnabled(); }, 30000));
    EXPECT_TRUE(elevation->isEnabled());
    pumpTurns(4);
    EXPECT_GT(shadeUnder(next), 6) << "an enabled pill is not raised";
    shoot(QStringLiteral("georef-next-raised"));
    click(next);
    QWidget* moving = waitShown(QStringLiteral("mouza-point-mode-move"), 30000);
    QWidget* adding = waitShown(QStringLiteral("mouza-point-mode-new"));
    ASSERT_NE(moving, nullptr) << shownKeys();
    ASSERT_NE(adding, nullptr);
    for (QWidget* segment : {moving, adding}) {
        EXPECT_FALSE(segment->property("icon").value<QIcon>().isNull());
        EXPECT_FALSE(segment->property("active").toBool());
    }
    const QColor green(0x1D, 0x9E, 0x75);
    const auto greenShare = [&](QWidget* w) {
        const QImage painted = w->grab().toImage();
        return double(inkPixels(painted, painted.rect(), green)) /
               (painted.width() * painted.height());
    };
    EXPECT_LT(greenShare(moving), 0.05) << "an inactive segment is not filled";
    shoot(QStringLiteral("georef-edit-switch-locked"));

    // "সরান" turns active over 180 ms: green with white ink; "নতুন" stays as it was.
    std::vector<int> changes;
    auto* change =
        moving->findChild<QVariantAnimation*>(QStringLiteral("edit-mode-segment-change"));
    ASSERT_NE(change, nullptr);
    QObject::connect(change, &QAbstractAnimation::stateChanged, moving,
                     [&changes, change](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now == QAbstractAnimation::Running) {
                             changes.push_back(change->duration());
                         }
                     });
    ASSERT_NO_FATAL_FAILURE(clickOnTop(moving, moving->rect().center()));
    ASSERT_TRUE(pumpUntil([&] { return moving->property("active").toBool(); }));
    ASSERT_TRUE(pumpUntil([&] { return change->state() == QAbstractAnimation::Stopped; }));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front(), 180);
    EXPECT_GT(greenShare(moving), 0.3) << "the active segment is not green";
    EXPECT_FALSE(adding->property("active").toBool());
    shoot(QStringLiteral("georef-edit-switch-moving"));

    // "নতুন" switches adding on, and with it moving: both segments active.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(adding, adding->rect().center()));
    ASSERT_TRUE(pumpUntil([&] { return adding->property("active").toBool(); }));
    EXPECT_TRUE(moving->property("active").toBool());

    // A long press on the first pin selects it for moving, which ends adding; "নতুন" again
    // places beside it: the status card shows the open lock in orange and the orange
    // "এখানে বসান" with its add-location icon.
    const QPoint pin = c + QPoint(-150, -90) - QPoint(0, 12);
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, pin);
    const bool cardShown = pumpUntil([] { return findShown(QStringLiteral("mouza-status-card")); });
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, pin);
    ASSERT_TRUE(cardShown) << shownKeys();
    ASSERT_TRUE(pumpUntil([&] { return !adding->property("active").toBool(); }));
    EXPECT_TRUE(moving->property("active").toBool());
    ASSERT_NO_FATAL_FAILURE(clickOnTop(adding, adding->rect().center()));
    ASSERT_TRUE(pumpUntil([&] { return adding->property("active").toBool(); }));
    auto* tile = qobject_cast<QLabel*>(waitShown(QStringLiteral("mouza-status-lock-tile")));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->size(), QSize(38, 38));
    EXPECT_GT(inkPixels(tile->pixmap().toImage(), tile->pixmap().rect(), QColor(0xB4, 0x53, 0x09)),
              20)
        << "the open lock is not orange";
    auto* place = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("mouza-status-place")));
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->icon().isNull());
    pumpTurns(10);
    if (QWidget* growing = findShown(QStringLiteral("mouza-status-card"))) {
        auto* grow =
            growing->findChild<QVariantAnimation*>(QStringLiteral("mouza-status-card-resize"));
        if (grow) pumpUntil([&] { return grow->state() == QAbstractAnimation::Stopped; });
    }
    shoot(QStringLiteral("georef-status-card-adding"));

    // "নতুন" again ends adding: the card loses its place button and shrinks over 180 ms.
    QWidget* card = findShown(QStringLiteral("mouza-status-card"));
    ASSERT_NE(card, nullptr);
    auto* resize = card->findChild<QVariantAnimation*>(QStringLiteral("mouza-status-card-resize"));
    ASSERT_NE(resize, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return resize->state() == QAbstractAnimation::Stopped; }));
    const int tall = card->height();
    std::vector<int> resizes;
    QObject::connect(resize, &QAbstractAnimation::stateChanged, card,
                     [&resizes, resize](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now == QAbstractAnimation::Running)
                             resizes.push_back(resize->duration());
                     });
    ASSERT_NO_FATAL_FAILURE(clickOnTop(adding, adding->rect().center()));
    ASSERT_TRUE(pumpUntil([&] { return !adding->property("active").toBool(); }));
    ASSERT_TRUE(waitGone(QStringLiteral("mouza-status-place")));
    ASSERT_TRUE(pumpUntil([&] { return !resizes.empty(); })) << "the card did not animate";
    EXPECT_EQ(resizes.front(), 180);
    ASSERT_TRUE(pumpUntil([&] { return resize->state() == QAbstractAnimation::Stopped; }));
    EXPECT_LT(card->height(), tall);
    EXPECT_EQ(card->height(), resize->endValue().toInt());
    EXPECT_NE(findShown(QStringLiteral("mouza-status-lock")), nullptr);
    shoot(QStringLiteral("georef-status-card-unlocked"));

    // The switch is frosted: behind its white ground lies the map under it, blurred, and the
    // picture is taken again when the map moves. The map is dragged until the third point's
    // pin lies under the switch.
    QWidget* pill = findShown(QStringLiteral("mouza-edit-mode-switch"));
    ASSERT_NE(pill, nullptr);
    const auto backdrop = [&] { return pill->property("backdrop").value<QImage>(); };
    ASSERT_TRUE(pumpUntil([&] { return !backdrop().isNull(); }));
    EXPECT_EQ(backdrop().size(), pill->size() * backdrop().devicePixelRatio());
    const QImage before = backdrop();
    const int takes = pill->property("backdropTakes").toInt();
    const QPoint pillMiddle = map->mapFromGlobal(pill->mapToGlobal(pill->rect().center()));
    const QPoint thirdPin = c + QPoint(-150, 90) - QPoint(0, 14);
    const QPoint from = c + QPoint(150, 90);
    const QPoint to = from + (pillMiddle - thirdPin);
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(map, from + (to - from) * step / 10);
        pumpTurns(2);
    }
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(pumpUntil([&] {
        return pill->property("backdropTakes").toInt() > takes && backdrop() != before;
    })) << "the backdrop was not taken again when the map moved";
    pumpTurns(10);
    const QImage sharp =
        map->grab(QRect(map->mapFromGlobal(pill->mapToGlobal(QPoint(0, 0))), pill->size()))
            .toImage();
    const QImage frosted = backdrop();
    EXPECT_GT(brightnessSpread(sharp), 80) << "no pin lies under the switch";
    EXPECT_LT(brightnessSpread(frosted), brightnessSpread(sharp) / 2) << "not blurred";
    EXPECT_GT(brightnessSpread(frosted), 2) << "the map does not show through";
    // Beside the switch, "এখানে বসান" is a raised green pill with its icon and the undo a white
    // pill, as the other buttons over the imagery (they were the toolkit's plain buttons).
    auto* here = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("mouza-refine-place")));
    ASSERT_NE(here, nullptr);
    EXPECT_FALSE(here->icon().isNull());
    auto* raised = qobject_cast<QGraphicsDropShadowEffect*>(here->graphicsEffect());
    ASSERT_NE(raised, nullptr);
    EXPECT_TRUE(raised->isEnabled());
    const QImage herePicture = here->grab().toImage();
    EXPECT_GT(inkPixels(herePicture, herePicture.rect(), QColor(0x0F, 0x76, 0x6E)),
              herePicture.width() * herePicture.height() / 3)
        << "the place pill is not green";
    auto* undo = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("mouza-refine-undo")));
    ASSERT_NE(undo, nullptr);
    const QImage undoPicture = undo->grab().toImage();
    EXPECT_EQ(undoPicture.pixelColor(undoPicture.width() / 5, undoPicture.height() / 2),
              QColor(Qt::white));
    shoot(QStringLiteral("georef-edit-switch-frosted"));
}

// The survey import sheet draws its signs as icons: the satellite badge, the close button, the
// swap tile's swap and toggle, an icon on every chip and the add-location icon of "পয়েন্ট বসান".
// A press held on the picture until the magnifier shows, then let go: a point where it was let go.
void longPressAt(QWidget* pane, QPoint at) {
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(pumpUntil([&] { return pane->property("magnifierShown").toBool(); }))
        << "no magnifier under the held press";
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
    EXPECT_FALSE(pane->property("magnifierShown").toBool());
}

QString barHint() {
    return labelText(QStringLiteral("image-step-hint"));
}

// Any shown label in the program's window with exactly this text.
bool labelShown(const QString& text) {
    for (auto* label : programView()->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) return true;
    }
    return false;
}

// A new map opens on its picture alone: points are long-pressed onto it, the bar's hint and its
// step forward follow the count, a pin tapped is only selected (no sheet: nothing is deleted
// here), and "বাতিল" leads back to the project list.
TEST_F(ProgramGeorefScreensTest, ANewMapsImageStepTakesLongPressedPointsAndCancelsToTheList) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    QWidget* step = waitShown(QStringLiteral("georef-image-step"), 60000);
    ASSERT_NE(step, nullptr) << shownKeys();
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(step->isAncestorOf(pane));
    ASSERT_TRUE(waitRested(pane));
    // The picture on its own: no tabs, no top bar, no embedded hint card.
    for (const char* key : {"mouza-workspace-tab-0", "mouza-back", "mouza-image-next",
                            "mouza-image-bottom", "mouza-map"}) {
        EXPECT_EQ(findShown(QString::fromUtf8(key)), nullptr) << key;
    }
    auto* cancel = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("image-step-cancel")));
    auto* next = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("image-step-next")));
    ASSERT_NE(cancel, nullptr) << shownKeys();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("বাতিল"));
    EXPECT_EQ(next->text(), QStringLiteral("পরবর্তী ধাপ"));
    // The bar lies across the pane's foot, inside it.
    QWidget* bar = findShown(QStringLiteral("image-step-bar"));
    ASSERT_NE(bar, nullptr);
    const QRect barBox(bar->mapTo(pane, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(pane->rect().contains(barBox)) << barBox.x() << "," << barBox.y();
    EXPECT_GT(barBox.top(), pane->height() / 2);
    EXPECT_GT(barBox.width(), pane->width() * 3 / 4);

    const QString needsTwo = QStringLiteral("পরের ধাপে যেতে কমপক্ষে ২টি পয়েন্ট দরকার");
    const QString more = QStringLiteral("আরও পয়েন্ট দিলে ম্যাপ আরও নিখুঁত বসবে");
    const QPoint c(pane->width() / 2, pane->height() / 2);
    struct Case {
        int points;
        QString hint;
        bool next;
    };
    const Case cases[] = {{0, needsTwo, false}, {1, needsTwo, false}, {2, more, true}};
    const QPoint places[] = {c + QPoint(-70, -40), c + QPoint(70, 40)};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.points);
        if (k.points > 0) {
            ASSERT_NO_FATAL_FAILURE(longPressAt(pane, places[k.points - 1]));
        }
        ASSERT_EQ(pane->property("pointCount").toInt(), k.points);
        EXPECT_EQ(barHint(), k.hint);
        EXPECT_EQ(next->isEnabled(), k.next);
        if (k.points == 0) shoot(QStringLiteral("georef-image-step-empty"));
    }
    // The pins stand on the picture where the presses were let go: pin 1 red-orange, 2 blue
    // (the first two of the pin palette) just above each point.
    {
        const QImage painted = pane->grab().toImage();
        const qreal ratio = painted.devicePixelRatio();
        for (int i = 0; i < 2; ++i) {
            // The coloured ring of the pin's head, beside the white disc with the number.
            const QPoint head = places[i] + QPoint(11, -28);
            const QColor got = painted.pixelColor((QPointF(head) * ratio).toPoint());
            EXPECT_GT(std::abs(got.red() - got.blue()), 60)
                << "no coloured pin over point " << i + 1 << ": " << got.name().toStdString();
        }
    }
    // A tap on pin 2 selects it: the hint tells how to move it, and no sheet opens.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, places[1] - QPoint(0, 20)));
    EXPECT_EQ(barHint(), QStringLiteral("সবুজ হাতল টেনে পয়েন্ট সরান · বাইরে ট্যাপে শেষ"));
    EXPECT_NE(findShown(QStringLiteral("handle-1")), nullptr) << shownKeys();
    pumpTurns(20);
    EXPECT_EQ(findShown(QStringLiteral("mouza-point-sheet-delete")), nullptr);
    EXPECT_EQ(pane->property("pointCount").toInt(), 2);
    shoot(QStringLiteral("georef-image-step-selected"));
    // A tap beside it ends the selection and adds nothing.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, c + QPoint(0, -80)));
    EXPECT_EQ(barHint(), more);
    EXPECT_EQ(pane->property("pointCount").toInt(), 2);
    shoot(QStringLiteral("georef-image-step"));

    // "বাতিল" with points placed asks first; leaving without saving shows the project list.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(cancel, cancel->rect().center()));
    QWidget* leave = waitShown(QStringLiteral("georef-leave-without-save"));
    ASSERT_NE(leave, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(leave));
    click(leave);
    ASSERT_NE(waitShown(QStringLiteral("georef-new-project")), nullptr) << shownKeys();
    EXPECT_TRUE(waitGone(QStringLiteral("georef-image-step")));
    // The answered question fades out over the list; the next one looked for below is a new one.
    EXPECT_TRUE(waitGone(QStringLiteral("georef-leave-map")));

    // With nothing placed the map is still part of the project: "বাতিল" asks as well.
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    click(waitShown(QStringLiteral("georef-new-project")));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NE(waitShown(QStringLiteral("georef-image-step"), 60000), nullptr);
    click(waitShown(QStringLiteral("image-step-cancel")));
    QWidget* again = waitShown(QStringLiteral("georef-leave-without-save"));
    ASSERT_NE(again, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(again));
    click(again);
    ASSERT_NE(waitShown(QStringLiteral("georef-new-project")), nullptr) << shownKeys();
    EXPECT_TRUE(waitGone(QStringLiteral("georef-image-step")));
}

// From the image step the satellite map opens without the picture: no tabs or top bar, the
// floating search card at the top; "← পিছনে" returns to the picture with its points, and the
// satellite points placed meanwhile are there again on the way back.
TEST_F(ProgramGeorefScreensTest, TheImageStepLeadsToTheSatelliteMapWithoutThePictureAndBack) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NO_FATAL_FAILURE(markThreeImagePoints());
    QWidget* map = findShown(QStringLiteral("mouza-map"));
    ASSERT_NE(map, nullptr);
    for (const char* key : {"mouza-workspace-tab-0", "mouza-workspace-tab-1", "mouza-back",
                            "mouza-project-save", "mouza-manage-maps", "georef-image-step"}) {
        EXPECT_EQ(findShown(QString::fromUtf8(key)), nullptr) << key;
    }
    QWidget* search = findShown(QStringLiteral("mouza-search-card"));
    ASSERT_NE(search, nullptr) << shownKeys();
    EXPECT_NE(findShown(QStringLiteral("mouza-coordinate-search")), nullptr);
    // Positions over the map, all taken in the window's coordinates (the cards are the map's
    // siblings).
    QWidget* window = map->window();
    const auto over = [&](QWidget* w) {
        return w->mapTo(window, QPoint(0, 0)) - map->mapTo(window, QPoint(0, 0));
    };
    const QPoint searchAt = over(search);
    EXPECT_LT(searchAt.y(), 30) << "the search card takes the top";
    // The placement banner stands below the card.
    QWidget* banner = findShown(QStringLiteral("mouza-placement-banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_GE(over(banner).y(), searchAt.y() + search->height());
    EXPECT_EQ(labelText(QStringLiteral("mouza-placement-counter")), QStringLiteral("০/৩"));
    shoot(QStringLiteral("georef-satellite-without-picture"));

    // One satellite point, then back to the picture: its three points are there.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(map, map->rect().center() + QPoint(-120, -60)));
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("mouza-placement-counter")) == QStringLiteral("১/৩");
    }));
    QWidget* back = findShown(QStringLiteral("mouza-placement-back"));
    ASSERT_NE(back, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(back, back->rect().center()));
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"));
    ASSERT_NE(pane, nullptr) << shownKeys();
    EXPECT_NE(findShown(QStringLiteral("georef-image-step")), nullptr);
    EXPECT_EQ(pane->property("pointCount").toInt(), 3);
    EXPECT_EQ(barHint(), QStringLiteral("আরও পয়েন্ট দিলে ম্যাপ আরও নিখুঁত বসবে"));
    EXPECT_EQ(findShown(QStringLiteral("mouza-map")), nullptr);
    // On again: the satellite point placed before is kept.
    click(waitShown(QStringLiteral("image-step-next")));
    ASSERT_NE(waitShown(QStringLiteral("mouza-map"), 60000), nullptr);
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("mouza-placement-counter")) == QStringLiteral("১/৩");
    })) << labelText(QStringLiteral("mouza-placement-counter")).toStdString();
}

// "পরবর্তী ধাপ →" without the picture bakes: the loader over everything, its stage and percentage
// moving only forward, all done at the end; then the refine step with the loader gone.
TEST_F(ProgramGeorefScreensTest, TheSatelliteStepWithoutThePictureBakesTheMapBehindTheLoader) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NO_FATAL_FAILURE(markThreeImagePoints());
    QWidget* map = findShown(QStringLiteral("mouza-map"));
    ASSERT_NE(map, nullptr);
    const QPoint c = map->rect().center();
    for (const QPoint at : {c + QPoint(-150, -90), c + QPoint(150, -90), c + QPoint(-150, 90)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(map, at));
        pumpTurns(6);
    }
    QWidget* next = findShown(QStringLiteral("mouza-placement-next"));
    ASSERT_TRUE(pumpUntil([&] { return next && next->isEnabled(); }, 30000));
    EXPECT_EQ(qobject_cast<QAbstractButton*>(next)->text(), QStringLiteral("পরবর্তী ধাপ →"));
    click(next);
    QWidget* loader = waitShown(QStringLiteral("bake-loader"));
    ASSERT_NE(loader, nullptr) << shownKeys();
    EXPECT_NE(findKeyed(QStringLiteral("no-loader")), nullptr);
    // Over everything: it covers the whole satellite view and takes the taps there.
    EXPECT_EQ(loader->size(), map->size());
    {
        QWidget* window = loader->window();
        QWidget* hit = window->childAt(map->mapTo(window, c));
        EXPECT_TRUE(hit == loader || loader->isAncestorOf(hit))
            << (hit ? hit->objectName().toStdString() : std::string("nothing"));
    }
    // Each stage the loader reaches, read the moment it is reached (a spin box relays the
    // signal, whose owner's type this program does not see).
    struct Seen {
        int stage;
        QString heading, stageText, percent;
        QStringList steps;
    };
    std::vector<Seen> seen;
    QSpinBox relay;
    relay.setRange(-1, 9);
    relay.setValue(-1);
    ASSERT_TRUE(QObject::connect(loader, SIGNAL(stageChanged(int)), &relay, SLOT(setValue(int))));
    QObject::connect(&relay, &QSpinBox::valueChanged, [&](int stage) {
        Seen s{stage,
               labelText(QStringLiteral("bake-heading")),
               labelText(QStringLiteral("bake-stage")),
               labelText(QStringLiteral("bake-percent")),
               {}};
        for (int j = 0; j < 3; ++j) {
            if (QWidget* row = findKeyed(QStringLiteral("bake-step-%1").arg(j)))
                s.steps << row->property("stepState").toString();
        }
        seen.push_back(s);
    });
    const QStringList stageTexts = {
        QStringLiteral("ছবি প্রস্তুত করা হচ্ছে…"), QStringLiteral("পয়েন্ট মিলিয়ে ম্যাপ বসানো হচ্ছে…"),
        QStringLiteral("স্বচ্ছ দাগ তৈরি হচ্ছে…"), QStringLiteral("ম্যাপ তৈরি সম্পন্ন!")};
    const int first = loader->property("stage").toInt();
    EXPECT_EQ(labelText(QStringLiteral("bake-stage")), stageTexts.value(first));
    // The percentage, while the bake runs, reads "n%" in Bengali digits, never backwards and at
    // most ৯৯ until the end.
    const QRegularExpression percentForm(QStringLiteral("^([০-৯]+)%$"));
    int lastPercent = -1;
    bool shot = false;
    QPointer<QWidget> watched(loader);
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (!watched || !watched->isVisible()) return true;
            const QString text = labelText(QStringLiteral("bake-percent"));
            const auto m = percentForm.match(text);
            EXPECT_TRUE(m.hasMatch()) << text.toStdString();
            if (m.hasMatch()) {
                QString digits = m.captured(1);
                for (QChar& d : digits) d = QChar(u'0' + (d.unicode() - u'০'));
                const int n = digits.toInt();
                EXPECT_GE(n, lastPercent);
                lastPercent = n;
                if (watched->property("stage").toInt() < 3) {
                    EXPECT_LE(n, 99);
                }
            }
            // Pictured once faded in (its opacity effect gone) and on its way.
            if (!shot && watched->property("stage").toInt() >= 1 && !watched->graphicsEffect()) {
                shot = true;
                if (!qEnvironmentVariableIsEmpty("QM_SHOT_DIR")) {
                    programView()->grab().save(qEnvironmentVariable("QM_SHOT_DIR") +
                                               "/georef-bake-loader.png");
                }
            }
            return false;
        },
        60000));
    ASSERT_FALSE(seen.empty()) << "the loader's stage never moved";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].stage, seen[i - 1].stage);
    const Seen& end = seen.back();
    EXPECT_EQ(end.stage, 3);
    EXPECT_EQ(end.heading, QStringLiteral("প্রস্তুত"));
    EXPECT_EQ(end.stageText, stageTexts[3]);
    EXPECT_EQ(end.percent, QStringLiteral("১০০%"));
    EXPECT_EQ(end.steps, QStringList({"done", "done", "done"}));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.stageText, stageTexts.value(s.stage)) << s.stage;
        if (s.stage < 3) {
            EXPECT_EQ(s.heading, QStringLiteral("ম্যাপ বসানো হচ্ছে")) << s.stage;
        }
    }
    // Then the refine step, with the loader gone and the map's taps back.
    ASSERT_NE(waitShown(QStringLiteral("mouza-point-mode-move"), 30000), nullptr) << shownKeys();
    EXPECT_TRUE(waitGone(QStringLiteral("bake-loader")));
    EXPECT_EQ(findShown(QStringLiteral("mouza-placement-bar")), nullptr);
    shoot(QStringLiteral("georef-after-bake"));
}

// Points that cannot place the map (both image points pressed on the same spot) bake nothing:
// the loader goes again with "ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন", and the satellite step
// stays as it was.
TEST_F(ProgramGeorefScreensTest, ABakeThatBuildsNoMapSaysSoAndStaysOnTheSatelliteStep) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
    ASSERT_NE(pane, nullptr);
    pumpTurns(20);
    const QPoint spot(pane->width() / 2, pane->height() / 2);
    ASSERT_NO_FATAL_FAILURE(longPressAt(pane, spot));
    ASSERT_NO_FATAL_FAILURE(longPressAt(pane, spot));
    ASSERT_EQ(pane->property("pointCount").toInt(), 2);
    click(waitShown(QStringLiteral("image-step-next")));
    ASSERT_NO_FATAL_FAILURE(waitForStandInImagery());
    QWidget* map = findShown(QStringLiteral("mouza-map"));
    ASSERT_NE(map, nullptr);
    const QPoint c = map->rect().center();
    for (const QPoint at : {c + QPoint(-120, -60), c + QPoint(120, 60)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(map, at));
        pumpTurns(6);
    }
    QWidget* next = findShown(QStringLiteral("mouza-placement-next"));
    ASSERT_TRUE(pumpUntil([&] { return next && next->isEnabled(); }, 30000));
    click(next);
    ASSERT_NE(waitShown(QStringLiteral("bake-loader")), nullptr) << shownKeys();
    const QString failed = QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন");
    ASSERT_TRUE(pumpUntil([&] { return labelShown(failed); }, 30000)) << shownKeys();
    EXPECT_TRUE(waitGone(QStringLiteral("bake-loader")));
    ASSERT_NE(waitShown(QStringLiteral("mouza-placement-bar")), nullptr);
    EXPECT_EQ(labelText(QStringLiteral("mouza-placement-counter")), QStringLiteral("২/২"));
    EXPECT_EQ(findShown(QStringLiteral("mouza-point-mode-move")), nullptr);
}

TEST_F(ProgramGeorefScreensTest, TheSurveyImportSheetDrawsItsSignsAsIcons) {
    const QString points = Program::instance().home() + "/sheet-points.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
            "3,1100.000,2100.000,10.5,BND\nbad line\n4,1100.000,2000.000,,BND\n");
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    answerFileDialog(points);
    click(waitShown(QStringLiteral("easy-start-survey")));
    QWidget* swap = waitShown(QStringLiteral("easy-survey-swap"));
    ASSERT_NE(swap, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(swap));
    const QColor green(0x34, 0xD3, 0x99);
    const QColor muted(0x94, 0xA3, 0xB8);
    const auto picture = [](const QString& key) {
        auto* label = qobject_cast<QLabel*>(findShown(key));
        return label ? label->pixmap().toImage() : QImage();
    };
    const auto painted = [](const QImage& image, const QColor& ink) {
        return inkPixels(image, image.rect(), ink);
    };
    EXPECT_GT(painted(picture(QStringLiteral("easy-survey-import-badge")), green), 20);
    EXPECT_GT(painted(picture(QStringLiteral("easy-survey-swap-icon")), muted), 20);
    EXPECT_GT(painted(picture(QStringLiteral("easy-survey-swap-toggle")), muted), 20);
    // No sign is written as text anywhere in the sheet.
    QWidget* sheet = findShown(QStringLiteral("easy-survey-import"));
    ASSERT_NE(sheet, nullptr);
    for (auto* label : sheet->findChildren<QLabel*>()) {
        for (const QString& sign :
             {QStringLiteral("🛰"), QStringLiteral("⇄"), QStringLiteral("●"), QStringLiteral("○"),
              QStringLiteral("✕")}) {
            EXPECT_FALSE(label->text().contains(sign)) << label->text().toStdString();
        }
    }
    // Count, layout, unit, the skipped line and the extent: each chip with its icon.
    QWidget* chips = findShown(QStringLiteral("easy-survey-chips"));
    ASSERT_NE(chips, nullptr);
    const auto icons = chips->findChildren<QLabel*>(QStringLiteral("easy-survey-chip-icon"));
    ASSERT_EQ(icons.size(), 5);
    for (QLabel* icon : icons) EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_GT(inkPixels(icons[3]->pixmap().toImage(), icons[3]->pixmap().rect(),
                        QColor(0xF8, 0x71, 0x71)),
              10)
        << "the skipped-line chip's icon is not red";
    auto* close = findShown(QStringLiteral("easy-survey-import-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    const QImage closePainted = close->grab().toImage();
    EXPECT_GT(painted(closePainted, QColor(0xE2, 0xE8, 0xF0)), 10) << "the close icon is not drawn";
    QWidget* place = findShown(QStringLiteral("easy-survey-place"));
    ASSERT_NE(place, nullptr);
    const QImage placePainted = place->grab().toImage();
    EXPECT_GT(inkPixels(placePainted, placePainted.rect(), Qt::white), 40)
        << "the add-location icon and label are not painted white";
    // The file's unit is shown chosen at full strength, filled, never faded as if disabled.
    QWidget* metre = findShown(QStringLiteral("easy-survey-unit-meter"));
    ASSERT_NE(metre, nullptr);
    const QImage metrePainted = metre->grab().toImage();
    EXPECT_GT(double(inkPixels(metrePainted, metrePainted.rect(), QColor(0x7C, 0x3A, 0xED))) /
                  (metrePainted.width() * metrePainted.height()),
              0.4)
        << "the chosen unit is not filled";
    shoot(QStringLiteral("easy-survey-sheet-icons"));

    // Swapped: the swap tile's icons turn green.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(swap, swap->rect().center()));
    ASSERT_TRUE(pumpUntil([] {
        QWidget* tile = findShown(QStringLiteral("easy-survey-swap"));
        return tile && tile->property("on").toBool();
    }));
    pumpTurns(4);
    EXPECT_GT(painted(picture(QStringLiteral("easy-survey-swap-icon")), green), 20);
    EXPECT_GT(painted(picture(QStringLiteral("easy-survey-swap-toggle")), green), 20);
    shoot(QStringLiteral("easy-survey-sheet-swapped"));
}

// A back (Escape) steps inside the tool: from a map to the project lists (once the leave question
// is answered), and only from there does it close the tool. Closing the tab is no back and
// closes it from a map too.
TEST_F(ProgramGeorefScreensTest, ABackLeavesTheMapForTheListsAndClosesOnlyFromThere) {
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NE(waitShown(QStringLiteral("georef-image-step"), 60000), nullptr) << shownKeys();
    // The back asks before it leaves the map; "সেভ ছাড়া" goes to the lists.
    QTest::keyClick(programView()->window(), Qt::Key_Escape);
    QWidget* leave = waitShown(QStringLiteral("georef-leave-without-save"));
    ASSERT_NE(leave, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(leave));
    click(leave);
    ASSERT_NE(waitShown(QStringLiteral("georef-new-project")), nullptr) << shownKeys();
    EXPECT_TRUE(waitGone(QStringLiteral("georef-image-step")));
    EXPECT_TRUE(waitGone(QStringLiteral("georef-leave-map")));
    QTest::keyClick(programView()->window(), Qt::Key_Escape);
    EXPECT_TRUE(pumpUntil([] { return findShown(QStringLiteral("georef-new-project")) == nullptr; }))
        << shownKeys();

    // Again onto a map; the tab's close shortcut closes the tool at once.
    ASSERT_NO_FATAL_FAILURE(answerTheNextFileDialogWithASheet());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    click(waitShown(QStringLiteral("georef-new-project"), 60000));
    click(waitShown(QStringLiteral("georef-source-device")));
    ASSERT_NE(waitShown(QStringLiteral("georef-image-step"), 60000), nullptr) << shownKeys();
    QTest::keyClick(programView()->window(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(pumpUntil([] {
        return findShown(QStringLiteral("georef-image-step")) == nullptr &&
               findShown(QStringLiteral("georef-new-project")) == nullptr;
    })) << shownKeys();
}

}  // namespace
}  // namespace quillmark::program_test
