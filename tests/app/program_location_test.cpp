// "My location" through the assembled program: the satellite measure's locate button with no
// position source and no location service, then with an NMEA log chosen in the settings and
// replayed by the runner's geolocation plug-in.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "tests/app/program_fixture.h"
#include "tests/runner/location/nmea_log_writer.h"
#include "tests/runner/location/recorded_log.h"

namespace quillmark::program_test {
namespace {

namespace nmea_log = quillmark::nmea_log;

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString fixtureLog() {
    return nmea_log::recordedLogPath();
}

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

QString asciiDigits(QString text) {
    for (QChar& c : text) {
        if (c.unicode() >= 0x09E6 && c.unicode() <= 0x09EF)
            c = QChar(u'0' + (c.unicode() - 0x09E6));
    }
    return text;
}

// The centre and zoom the satellite map tells a screen reader.
struct MapCentre {
    double lat = 0;
    double lon = 0;
    double zoom = 0;
};
std::optional<MapCentre> mapCentre() {
    QWidget* underlay = findShown(QStringLiteral("easy-geo-underlay"));
    if (!underlay) return std::nullopt;
    static const QRegularExpression form(
        QStringLiteral("অক্ষাংশ ([-0-9.]+), দ্রাঘিমাংশ ([-0-9.]+), জুম ([0-9]+)"));
    const auto match = form.match(asciiDigits(underlay->accessibleDescription()));
    if (!match.hasMatch()) return std::nullopt;
    return MapCentre{match.captured(1).toDouble(), match.captured(2).toDouble(),
                     match.captured(3).toDouble()};
}

class LocationProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }

    void tapKey(const QString& key) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }

    // The satellite measure, open and past its first-use card.
    void openSatelliteMeasure() {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
        QWidget* screen = waitShown(QStringLiteral("easy-screen"));
        ASSERT_NE(screen, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(screen));
        if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
        }
        ASSERT_NE(waitShown(QStringLiteral("map-ctl-locate")), nullptr) << shownKeys();
    }

    // Turns the wheel over the scrolling list that holds `key` until the widget lies wholly in
    // the window.
    void scrollTo(const QString& key) {
        QWidget* target = waitShown(key);
        ASSERT_NE(target, nullptr) << key.toStdString();
        QScrollArea* scroll = nullptr;
        for (QWidget* w = target->parentWidget(); w && !scroll; w = w->parentWidget())
            scroll = qobject_cast<QScrollArea*>(w);
        ASSERT_NE(scroll, nullptr);
        const auto inside = [&] {
            const QRect shown = scroll->viewport()->rect();
            const QRect at(target->mapTo(scroll->viewport(), QPoint(0, 0)), target->size());
            return shown.contains(at);
        };
        ASSERT_TRUE(pumpUntil(
            [&] {
                if (inside()) return true;
                const QPointF at(scroll->viewport()->width() / 2.0, 40);
                QWheelEvent down(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                 Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(scroll->viewport(), &down);
                return inside();
            },
            10000));
    }
};

// On a fresh satellite workspace the first-use card stands below the header; the project bar
// the user opens there lies over it, so its chips take the tap while the card is still up.
TEST_F(LocationProgramTest, TheProjectBarOpensOverTheFirstUseCard) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    QWidget* screen = waitShown(QStringLiteral("easy-screen"));
    ASSERT_NE(screen, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(screen));
    QWidget* card = waitShown(QStringLiteral("easy-first-use-hint"));
    ASSERT_NE(card, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-toolbar-project")));
    QWidget* bar = waitShown(QStringLiteral("easy-project-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(bar));
    // The two share ground, and the card is still shown.
    ASSERT_TRUE(QRect(card->mapTo(screen, QPoint(0, 0)), card->size())
                    .intersects(QRect(bar->mapTo(screen, QPoint(0, 0)), bar->size())));
    EXPECT_TRUE(card->isVisible());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-project-close")));
    EXPECT_TRUE(pumpUntil([&] { return !bar->isVisible(); }));
}

TEST_F(LocationProgramTest, WithoutAnySourceTheLocateButtonAsksToTurnLocationOn) {
    ASSERT_NO_FATAL_FAILURE(openSatelliteMeasure());
    // The start view over Bangladesh stays: the silent locate on opening found nothing.
    ASSERT_TRUE(pumpUntil([] { return mapCentre().has_value(); })) << shownKeys();
    // The map may still be moving into its start view (its camera eases in at full motion).
    pumpUntil([] {
        const auto centre = mapCentre();
        return centre && std::abs(centre->lat - 23.69) < 1e-4 &&
               std::abs(centre->lon - 90.35) < 1e-4 && centre->zoom == 7;
    });
    const MapCentre start = *mapCentre();
    EXPECT_NEAR(start.lat, 23.69, 1e-4);
    EXPECT_NEAR(start.lon, 90.35, 1e-4);
    EXPECT_EQ(start.zoom, 7);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("map-ctl-locate")));
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("easy-hint")) ==
               QStringLiteral("ফোনের লোকেশন (GPS) চালু করুন");
    })) << labelText(QStringLiteral("easy-hint")).toStdString();
    shoot(QStringLiteral("location-service-off"));
    const MapCentre after = *mapCentre();
    EXPECT_NEAR(after.lat, start.lat, 1e-9);
    EXPECT_NEAR(after.lon, start.lon, 1e-9);
    EXPECT_EQ(after.zoom, start.zoom);
}

// The logs a surveyor replays: the recorded one, and two written here for the day the test runs
// (yesterday's, and one from years ago), each at its own place with its own dilution.
struct ReplayedLog {
    const char* name;
    // The recorded fixture when empty; else the file written for the case.
    const char* file;
    std::optional<nmea_log::Log> written;
    QString hint;  // the locate button's hint: twice the HDOP times the receiver's 5.1 m
};

ReplayedLog recordedLog() {
    return {"recorded", "", std::nullopt, QStringLiteral("আপনার অবস্থান · নির্ভুলতা ±৮.২ মিটার")};
}
ReplayedLog yesterdaysLog() {
    nmea_log::Log log{nmea_log::yesterdayAt(6, 45, 10), 3, 22.3569, 91.7832, 1.2};
    return {"yesterday", "yesterday_receiver.nmea", log,
            QStringLiteral("আপনার অবস্থান · নির্ভুলতা ±১২ মিটার")};
}
ReplayedLog yearsOldLog() {
    nmea_log::Log log{QDateTime(QDate(2009, 6, 15), QTime(4, 30, 0), Qt::UTC), 3, 24.3636, 88.6241,
                      0.6};
    return {"years_ago", "old_receiver.nmea", log,
            QStringLiteral("আপনার অবস্থান · নির্ভুলতা ±৬.১ মিটার")};
}

class ReplayedLogTest : public LocationProgramTest,
                        public ::testing::WithParamInterface<ReplayedLog (*)()> {};

TEST_P(ReplayedLogTest, AReplayedLogMovesTheMapToItsFixAndTellsTheAccuracy) {
    const ReplayedLog replay = GetParam()();
    QString path = fixtureLog();
    // 23° 44.0560' N, 90° 23.6400' E in the recorded log's first fix.
    double lat = 23 + 44.0560 / 60;
    double lon = 90 + 23.6400 / 60;
    if (replay.written) {
        path = Program::instance().home() + QStringLiteral("/Downloads/") +
               QString::fromLatin1(replay.file);
        ASSERT_TRUE(nmea_log::write(path, *replay.written)) << path.toStdString();
        lat = replay.written->latitude;
        lon = replay.written->longitude;
    }
    // Without its log the replay could only fail later, as a map that never moves.
    ASSERT_TRUE(QFileInfo::exists(path))
        << "no log at " << path.toStdString() << " (QM_SOURCE_DIR names the source tree)";
    const QString fileName = QFileInfo(path).fileName();

    // The settings: the NMEA log source, its file chosen in the system's file dialog.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("dock-profile")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("quick-settings")));
    ASSERT_NE(waitShown(QStringLiteral("settings-page")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(scrollTo(QStringLiteral("settings-location")));
    // From the automatic choice, which an earlier case may have left on the log.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("location-source-auto")));
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("location-source-note")) ==
               QStringLiteral(
                   "কম্পিউটারের লোকেশন সার্ভিস থেকে; সেটি না থাকলে নিচের রিসিভার বা "
                   "লগ ফাইল থেকে।");
    })) << labelText(QStringLiteral("location-source-note")).toStdString();
    shoot(QStringLiteral("location-settings-automatic"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("location-source-log")));
    // The chosen chip is painted in the settings' indigo once its colour change has run.
    ASSERT_TRUE(pumpUntil([] {
        QWidget* chip = findShown(QStringLiteral("location-source-log"));
        if (!chip) return false;
        const QColor at = chip->grab().toImage().pixelColor(12, chip->height() / 2);
        return std::abs(at.red() - 0x4F) < 8 && std::abs(at.green() - 0x46) < 8 &&
               std::abs(at.blue() - 0xE5) < 8;
    }));
    ASSERT_NO_FATAL_FAILURE(scrollTo(QStringLiteral("location-log-pick")));
    EXPECT_EQ(findShown(QStringLiteral("location-device-row")), nullptr)
        << "a log needs no serial port";
    answerFileDialog(path);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("location-log-pick")));
    ASSERT_TRUE(pumpUntil([&] {
        return labelText(QStringLiteral("location-log-path")) == fileName;
    })) << labelText(QStringLiteral("location-log-path")).toStdString();
    shoot(QStringLiteral("location-settings-log-") + QString::fromLatin1(replay.name));
    // The page's last button puts every setting back; it carries the restart icon.
    ASSERT_NO_FATAL_FAILURE(scrollTo(QStringLiteral("settings-reset")));
    EXPECT_FALSE(
        findShown(QStringLiteral("settings-reset"))->property("icon").value<QIcon>().isNull());
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("settings-page")));

    // The replay's later fixes lie within a few centimetres of the first.
    ASSERT_NO_FATAL_FAILURE(openSatelliteMeasure());
    // Opening on an empty drawing already centres the map on the fix, without a word.
    ASSERT_TRUE(pumpUntil([&] {
        const auto centre = mapCentre();
        return centre && centre->zoom == 18 && std::abs(centre->lat - lat) < 1e-4 &&
               std::abs(centre->lon - lon) < 1e-4;
    })) << (mapCentre() ? mapCentre()->zoom : -1);
    EXPECT_TRUE(labelText(QStringLiteral("easy-hint")).isEmpty());

    // The button: the map moves there again and the hint tells how close the fix is.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("map-ctl-locate")));
    ASSERT_TRUE(pumpUntil([&] { return labelText(QStringLiteral("easy-hint")) == replay.hint; }))
        << labelText(QStringLiteral("easy-hint")).toStdString();
    shoot(QStringLiteral("location-replayed-fix-") + QString::fromLatin1(replay.name));
    const MapCentre centre = *mapCentre();
    EXPECT_NEAR(centre.lat, lat, 1e-4);
    EXPECT_NEAR(centre.lon, lon, 1e-4);
    EXPECT_EQ(centre.zoom, 18);
}

INSTANTIATE_TEST_SUITE_P(Logs, ReplayedLogTest,
                         ::testing::Values(&recordedLog, &yesterdaysLog, &yearsOldLog),
                         [](const ::testing::TestParamInfo<ReplayedLog (*)()>& info) {
                             return std::string(info.param().name);
                         });

// A receiver's port typed in the settings that no receiver answers on: the locate button says
// the position could not be found, and the map stays where it was.
TEST_F(LocationProgramTest, AReceiverPortThatCannotBeOpenedIsToldAsNoPosition) {
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("dock-profile")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("quick-settings")));
    ASSERT_NE(waitShown(QStringLiteral("settings-page")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(scrollTo(QStringLiteral("settings-location")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("location-source-serial")));
    ASSERT_NO_FATAL_FAILURE(scrollTo(QStringLiteral("location-device")));
    EXPECT_EQ(findShown(QStringLiteral("location-log-row")), nullptr)
        << "a receiver needs no log file";
    const QString port = Program::instance().home() + QStringLiteral("/no-receiver");
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("location-device"), port));
    QTest::keyClick(findShown(QStringLiteral("location-device")), Qt::Key_Return);
    pumpTurns(4);
    shoot(QStringLiteral("location-settings-receiver"));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-back")));
    ASSERT_TRUE(waitGone(QStringLiteral("settings-page")));

    ASSERT_NO_FATAL_FAILURE(openSatelliteMeasure());
    ASSERT_TRUE(pumpUntil([] { return mapCentre().has_value(); })) << shownKeys();
    const MapCentre before = *mapCentre();
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("map-ctl-locate")));
    ASSERT_TRUE(pumpUntil([] {
        return labelText(QStringLiteral("easy-hint")) ==
               QStringLiteral("আপনার অবস্থান পাওয়া যায়নি, আবার চেষ্টা করুন");
    })) << labelText(QStringLiteral("easy-hint")).toStdString();
    const MapCentre after = *mapCentre();
    EXPECT_EQ(after.lat, before.lat);
    EXPECT_EQ(after.lon, before.lon);
    EXPECT_EQ(after.zoom, before.zoom);
}

}  // namespace
}  // namespace quillmark::program_test
