// The map TIFF at the source's resolution: the name the file gets, the layers offered, the call
// the native side receives, and what the user reads after a save or a failure.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "framework/keys.h"
#include "maps/sources/map_source.h"
#include "primer_measure/maptiff/measure_map_tiff.h"
#include "tests/app/primer_measure/maps/maps_test_support.h"

namespace quillmark::testing {
namespace {

TEST(MapTiffFileName, StemWithUnfitCharactersReplaced) {
    // The name is cut at its first dot, not its last, so "sheet.part2.jpg" loses ".part2" too.
    // Then one underscore replaces each unfit character: "map:1?" becomes "map_1_". A backslash is
    // such a character, while "/" separates folders. Bengali letters and spaces stay.
    const std::pair<const char*, const char*> cases[] = {
        {"map:1?.pdf", "map_1_.tif"},
        {"sheet.part2.jpg", "sheet.tif"},
        {"a\\b*c\"d<e>f|g.png", "a_b_c_d_e_f_g.tif"},
        {"মৌজা ১২ শিট.png", "মৌজা ১২ শিট.tif"},
        {"scan", "scan.tif"},
        {"scan.TIF", "scan.tif"},
        // Only the name counts, never a folder in front of it.
        {"folder/inner.png", "inner.tif"},
        // Nothing before the first "." would make a hidden file.
        {".png", "map.tif"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(primer::mapTiffFileName(name), expected) << name;
    }
}

TEST(MapTiffFileName, SizeInWholePixels) {
    // Fractions are cut off, not rounded: 7016.9 reads as 7016 and 0.5 as 0, with no minimum of
    // one pixel. The digits are Bengali.
    EXPECT_EQ(primer::sourceMapSizeText(7016, 4961), "৭০১৬ × ৪৯৬১ px");
    EXPECT_EQ(primer::sourceMapSizeText(7016.9, 4961.2), "৭০১৬ × ৪৯৬১ px");
    EXPECT_EQ(primer::sourceMapSizeText(0.5, 12), "০ × ১২ px");
}

// Works with the app's own map source client over the fake native channel, not with the in-process
// picture source, because the tests look at the id and arguments that reach "saveMapTiff".
class MapTiff : public StateFixture {
  protected:
    void SetUp() override {
        StateFixture::SetUp();
        editor->documentOpen = true;
        session = primer::MeasureMapSession::create(*state);
        // The default answer succeeds and builds its path from the requested file name, so the
        // success toast can be traced back to the call. The busy text is captured inside the
        // handler because the editor is idle again once the command ends. A test may register its
        // own handler over this one.
        native.on(kFiles, "saveMapTiff",
                  [this](const EncodableValue& args, embedding::MethodResult& result) {
                      busyDuringSave = editor->busy ? editor->busyText : QString();
                      const std::string path =
                          "/store/Quillmark/Exports/" + argText(args, "filename");
                      result.success(EncodableValue(
                          EncodableMap{{EncodableValue("uri"), EncodableValue("file://" + path)},
                                       {EncodableValue("path"), EncodableValue(path)}}));
                  });
    }
    void TearDown() override {
        // The session and the sources are let go before the base fixture takes down what they were
        // built on.
        session.reset();
        sources.clear();
        StateFixture::TearDown();
    }

    // Opens `name` through the native side, which reports `width` × `height` pixels under `id`,
    // and adds it as the next map layer.
    std::shared_ptr<mapsources::MapSource> addNativeLayer(const std::string& name,
                                                          const std::string& id, double width,
                                                          double height) {
        // Registered anew for each layer, so that every source gets its own id and size. The
        // preview is just 8 × 6 pixels; the size shown to the user comes from the reported width
        // and height, which lets a test claim a large sheet without making one.
        native.reply(kFiles, "openMapSource",
                     EncodableValue(EncodableMap{
                         {EncodableValue("id"), EncodableValue(id)},
                         {EncodableValue("width"), EncodableValue(width)},
                         {EncodableValue("height"), EncodableValue(height)},
                         {EncodableValue("preview"), EncodableValue(pictureBytes(8, 6, "PNG"))}}));
        mapsources::MapSourceOpenOptions options;
        options.quality = MapQuality::full;
        auto opened =
            settle(mapsources::MapSource::open(pickedPicture(name, 8, 6), {}, 1, options));
        EXPECT_FALSE(opened.hasError()) << name;
        // A value-returning function can't use ASSERT, so a failed opening is reported above and
        // ends here, before value() is read.
        if (opened.hasError()) return nullptr;
        std::shared_ptr<mapsources::MapSource> source = opened.value();
        primer::MeasureMapLayer layer;
        layer.name = name;
        layer.image = QImage(8, 6, QImage::Format_RGB32);
        // Attached before the layer is moved into the editor's list. This link is what makes the
        // layer count as one with a native source.
        session->sources.attach(layer, source);
        editor->mapLayers.push_back(std::move(layer));
        sources.push_back(source);
        return source;
    }
    // A layer held as a decoded picture only.
    void addPictureLayer(const std::string& name) {
        // Nothing is attached to the session, so the layer can't be saved as a TIFF, yet it still
        // takes up an index in mapLayers.
        primer::MeasureMapLayer layer;
        layer.name = name;
        layer.image = QImage(8, 6, QImage::Format_RGB32);
        layer.image.fill(Qt::white);
        editor->mapLayers.push_back(std::move(layer));
    }

    // Returns without waiting, so a test can act on the layer sheet while the command is pending.
    framework::Future<void> run() { return primer::saveMapTiffAtSourceResolution(session); }
    // For runs that ask nothing. The future must end without an error even when the save fails,
    // since a failure is expected in the editor's lastError. The extra turns let work queued
    // behind the command finish before the checks.
    void runToEnd() {
        auto done = settle(run());
        EXPECT_FALSE(done.hasError());
        pumpTurns();
    }
    std::vector<RecordedCall> saves() const { return callsOf("saveMapTiff"); }
    // The layer sheet's row of map layer `layer`.
    QWidget* sheetRow(std::size_t layer) {
        // The row's key carries the layer's index in mapLayers, not its position in the sheet. The
        // result is null both without a dialog and for a layer that is not offered, so a test can
        // wait on it.
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(
                          page, QStringLiteral("measure-source-map-%1").arg(layer))
                    : nullptr;
    }
    void tap(QWidget* widget) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // A failed ASSERT leaves this function alone; the calling test goes on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }
    // No error reads as empty text, so a comparison with an expected message fails instead of
    // reading an empty optional.
    QString lastError() const { return editor->lastError.value_or(QString()); }

    std::shared_ptr<primer::MeasureMapSession> session;
    std::vector<std::shared_ptr<mapsources::MapSource>> sources;
    QString busyDuringSave;
};

TEST_F(MapTiff, OneNativeLayerIsSavedUnderItsStemAndThePathIsShown) {
    addPictureLayer("পুরনো ছবি");
    addNativeLayer("map:1?.pdf", "src-7", 7016, 4961);
    // Taken as a baseline, so that folder requests made before the command don't disturb the
    // count.
    const int folderAsks = native.count("requestProjectFolder");
    auto done = run();
    // Of two layers only one has a native source: no choice is offered.
    settle(done);
    pumpTurns();
    EXPECT_EQ(native.count("requestProjectFolder"), folderAsks + 1);
    const auto calls = saves();
    // ASSERT guards the calls[0] reads below.
    ASSERT_EQ(calls.size(), 1u);
    const auto* arguments = calls[0].arguments.getIf<EncodableMap>();
    ASSERT_NE(arguments, nullptr);
    EXPECT_EQ(arguments->size(), 2u) << "only the id and the file name";
    EXPECT_EQ(argText(calls[0].arguments, "id"), "src-7");
    EXPECT_EQ(argText(calls[0].arguments, "filename"), "map_1_.tif");
    // The editor was busy while the native side worked; the end of the test checks that it is
    // released again.
    EXPECT_EQ(busyDuringSave, QString::fromUtf8(primer::kMapTiffBusyText));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_FALSE(toasts[0].error);
    EXPECT_EQ(toasts[0].text.toStdString(),
              std::string(primer::kMapTiffSavedPrefix) + "/store/Quillmark/Exports/map_1_.tif");
    EXPECT_FALSE(editor->busy);
    EXPECT_FALSE(editor->lastError.has_value());
}

TEST_F(MapTiff, WithoutANativeSourceNothingHappens) {
    const int folderAsks = native.count("requestProjectFolder");
    // The first run has no layers at all, the second a layer without a native source. Both must
    // end before the folder is asked for, which shows that the layer is chosen first.
    runToEnd();
    addPictureLayer("ছবি");
    runToEnd();
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(native.count("requestProjectFolder"), folderAsks);
    EXPECT_TRUE(saves().empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(editor->lastError.has_value());
}

TEST_F(MapTiff, SeveralLayersAreOfferedWithNameAndSizeAndTheTappedOneIsSaved) {
    // The fractional size checks that the sheet shows whole pixels, 7016 × 4961.
    addNativeLayer("north.png", "n-1", 7016.9, 4961.2);
    addPictureLayer("ছবি");
    addNativeLayer("south:2.part.jpg", "s-2", 1200, 800);
    auto done = run();
    // The sheet appears while the command is still pending, so the test pumps until its last row
    // exists. Layer 1 has no row, and layer 2 keeps the number 2.
    ASSERT_TRUE(pumpUntil([&] { return sheetRow(2) != nullptr; }));
    EXPECT_EQ(sheetRow(1), nullptr) << "the picture-only layer is not offered";
    auto* first = qobject_cast<QAbstractButton*>(sheetRow(0));
    ASSERT_NE(first, nullptr);
    // The row's title over its subtitle, as its two labels write them.
    const auto* title = first->findChild<QLabel*>(QStringLiteral("measure-output-row-title"));
    const auto* size = first->findChild<QLabel*>(QStringLiteral("measure-output-row-subtitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(title->text() + QStringLiteral("\n") + size->text(),
              QStringLiteral("north.png\n৭০১৬ × ৪৯৬১ px"));
    EXPECT_TRUE(saves().empty()) << "nothing is saved before the choice";
    tap(sheetRow(2));
    settle(done);
    pumpTurns();
    const auto calls = saves();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(argText(calls[0].arguments, "id"), "s-2");
    // "south:2.part.jpg" is cut at the first dot to "south:2", and the colon becomes an
    // underscore.
    EXPECT_EQ(argText(calls[0].arguments, "filename"), "south_2.tif");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.endsWith(QStringLiteral("/Exports/south_2.tif")));
}

TEST_F(MapTiff, DismissingTheChoiceEndsTheCommand) {
    addNativeLayer("north.png", "n-1", 100, 100);
    addNativeLayer("south.png", "s-2", 100, 100);
    const int folderAsks = native.count("requestProjectFolder");
    auto done = run();
    ASSERT_TRUE(pumpUntil([&] { return sheetRow(0) != nullptr; }));
    tap(framework::findByKey<QWidget>(dialogPage(), "measure-tool-sheet-close"));
    // Closing the sheet must complete the command's future; otherwise the command would hang here.
    settle(done);
    pumpTurns();
    // The folder request comes after the choice, so a dismissed sheet leads to none.
    EXPECT_EQ(native.count("requestProjectFolder"), folderAsks);
    EXPECT_TRUE(saves().empty());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MapTiff, NoFolderOrAClosedEditorStopsBeforeSaving) {
    addNativeLayer("north.png", "n-1", 100, 100);
    // An empty answer means that no folder was given. The command ends quietly, with the editor
    // not busy.
    native.reply(kFiles, "requestProjectFolder", EncodableValue());
    runToEnd();
    EXPECT_TRUE(saves().empty());
    EXPECT_FALSE(editor->busy);

    native.on(kFiles, "requestProjectFolder",
              [this](const EncodableValue&, embedding::MethodResult& result) {
                  // The editor goes away while the folder request is under way, and the answer
                  // that follows is a valid folder. So it is the disposed state that has to stop
                  // the save, not a missing folder.
                  state->dispose();
                  result.success(EncodableValue(EncodableMap{
                      {EncodableValue("uri"), EncodableValue("file:///store/Quillmark")}}));
              });
    runToEnd();
    EXPECT_TRUE(saves().empty());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(MapTiff, FailuresAreShownByTheBusyRunnerWithTheirMessage) {
    struct Case {
        const char* what;
        // Plays the native side's answer to "saveMapTiff" for this case; `what` labels the failing
        // case in the output.
        std::function<void(embedding::MethodResult&)> answer;
        std::string message;
    };
    // A native error must reach the user in its own words, while a successful answer without a
    // usable path gets the general not-saved message.
    const std::string refusal = "Permission denied: /store/Quillmark/Exports";
    const std::vector<Case> cases = {
        {"no path in the answer",
         [](embedding::MethodResult& r) {
             // The uri alone is not enough: the save counts as done when the answer carries a path
             // as text.
             r.success(EncodableValue(
                 EncodableMap{{EncodableValue("uri"), EncodableValue("file:///store/x.tif")}}));
         },
         primer::kMapTiffNotSavedMessage},
        {"a path that is not text",
         [](embedding::MethodResult& r) {
             r.success(EncodableValue(EncodableMap{{EncodableValue("path"), EncodableValue(7)}}));
         },
         primer::kMapTiffNotSavedMessage},
        {"no answer", [](embedding::MethodResult& r) { r.success(EncodableValue()); },
         primer::kMapTiffNotSavedMessage},
        {"folder not writable",
         [refusal](embedding::MethodResult& r) { r.error("native-file-error", refusal); }, refusal},
    };
    addNativeLayer("north.png", "n-1", 100, 100);
    for (const Case& c : cases) {
        // The handler captures its own copy, so it doesn't depend on the loop's reference to the
        // case.
        auto answer = c.answer;
        native.on(kFiles, "saveMapTiff",
                  [answer](const EncodableValue&, embedding::MethodResult& r) { answer(r); });
        // Three cases expect the same message, so one left over from the previous case would hide
        // a missing error.
        editor->lastError.reset();
        runToEnd();
        EXPECT_EQ(lastError().toStdString(), c.message) << c.what;
        EXPECT_FALSE(editor->busy) << c.what;
    }
    // Every case reached the native side, so an earlier failure doesn't block the next save.
    EXPECT_EQ(saves().size(), cases.size());
    EXPECT_TRUE(toasts.empty()) << "no success toast after a failure";
}

TEST_F(MapTiff, ClosedSourceFailsWithoutAskingTheNativeSide) {
    auto source = addNativeLayer("north.png", "n-1", 100, 100);
    ASSERT_NE(source, nullptr);
    // The layer stays in the list with its source attached, so the command still picks it and
    // meets the closed source when it comes to saving.
    source->close();
    runToEnd();
    EXPECT_EQ(lastError().toStdString(), primer::kMapSourceClosedMessage);
    EXPECT_TRUE(saves().empty());

    // Calls the saving step without the command around it, to see the exception itself: the type
    // matters here as well as the text.
    auto direct = settle(primer::saveTiff(*source, "north.tif"));
    ASSERT_TRUE(direct.hasError());
    try {
        std::rethrow_exception(direct.error());
    } catch (const storage::StorageFormatError& e) {
        EXPECT_EQ(std::string(e.what()), primer::kMapSourceClosedMessage);
    } catch (...) {
        ADD_FAILURE() << "not a message for the user";
    }
}

}  // namespace
}  // namespace quillmark::testing
