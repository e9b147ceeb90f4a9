#pragma once
// A Map Scrubber screen in a window with a navigator and a message host, an app data folder in a
// temporary home, map files opened from memory (PDF pages and images of a size the test sets),
// a file choice the test sets and conversions the test answers.

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "storage/files/storage_folders.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/settle_file_writes.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tools/map_scrubber/map_scrubber_screen.h"
#include "tools/map_scrubber/scr_pipeline.h"

namespace quillmark::mapscrubber::testing_support {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

inline QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A page opened from memory: its size in source units, its pages and resolution, and a small
// grey preview.
class MemorySource : public mapfolders::MapSource {
  public:
    std::string name;
    mapfolders::SourceBytes data;
    bool pdf = false;
    int openedPage = 1;
    int pages = 1;
    double width = 100;
    double height = 80;
    std::optional<double> dpi;
    int closes = 0;

    std::string fileName() const override { return name; }
    mapfolders::SourceBytes bytes() const override { return data; }
    bool isPdf() const override { return pdf; }
    bool isTiff() const override { return false; }
    int page() const override { return openedPage; }
    int previewWidth() const override { return 8; }
    int previewHeight() const override { return 6; }
    std::vector<std::uint8_t> rgba(int w, int h) const override {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 4), 120);
        for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
        return out;
    }
    void close() override { ++closes; }
    double sourceWidth() const override { return width; }
    double sourceHeight() const override { return height; }
    std::optional<double> reportedDpi() const override { return dpi; }
    int pageCount() const override { return pages; }
};

struct SourceShape {
    double width;
    double height;
    int pages;
    std::optional<double> dpi;
};

// The real cleaning over sources from memory; a name containing "broken" fails to open with the
// text `failure`.
class MemoryEngine : public MapScrubberEngine {
  public:
    framework::Future<mapfolders::MapSourcePtr> openMapSource(
        const storage::PickedFile& file, int page, mapfolders::TileUpdateCallback) const override {
        if (file.name.find("broken") != std::string::npos) {
            return framework::Future<mapfolders::MapSourcePtr>::failed(
                std::make_exception_ptr(std::runtime_error(failure)));
        }
        auto source = std::make_shared<MemorySource>();
        source->name = file.name;
        source->data = std::make_shared<const std::vector<unsigned char>>(file.bytes.begin(),
                                                                          file.bytes.end());
        source->pdf = storage::fileExtensionOf(file) == "pdf";
        const SourceShape& shape = source->pdf ? pdfShape : imageShape;
        source->width = shape.width;
        source->height = shape.height;
        source->pages = shape.pages;
        source->dpi = shape.dpi;
        source->openedPage = page;
        opened.push_back(source);
        if (holdOpens) {
            held.emplace_back();
            heldSources.push_back(source);
            return held.back().future();
        }
        return framework::readyFuture<mapfolders::MapSourcePtr>(source);
    }

    // Lets every open held so far finish.
    void releaseOpens() const {
        for (std::size_t i = 0; i < held.size(); ++i) held[i].complete(heldSources[i]);
        held.clear();
        heldSources.clear();
    }

    // A letter-size page at 216 units per inch, three pages.
    SourceShape pdfShape{1836, 2376, 3, std::nullopt};
    SourceShape imageShape{4000, 3000, 1, 96.4};
    std::string failure = "corrupt xref table";
    mutable std::vector<std::shared_ptr<MemorySource>> opened;
    // While set, an open waits for `releaseOpens`.
    bool holdOpens = false;
    mutable std::vector<framework::Promise<mapfolders::MapSourcePtr>> held;
    mutable std::vector<mapfolders::MapSourcePtr> heldSources;
};

class ScrubberScreenFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
        storage::forgetAppDataFolder();
        native.reply("quillmark/app_dir", "getFilesDir", embedding::EncodableValue(appData()));
        native.reply("quillmark/app_dir", "saveToDownloads",
                     embedding::EncodableValue(embedding::EncodableMap{
                         {embedding::EncodableValue("path"), embedding::EncodableValue("/d/out")},
                         {embedding::EncodableValue("name"), embedding::EncodableValue("out")}}));
    }
    void TearDown() override {
        if (screen) delete screen;
        screen = nullptr;
        // The save a closing screen makes of a change still waiting for its timer lands before
        // the job folder goes.
        quillmark::testing::settleQueuedFileWrites();
        KitFixture::TearDown();
        storage::forgetAppDataFolder();
    }

    std::string appData() const { return home.path() + "/app"; }
    std::string jobFolder() const { return appData() + "/mapscrubber/autosave"; }

    ScrScreenOptions options() {
        ScrScreenOptions o;
        o.engine = engine;
        o.pickFile = [this](std::vector<std::string> mimes) {
            pickedMimes = mimes;
            ++picks;
            return framework::readyFuture(nextPick);
        };
        o.convertPage = [this](const ScrScreen&, double quality, ScrProgressCallback progress) {
            qualities.push_back(quality);
            if (conversionReportsProgress) {
                progress("ফাইল প্রস্তুত হচ্ছে", "ম্যাপ পরিষ্কার হচ্ছে…", 0.5);
            }
            if (conversionFails) {
                return framework::Future<ScrConversionResult>::failed(
                    std::make_exception_ptr(std::runtime_error("OutOfMemoryError")));
            }
            if (holdConversion) return heldConversion.future();
            return framework::readyFuture(
                ScrConversionResult{{1, 2, 3}, "map-clean_300dpi.jpg", "image/jpeg"});
        };
        o.convertPages = [this](const ScrScreen&, std::vector<int> pages, ScrProgressCallback) {
            chosenPages = pages;
            return framework::readyFuture(
                ScrConversionResult{{9, 9}, "map_all-pages_300dpi.zip", "application/zip"});
        };
        return o;
    }

    ScrScreen& openScreen() {
        screen = place(new MapScrubberScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->scrubberState();
        pumpTurns(8);
        return *state;
    }

    // The screen with a picture picked as a scan, its job started.
    ScrScreen& openWithScan() {
        ScrScreen& s = openScreen();
        auto kind = s.changeInputKind(ScrInput::image);
        pumpUntil([&] { return kind.isCompleted(); });
        pick("scan.jpg");
        EXPECT_TRUE(s.job());
        pumpTurns();
        return s;
    }

    static storage::PickedFile fileNamed(const std::string& name, std::uint8_t tag = 1) {
        storage::PickedFile file;
        file.name = name;
        file.bytes = {tag, 2, 3, 4, 5};
        return file;
    }

    // Picks `name` through the drop zone or the file card and waits for the open to end.
    void pick(const std::string& name, std::uint8_t tag = 1) {
        nextPick = fileNamed(name, tag);
        auto done = state->pickScrubFile();
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        pumpTurns();
    }

    template <class W = QWidget>
    W* find(const QString& key) const {
        return framework::findByKey<W>(window.get(), key);
    }
    template <class W = QWidget>
    W* waitFor(const QString& key) {
        W* found = nullptr;
        pumpUntil([&] {
            found = find<W>(key);
            return found != nullptr && found->isVisible();
        });
        return found;
    }
    QString text(const QString& key) const {
        if (auto* label = find<KitText>(key)) return label->text();
        if (auto* label = find<QLabel>(key)) return label->text();
        return QStringLiteral("(missing)");
    }
    // The texts of the toast or bar showing now (empty when none).
    QStringList toastTexts() const {
        QStringList texts;
        if (QWidget* bar = host->currentBar()) {
            for (QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
        }
        return texts;
    }
    bool shown(const QString& key) const {
        QWidget* w = find(key);
        return w && w->isVisible();
    }
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    void tapKey(const QString& key) {
        QWidget* w = waitFor(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        tap(w);
    }
    // Taps a control of an open sheet and waits until the sheet has closed.
    void tapInSheet(const QString& key) {
        const int routes = nav->routeCount();
        tapKey(key);
        pumpUntil([&] { return nav->routeCount() < routes; });
        pumpTurns();
    }

    quillmark::testing::TemporaryHome home;
    quillmark::testing::ScriptedNative native;
    std::shared_ptr<MemoryEngine> engine = std::make_shared<MemoryEngine>();
    std::optional<storage::PickedFile> nextPick;
    std::vector<std::string> pickedMimes;
    int picks = 0;
    std::vector<double> qualities;
    std::vector<int> chosenPages;
    bool conversionFails = false;
    bool holdConversion = false;
    // Off: the conversion reports nothing before it ends, like a page whose first band is
    // still being rendered.
    bool conversionReportsProgress = true;
    framework::Promise<ScrConversionResult> heldConversion;
    MapScrubberScreen* screen = nullptr;
    ScrScreen* state = nullptr;
};

}  // namespace quillmark::mapscrubber::testing_support
