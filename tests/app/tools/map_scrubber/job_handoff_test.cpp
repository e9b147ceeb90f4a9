// The job folder round trip with a damaged record, the failure texts, and the measuring document
// handed to Primer Measure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "engine_test_support.h"
#include "tools/map_scrubber/scr_job_folder.h"
#include "tools/map_scrubber/scr_measure_handoff.h"
#include "tools/map_scrubber/scrubber_session.h"

namespace quillmark::mapscrubber {

using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

// Checks what surrounds a conversion: a saved job that can be read back even from a damaged
// record, the message chosen for a failure, and the document handed on for measuring. The job test
// saves through one folder object, reads through another and then overwrites the record on disk.
// The hand-off tests start with the name, scale and text helpers and go on to the JSON of
// buildScrubHandoffDocument, where field order counts because the JSON type keeps insertion order.
// The last one renders the cleaned PNG that such a document carries.
TEST(ScrJobFolderRoundTrip, SavesReadsAndRefusesADamagedRecord) {
    QTemporaryDir dir;
    auto folder =
        std::make_shared<mapfolders::ScrJobFolder>(dir.filePath("autosave").toStdString());
    std::filesystem::create_directories(folder->directory());
    mapfolders::ScrJobSnapshot job;
    job.fileName = "Mouza sheet";
    job.bytes =
        std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{1, 2, 3});
    job.input = ScrInput::image;
    job.recipe = ScrRecipe().copyWith({.output = ScrOutput::tiffTransparent, .threshold = 90});
    job.page = 3;
    ASSERT_TRUE(awaitFuture(mapfolders::saveScrubberJob(folder, job)));
    EXPECT_TRUE(QFile::exists(dir.filePath("autosave/source.bin")));

    // A second object on the same directory, so that what is read comes from the files and not
    // from anything the first object still holds.
    auto reader = std::make_shared<mapfolders::ScrJobFolder>(folder->directory());
    const auto read = valueOf(mapfolders::readScrubberJobQueued(reader));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fileName, "Mouza sheet");
    EXPECT_EQ(*read->bytes, *job.bytes);
    EXPECT_EQ(read->input, ScrInput::image);
    EXPECT_EQ(read->page, 3);
    EXPECT_TRUE(read->recipe.equals(job.recipe));

    // A damaged record restores what reads of it (here the copy it names) and its bytes are
    // kept aside before the next job writes its name; the source copy stays where it was.
    QFile state(dir.filePath("autosave/state.json"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text breaks off after the file name. The version and the name of the copy can still be
    // read, the rest is lost, so the saved page 3 comes back as 1 below.
    const QByteArray damaged = "{\"version\":1,\"file\":\"source.bin\",";
    state.write(damaged);
    // Closing flushes the buffered bytes, which have to be on disk before the reader opens the
    // record.
    state.close();
    const auto partial = valueOf(mapfolders::readScrubberJobQueued(reader));
    ASSERT_TRUE(partial);
    EXPECT_EQ(*partial->bytes, *job.bytes);
    EXPECT_EQ(partial->page, 1) << "what did not read takes its default";
    EXPECT_TRUE(QFile::exists(dir.filePath("autosave/source.bin")));
    const QStringList aside = QDir(dir.filePath("autosave"))
                                  .entryList({QStringLiteral("state.json.damaged-*")}, QDir::Files);
    // One damaged read leaves one copy; the assertion also guards the index below.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath("autosave/" + aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

TEST(MapScrubberErrorText, PicksTheMessageByWhatTheFailureSays) {
    const std::string password = "পাসওয়ার্ড-সুরক্ষিত PDF এই অ্যাপে খোলা যাচ্ছে না।";
    const std::string capacity =
        "ফাইলটি ডিভাইসের ধারণক্ষমতার তুলনায় বড়। ১৫০ DPI নির্বাচন করে আবার চেষ্টা করুন।";
    const std::string damaged = "PDF ফাইলটি অসম্পূর্ণ অথবা ক্ষতিগ্রস্ত হতে পারে।";
    const std::string other =
        "ফাইলটি প্রসেস করা যায়নি। ফাইলটি যাচাই করে অথবা কম DPI-তে আবার চেষ্টা করুন।";
    // Texts match in any letter case and inside longer words. Where two kinds fit, the order of
    // the checks decides: "MEMORY exhausted; also corrupt" must give the capacity message, so
    // damage may not be tested before it. A text that matches nothing, such as the empty one, gets
    // the general message.
    const std::pair<const char*, const std::string*> cases[] = {
        {"Wrong PASSWORD given", &password},
        {"CANVAS_LIMIT", &capacity},
        {"java.lang.OutOfMemoryError", &capacity},
        {"Canvas too large", &capacity},
        {"MEMORY exhausted; also corrupt", &capacity},
        {"InvalidPDFException", &damaged},
        {"this is Not A PDF", &damaged},
        {"", &other},
        {"canvas_limit", &capacity},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(mapfolders::mapScrubberErrorText(text), *message) << text;
    }
    EXPECT_EQ(mapfolders::mapScrubberErrorText(std::make_exception_ptr(std::bad_alloc())),
              capacity);
    // A thrown int is not a std::exception and carries no text, so it ends at the general message.
    EXPECT_EQ(mapfolders::mapScrubberErrorText(std::make_exception_ptr(42)), other);
}

TEST(ScrHandoff, CleanMapNameAndScale) {
    // The last extension goes, and just that one: "a/b.c.png" keeps ".c". Characters unfit for a
    // file name become a hyphen, a run of them a single one, and outer spaces are trimmed. A name
    // with nothing left falls back to "converted-map".
    const std::pair<const char*, const char*> names[] = {
        {"Mouza map: sheet 3.pdf", "Mouza map- sheet 3"},
        {".pdf", "converted-map"},
        {"a/b.c.png", "a-b.c"},
        {"  <<x>>  ", "-x-"},
        {"plain", "plain"},
    };
    for (const auto& [name, clean] : names) EXPECT_EQ(cleanMapName(name), clean) << name;
    // A mile of 5280 feet is spread over inches per mile x DPI pixels: 5280 / (16 x 300) = 1.1 and
    // 5280 / (64 x 300) = 0.275.
    EXPECT_DOUBLE_EQ(scrFeetPerPixel(16, 300), 1.1);
    EXPECT_DOUBLE_EQ(scrFeetPerPixel(64, 300), 0.275);
    // Three bytes fill four base64 characters exactly, so no padding follows.
    EXPECT_EQ(dataUrl("image/png", {0x89, 'P', 'N'}), "data:image/png;base64,iVBO");
}

TEST(ScrHandoff, ScaleSheetTexts) {
    // In the last row the DPI is shown rounded to 300 while the scale uses the true 299.5: 5280 /
    // (4 x 299.5) = 4.4073, where 300 would give 4.4000.
    const struct {
        int width, height;
        double dpi, inchPerMile;
        const char* summary;
    } cases[] = {
        {6000, 4500, 300, 16, "৬০০০ × ৪৫০০ px · ৩০০ DPI · ১ পিক্সেল = ১.১০০০ ফুট"},
        {6000, 4500, 300, 64, "৬০০০ × ৪৫০০ px · ৩০০ DPI · ১ পিক্সেল = ০.২৭৫০ ফুট"},
        {850, 1100, 299.5, 4, "৮৫০ × ১১০০ px · ৩০০ DPI · ১ পিক্সেল = ৪.৪০৭৩ ফুট"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primerScaleSummary(c.width, c.height, c.dpi, c.inchPerMile), c.summary)
            << c.inchPerMile;
    }
    EXPECT_EQ(primerScaleLabel(16), "১৬ ইঞ্চি = ১ মাইল");
    EXPECT_EQ(primerScaleLabel(4), "৪ ইঞ্চি = ১ মাইল");
    // The order is checked too: 16 comes first and the list is not sorted.
    EXPECT_EQ(std::vector<int>(std::begin(kScrPrimerScales), std::end(kScrPrimerScales)),
              (std::vector<int>{16, 32, 64, 8, 4}));
}

TEST(ScrHandoff, DocumentForAPdfAndAnImageSource) {
    ScrHandoffInput input;
    // Not a real PNG: the builder encodes the bytes without decoding them, so 1, 2, 3 must
    // reappear as "AQID", and the raster's size has to be given separately.
    input.cleanedPng = {1, 2, 3};
    input.width = 6000;
    input.height = 4500;
    input.baseName = "mouza";
    input.pickedFileName = "mouza.pdf";
    input.pickedFileBytes = {'%', 'P', 'D', 'F'};
    input.sourceMimeType = "application/pdf";
    input.sourcePage = 4;
    input.sourceIsPdf = true;
    input.sourcePreviewPng = {9, 9};
    input.dpi = 300;
    input.inchPerMile = 16;
    input.recipe = ScrRecipe().copyWith({.output = ScrOutput::pngTransparent});
    // A fixed moment makes the time texts exact; its odd 123 ms show that milliseconds are kept.
    const auto moment =
        std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123));

    const Json pdf = buildScrubHandoffDocument(input, moment);
    std::vector<std::string> keys;
    for (const auto& [key, value] : pdf.items()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"version", "projectName", "uploadedFileName", "savedAt",
                                        "feetPerPixel", "settings", "currentPoints", "plots",
                                        "savedLines", "textObjects", "markers", "dimensions",
                                        "mapLayersData", "imageDataUrl", "mapScrubberTransfer"}));
    EXPECT_EQ(pdf["version"], "qmk-measure-v1");
    EXPECT_EQ(pdf["savedAt"], "2026-01-01T00:00:00.123Z");
    EXPECT_DOUBLE_EQ(pdf["feetPerPixel"].get<double>(), 1.1);
    const Json& cleaned = pdf["mapLayersData"][0];
    const Json& original = pdf["mapLayersData"][1];
    // Comparing the dumped text pins the field order and the form of the numbers as well: sizes
    // are written as 6000.0, the page as 1.
    EXPECT_EQ(cleaned.dump(),
              R"({"name":"mouza · পরিষ্কার","x":0.0,"y":0.0,"drawWidth":6000.0,)"
              R"("drawHeight":4500.0,"rotationDisplayDeg":0.0,"nativeRotation":0.0,)"
              R"("visible":true,"fpp":1.1,"nativeOpacity":1.0,)"
              R"("imageDataUrl":"data:image/png;base64,AQID",)"
              R"("nativeSourceFilename":"mouza-clean_300dpi.png","nativePage":1,)"
              R"("nativeSourceDpi":300.0,"nativeScaleDpi":300.0,"mapScrubber":{"role":"cleaned",)"
              R"("recipe":)" +
                  input.recipe.toJson().dump() + "}}");
    EXPECT_EQ(original["name"], "mouza · মূল");
    EXPECT_EQ(original["visible"], false);
    // For a PDF the layer shows the preview picture, 9, 9 as "CQk=", and the picked file travels
    // beside it in nativeSourceDataUrl.
    EXPECT_EQ(original["imageDataUrl"], "data:image/png;base64,CQk=");
    EXPECT_EQ(original["nativeSourceDataUrl"], "data:application/pdf;base64,JVBERg==");
    // No source DPI was given for the PDF: this key is still written, as null, while
    // nativeScaleDpi is left out.
    EXPECT_TRUE(original["nativeSourceDpi"].is_null());
    EXPECT_FALSE(original.contains("nativeScaleDpi"));
    EXPECT_EQ(original["nativePage"], 4);
    EXPECT_EQ(pdf["imageDataUrl"], cleaned["imageDataUrl"]);
    const Json& transfer = pdf["mapScrubberTransfer"];
    EXPECT_EQ(transfer.dump(),
              R"({"schemaVersion":2,"originatingTool":"pdf-to-jpg",)"
              R"("createdAt":"2026-01-01T00:00:00.123Z","name":"mouza","dpi":300.0,)"
              R"("inchPerMile":16.0,"worldFeetPerUnit":1.1,"pixels":[6000,4500],)"
              R"("source":{"filename":"mouza.pdf","mime":"application/pdf","page":4,"bytes":4},)"
              R"("recipe":)" +
                  input.recipe.toJson().dump() +
                  R"(,"note":"Cleaned raster at the export DPI; the untouched original is a )"
                  R"(hidden layer at the same placement."})");

    // The same bytes now count as an image. The picked file itself becomes the layer's picture,
    // the preview still present in the input is ignored, and no second copy is added.
    input.sourceIsPdf = false;
    input.sourceMimeType = "image/png";
    input.sourceDpi = 96;
    const Json image = buildScrubHandoffDocument(input, moment);
    const Json& imageOriginal = image["mapLayersData"][1];
    EXPECT_FALSE(imageOriginal.contains("nativeSourceDataUrl"));
    EXPECT_EQ(imageOriginal["imageDataUrl"], "data:image/png;base64,JVBERg==");
    EXPECT_DOUBLE_EQ(imageOriginal["nativeSourceDpi"].get<double>(), 96);
    // The scale DPI is that of the cleaned raster, over which the original is laid, not the
    // source's own 96.
    EXPECT_DOUBLE_EQ(imageOriginal["nativeScaleDpi"].get<double>(), 300);

    // Feet per pixel divides by this value, so zero has to be refused before a document is built.
    input.inchPerMile = 0;
    EXPECT_THROW(buildScrubHandoffDocument(input, moment), std::invalid_argument);
}

TEST(ScrHandoff, RendersTheCleanedPngWithAlphaForTransparentKinds) {
    QImage picture(40, 30, QImage::Format_RGBA8888);
    picture.fill(QColor(250, 250, 250));
    auto source = std::make_shared<PageSource>(40, 30, false);
    // Both kinds come back as a PNG, whatever format they name; the kind decides whether it has an
    // alpha channel.
    for (ScrOutput output : {ScrOutput::tiffTransparent, ScrOutput::jpg}) {
        const auto [png, plan] = valueOf(renderCleanedPng(
            source, ScrRecipe().copyWith({.output = output, .dpi = 200}),
            [&](const mapfolders::MapSourcePtr&) { return pictureRenderer(picture); }));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png.data(), static_cast<int>(png.size())));
        EXPECT_EQ(decoded.size(), QSize(40, 30));
        // The chosen 200 DPI is carried in the plan, while the image source keeps its 40 x 30
        // pixels.
        EXPECT_EQ(plan.dpi, 200);
        EXPECT_EQ(decoded.hasAlphaChannel(), output == ScrOutput::tiffTransparent);
    }
}

}  // namespace quillmark::mapscrubber
