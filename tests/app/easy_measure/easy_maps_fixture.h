#pragma once
// The easy measuring screen with map loading wired to a stand-in for the native map files that
// really decodes what it is given: images through Qt (their recorded resolution read by the app's
// own DPI reader) and PDF pages through Qt PDF. Fixture files are made in the test: PNG images
// of a chosen size and resolution, one-page PDFs written by QPdfWriter. The file choice and the
// archive pick answer what the test sets.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/workspace/easy_map_loading.h"
#include "framework/keys.h"
#include "maps/sources/map_source.h"
#include "maps/sources/raster_cache.h"
#include "maps/sources/raster_dpi.h"
#include "storage/map_folders/map_tool_autosave.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/app/maps/sources/map_sources_test_support.h"

#ifdef QM_TEST_HAVE_QTPDF
#include <QPdfDocument>
#endif

namespace quillmark::easy::testing_support {

using quillmark::testing::FakeNativeFiles;

// A PNG of `w` × `h` pixels recording `dpi` (none: the default resolution Qt writes).
inline std::vector<std::uint8_t> pngFixture(int w, int h, std::optional<double> dpi) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xF5, 0xF0, 0xE0));
    QPainter(&image).drawLine(0, 0, w - 1, h - 1);
    if (dpi) {
        const int perMetre = static_cast<int>(std::lround(*dpi / 0.0254));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

// A one-page PDF of `wInch` × `hInch` inches.
inline std::vector<std::uint8_t> pdfFixture(double wInch, double hInch) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(wInch, hInch), QPageSize::Inch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("mouza"));
    }
    return {data.begin(), data.end()};
}

class EasyMapsFixture : public EasyScreenFixture {
  protected:
    void SetUp() override {
        EasyScreenFixture::SetUp();
        files.autoAnswer = [this](const FakeNativeFiles::Call& call) {
            if (call.method == "openMapSource") {
                answerOpen(call);
            } else {
                call.answer(embedding::EncodableValue());
            }
        };
    }

    // Decodes the file the way the native side does: its pixel size (a PDF page at 3 pixels
    // per point) and its recorded resolution.
    void answerOpen(const FakeNativeFiles::Call& call) {
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        const auto* bytes = call.arg("bytes").getIf<std::vector<std::uint8_t>>();
        const auto* pdf = call.arg("pdf").getIf<bool>();
        if (!bytes || failOpen) {
            call.fail("map-open-failed", "unreadable");
            return;
        }
        const QByteArray data(reinterpret_cast<const char*>(bytes->data()),
                              static_cast<qsizetype>(bytes->size()));
        double w = 0;
        double h = 0;
        std::optional<double> dpi;
        if (pdf && *pdf) {
#ifdef QM_TEST_HAVE_QTPDF
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(data);
            buffer->open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(buffer.get());
            if (document.pageCount() < 1) {
                call.fail("map-open-failed", "no page");
                return;
            }
            const QSizeF points = document.pagePointSize(0);
            w = points.width() * 3;
            h = points.height() * 3;
#else
            call.fail("map-open-failed", "no PDF engine in this build");
            return;
#endif
        } else {
            QImage image;
            if (!image.loadFromData(data)) {
                call.fail("map-open-failed", "not an image");
                return;
            }
            w = image.width();
            h = image.height();
            dpi = mapsources::sniffRasterDpi(*bytes, "image/png").dpi;
        }
        EncodableMap reply{
            {EncodableValue("id"), EncodableValue("src-" + std::to_string(++opened))},
            {EncodableValue("width"), EncodableValue(w)},
            {EncodableValue("height"), EncodableValue(h)},
            {EncodableValue("pages"), EncodableValue(1)},
            {EncodableValue("preview"),
             EncodableValue(
                 quillmark::testing::pngOf(quillmark::testing::filledImage(20, 14, Qt::darkGray)))},
        };
        if (dpi) reply[EncodableValue("dpi")] = EncodableValue(*dpi);
        call.answer(EncodableValue(reply));
    }

    EasyMeasureOptions mapOptions() {
        EasyMeasureOptions o = options();
        wireMaps(o);
        return o;
    }
    void wireMaps(EasyMeasureOptions& o) {
        o.maps.openMapSource = [this](const storage::PickedFile& file, int page,
                                      std::function<void()> changed) {
            mapsources::MapSourceOpenOptions open;
            open.quality = MapQuality::full;
            open.call = files.call();
            open.cache = &cache;
            return mapsources::openMapFolderSource(file.name, file.bytes, page, std::move(changed),
                                                   open);
        };
        o.maps.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            return framework::readyFuture(nextPick);
        };
        o.maps.pickCloudMap = [this](QWidget*) { return framework::readyFuture(nextCloud); };
    }

    // A map screen whose saves go to the tab's own autosave folder (no stand-in writer), once it
    // has started up: work it leaves behind is found by the next screen of the tab.
    void openScreenSavingToTheTab() {
        EasyMeasureOptions o;
        o.timers = &timers;
        wireMaps(o);
        screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
        quillmark::testing::pumpTurns();
        state = screen->workspace();
        ASSERT_TRUE(
            quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
    }

    EasyWorkspace& openMapScreen() {
        screen = place(new EasyMeasureScreen(mapOptions()), QRect(0, 0, width, height));
        quillmark::testing::pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(
            quillmark::testing::pumpUntil([&] { return state->startedUp().isCompleted(); }));
        quillmark::testing::pumpTurns();
        return *state;
    }

    static storage::PickedFile file(const std::string& name, std::vector<std::uint8_t> bytes) {
        storage::PickedFile f;
        f.name = name;
        f.bytes = std::move(bytes);
        return f;
    }

    // Closes the scale panel a load opens, leaving the scale the load applied.
    void closeScalePanel() {
        ASSERT_NE(waitForKey("easy-scale-panel"), nullptr);
        tap("easy-scale-cancel");
    }

    // Loads a file into `target`, closes the scale panel it opens and waits until the load is
    // done. Map 1's panel is confirmed as it stands (the scale the load applied): cancelling it
    // over a drawing would put the earlier work back.
    bool load(const storage::PickedFile& f, int target = 0) {
        auto done = loadMapFile(*state, f, target);
        quillmark::testing::pumpUntil([&] {
            return done.isCompleted() ||
                   (topPage() &&
                    framework::findByKey<QWidget>(topPage(), QStringLiteral("easy-scale-panel")));
        });
        if (!done.isCompleted() && topPage() &&
            framework::findByKey<QWidget>(topPage(), QStringLiteral("easy-scale-panel"))) {
            if (target == 0) {
                tap("easy-scale-save");
            } else {
                closeScalePanel();
            }
        }
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
        quillmark::testing::pumpTurns();
        return done.isCompleted() && !done.hasError() && done.value();
    }

    // The page of the top route, when a dialog or sheet is open.
    QWidget* topPage() {
        return nav->routeCount() > 1 ? nav->currentRoute()->page() : nullptr;
    }
    template <class W = QWidget>
    W* waitForKey(const char* key) {
        W* found = nullptr;
        quillmark::testing::pumpUntil([&] {
            QWidget* page = topPage();
            found = page ? framework::findByKey<W>(page, QString::fromUtf8(key)) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // Clicks a control of the top route and lets the route settle.
    void tap(const char* key) {
        QWidget* control = waitForKey(key);
        ASSERT_NE(control, nullptr) << key;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        quillmark::testing::pumpTurns(8);
    }
    // Clicks a control of the screen itself.
    void tapOnScreen(const char* name) {
        QWidget* control = key(name);
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        quillmark::testing::pumpTurns(4);
    }
    QString textOf(const char* keyName) {
        auto* label = waitForKey<QLabel>(keyName);
        return label ? label->text() : QStringLiteral("(none)");
    }

    // The record of this tab's autosave folder.
    std::string autosaveRecord() const {
        return mapfolders::easyAutosaveFolder(appData(), "") + "/project.json";
    }
    QByteArray recordBytes() const {
        QFile f(QString::fromStdString(autosaveRecord()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Closes the screen and waits until a record is on disk; with `changed`, until the closing
    // save has replaced the record written before.
    void closeAndAwaitSave(bool changed = false) {
        // Saves already under way land first.
        auto pending = state->pendingAutosave();
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return pending.isCompleted(); }));
        quillmark::testing::pumpTurns(8);
        const QByteArray before = recordBytes();
        delete screen;
        screen = nullptr;
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] {
            const QByteArray now = recordBytes();
            return !now.isEmpty() && (!changed || now != before);
        }));
        quillmark::testing::pumpTurns(8);
    }

    FakeNativeFiles files;
    mapsources::RasterCache cache{32 * 1024 * 1024};
    std::optional<storage::PickedFile> nextPick;
    std::optional<EasyCloudMapPick> nextCloud;
    std::vector<std::string> pickedTypes;
    bool failOpen = false;
    int opened = 0;
};

}  // namespace quillmark::easy::testing_support
