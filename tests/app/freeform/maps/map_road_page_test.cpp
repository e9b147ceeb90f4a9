// The mouza-map road on the assembled Freeform page, through the built plug-in: a PDF page and a
// JPEG scan are uploaded through the map tools and the open-file dialog, the PDF is calibrated by
// two points and a plot is traced on it with the trace tool; after the page is closed and opened
// again, both maps are drawn again at their places from the files kept in the project store, and
// the traced plot is still there.
#include <dlfcn.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "embedding/engine.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/document/map_layer_records.h"
#include "freeform/document/mouza_records.h"
#include "freeform/document/project_document.h"
#include "freeform/wizard/map_underlay_state.h"
#include "shell/app_host.h"
#include "storage/files/native_method.h"
#include "storage/files/storage_folders.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/support/real_plugin.h"

namespace quillmark::freeform::testing {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// The plug-in's diagnostics channel, which scripts its dialogs.
constexpr const char* kDiagnosticsChannelName = "quillmark/windows";
constexpr QRgb kScanLeft = 0xFF2040E0;   // blue
constexpr QRgb kScanRight = 0xFFF0D020;  // yellow
constexpr QRgb kPdfInk = 0xFF10A050;     // green

bool near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string describe(QRgb c) {
    return std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," +
           std::to_string(qBlue(c));
}

class MapRoadPage : public AssembledDividerPage {
  protected:
    void SetUp() override {
        AssembledDividerPage::SetUp();
        ASSERT_TRUE(files.isValid());
        storage::forgetAppDataFolder();
        ASSERT_NO_FATAL_FAILURE(plugin.start());
    }
    void TearDown() override {
        AssembledDividerPage::TearDown();
        pumpTurns(4);
        plugin.stop();
        storage::forgetAppDataFolder();
    }

    // Types into the shown field of `key` as a user does, key by key into whatever has the
    // keyboard, while the workspace is told of another change after the first key (a late answer
    // of the map's renderer, a toast, the autosave): the field keeps both the keyboard and what
    // was typed.
    void typeInto(const QString& key, const QString& typed) {
        auto* field = waitShown<QLineEdit>(key);
        ASSERT_NE(field, nullptr);
        // The keyboard goes to the active window only.
        field->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
        QTest::mouseClick(field, Qt::LeftButton);
        for (int i = 0; i < typed.size(); ++i) {
            QWidget* keyboard = QApplication::focusWidget();
            ASSERT_NE(keyboard, nullptr) << "no field has the keyboard after " << i << " keys";
            ASSERT_EQ(keyboard->objectName(), key) << "after " << i << " keys";
            QTest::keyClick(keyboard, typed[i].toLatin1());
            if (i == 0) {
                ws->notifyListeners();
                pumpTurns(3);
            }
        }
        auto* shown = findShown<QLineEdit>(key);
        ASSERT_NE(shown, nullptr);
        // A field may open with a value of its own ("0" inches); what was typed follows it.
        EXPECT_TRUE(shown->text().endsWith(typed)) << shown->text().toStdString();
    }

    // Types a known distance into the calibration card and presses the apply button it shows.
    void applyDistance(const QString& feetText, const QString& inchesText = QString()) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("map-calibration-feet"), feetText));
        if (!inchesText.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(
                typeInto(QStringLiteral("map-calibration-inches"), inchesText));
        }
        auto* apply = findShown<QAbstractButton>(QStringLiteral("map-calibration-apply"));
        ASSERT_NE(apply, nullptr);
        QTest::mouseClick(apply, Qt::LeftButton);
    }

    // The next open-file dialog answers `path` without being shown.
    void answerNextDialog(const QString& path) {
        using embedding::EncodableList;
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        EncodableMap arguments;
        arguments.emplace(EncodableValue(std::string("answers")),
                          EncodableValue(EncodableList{
                              EncodableValue(EncodableList{EncodableValue(path.toStdString())})}));
        bool answered = false;
        storage::invokeNativeMethod(kDiagnosticsChannelName, "fileDialogTestMode",
                                    EncodableValue(std::move(arguments)))
            .onComplete([&answered](const auto&) { answered = true; });
        ASSERT_TRUE(pumpUntil([&] { return answered; }));
    }

    QString writeScan() {
        QImage scan(600, 400, QImage::Format_RGB32);
        QPainter painter(&scan);
        painter.fillRect(0, 0, 300, 400, QColor::fromRgb(kScanLeft));
        painter.fillRect(300, 0, 300, 400, QColor::fromRgb(kScanRight));
        painter.end();
        const QString path = files.filePath(QStringLiteral("scan.jpg"));
        EXPECT_TRUE(scan.save(path, "JPEG", 95));
        return path;
    }

    QString writePdfPage() {
        const QString path = files.filePath(QStringLiteral("sheet.pdf"));
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), QColor::fromRgb(kPdfInk));
        painter.end();
        return path;
    }

    // Uploads the file through the map tools; answers the new layer's id.
    std::string upload(const QString& path) {
        const std::size_t before = ws->document().mapDocuments.size();
        answerNextDialog(path);
        if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        pumpTurns(3);
        QWidget* import = waitShown<QWidget>(QStringLiteral("map-tool-import"));
        EXPECT_NE(import, nullptr);
        if (!import) return {};
        QTest::mouseClick(import, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_TRUE(pumpUntil([&] { return ws->document().mapDocuments.size() == before + 1; }));
        if (ws->document().mapDocuments.size() != before + 1) return {};
        click(QStringLiteral("map-loaded-yes"));
        return ws->document().mapDocuments.back().id;
    }

    const MapLayer* layer(const std::string& id) const {
        for (const MapLayer& candidate : ws->document().mapDocuments)
            if (candidate.id == id) return &candidate;
        return nullptr;
    }

    // The canvas point of a point of the layer given as fractions of its placement.
    QPoint onLayer(const std::string& id, double u, double v) const {
        const MapLayer* found = layer(id);
        if (!found || !found->placement) return {};
        const MapPlacement& place = *found->placement;
        const CanvasPaintContext context = activePaintContext(*ws);
        const CanvasPoint screen =
            context.toScreen(CanvasPoint{place.x + u * place.width, place.y + v * place.height});
        return QPoint(static_cast<int>(std::lround(screen.x)),
                      static_cast<int>(std::lround(screen.y)));
    }

    // The canvas as painted, once the pixel at `at` shows `expected`.
    bool paintedNear(const QPoint& at, QRgb expected, QRgb* seen) {
        return pumpUntil([&] {
            canvas->update();
            const QImage painted = canvas->grab().toImage();
            *seen = painted.pixel(at);
            return near(*seen, expected);
        });
    }

    void clickCanvas(const QPoint& at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
    }

    QTemporaryDir files;
    test::RealPlugin plugin;
};

TEST_F(MapRoadPage, MapsAndTheTracedPlotComeBackWithTheProject) {
    ASSERT_NO_FATAL_FAILURE(openPage());

    // The PDF page first: calibrated by two points and traced.
    const std::string sheet = upload(writePdfPage());
    ASSERT_FALSE(sheet.empty());
    ASSERT_NE(layer(sheet), nullptr);
    click(QStringLiteral("map-manual-calibrate"));
    ASSERT_TRUE(pumpUntil([&] { return mapUnderlayOf(*ws).calibration.has_value(); }));
    clickCanvas(onLayer(sheet, 0.2, 0.5));
    clickCanvas(onLayer(sheet, 0.8, 0.5));
    ASSERT_TRUE(pumpUntil(
        [&] { return mapUnderlayOf(*ws).calibration && mapUnderlayOf(*ws).calibration->second; }));
    click(QStringLiteral("map-calibration-distance-open"));
    ASSERT_NO_FATAL_FAILURE(applyDistance(QStringLiteral("120")));
    ASSERT_TRUE(pumpUntil([&] { return layer(sheet)->calibration.has_value(); }));
    click(QStringLiteral("map-verify-later"));
    ASSERT_TRUE(pumpUntil([&] {
        return ws->activeTool() && ws->activeTool()->id(*ws) == "mouza-trace" &&
               ws->document().polylineCommandActive == true;
    }));

    // A triangle traced with the trace tool, closed on its first point and given a dag number.
    const std::vector<QPoint> corners = {onLayer(sheet, 0.3, 0.3), onLayer(sheet, 0.7, 0.3),
                                         onLayer(sheet, 0.5, 0.7)};
    for (const QPoint& corner : corners) clickCanvas(corner);
    ASSERT_EQ(ws->document().points.size(), 3u);
    clickCanvas(corners[0] + QPoint(2, 1));
    auto* dag = waitShown<QLineEdit>(QStringLiteral("mouza-dag-text"));
    ASSERT_NE(dag, nullptr);
    QTest::keyClicks(dag, QStringLiteral("77"));
    click(QStringLiteral("mouza-dag-save"));
    ASSERT_TRUE(pumpUntil([&] {
        return ws->document().mouzaPlots.size() == 1 &&
               ws->document().mouzaPlots[0].label == std::optional<std::string>("77");
    }));
    const MouzaPlot traced = ws->document().mouzaPlots[0];
    ASSERT_EQ(traced.points.size(), 3u);
    ASSERT_TRUE(traced.area && *traced.area > 0);

    // Then the JPEG scan, placed over the middle of the view.
    const std::string scan = upload(writeScan());
    ASSERT_FALSE(scan.empty());
    click(QStringLiteral("map-setup-close"));
    QRgb seen = 0;
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.25, 0.5), kScanLeft, &seen)) << describe(seen);
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.75, 0.5), kScanRight, &seen)) << describe(seen);
    const MapPlacement sheetPlace = *layer(sheet)->placement;
    const MapPlacement scanPlace = *layer(scan)->placement;

    // The page closed and opened again.
    bool saved = false;
    ws->autosaveNow(true).then([&saved](bool) { saved = true; });
    ASSERT_TRUE(pumpUntil([&] { return saved; }));
    delete screen.data();
    pumpTurns(3);
    screen = place(new FreeformScreen(), QRect(0, 0, 1100, 760));
    ASSERT_TRUE(pumpUntil([&] { return screen->prepared(); }));
    auto* frame =
        screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
    ASSERT_NE(frame, nullptr);
    ws = &frame->workspace();
    canvas = screen->findChild<FreeformCanvasWidget*>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return mapUnderlayOf(*ws).sources.size() == 2; }))
        << "open " << mapUnderlayOf(*ws).sources.size() << ", failed "
        << mapUnderlayOf(*ws).failedLayerIds.size() << ", opening "
        << mapUnderlayOf(*ws).loadingLayerIds.size() << ", layers "
        << ws->document().mapDocuments.size();
    EXPECT_TRUE(mapUnderlayOf(*ws).failedLayerIds.empty());

    ASSERT_NE(layer(scan), nullptr);
    ASSERT_NE(layer(sheet), nullptr);
    EXPECT_EQ(layer(scan)->placement->x, scanPlace.x);
    EXPECT_EQ(layer(scan)->placement->width, scanPlace.width);
    EXPECT_EQ(layer(sheet)->placement->y, sheetPlace.y);
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.25, 0.5), kScanLeft, &seen)) << describe(seen);
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.75, 0.5), kScanRight, &seen)) << describe(seen);
    // The PDF page shows where the scan does not cover it.
    // With the scan hidden through the layers dialog, the PDF page shows at its place.
    if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QWidget* layers = waitShown<QWidget>(QStringLiteral("map-tool-layers"));
    ASSERT_NE(layers, nullptr);
    QTest::mouseClick(layers, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    auto* visible =
        waitShown<QAbstractButton>(QString::fromStdString("map-layer-" + scan + "-visible"));
    ASSERT_NE(visible, nullptr);
    QTest::mouseClick(visible, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !layer(scan)->visible; }));
    closeDialogs();
    EXPECT_TRUE(paintedNear(onLayer(sheet, 0.1, 0.1), kPdfInk, &seen)) << describe(seen);
    EXPECT_TRUE(paintedNear(onLayer(sheet, 0.9, 0.9), kPdfInk, &seen)) << describe(seen);

    ASSERT_EQ(ws->document().mouzaPlots.size(), 1u);
    const MouzaPlot& back = ws->document().mouzaPlots[0];
    EXPECT_EQ(back.label, std::optional<std::string>("77"));
    ASSERT_EQ(back.points.size(), traced.points.size());
    for (std::size_t i = 0; i < back.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(back.points[i].x, traced.points[i].x);
        EXPECT_DOUBLE_EQ(back.points[i].y, traced.points[i].y);
    }
    EXPECT_EQ(back.mapDocumentId, traced.mapDocumentId);
}

// Two-point calibration through the bar, then a check by a second known distance that is far
// off: the check is graded, "পুনরায় Scale" turns red, and "সম্পন্ন" opens the layer's scale step
// again. The stored project keeps the check.
// The Bengali letters with a nukta are written either precomposed or as letter and nukta;
// texts are compared in one form.
QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

bool toastSaid(const FreeformWorkspace& workspace, const char* text) {
    for (const WorkspaceToast& toast : workspace.toasts()) {
        if (nfc(QString::fromStdString(toast.text)) == nfc(QString::fromUtf8(text))) return true;
    }
    return false;
}

TEST_F(MapRoadPage, ACalibrationIsCheckedByASecondDistanceAndDoneReturnsToTheScaleStep) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::string scan = upload(writeScan());
    ASSERT_FALSE(scan.empty());
    click(QStringLiteral("map-manual-calibrate"));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("map-calibration-bar")), nullptr);
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("map-setup-") + QString::fromStdString(scan)),
              nullptr)
        << "the setup card closes while the bar shows";

    // A tap outside the map is refused and the step stays.
    clickCanvas(onLayer(scan, -0.2, 0.5));
    EXPECT_TRUE(toastSaid(*ws, "নির্বাচিত map-এর ভেতরে point দিন।"));
    EXPECT_TRUE(mapUnderlayOf(*ws).calibration && !mapUnderlayOf(*ws).calibration->first);

    const MapPlacement before = *layer(scan)->placement;
    const QPoint first = onLayer(scan, 0.2, 0.5);
    clickCanvas(first);
    // A second tap 5 screen pixels from the first is too close (given after the double-click
    // interval, so that it is a tap of its own).
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, first + QPoint(5, 0),
                      QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    pumpTurns(2);
    EXPECT_TRUE(toastSaid(*ws, "দ্বিতীয় point-টি প্রথম point থেকে আরও দূরে দিন।"));
    EXPECT_FALSE(mapUnderlayOf(*ws).calibration->second);
    clickCanvas(onLayer(scan, 0.8, 0.5));
    ASSERT_TRUE(mapUnderlayOf(*ws).calibration->second.has_value());
    const CanvasPoint p1 = *mapUnderlayOf(*ws).calibration->first;
    const CanvasPoint p2 = *mapUnderlayOf(*ws).calibration->second;
    const double marked = std::hypot(p2.x - p1.x, p2.y - p1.y);

    click(QStringLiteral("map-calibration-distance-open"));
    // 659 ft 12 in is 660 ft.
    ASSERT_NO_FATAL_FAILURE(applyDistance(QStringLiteral("659"), QStringLiteral("12")));
    ASSERT_TRUE(pumpUntil([&] { return layer(scan)->calibration.has_value(); }));
    const MapCalibration calibrated = *layer(scan)->calibration;
    EXPECT_EQ(calibrated.mode, std::optional<std::string>("two-point"));
    EXPECT_EQ(calibrated.status, std::optional<std::string>("calibrated"));
    ASSERT_TRUE(calibrated.knownDistanceFeet);
    EXPECT_DOUBLE_EQ(*calibrated.knownDistanceFeet, 660);
    // The map grew about the first point so that the marked side is 660 ft long.
    const MapPlacement after = *layer(scan)->placement;
    EXPECT_NEAR(after.width / before.width, 660 / marked, 1e-9);
    EXPECT_FALSE(after.provisional);
    const double u1 = (p1.x - before.x) / before.width;
    EXPECT_NEAR(after.x + u1 * after.width, p1.x, 1e-6);
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("map-verify-now")), nullptr);

    // The check: the same spots measure about 660 ft now; 600 ft is 10 % off.
    click(QStringLiteral("map-verify-now"));
    ASSERT_TRUE(pumpUntil([&] {
        return mapUnderlayOf(*ws).calibration && mapUnderlayOf(*ws).calibration->verifying;
    }));
    clickCanvas(onLayer(scan, 0.2, 0.5));
    clickCanvas(onLayer(scan, 0.8, 0.5));
    ASSERT_TRUE(mapUnderlayOf(*ws).calibration->second.has_value());
    const CanvasPoint c1 = *mapUnderlayOf(*ws).calibration->first;
    const CanvasPoint c2 = *mapUnderlayOf(*ws).calibration->second;
    const double measured = std::hypot(c2.x - c1.x, c2.y - c1.y);
    click(QStringLiteral("map-calibration-distance-open"));
    ASSERT_NO_FATAL_FAILURE(applyDistance(QStringLiteral("600")));
    auto* grade = waitShown<QLabel>(QStringLiteral("map-verify-grade"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(nfc(grade->text()), nfc(QStringLiteral("ত্রুটি বেশি—পুনরায় calibration প্রয়োজন")));
    auto* again = findShown<QPushButton>(QStringLiteral("map-recalibrate"));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->property("filled").toBool());
    const MapCalibration checked = *layer(scan)->calibration;
    EXPECT_EQ(checked.status, std::optional<std::string>("verified"));
    EXPECT_EQ(checked.confidence, std::optional<std::string>("low"));
    ASSERT_TRUE(checked.verification);
    EXPECT_DOUBLE_EQ(checked.verification->knownDistanceFeet, 600);
    EXPECT_NEAR(checked.verification->measuredDistanceFeet, measured, 1e-9);
    EXPECT_NEAR(checked.verification->errorPercent, std::abs(measured - 600) / 600 * 100, 1e-9);
    EXPECT_EQ(layer(scan)->placement->toJson(), after.toJson()) << "a check does not move the map";
    EXPECT_TRUE(findShown<QLabel>(QStringLiteral("map-verify-error"))
                    ->text()
                    .endsWith(QStringLiteral("%")));

    // "সম্পন্ন" after a check opens the layer's scale step again.
    click(QStringLiteral("map-verify-done"));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("map-scale-panel")), nullptr);
    EXPECT_FALSE(mapUnderlayOf(*ws).calibration.has_value());
    EXPECT_EQ(mapUnderlayOf(*ws).editedLayerId, std::optional<std::string>(scan));

    // The stored project holds the check.
    bool saved = false;
    ws->autosaveNow(true).then([&saved](bool) { saved = true; });
    ASSERT_TRUE(pumpUntil([&] { return saved; }));
    const std::optional<std::string> stored = store->readText(kAutosaveKey);
    ASSERT_TRUE(stored);
    const Json autosave = Json::parse(*stored);
    const Json& maps =
        autosave.contains("data") ? autosave["data"]["mapDocuments"] : autosave["mapDocuments"];
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]["calibration"]["status"], "verified");
    EXPECT_EQ(maps[0]["calibration"]["verification"]["knownDistanceFeet"], 600);
}

// "ম্যাপ লোড হয়নি" opens the stored bytes again as a low-quality preview that replaces the
// layer's source; the map is still drawn and the layer is stored as low quality.
TEST_F(MapRoadPage, AMapNotShownProperlyIsOpenedAgainInLowQualityFromItsStoredFile) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::size_t before = 0;
    answerNextDialog(writeScan());
    if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QWidget* import = waitShown<QWidget>(QStringLiteral("map-tool-import"));
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(pumpUntil([&] { return ws->document().mapDocuments.size() == before + 1; }));
    const std::string id = ws->document().mapDocuments.back().id;
    EXPECT_EQ(layer(id)->sourceMeta.qualityMode, std::optional<std::string>("high"));
    EXPECT_EQ(findShown<QLabel>(QStringLiteral("map-setup-badge"))->text(), QStringLiteral("HIGH"));
    const mapfolders::MapSourcePtr first = mapUnderlayOf(*ws).sources.at(id);

    click(QStringLiteral("map-loaded-no"));
    ASSERT_TRUE(pumpUntil([&] {
        return toastSaid(*ws,
                         "Low-quality preview তৈরি হয়েছে; মূল high-quality file অপরিবর্তিত আছে।");
    }));
    EXPECT_EQ(layer(id)->sourceMeta.qualityMode, std::optional<std::string>("low"));
    ASSERT_EQ(mapUnderlayOf(*ws).sources.count(id), 1u);
    EXPECT_NE(mapUnderlayOf(*ws).sources.at(id), first) << "a new source replaces the first";
    EXPECT_EQ(findShown<QLabel>(QStringLiteral("map-setup-badge"))->text(), QStringLiteral("LOW"));
    EXPECT_NE(findShown<QWidget>(QStringLiteral("map-loaded-yes")), nullptr);

    click(QStringLiteral("map-setup-close"));
    QRgb seen = 0;
    EXPECT_TRUE(paintedNear(onLayer(id, 0.25, 0.5), kScanLeft, &seen)) << describe(seen);
    EXPECT_TRUE(paintedNear(onLayer(id, 0.75, 0.5), kScanRight, &seen)) << describe(seen);
}

// Files the upload refuses: another type, and a map over a manual drawing; the document keeps
// no layer and the manual outline stays.
TEST_F(MapRoadPage, TheUploadRefusesOtherFileTypesAndAMapOverAManualDrawing) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const QString gif = files.filePath(QStringLiteral("map.GIF"));
    {
        QFile out(gif);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("GIF89a");
    }
    answerNextDialog(gif);
    if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QWidget* import = waitShown<QWidget>(QStringLiteral("map-tool-import"));
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(pumpUntil(
        [&] { return toastSaid(*ws, "শুধু PDF, JPG, PNG, WebP বা TIFF ফাইল নির্বাচন করুন।"); }));
    EXPECT_TRUE(ws->document().mapDocuments.empty());
    EXPECT_FALSE(mapUnderlayOf(*ws).busy);
    // No layer was made, so no card for one, nor the card of a file still opening.
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("map-setup-")), nullptr);

    // A manual outline drawn with the pen; the map tool then refuses to lay a map under it.
    closeDialogs();
    if (findShown<QWidget>(QStringLiteral("map-tools-close")))
        click(QStringLiteral("map-tools-close"));
    ws->setToolMode("draw");
    pumpTurns(2);
    for (const QPoint& at : {QPoint(300, 300), QPoint(500, 300), QPoint(400, 450)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
    }
    ASSERT_FALSE(ws->document().points.empty());
    const std::size_t drawn = ws->document().points.size();
    if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
        QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    import = waitShown<QWidget>(QStringLiteral("map-tool-import"));
    ASSERT_NE(import, nullptr);
    QTest::mouseClick(import, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(pumpUntil([&] {
        return toastShown(*ws,
                          "Manual plot অক্ষত রাখতে Mouza map-এর জন্য নতুন project/tab নিন বা canvas "
                          "reset করুন।");
    }));
    EXPECT_TRUE(ws->document().mapDocuments.empty());
    EXPECT_EQ(ws->document().points.size(), drawn);
}

// The "Map layers" dialog from the map tools: its file button closes it and uploads a second
// map (a document drawn from a map takes more); a row's delete button removes that layer, its
// source and its stored file, and leaves the other.
TEST_F(MapRoadPage, TheLayersDialogUploadsAnotherMapAndARowDeletesItsLayerWithItsStoredFile) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::string first = upload(writeScan());
    ASSERT_FALSE(first.empty());
    click(QStringLiteral("map-setup-close"));
    auto openLayers = [&] {
        if (!findShown<QWidget>(QStringLiteral("map-tool-layers"))) {
            if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
                QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        }
        QWidget* layers = waitShown<QWidget>(QStringLiteral("map-tool-layers"));
        ASSERT_NE(layers, nullptr);
        QTest::mouseClick(layers, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("map-layers-dialog")), nullptr);
    };
    ASSERT_NO_FATAL_FAILURE(openLayers());
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("map-layers-empty")), nullptr);
    ASSERT_NE(findShown<QPushButton>(QStringLiteral("map-file-select-button")), nullptr);
    answerNextDialog(writePdfPage());
    // Setting up the answer runs the event loop, in which the dialog may build its rows anew:
    // the button is looked up again right before the press.
    auto* select = waitShown<QPushButton>(QStringLiteral("map-file-select-button"));
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->document().mapDocuments.size() == 2; }));
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("map-layers-dialog")), nullptr);
    const std::string second = ws->document().mapDocuments[1].id;
    EXPECT_EQ(second.rfind("map-", 0), 0u);
    EXPECT_EQ(ws->document().mapDocuments[1].mediaType, "application/pdf");
    EXPECT_EQ(mapUnderlayOf(*ws).editedLayerId, std::optional<std::string>(second));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("map-loaded-yes")), nullptr);
    EXPECT_TRUE(store->readBytes("map-source:" + second).has_value());
    click(QStringLiteral("map-setup-close"));

    ASSERT_NO_FATAL_FAILURE(openLayers());
    ASSERT_NO_FATAL_FAILURE(click(QString::fromStdString("map-layer-delete-" + first)));
    ASSERT_EQ(ws->document().mapDocuments.size(), 1u);
    EXPECT_EQ(ws->document().mapDocuments[0].id, second);
    EXPECT_EQ(mapUnderlayOf(*ws).sources.count(first), 0u);
    EXPECT_EQ(mapUnderlayOf(*ws).sources.count(second), 1u);
    EXPECT_FALSE(store->readBytes("map-source:" + first).has_value());
    EXPECT_TRUE(store->readBytes("map-source:" + second).has_value());
    closeDialogs();
    QRgb seen = 0;
    EXPECT_TRUE(paintedNear(onLayer(second, 0.5, 0.5), kPdfInk, &seen)) << describe(seen);
}

// Undo and redo work on the drawing, never on the map layers: undoing a traced point keeps the
// map open and drawn, and a deleted layer stays deleted (its file is gone with it) however often
// the user undoes.
TEST_F(MapRoadPage, UndoTakesBackTracingButNeitherClosesNorBringsBackAMap) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::string scan = upload(writeScan());
    ASSERT_FALSE(scan.empty());
    click(QStringLiteral("map-manual-calibrate"));
    ASSERT_TRUE(pumpUntil([&] { return mapUnderlayOf(*ws).calibration.has_value(); }));
    clickCanvas(onLayer(scan, 0.2, 0.5));
    clickCanvas(onLayer(scan, 0.8, 0.5));
    click(QStringLiteral("map-calibration-distance-open"));
    ASSERT_NO_FATAL_FAILURE(applyDistance(QStringLiteral("90")));
    ASSERT_TRUE(pumpUntil([&] { return layer(scan)->calibration.has_value(); }));
    click(QStringLiteral("map-verify-later"));
    ASSERT_TRUE(
        pumpUntil([&] { return ws->activeTool() && ws->activeTool()->id(*ws) == "mouza-trace"; }));

    clickCanvas(onLayer(scan, 0.3, 0.3));
    clickCanvas(onLayer(scan, 0.7, 0.3));
    ASSERT_EQ(ws->document().points.size(), 2u);
    auto* undo = waitShown<QWidget>(QStringLiteral("rail-undo"));
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(pumpUntil([&] { return ws->document().points.size() == 1; }));
    ASSERT_EQ(ws->document().mapDocuments.size(), 1u);
    EXPECT_EQ(mapUnderlayOf(*ws).sources.count(scan), 1u);
    EXPECT_TRUE(mapUnderlayOf(*ws).failedLayerIds.empty());
    QRgb seen = 0;
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.25, 0.8), kScanLeft, &seen)) << describe(seen);
    EXPECT_TRUE(paintedNear(onLayer(scan, 0.75, 0.8), kScanRight, &seen)) << describe(seen);

    // The layer deleted from its row; undo leaves it deleted.
    if (!findShown<QWidget>(QStringLiteral("map-tool-layers"))) {
        if (auto* toggle = findShown<QWidget>(QStringLiteral("map-tools-toggle")))
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    QWidget* layers = waitShown<QWidget>(QStringLiteral("map-tool-layers"));
    ASSERT_NE(layers, nullptr);
    QTest::mouseClick(layers, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_NO_FATAL_FAILURE(click(QString::fromStdString("map-layer-delete-" + scan)));
    closeDialogs();
    ASSERT_TRUE(ws->document().mapDocuments.empty());
    undo = waitShown<QWidget>(QStringLiteral("rail-undo"));
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    pumpTurns(3);
    EXPECT_TRUE(ws->document().points.empty()) << "the undo took back the first traced point";
    EXPECT_TRUE(ws->document().mapDocuments.empty());
    EXPECT_TRUE(mapUnderlayOf(*ws).sources.empty());
    EXPECT_TRUE(mapUnderlayOf(*ws).failedLayerIds.empty());
    EXPECT_FALSE(store->readBytes("map-source:" + scan).has_value());
}

// A scan wider than the preview the native side builds (4,096 pixels) with one-pixel stripes:
// the preview blurs them to grey, so black and white pixels under a zoomed-in view can only come
// from detail tiles rendered at the source's own resolution.
TEST_F(MapRoadPage, ZoomedInTheUnderlayShowsTheScansOwnPixels) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    QImage scan(6000, 400, QImage::Format_RGB32);
    for (int x = 0; x < scan.width(); ++x) {
        const QRgb ink = x % 2 == 0 ? 0xFF000000 : 0xFFFFFFFF;
        for (int y = 0; y < scan.height(); ++y) scan.setPixel(x, y, ink);
    }
    const QString path = files.filePath(QStringLiteral("stripes.png"));
    ASSERT_TRUE(scan.save(path, "PNG"));
    const std::string id = upload(path);
    ASSERT_FALSE(id.empty());
    click(QStringLiteral("map-setup-close"));

    const QPoint middle = onLayer(id, 0.5, 0.5);
    // The wheel zooms in about the pointer, until a stripe is several screen pixels wide.
    const auto stripeWidth = [&] {
        const MapLayer* found = layer(id);
        return found->placement->width / 6000.0 * activePaintContext(*ws).view.zoom;
    };
    for (int turn = 0; turn < 80 && stripeWidth() < 5; ++turn) {
        QWheelEvent wheel(QPointF(middle), canvas->mapToGlobal(QPointF(middle)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas, &wheel);
        pumpTurns(1);
    }
    ASSERT_GE(stripeWidth(), 5) << "the wheel did not zoom in";

    // Across two neighbouring stripes, one black and one white pixel once the tiles arrive.
    ASSERT_TRUE(pumpUntil([&] {
        canvas->update();
        const QImage painted = canvas->grab().toImage();
        int dark = 0;
        int light = 0;
        const int step = static_cast<int>(stripeWidth());
        for (int dx = 0; dx < 3 * step; ++dx) {
            const QRgb c = painted.pixel(middle + QPoint(dx, 0));
            if (qGray(c) < 40) ++dark;
            if (qGray(c) > 215) ++light;
        }
        return dark >= step / 2 && light >= step / 2;
    })) << "the zoomed-in map shows no sharp stripes";
}

}  // namespace
}  // namespace quillmark::freeform::testing
