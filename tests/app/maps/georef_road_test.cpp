// Georeferencing's main road through the assembled program, opened from the launcher: a scanned
// map picked from the computer, three control points marked on it and then on the satellite map
// (its tiles served by a fake tile service on 127.0.0.1), and the KMZ exported. The KMZ is judged
// by outside readers (unzip and xmllint for its parts, ogrinfo for the KML inside).
#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

#include "tests/app/program_contrast.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

// Every tile the fake service serves: one flat colour no real imagery has.
const QColor kTileColour(0x1d, 0xb9, 0x54);
const std::string kImageryTiles =
    "/arcgis/rest/services/static-basemap-tiles-service/v1/arcgis/imagery/static/tile/";

// The fake tile service, listening before the program starts so that the program's settings
// name it. It is the maker's service as well, for the map hub: its configuration keeps the
// default tile addresses (on the fake) and its lease hands out the satellite imagery.
FakeWebService& tileService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        s->route("GET", "/wp-json/quillmark/v1/map-hub/config", ScriptedReply::json(200, "{}"));
        s->route("POST", "/wp-json/quillmark/v1/map-hub/lease",
                 ScriptedReply::json(200, R"({"provider":"arcgis","ttl_seconds":3600,
                     "keys":{"arcgis":"fake-imagery-token"},"allowance":{"arcgis":100000}})"));
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(kTileColour);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        ScriptedReply reply = ScriptedReply::raw(200, png.toStdString());
        reply.headers.emplace_back("Content-Type", "image/png");
        s->routePrefix("GET", kImageryTiles, reply);
        qputenv("QUILLMARK_TILE_SERVICE_ORIGIN", QByteArray::fromStdString(s->origin()));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

int tileRequests() {
    int count = 0;
    for (const auto& request : tileService().requests) {
        if (request.path.rfind(kImageryTiles, 0) == 0) ++count;
    }
    return count;
}

// The share of the widget's painted pixels that are the fake tiles' colour.
double tileColourShare(QWidget* widget) {
    const QImage painted = widget->grab().toImage();
    if (painted.isNull()) return 0;
    qint64 hits = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (painted.pixelColor(x, y) == kTileColour) ++hits;
        }
    }
    return double(hits) / (double(painted.width()) * painted.height());
}

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class GeorefRoadTest : public ProgramTest {
  protected:
    void SetUp() override {
        tileService();
        ProgramTest::SetUp();
    }
    void TearDown() override { closeEveryTool(); }

    void tapKey(const char* key) {
        QWidget* w = waitShown(QString::fromUtf8(key), 60000);
        ASSERT_NE(w, nullptr) << key << " not shown; shown: " << shownKeys();
        // A row of a list that scrolls is brought into view first.
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(w);
                pumpTurns(4);
                break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    void tapIn(const char* key, QPoint at) {
        QWidget* w = waitShown(QString::fromUtf8(key), 60000);
        ASSERT_NE(w, nullptr) << key << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, at));
        pumpTurns(6);
    }
    // Opens georeferencing on a new project from the picture `map` chosen on the computer, marks
    // the points at `offsets` from the picture pane's centre and goes on to the satellite map,
    // which it hands back.
    void openTheMapStep(const QString& map, std::initializer_list<QPoint> offsets,
                        QWidget** satellite) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
        Program::instance().callNative(
            "quillmark/windows", "fileDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(
                                embedding::EncodableList{EncodableValue(map.toStdString())})}}}));
        ASSERT_NO_FATAL_FAILURE(tapKey("georef-new-project"));
        if (waitShown(QStringLiteral("georef-source-device"), 5000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey("georef-source-device"));
        }
        QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
        ASSERT_NE(pane, nullptr) << shownKeys();
        pumpTurns(20);
        const QPoint c(pane->width() / 2, pane->height() / 2);
        for (QPoint offset : offsets) {
            ASSERT_NO_FATAL_FAILURE(tapIn("mouza-image-pane", c + offset));
        }
        shoot(QStringLiteral("georef-image-pane"));
        // A new map's picture stands on its own; its step bar leads on to the satellite map.
        ASSERT_EQ(findShown(QStringLiteral("mouza-workspace-tab-0")), nullptr);
        ASSERT_NO_FATAL_FAILURE(tapKey("image-step-next"));
        *satellite = waitShown(QStringLiteral("mouza-map"), 60000);
        ASSERT_NE(*satellite, nullptr) << shownKeys();
    }
    // Opens georeferencing on a new project from the picture `map`, marks the points at
    // `offsets` from the picture's centre on its image step, keeps the project as the draft
    // `name` on the way out and opens it again from the landing page's drafts: with its points
    // placed the map opens on the georeferencing screen's tabs, on the picture's.
    void openTheTabbedMap(const QString& map, std::initializer_list<QPoint> offsets,
                          const QString& name) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
        Program::instance().callNative(
            "quillmark/windows", "fileDialogTestMode",
            EncodableValue(EncodableMap{
                {"answers", embedding::EncodableList{EncodableValue(
                                embedding::EncodableList{EncodableValue(map.toStdString())})}}}));
        ASSERT_NO_FATAL_FAILURE(tapKey("georef-new-project"));
        if (waitShown(QStringLiteral("georef-source-device"), 5000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey("georef-source-device"));
        }
        QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
        ASSERT_NE(pane, nullptr) << shownKeys();
        pumpTurns(20);
        const QPoint c(pane->width() / 2, pane->height() / 2);
        for (QPoint offset : offsets) {
            ASSERT_NO_FATAL_FAILURE(tapIn("mouza-image-pane", c + offset));
        }
        ASSERT_NO_FATAL_FAILURE(tapKey("image-step-cancel"));
        ASSERT_NO_FATAL_FAILURE(tapKey("georef-leave-save-draft"));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("georef-project-name-field"), name));
        ASSERT_NO_FATAL_FAILURE(tapKey("georef-project-name-ok"));
        ASSERT_NO_FATAL_FAILURE(tapKey(("saved-project-" + name.toStdString()).c_str()));
        ASSERT_NE(waitShown(QStringLiteral("mouza-workspace-tab-0"), 60000), nullptr)
            << shownKeys();
        ASSERT_NE(waitShown(QStringLiteral("mouza-image-pane")), nullptr);
        pumpTurns(20);
    }
    QString text(const char* key) {
        auto* label = qobject_cast<QLabel*>(findShown(QString::fromUtf8(key)));
        return label ? label->text() : QString();
    }
};

QString runTool(const QString& program, const QStringList& arguments, int* exitCode) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        *exitCode = -1;
        return QStringLiteral("did not finish");
    }
    *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

TEST_F(GeorefRoadTest, AMapGetsThreeControlPointsAndIsExportedAsKmz) {
    const QString home = Program::instance().home();
    const QStringList before = filesUnder(home);
    const QString map = home + "/mouza.png";
    {
        QImage scan(1200, 900, QImage::Format_RGB32);
        scan.fill(Qt::white);
        for (int i = 100; i < 1100; ++i) {
            scan.setPixelColor(i, 100, Qt::black);
            scan.setPixelColor(i, 800, Qt::black);
            if (i < 800) scan.setPixelColor(100, i, Qt::black);
        }
        ASSERT_TRUE(scan.save(map, "PNG"));
    }

    // Three corners of the frame on the scan, then the same three on the satellite map, in the
    // same order.
    QWidget* satellite = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        openTheMapStep(map, {QPoint(-120, -90), QPoint(120, -90), QPoint(-120, 90)}, &satellite));
    pumpTurns(20);
    const QPoint s(satellite->width() / 2, satellite->height() / 2);
    ASSERT_TRUE(pumpUntil([&] {
        return text("mouza-placement-title") == QStringLiteral("পয়েন্ট ১ বসান");
    })) << text("mouza-placement-title").toStdString();
    // The satellite map shows the fake service's tiles.
    ASSERT_TRUE(pumpUntil([&] { return tileRequests() > 0; }, 30000))
        << tileService().requests.size() << " requests, none for imagery tiles";
    double share = 0;
    EXPECT_TRUE(pumpUntil([&] { return (share = tileColourShare(satellite)) > 0.5; }, 30000))
        << "tile colour covers " << share << " of the map";
    for (QPoint at : {s + QPoint(-100, -80), s + QPoint(100, -80), s + QPoint(-100, 80)}) {
        ASSERT_NO_FATAL_FAILURE(tapIn("mouza-map", at));
    }
    ASSERT_TRUE(pumpUntil([&] {
        return text("mouza-placement-title") == QStringLiteral("সব পয়েন্ট সম্পন্ন ✓");
    })) << text("mouza-placement-title").toStdString();
    EXPECT_EQ(text("mouza-placement-counter"), QStringLiteral("৩/৩"));
    shoot(QStringLiteral("georef-satellite-step"));
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-placement-next"));
    shoot(QStringLiteral("georef-refine-step"));

    // The preview step exports the KMZ.
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-refine-export"));
    // For Google Earth, the KMZ itself.
    ASSERT_NO_FATAL_FAILURE(tapKey("kmz-open-google-earth"));
    // The smallest size: the main overlay and few detail tiles. The chosen row carries the
    // filled radio glyph, the others the empty one, painted on their cards.
    ASSERT_NO_FATAL_FAILURE(tapKey("kmz-export-quality-0"));
    pumpTurns(6);
    shoot(QStringLiteral("georef-kmz-quality"));
    for (const int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        QWidget* row = findShown(QStringLiteral("kmz-export-quality-%1").arg(level));
        ASSERT_NE(row, nullptr) << shownKeys();
        QLabel* mark = nullptr;
        for (auto* label : row->findChildren<QLabel*>()) {
            if (label->property("iconName").isValid()) mark = label;
        }
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->text().isEmpty()) << mark->text().toStdString();
        const QString own = level == 0 ? QStringLiteral("radio_button_checked")
                                       : QStringLiteral("radio_button_unchecked");
        const QString other = level == 0 ? QStringLiteral("radio_button_unchecked")
                                         : QStringLiteral("radio_button_checked");
        EXPECT_EQ(mark->property("iconName").toString(), own);
        const QPoint at = mark->mapTo(row, QPoint(0, 0));
        const QRect place(at - QPoint(2, 2), mark->size() + QSize(4, 4));
        const double seen = materialGlyphBestMatch(row, at + QPoint(-3, 1), own, 20, place);
        EXPECT_GT(seen, 0.7);
        EXPECT_GT(seen, materialGlyphBestMatch(row, at + QPoint(-3, 1), other, 20, place) + 0.1);
    }
    ASSERT_TRUE(pumpUntil(
        [] {
            QWidget* confirm = findShown(QStringLiteral("kmz-export-confirm"));
            return confirm && confirm->isEnabled();
        },
        60000))
        << "blocked: " << text("kmz-export-blocked-reason").toStdString()
        << " probe: " << text("kmz-export-probe-status").toStdString();
    ASSERT_NO_FATAL_FAILURE(tapKey("kmz-export-confirm"));
    ASSERT_NE(waitShown(QStringLiteral("kmz-export-complete"), 120000), nullptr) << shownKeys();
    // The result sheet's icon: the download glyph in its tinted square.
    QWidget* resultIcon = waitShown(QStringLiteral("kmz-export-icon"));
    ASSERT_NE(resultIcon, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(resultIcon));
    // Read on the sheet's white card, as the user sees the tinted square.
    QWidget* sheet = findShown(QStringLiteral("kmz-export-complete"));
    ASSERT_NE(sheet, nullptr);
    const QPoint iconAt = resultIcon->mapTo(sheet, QPoint(0, 0));
    EXPECT_GT(materialGlyphMatch(sheet, iconAt + QPoint(4, 4), QStringLiteral("download"), 34,
                                 iconAt + resultIcon->rect().center()),
              0.6);
    shoot(QStringLiteral("kmz-result"));
    // The result dialog saves the file to the downloads folder.
    if (newFileEndingWith(home, before, ".kmz").isEmpty() &&
        findShown(QStringLiteral("kmz-export-save"))) {
        ASSERT_NO_FATAL_FAILURE(tapKey("kmz-export-save"));
    }
    QString kmz;
    ASSERT_TRUE(pumpUntil(
        [&] { return !(kmz = newFileEndingWith(home, before, ".kmz")).isEmpty(); }, 60000))
        << filesUnder(home).join(' ').toStdString() << " shown: " << shownKeys();

    // The parts: doc.kml that reads as XML and names the overlay picture that the archive holds.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    QM_NEED_OUTSIDE_TOOL(!unzip.isEmpty(), "unzip");
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    QM_NEED_OUTSIDE_TOOL(!xmllint.isEmpty(), "xmllint");
    QTemporaryDir parts;
    ASSERT_TRUE(parts.isValid());
    int code = 0;
    const QString unpacked =
        runTool(unzip, {QStringLiteral("-o"), kmz, QStringLiteral("-d"), parts.path()}, &code);
    ASSERT_EQ(code, 0) << unpacked.toStdString();
    const QString kml = parts.filePath(QStringLiteral("doc.kml"));
    ASSERT_TRUE(QFile::exists(kml)) << unpacked.toStdString();
    const QString lint = runTool(xmllint, {QStringLiteral("--noout"), kml}, &code);
    EXPECT_EQ(code, 0) << lint.toStdString();
    QFile kmlFile(kml);
    ASSERT_TRUE(kmlFile.open(QIODevice::ReadOnly));
    const QString kmlText = QString::fromUtf8(kmlFile.readAll());
    EXPECT_TRUE(kmlText.contains(QStringLiteral("GroundOverlay"))) << kmlText.toStdString();
    // Every picture the KML names is in the archive and decodes; every box has its sides in order.
    const QRegularExpression href(QStringLiteral("<href>([^<]+)</href>"));
    int pictures = 0;
    for (auto it = href.globalMatch(kmlText); it.hasNext();) {
        const QString name = it.next().captured(1);
        const QImage picture(parts.filePath(name));
        EXPECT_FALSE(picture.isNull()) << name.toStdString() << " is missing or does not decode";
        ++pictures;
    }
    EXPECT_GT(pictures, 0) << kmlText.toStdString();
    const QRegularExpression box(QStringLiteral(
        "<north>([-0-9.eE]+)</north><south>([-0-9.eE]+)</south><east>([-0-9.eE]+)</east>"
        "<west>([-0-9.eE]+)</west>"));
    int boxes = 0;
    for (auto it = box.globalMatch(kmlText); it.hasNext();) {
        const auto m = it.next();
        EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
        EXPECT_GT(m.captured(3).toDouble(), m.captured(4).toDouble());
        ++boxes;
    }
    EXPECT_EQ(boxes, pictures);

    // GDAL reads the KML with its overlay's box over Bangladesh.
    const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    QM_NEED_OUTSIDE_TOOL(!ogrinfo.isEmpty(), "ogrinfo");
    const QString info = runTool(
        ogrinfo, {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so"), kml}, &code);
    EXPECT_EQ(code, 0) << info.toStdString();
    EXPECT_FALSE(info.contains(QStringLiteral("FAILURE"))) << info.toStdString();
}

// Projects stored in the app data folder show on the landing page in the draft and the saved
// list, and a selection in the saved list deletes a project's files and nothing else.
TEST_F(GeorefRoadTest, StoredProjectsAreListedOnTheLandingAndDeletedFromTheirList) {
    const QString app = appDataFolder();
    ASSERT_FALSE(app.isEmpty());
    QDir projects(app + "/mouza-gmap-projects");
    ASSERT_TRUE(QDir().mkpath(projects.path()));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(projects.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
    };
    write("501.json", R"({"name":"খসড়া মৌজা","draft":true,"modified":2000})");
    write("501.zip", "PK");
    write("502.json", R"({"name":"মৌজা ৭","draft":false,"modified":1000})");
    write("502.zip", "PK");
    write("502.previous", "PK");

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    QWidget* drafts = waitShown(QStringLiteral("georef-draft-projects"));
    QWidget* saved = waitShown(QStringLiteral("georef-saved-projects"));
    ASSERT_NE(drafts, nullptr) << shownKeys();
    ASSERT_NE(saved, nullptr) << shownKeys();
    const auto shownIn = [](QWidget* panel, const QString& key) -> QWidget* {
        for (QWidget* w : panel->findChildren<QWidget*>(key)) {
            if (w->isVisible()) return w;
        }
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] {
        return shownIn(drafts, QStringLiteral("saved-project-খসড়া মৌজা")) &&
               shownIn(saved, QStringLiteral("saved-project-মৌজা ৭"));
    })) << shownKeys();
    EXPECT_EQ(shownIn(saved, QStringLiteral("saved-project-খসড়া মৌজা")), nullptr);

    // Select every saved project, delete, confirm.
    for (const char* key :
         {"saved-projects-select", "saved-projects-all", "saved-projects-delete"}) {
        QWidget* control = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            control = shownIn(saved, QString::fromUtf8(key));
            return control != nullptr && control->isEnabled();
        })) << key;
        ASSERT_NO_FATAL_FAILURE(clickOnTop(control, control->rect().center()));
    }
    ASSERT_NO_FATAL_FAILURE(tapKey("saved-projects-delete-ok"));
    ASSERT_TRUE(pumpUntil([&] { return !projects.exists(QStringLiteral("502.json")); }));
    for (const char* name : {"502.zip", "502.previous"})
        EXPECT_FALSE(projects.exists(name)) << name;
    for (const char* name : {"501.json", "501.zip"}) EXPECT_TRUE(projects.exists(name)) << name;
    EXPECT_TRUE(pumpUntil([&] { return !shownIn(saved, QStringLiteral("saved-project-মৌজা ৭")); }));
    EXPECT_NE(shownIn(drafts, QStringLiteral("saved-project-খসড়া মৌজা")), nullptr);
    projects.removeRecursively();
}

// The larger side of the box around what is painted on a button (pixels that differ from its
// background).
int paintedGlyphExtent(QWidget* button) {
    const QImage shot = button->grab().toImage();
    const QColor ground = shot.pixelColor(2, shot.height() / 2);
    int top = shot.height(), bottom = -1, left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.lightness() - ground.lightness()) > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return bottom < top ? 0 : std::max(bottom - top + 1, right - left + 1);
}

// The header of the satellite step draws its icons at the size of the other tools' icons, and
// "← পিছনে" over the map is dark ink on a light ground.
TEST_F(GeorefRoadTest, TheSatelliteStepShowsFullSizeHeaderIconsAndAReadableBackButton) {
    const QString map = Program::instance().home() + "/mouza-small.png";
    {
        QImage scan(600, 450, QImage::Format_RGB32);
        scan.fill(Qt::white);
        ASSERT_TRUE(scan.save(map, "PNG"));
    }
    // The header stands over the tabs of a map reopened with its points.
    ASSERT_NO_FATAL_FAILURE(
        openTheTabbedMap(map, {QPoint(-100, -80), QPoint(100, 80)}, QStringLiteral("header")));
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-workspace-tab-1"));
    ASSERT_NE(waitShown(QStringLiteral("mouza-map"), 60000), nullptr) << shownKeys();
    pumpTurns(20);

    for (const char* key : {"mouza-back", "mouza-manage-maps", "mouza-draft-save"}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_GE(button->height(), 40) << key;
        EXPECT_GE(paintedGlyphExtent(button), 14) << key;
    }

    QWidget* back = waitShown(QStringLiteral("mouza-placement-back"));
    ASSERT_NE(back, nullptr) << shownKeys();
    const QImage painted = back->grab().toImage();
    const QColor ground = painted.pixelColor(back->width() / 2, 3);
    int darkInk = 0;
    for (int x = 0; x < painted.width(); ++x) {
        if (painted.pixelColor(x, painted.height() / 2).lightness() < 90) ++darkInk;
    }
    EXPECT_GT(ground.lightness(), 200) << ground.name().toStdString();
    EXPECT_GT(darkInk, 0);
}

// The georeferencing screen's buttons paint the glyphs they stand for, not text signs: the top
// bar's, the picture pane's zoom column and forward arrow, the search and the refine panel's;
// the chosen tab stands on the accent green at 12 %, and the settings arrow turns as the body
// opens.
TEST_F(GeorefRoadTest, TheGeorefScreensButtonsPaintTheirGlyphsAndTheChosenTabIsTinted) {
    const QString map = Program::instance().home() + "/mouza-glyphs.png";
    {
        QImage scan(600, 450, QImage::Format_RGB32);
        scan.fill(Qt::white);
        ASSERT_TRUE(scan.save(map, "PNG"));
    }
    const auto expectGlyph = [&](const char* key, const char* glyph, int size) {
        QWidget* w = waitShown(QString::fromLatin1(key));
        ASSERT_NE(w, nullptr) << key << " not shown; shown: " << shownKeys();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_TRUE(button->text().isEmpty())
                << key << " shows " << button->text().toStdString();
        }
        EXPECT_GT(materialGlyphMatch(w, QPoint(1, 1), QString::fromLatin1(glyph), size), 0.6)
            << key << " does not paint " << glyph;
    };
    // The tab's ground at its left edge against the accent green at 12 % over the bar's.
    const auto tabGround = [&](int tab) {
        QWidget* w = waitShown(QStringLiteral("mouza-workspace-tab-%1").arg(tab));
        return w ? w->grab().toImage().pixelColor(2, 2) : QColor();
    };
    const auto tinted = [](QColor c) {
        // The accent (29, 158, 117) at 12 % over a light ground: green above red and blue.
        return c.green() > c.red() + 8 && c.green() > c.blue() + 4;
    };

    // The tabs of a map reopened with two points on its picture.
    ASSERT_NO_FATAL_FAILURE(
        openTheTabbedMap(map, {QPoint(-100, -80), QPoint(100, 80)}, QStringLiteral("glyphs")));
    for (const auto& [key, glyph] : {std::pair{"mouza-back", "arrow_back"},
                                     {"mouza-manage-maps", "layers"},
                                     {"mouza-draft-save", "drafts"},
                                     {"mouza-project-save", "save"}}) {
        ASSERT_NO_FATAL_FAILURE(expectGlyph(key, glyph, 22));
    }
    for (const auto& [key, glyph] : {std::pair{"mouza-image-zoom-in", "add"},
                                     {"mouza-image-zoom-out", "remove"},
                                     {"mouza-image-fit", "fit_screen"},
                                     {"mouza-image-next", "arrow_forward"}}) {
        ASSERT_NO_FATAL_FAILURE(expectGlyph(key, glyph, 22));
    }
    EXPECT_TRUE(tinted(tabGround(0))) << tabGround(0).name().toStdString();
    EXPECT_FALSE(tinted(tabGround(1))) << tabGround(1).name().toStdString();
    // Undo is drawn in red while points are there to take back.
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-image-undo", "undo", 22));

    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-image-next"));
    ASSERT_NE(waitShown(QStringLiteral("mouza-map"), 60000), nullptr) << shownKeys();
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-coordinate-search-go", "search", 20));
    EXPECT_TRUE(tinted(tabGround(1))) << tabGround(1).name().toStdString();
    EXPECT_FALSE(tinted(tabGround(0))) << tabGround(0).name().toStdString();

    // Two points on the satellite map, then the refine step.
    QWidget* satellite = waitShown(QStringLiteral("mouza-map"));
    const QPoint s(satellite->width() / 2, satellite->height() / 2);
    ASSERT_NO_FATAL_FAILURE(tapIn("mouza-map", s + QPoint(-100, -80)));
    ASSERT_NO_FATAL_FAILURE(tapIn("mouza-map", s + QPoint(100, 80)));
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-placement-next"));
    ASSERT_NE(waitShown(QStringLiteral("mouza-refine-settings"), 60000), nullptr) << shownKeys();
    pumpTurns(10);
    EXPECT_TRUE(tinted(tabGround(2))) << tabGround(2).name().toStdString();
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-refine-settings-icon", "tune", 20));
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-refine-settings-arrow", "keyboard_arrow_up", 20));
    auto* exportButton =
        qobject_cast<QAbstractButton*>(findShown(QStringLiteral("mouza-refine-export")));
    ASSERT_NE(exportButton, nullptr);
    EXPECT_FALSE(exportButton->icon().isNull());
    EXPECT_EQ(exportButton->text(), QStringLiteral("KMZ এক্সপোর্ট"));
    // Opened, the arrow has turned half a turn and points down.
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-refine-settings"));
    QWidget* arrow = findShown(QStringLiteral("mouza-refine-settings-arrow"));
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return arrow->property("turn").toDouble() >= 0.5; }))
        << arrow->property("turn").toDouble();
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-refine-settings-arrow", "keyboard_arrow_down", 20));
    ASSERT_NO_FATAL_FAILURE(expectGlyph("mouza-refine-remove-last", "undo", 20));
    shoot(QStringLiteral("georef-refine-open"));
}

// A map title longer than the top bar takes two lines, the rest cut with an ellipsis.
TEST_F(GeorefRoadTest, ALongMapTitleTakesTwoLinesEndingInAnEllipsis) {
    QString name;
    for (int i = 0; i < 48; ++i) name += QStringLiteral("WWWW ");
    const QString map = Program::instance().home() + "/" + name.trimmed() + ".png";
    {
        QImage scan(600, 450, QImage::Format_RGB32);
        scan.fill(Qt::white);
        ASSERT_TRUE(scan.save(map, "PNG"));
    }
    // The title stands in the bar over the tabs of the map reopened with its points.
    ASSERT_NO_FATAL_FAILURE(
        openTheTabbedMap(map, {QPoint(-100, -80), QPoint(100, 80)}, QStringLiteral("longtitle")));
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("mouza-title")));
    ASSERT_NE(title, nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([&] { return title->text().endsWith(QChar(0x2026)); }))
        << title->text().toStdString();
    const QStringList lines = title->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2) << title->text().toStdString();
    for (const QString& line : lines) {
        EXPECT_LE(title->fontMetrics().horizontalAdvance(line), title->width())
            << line.toStdString();
    }
    // Both lines stand inside the bar.
    EXPECT_LE(title->fontMetrics().lineSpacing() * 2, title->height() + 2);
    shoot(QStringLiteral("georef-long-title"));
}

// The my-location button on a computer with no location service and no receiver or log set:
// the message asks to turn location on, and its "সেটিংস" opens the app's settings at the row
// where the position's source is chosen.
TEST_F(GeorefRoadTest, TheLocateButtonWithoutASourceLeadsToTheLocationSetting) {
    const QString map = Program::instance().home() + "/mouza-locate.png";
    {
        QImage scan(600, 450, QImage::Format_RGB32);
        scan.fill(Qt::white);
        ASSERT_TRUE(scan.save(map, "PNG"));
    }
    QWidget* satellite = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTheMapStep(map, {QPoint(-100, -80), QPoint(100, 80)}, &satellite));
    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-gps"));
    const auto shownWithText = [](const QString& text) -> QWidget* {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == text) return w;
            if (auto* button = qobject_cast<QPushButton*>(w); button && button->text() == text)
                return w;
        }
        return nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] {
        return shownWithText(QStringLiteral("কম্পিউটারের লোকেশন চালু করুন")) != nullptr;
    })) << shownKeys();
    shoot(QStringLiteral("georef-location-off"));
    QWidget* settings = shownWithText(QStringLiteral("সেটিংস"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(settings, settings->rect().center()));
    ASSERT_NE(waitShown(QStringLiteral("settings-page")), nullptr) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("settings-location")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(tapKey("tool-header-back"));
    EXPECT_TRUE(waitGone(QStringLiteral("settings-page")));
}

// The satellite step's and the preview step's floating controls keep a ground of their own over
// any imagery: over the service's green tiles and over flat green, white and black pictures laid
// on the map, each control's text stands out from the ground it is painted on by 4.5:1 or more,
// "পরবর্তী ধাপ →" before it can be pressed as well as after.
TEST_F(GeorefRoadTest, TheFloatingControlsReadOverGreenWhiteAndBlackImagery) {
    const QString map = Program::instance().home() + "/mouza-contrast.png";
    {
        QImage scan(800, 600, QImage::Format_RGB32);
        scan.fill(Qt::white);
        ASSERT_TRUE(scan.save(map, "PNG"));
    }
    QWidget* satellite = nullptr;
    ASSERT_NO_FATAL_FAILURE(
        openTheMapStep(map, {QPoint(-100, -80), QPoint(100, -80), QPoint(-100, 80)}, &satellite));
    double share = 0;
    ASSERT_TRUE(pumpUntil([&] { return (share = tileColourShare(satellite)) > 0.5; }, 30000))
        << "tile colour covers " << share << " of the map";

    struct Imagery {
        const char* name;
        std::optional<QColor> flat;  // a picture of one colour laid over the map's tiles
    };
    const Imagery imageries[] = {{"the service's tiles", std::nullopt},
                                 {"flat green", QColor(0x3F, 0x7D, 0x4E)},
                                 {"white", QColor(Qt::white)},
                                 {"black", QColor(Qt::black)}};
    const QString shots = qEnvironmentVariable("QM_SCREEN_CHECK_SHOTS");
    const auto expectReadable = [&](const char* state, const std::vector<const char*>& keys) {
        for (const Imagery& imagery : imageries) {
            std::unique_ptr<QWidget> picture;
            if (imagery.flat) {
                // Laid on the map surface itself, so the floating controls stay above it.
                picture = std::make_unique<QWidget>(satellite);
                picture->setAutoFillBackground(true);
                QPalette palette = picture->palette();
                palette.setColor(QPalette::Window, *imagery.flat);
                picture->setPalette(palette);
                picture->setGeometry(satellite->rect());
                picture->show();
            }
            pumpTurns(6);
            const QImage window = programView()->grab().toImage();
            if (!shots.isEmpty()) {
                window.save(QStringLiteral("%1/georef-%2-%3.png")
                                .arg(shots, QString::fromUtf8(state).replace(u' ', u'-'),
                                     QString::fromUtf8(imagery.name).replace(u' ', u'-')));
            }
            for (const char* key : keys) {
                QWidget* control = findShown(QString::fromLatin1(key));
                ASSERT_NE(control, nullptr) << key << " in " << state << "; shown: " << shownKeys();
                const PaintedInk text = paintedText(window, textBoxInWindow(control));
                EXPECT_GE(text.contrast, 4.5)
                    << key << " " << state << " over " << imagery.name << ": ink "
                    << text.ink.name().toStdString() << " on " << text.ground.name().toStdString();
            }
        }
    };

    ASSERT_TRUE(pumpUntil([&] {
        return text("mouza-placement-title") == QStringLiteral("পয়েন্ট ১ বসান");
    })) << text("mouza-placement-title").toStdString();
    QWidget* next = findShown(QStringLiteral("mouza-placement-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled()) << "no satellite point yet, nothing to go on with";
    ASSERT_NO_FATAL_FAILURE(
        expectReadable("before the satellite points",
                       {"mouza-placement-next", "mouza-placement-back", "mouza-place-here",
                        "mouza-placement-title", "mouza-placement-counter"}));

    const QPoint s(satellite->width() / 2, satellite->height() / 2);
    for (QPoint at : {s + QPoint(-100, -80), s + QPoint(100, -80), s + QPoint(-100, 80)}) {
        ASSERT_NO_FATAL_FAILURE(tapIn("mouza-map", at));
    }
    ASSERT_TRUE(pumpUntil([&] {
        return text("mouza-placement-title") == QStringLiteral("সব পয়েন্ট সম্পন্ন ✓");
    })) << text("mouza-placement-title").toStdString();
    EXPECT_TRUE(next->isEnabled());
    ASSERT_NO_FATAL_FAILURE(
        expectReadable("with the points", {"mouza-placement-next", "mouza-placement-back",
                                           "mouza-placement-title", "mouza-placement-counter"}));

    ASSERT_NO_FATAL_FAILURE(tapKey("mouza-placement-next"));
    ASSERT_NE(waitShown(QStringLiteral("mouza-refine-export"), 60000), nullptr) << shownKeys();
    pumpTurns(20);
    ASSERT_NO_FATAL_FAILURE(expectReadable(
        "in the preview", {"mouza-point-mode-new", "mouza-point-mode-move", "mouza-refine-place",
                           "mouza-refine-undo", "mouza-refine-export"}));
}

}  // namespace
}  // namespace quillmark::program_test
