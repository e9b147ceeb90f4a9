// The simple measuring workspace over the satellite map in the assembled program: the column of
// map controls (their size, corners, gaps, names and the north arrow that follows the turned
// view), the tool rail's and the finish button's animations, the prompt that offers the work
// this device kept, and the map quality choice's fill. Everything is driven with real mouse
// events from the launcher on; what is checked is painted or laid out.
#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QVariantAnimation>

#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString hintText() {
    auto* hint = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-hint")));
    return hint ? hint->text() : QString();
}

// The colour painted at `at` of the widget, as the window shows it.
QColor paintedAt(QWidget* widget, QPoint at) {
    const QPoint inWindow = widget->mapTo(programView(), at);
    const QImage shot = programView()->grab(QRect(inWindow, QSize(1, 1))).toImage();
    return shot.pixelColor(0, 0);
}

bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Records every start of an animation named `name` under `owner`, with its duration.
struct AnimationWatch {
    std::vector<int> started;
    QList<QMetaObject::Connection> links;
    void watch(QObject* owner, const QString& name) {
        for (auto* animation : owner->findChildren<QVariantAnimation*>(name)) {
            links << QObject::connect(
                animation, &QAbstractAnimation::stateChanged, animation,
                [this, animation](QAbstractAnimation::State now, QAbstractAnimation::State) {
                    if (now == QAbstractAnimation::Running) {
                        started.push_back(animation->duration());
                    }
                });
        }
    }
    ~AnimationWatch() {
        for (const auto& link : links) QObject::disconnect(link);
    }
};

bool animationsRest(QObject* owner, const QString& name) {
    return pumpUntil([&] {
        for (auto* animation : owner->findChildren<QVariantAnimation*>(name)) {
            if (animation->state() == QAbstractAnimation::Running) return false;
        }
        return true;
    });
}

class EasyGeoProgramTest : public ProgramTest {
  public:
    void TearDown() override { closeAndSettle(); }

    QString geoFolder() const {
        // The base-map mode keeps its work apart from the mouza-map mode's.
        for (const QString& dir :
             QDir(appDataFolder() + "/measure_easy").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (dir.contains(QStringLiteral("gmap")))
                return appDataFolder() + "/measure_easy/" + dir;
        }
        return {};
    }

    void closeAndSettle() { closeEveryToolAndSettle(appDataFolder() + "/measure_easy"); }

    void tapKey(const QString& key) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    QWidget* canvas() { return findShown(QStringLiteral("easy-canvas")); }

    void openGeo() {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
        ASSERT_NE(waitShown(QStringLiteral("map-controls")), nullptr) << shownKeys();
        if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
        }
        pumpTurns(10);
    }
};

TEST_F(EasyGeoProgramTest, TheMapControlsAreRoundedSquaresInTwoGroupsNamedAsTheyAct) {
    ASSERT_NO_FATAL_FAILURE(openGeo());
    struct Row {
        const char* key;
        const char* label;
    };
    const Row rows[] = {{"map-ctl-locate", "আমার অবস্থান"},
                        {"map-ctl-zoom-in", "জুম ইন"},
                        {"map-ctl-zoom-out", "জুম আউট"},
                        {"map-ctl-fit", "সব দেখান"}};
    for (const Row& row : rows) {
        QWidget* button = waitShown(QString::fromUtf8(row.key));
        ASSERT_NE(button, nullptr) << row.key;
        EXPECT_EQ(button->size(), QSize(48, 48)) << row.key;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.label)) << row.key;
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(row.label)) << row.key;
        // Corners of 14: the corner pixel is the map behind, a point 4 in and 10 down is the
        // button's white (a round button of 48 leaves it outside), and so is the middle of the
        // top edge.
        EXPECT_TRUE(near(paintedAt(button, QPoint(4, 10)), QColor(255, 255, 255), 16))
            << row.key << " " << paintedAt(button, QPoint(4, 10)).name().toStdString();
        EXPECT_FALSE(near(paintedAt(button, QPoint(0, 0)), QColor(255, 255, 255), 8))
            << row.key << " " << paintedAt(button, QPoint(0, 0)).name().toStdString();
    }
    QWidget* locate = findShown(QStringLiteral("map-ctl-locate"));
    QWidget* zoomIn = findShown(QStringLiteral("map-ctl-zoom-in"));
    QWidget* zoomOut = findShown(QStringLiteral("map-ctl-zoom-out"));
    QWidget* fit = findShown(QStringLiteral("map-ctl-fit"));
    // Zoom in and out are one group, 4 apart; the groups stand 8 apart.
    EXPECT_EQ(zoomOut->y() - zoomIn->geometry().bottom() - 1, 4);
    EXPECT_EQ(zoomIn->y() - locate->geometry().bottom() - 1, 8);
    EXPECT_EQ(fit->y() - zoomOut->geometry().bottom() - 1, 8);
    // Upright, the north button is not there; no ring stands on the locate button.
    EXPECT_EQ(findShown(QStringLiteral("map-ctl-north")), nullptr);
    EXPECT_EQ(findShown(QStringLiteral("map-ctl-busy")), nullptr);
    shoot(QStringLiteral("geo-map-controls"));
}

// With the drawing tool the side-label style box stands above the map controls; opened to its
// size row it grows, and the controls move down below it: no chip of the box lies over a button,
// so a press on the locate or zoom button reaches it.
TEST_F(EasyGeoProgramTest, TheSideLabelBoxLeavesTheMapControlsFreeAtEitherHeight) {
    programView()->resize(640, 800);
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(openGeo());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    QWidget* box = waitShown(QStringLiteral("easy-side-annotation"));
    ASSERT_NE(box, nullptr) << shownKeys();
    const auto boxOnWindow = [&] {
        return QRect(box->mapTo(programView(), QPoint(0, 0)), box->size());
    };
    for (const bool sizeRow : {false, true}) {
        SCOPED_TRACE(sizeRow);
        if (sizeRow) {
            const int before = box->height();
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("side-annotation-scale-toggle")));
            ASSERT_TRUE(pumpUntil([&] { return box->height() > before; }))
                << "the size row did not open";
        }
        pumpTurns(10);
        for (const char* key : {"map-ctl-locate", "map-ctl-zoom-in", "map-ctl-zoom-out"}) {
            QWidget* button = waitShown(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            const QRect place(button->mapTo(programView(), QPoint(0, 0)), button->size());
            EXPECT_FALSE(boxOnWindow().intersects(place))
                << key << " lies under the side-label box (" << boxOnWindow().bottom() << " > "
                << place.top() << ")";
            QWidget* under = programView()->childAt(place.center());
            EXPECT_TRUE(under == button || button->isAncestorOf(under))
                << key << " is covered by "
                << (under ? under->objectName().toStdString() : std::string("nothing"));
        }
        shoot(QStringLiteral("geo-side-box-%1").arg(sizeRow ? "open" : "closed"));
    }
    programView()->resize(1280, 800);
    pumpTurns(10);
}

TEST_F(EasyGeoProgramTest, TheNorthButtonShowsOnATurnedViewWithItsArrowOnNorthAndTurnsItBack) {
    ASSERT_NO_FATAL_FAILURE(openGeo());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-bottom-edit")));
    for (int quarterTurns : {1, 2, 3}) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-view-turn-right")));
        QWidget* north = waitShown(QStringLiteral("map-ctl-north"), 5000);
        ASSERT_NE(north, nullptr) << quarterTurns << "; shown: " << shownKeys();
        // The drawing (and north with it) turns clockwise by the view's angle; the arrow too.
        EXPECT_NEAR(north->property("signTurn").toDouble(), 90.0 * quarterTurns, 1e-6);
        EXPECT_EQ(north->size(), QSize(48, 48));
        EXPECT_EQ(north->toolTip(), QStringLiteral("উত্তর দিক উপরে"));
        // It stands 8 above the show-all button.
        QWidget* fit = findShown(QStringLiteral("map-ctl-fit"));
        EXPECT_EQ(fit->y() - north->geometry().bottom() - 1, 8);
        if (quarterTurns == 1) shoot(QStringLiteral("geo-map-controls-turned"));
    }
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("map-ctl-north")));
    EXPECT_TRUE(waitGone(QStringLiteral("map-ctl-north"), 5000));
    // A whole turn also counts as upright.
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-view-turn-left")));
    pumpTurns(10);
    EXPECT_EQ(findShown(QStringLiteral("map-ctl-north")), nullptr);
}

TEST_F(EasyGeoProgramTest, RailButtonsAndTheFinishHaloMoveToTheirNewLook) {
    ASSERT_NO_FATAL_FAILURE(openGeo());
    QWidget* draw = waitShown(QStringLiteral("easy-tool-draw"));
    ASSERT_NE(draw, nullptr) << shownKeys();
    const QColor accent(0x25, 0x63, 0xEB);
    EXPECT_FALSE(near(paintedAt(draw, QPoint(4, 4)), accent));
    AnimationWatch railWatch;
    railWatch.watch(draw, QStringLiteral("rail-button-look"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    ASSERT_TRUE(animationsRest(draw, QStringLiteral("rail-button-look")));
    ASSERT_FALSE(railWatch.started.empty()) << "the rail button changed its look at once";
    EXPECT_EQ(railWatch.started.front(), 160);
    EXPECT_TRUE(near(paintedAt(draw, QPoint(6, 6)), accent, 12))
        << paintedAt(draw, QPoint(6, 6)).name().toStdString();
    // The pen's side-label style box takes the first line; the map controls stand below it.
    QWidget* style = waitShown(QStringLiteral("easy-side-annotation"));
    ASSERT_NE(style, nullptr) << shownKeys();
    QWidget* locate = findShown(QStringLiteral("map-ctl-locate"));
    ASSERT_NE(locate, nullptr);
    EXPECT_GT(locate->mapTo(programView(), QPoint(0, 0)).y(),
              style->mapTo(programView(), QPoint(0, style->height())).y());

    // The finish button: no halo with two points, a green halo grown over 300 ms from three.
    QWidget* finish = waitShown(QStringLiteral("easy-finish"));
    ASSERT_NE(finish, nullptr);
    auto* halo = qobject_cast<QGraphicsDropShadowEffect*>(finish->graphicsEffect());
    ASSERT_NE(halo, nullptr);
    AnimationWatch haloWatch;
    haloWatch.watch(finish, QStringLiteral("easy-finish-halo-fade"));
    ASSERT_NE(canvas(), nullptr);
    const QPoint middle = canvas()->rect().center();
    const QPoint corners[] = {QPoint(-200, -120), QPoint(-60, -120), QPoint(-60, 20)};
    for (int i = 0; i < 3; ++i) {
        if (i == 2) {
            EXPECT_EQ(halo->color().alpha(), 0) << "two points do not glow";
            EXPECT_TRUE(haloWatch.started.empty());
        }
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + corners[i]));
    }
    ASSERT_TRUE(animationsRest(finish, QStringLiteral("easy-finish-halo-fade")));
    ASSERT_FALSE(haloWatch.started.empty()) << "the halo came at once";
    EXPECT_EQ(haloWatch.started.front(), 300);
    EXPECT_GT(halo->color().alpha(), 200);
    EXPECT_GT(halo->color().green(), halo->color().red());
    EXPECT_GT(halo->blurRadius(), 10);
    // Just outside the button the halo paints green over the map.
    const QColor beside = paintedAt(finish, QPoint(-3, finish->height() / 2));
    EXPECT_GT(beside.green(), beside.red() + 30) << beside.name().toStdString();
    shoot(QStringLiteral("geo-finish-halo"));
    // Undoing the third point takes the halo away again.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-bottom-undo")));
    ASSERT_TRUE(pumpUntil([&] { return halo->color().alpha() == 0; }));
}

TEST_F(EasyGeoProgramTest, TheWorkKeptOverTheMapIsOfferedAndBroughtBackOrDeleted) {
    // Work of an earlier run over the map: three points of an outline, the tab closed.
    closeAndSettle();
    if (!geoFolder().isEmpty()) {
        ASSERT_TRUE(QDir(geoFolder()).removeRecursively());
    }
    ASSERT_NO_FATAL_FAILURE(openGeo());
    pumpTurns(20);
    ASSERT_EQ(findShown(QStringLiteral("easy-geo-restore")), nullptr) << "nothing kept yet";
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    const QPoint middle = canvas()->rect().center();
    for (QPoint corner : {QPoint(-200, -120), QPoint(-60, -120), QPoint(-60, 20)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas(), middle + corner));
    }
    pumpTurns(10);
    ASSERT_EQ(findShown(QStringLiteral("easy-geo-restore")), nullptr) << "not over a drawing";
    closeAndSettle();
    ASSERT_FALSE(geoFolder().isEmpty()) << "the work was not kept";

    // Opened again over the map, the prompt offers it under the header; "পুনরুদ্ধার" brings the
    // outline back and the prompt goes.
    ASSERT_NO_FATAL_FAILURE(openGeo());
    QWidget* prompt = waitShown(QStringLiteral("easy-geo-restore"));
    ASSERT_NE(prompt, nullptr) << shownKeys();
    auto* text = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-geo-restore-text")));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QStringLiteral("আগের কাজ সংরক্ষিত আছে"));
    auto* apply =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("easy-geo-restore-apply")));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text(), QStringLiteral("পুনরুদ্ধার"));
    QWidget* close = findShown(QStringLiteral("easy-geo-restore-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ"));
    EXPECT_EQ(close->accessibleName(), QStringLiteral("বন্ধ"));
    // Left 62 and right 66 of the screen, on the first free line below the header's row.
    QWidget* screen = findShown(QStringLiteral("easy-screen"));
    ASSERT_NE(screen, nullptr);
    const QRect box(prompt->mapTo(screen, QPoint(0, 0)), prompt->size());
    EXPECT_EQ(box.left(), 62);
    EXPECT_EQ(screen->width() - box.right() - 1, 66);
    QWidget* controls = findShown(QStringLiteral("map-controls"));
    ASSERT_NE(controls, nullptr);
    shoot(QStringLiteral("geo-restore-prompt"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-geo-restore-apply")));
    ASSERT_TRUE(pumpUntil([] { return hintText() == QStringLiteral("✓ আগের কাজ পুনরুদ্ধার হয়েছে"); }))
        << hintText().toStdString();
    EXPECT_TRUE(waitGone(QStringLiteral("easy-geo-restore")));
    closeAndSettle();

    // Once more: "বন্ধ" asks, and a yes deletes the kept work and takes the prompt away.
    ASSERT_NO_FATAL_FAILURE(openGeo());
    ASSERT_NE(waitShown(QStringLiteral("easy-geo-restore")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-geo-restore-close")));
    QWidget* yes = waitShown(QStringLiteral("easy-confirm-yes"), 10000);
    ASSERT_NE(yes, nullptr) << shownKeys();
    click(yes);
    EXPECT_TRUE(waitGone(QStringLiteral("easy-geo-restore")));
    EXPECT_TRUE(pumpUntil([&] { return !QFileInfo::exists(geoFolder() + "/project.json"); }))
        << "the kept work was not deleted";
}

// The map and KMZ sheet opened from the header: its panel keeps its whole height (the sheet
// scrolls), the names are a switch row (a track wider than it is tall, its label beside it), the
// note under the cards leads with the information icon, and a press on the switch turns the
// names off.
TEST_F(EasyGeoProgramTest, TheMapAndKmzSheetHasSwitchRowsAndTheNotesInformationIcon) {
    ASSERT_NO_FATAL_FAILURE(openGeo());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-geo-sheet")));
    QWidget* panel = waitShown(QStringLiteral("easy-geo-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
    // Where the window is too low for all of it, the panel scrolls in the sheet rather than
    // having its cards pressed together.
    EXPECT_GE(panel->height(), panel->sizeHint().height());
    auto* names = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("easy-geo-labels")));
    ASSERT_NE(names, nullptr) << shownKeys();
    EXPECT_GT(names->width(), names->height() * 3 / 2) << "a switch's track";
    EXPECT_TRUE(names->text().isEmpty()) << "the label stands beside the switch";
    // The switch is on (names shown): its track is filled, not white.
    const QColor track =
        names->grab().toImage().pixelColor(names->width() / 4, names->height() / 2);
    EXPECT_LT(track.lightness(), 200) << track.name().toStdString();
    QWidget* note = findShown(QStringLiteral("easy-geo-note"));
    QWidget* icon = findShown(QStringLiteral("easy-geo-note-icon"));
    ASSERT_NE(note, nullptr) << shownKeys();
    ASSERT_NE(icon, nullptr) << shownKeys();
    const QPoint iconAt = icon->mapTo(panel, QPoint(0, 0));
    EXPECT_GT(materialGlyphMatch(panel, iconAt + QPoint(8, -4), QStringLiteral("info"), 16,
                                 iconAt + icon->rect().center()),
              0.5)
        << "a 16-pixel glyph: its soft edges lower the share";
    auto* text = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-geo-note-text")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("স্যাটেলাইট ছবি থেকে মাপ")))
        << text->text().toStdString();
    shoot(QStringLiteral("geo-map-kmz-sheet"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(names, names->rect().center()));
    pumpTurns(4);
    const QColor off = names->grab().toImage().pixelColor(names->width() / 4, names->height() / 2);
    EXPECT_GT(off.lightness(), track.lightness()) << off.name().toStdString();
}

TEST_F(EasyGeoProgramTest, TheQualityChoicesFillMovesOver160Milliseconds) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    QWidget* fullW = waitShown(QStringLiteral("map-quality-full"));
    QWidget* fastW = waitShown(QStringLiteral("map-quality-fast"));
    ASSERT_TRUE(fullW && fastW) << shownKeys();
    auto* full = qobject_cast<QAbstractButton*>(fullW);
    auto* fast = qobject_cast<QAbstractButton*>(fastW);
    ASSERT_TRUE(full && fast);
    // Whichever is chosen now, the other one is pressed.
    QAbstractButton* from = full->isEnabled() ? fast : full;
    QAbstractButton* to = from == full ? fast : full;
    const QPoint inside(8, to->height() / 2);
    ASSERT_TRUE(waitRested(to));
    // Once the page is painted the chosen option's fill stands apart from the other's ground.
    ASSERT_TRUE(pumpUntil([&] {
        return !near(paintedAt(to, inside), paintedAt(from, inside), 20);
    })) << paintedAt(to, inside).name().toStdString();
    const QColor before = paintedAt(to, inside);
    const QColor chosenFill = paintedAt(from, inside);
    AnimationWatch watch;
    watch.watch(from, QStringLiteral("map-quality-fill"));
    watch.watch(to, QStringLiteral("map-quality-fill"));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(to, to->rect().center()));
    ASSERT_TRUE(animationsRest(to, QStringLiteral("map-quality-fill")));
    ASSERT_TRUE(animationsRest(from, QStringLiteral("map-quality-fill")));
    ASSERT_EQ(watch.started.size(), 2u) << "both fills move";
    EXPECT_EQ(watch.started[0], 160);
    EXPECT_EQ(watch.started[1], 160);
    // At rest the pressed option has the chosen fill and the other one has none.
    EXPECT_TRUE(near(paintedAt(to, inside), chosenFill, 12))
        << paintedAt(to, inside).name().toStdString();
    EXPECT_TRUE(near(paintedAt(from, inside), before, 12))
        << paintedAt(from, inside).name().toStdString();
    // Back to what it was, for the cases after this one.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(from, from->rect().center()));
    ASSERT_TRUE(animationsRest(from, QStringLiteral("map-quality-fill")));
}

}  // namespace
}  // namespace quillmark::program_test
