// The upload of a map file into a real workspace with a scripted opener: checks and their
// toasts, the busy state, failures, a workspace torn down while a file opens, the stored bytes,
// the layer added without an undo step, and the low-quality retry from the stored bytes.

#include "freeform/maps/map_upload.h"

#include <gtest/gtest.h>

#include "freeform/maps/map_files.h"
#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

// hasToast compares whole strings, so this has to equal the toast that the upload code posts
// character for character, dash and full stop included.
constexpr const char* kOpenFailed = "ম্যাপটি খোলা যায়নি—ফাইলটি সঠিক কি না দেখুন।";
constexpr const char* kLargeFile = "বড় ফাইল শনাক্ত হয়েছে—নিরাপদ low-memory preview ব্যবহার করা হচ্ছে।";

// Uploads `file`, answers the open with `source` and waits for the outcome.
bool uploadAndOpen(MapsHarness& h, storage::PickedFile file, std::shared_ptr<FakeSource> source) {
    // The count taken before the upload is also the index of the open that the upload adds, so the
    // helper works for a second file in the same harness: with one earlier open, the new one is
    // answered at index 1.
    const std::size_t before = h.opens->size();
    auto result = uploadMapFile(h.ws(), std::move(file));
    // No new call means the upload was refused before it reached the opener. There is no promise
    // to answer then, and the result is already on its way. The check also relies on an accepted
    // upload calling the opener before uploadMapFile returns.
    if (h.opens->size() == before) return await(result);
    h.answer(before, source);
    return await(result);
}

// Walks both size limits one byte at a time and checks the state twice for an accepted file: while
// the open is pending, when only the size can have set the quality, and after the answer, when the
// layer has recorded it.
TEST(MapUpload, SizeDecidesTheQualityUpTo250MiB) {
    struct Case {
        std::size_t size;
        bool accepted;
        bool low;
    };
    // Each limit belongs to the range below it. 62'914'560 bytes is 60 x 1024 x 1024 and still
    // opens in high quality, one byte more opens in low; 262'144'000 is 250 x 1024 x 1024 and is
    // still accepted, one byte more is refused.
    const Case cases[] = {
        {62'914'560, true, false},
        {62'914'561, true, true},
        {262'144'000, true, true},
        {262'144'001, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // A fresh harness for each size, since toasts from the case before would still be listed
        // and its layer would be counted in mapDocuments.
        MapsHarness h;
        auto result = uploadMapFile(h.ws(), pickedFile("big.tif", c.size));
        if (!c.accepted) {
            EXPECT_FALSE(await(result));
            EXPECT_TRUE(h.opens->empty());
            EXPECT_TRUE(h.hasToast(ToastKind::error,
                                   "ফাইলটি ২৫০ MB-এর বেশি। আগে TIFF/PDF সংকুচিত বা ভাগ করে নিন।"));
            // A file refused for its size never enters the loading stage, so the stage remains
            // ready and not failed.
            EXPECT_FALSE(h.underlay().busy);
            EXPECT_EQ(h.underlay().stage, SetupStage::ready);
            continue;
        }
        // While the file opens.
        ASSERT_EQ(h.opens->size(), 1u);
        // The opener gets all the bytes even for a low-quality preview; the size limit changes how
        // the file is shown, not what is handed over.
        EXPECT_EQ((*h.opens)[0].byteCount, c.size);
        EXPECT_EQ((*h.opens)[0].page, 1);
        EXPECT_TRUE(h.underlay().busy);
        EXPECT_EQ(h.underlay().stage, SetupStage::loading);
        EXPECT_EQ(h.underlay().loadingLowQuality, c.low);
        EXPECT_EQ(h.underlay().progressText,
                  c.low ? "Low-quality preview তৈরি হচ্ছে…" : "ছবি প্রস্তুত হচ্ছে…");
        EXPECT_EQ(h.hasToast(ToastKind::info, kLargeFile), c.low);
        // Of the three accepted sizes only 262'144'000 is above this bound. The two sizes around
        // 62.9 million bytes go on to the successful open below.
        if (c.size > 100'000'000) {
            // The largest case is not stored again in memory: its open fails here.
            h.answer(0, nullptr);
            EXPECT_FALSE(await(result));
            continue;
        }
        h.answer(0, std::make_shared<FakeSource>(400, 300));
        EXPECT_TRUE(await(result));
        ASSERT_EQ(h.doc().mapDocuments.size(), 1u);
        EXPECT_EQ(h.doc().mapDocuments[0].sourceMeta.qualityMode, c.low ? "low" : "high");
        EXPECT_TRUE(h.hasToast(ToastKind::success, c.low ? "Low-quality map preview প্রস্তুত।"
                                                         : "High-quality map preview প্রস্তুত।"));
    }
}

// Every file from pickedFile holds the same repeated byte and FakeSource answers false to isPdf(),
// so the name's ending is all that can tell a PDF from an image here.
TEST(MapUpload, TheProgressTextFollowsTheKindOfFile) {
    MapsHarness h;
    auto result = uploadMapFile(h.ws(), pickedFile("sheet.pdf"));
    EXPECT_EQ(h.underlay().progressText, "PDF-এর প্রথম পেজ render হচ্ছে…");
    // The text is read while the open is pending, because the outcome clears it. The open is then
    // failed just to let the upload finish before the harness goes away.
    h.answer(0, nullptr);
    await(result);
}

TEST(MapUpload, AFileOfAnotherTypeIsRefusedWithItsToast) {
    MapsHarness h;
    int notified = 0;
    // Counts the change notifications of the underlay state. A refused type must leave the count
    // at zero, which shows that the check comes before the busy state is set and announced.
    auto listening = h.underlay().listen([&] { ++notified; });
    EXPECT_FALSE(await(uploadMapFile(h.ws(), pickedFile("scan.gif"))));
    EXPECT_TRUE(h.hasToast(ToastKind::error, "শুধু PDF, JPG, PNG, WebP বা TIFF ফাইল নির্বাচন করুন।"));
    EXPECT_TRUE(h.opens->empty());
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(h.underlay().busy);
}

TEST(MapUpload, AFileThatDoesNotOpenLeavesNoLayerAndTheFailedStatus) {
    // An opener can fail in two ways, by an error on its future or by completing with a null
    // source. Both have to end in the same clean-up, status and toast.
    for (const bool nullAnswer : {false, true}) {
        SCOPED_TRACE(nullAnswer ? "opened nothing" : "open failed");
        MapsHarness h;
        auto result = uploadMapFile(h.ws(), pickedFile("scan.jpg"));
        // h.answer turns a null source into an error, so the null value has to be put on the
        // promise directly.
        if (nullAnswer) {
            (*h.opens)[0].answer.complete(nullptr);
        } else {
            h.answer(0, nullptr);
        }
        EXPECT_FALSE(await(result));
        EXPECT_TRUE(h.doc().mapDocuments.empty());
        EXPECT_TRUE(h.underlay().sources.empty());
        EXPECT_FALSE(h.underlay().busy);
        EXPECT_FALSE(h.underlay().progressText.has_value());
        EXPECT_FALSE(h.underlay().editedLayerId.has_value());
        EXPECT_EQ(h.underlay().stage, SetupStage::failed);
        EXPECT_TRUE(h.hasToast(ToastKind::error, kOpenFailed));
        // Nothing may be in the store after a failed open, as no layer exists whose reference
        // could lead to those bytes.
        EXPECT_TRUE(h.store->blobs.empty());
    }
}

TEST(MapUpload, WithoutAnOpenerEveryOpenFails) {
    MapsHarness h;
    // With the state's own opener cleared, the upload falls back to the app-wide one. This test
    // installs none, so it depends on other tests putting mapSourceServices() back as they found
    // it.
    h.underlay().openSource = nullptr;
    EXPECT_FALSE(await(uploadMapFile(h.ws(), pickedFile("scan.jpg"))));
    EXPECT_EQ(h.underlay().stage, SetupStage::failed);
    EXPECT_TRUE(h.hasToast(ToastKind::error, kOpenFailed));
}

// Covers the fallback to mapSourceServices(). Its opener takes one more argument than the state's
// own, a callback for a source whose picture changes later, and the test keeps that callback to
// call it before and after the workspace is disposed.
TEST(MapUpload, WithoutAnOpenerOfItsOwnTheAppWideOneOpensAndItsSourceRepaintsTheCanvas) {
    MapsHarness h;
    h.underlay().openSource = nullptr;
    h.underlay().sniffDpi = nullptr;
    std::function<void()> changed;
    int page = 0;
    mapSourceServices().open = [&](const std::string&, const Bytes&, int p,
                                   std::function<void()> onChange) {
        page = p;
        changed = std::move(onChange);
        return framework::readyFuture(
            mapfolders::MapSourcePtr(std::make_shared<FakeSource>(100, 50)));
    };
    mapSourceServices().sniffDpi = [](const Bytes&, const std::string&) { return RasterDpi{200, "PNG pHYs"}; };
    const bool added = await(uploadMapFile(h.ws(), pickedFile("scan.png")));
    // The services are global and the lambdas refer to locals of this test, so they are reset
    // before the first ASSERT. A fatal assertion returns at once and would otherwise leave them
    // installed for later tests.
    mapSourceServices() = MapSourceServices{};
    ASSERT_TRUE(added);
    EXPECT_EQ(page, 1);
    // FakeSource reports no dpi when it is built with only a size, so the 200 must have come from
    // the app-wide sniffer.
    EXPECT_EQ(h.doc().mapDocuments[0].sourceMeta.originalDpi, 200);
    // Calling an empty std::function throws, so the test stops here if no callback was passed.
    ASSERT_TRUE(static_cast<bool>(changed));
    int repaints = 0;
    auto listening = h.ws().repaint().listen([&] { ++repaints; });
    changed();
    EXPECT_EQ(repaints, 1);
    // A source may keep its callback longer than the workspace is in use. After dispose the call
    // must do nothing, so the count stays at 1.
    h.ws().dispose();
    changed();
    EXPECT_EQ(repaints, 1);
}

// A source that arrives after dispose has no layer to belong to, so the upload itself must close
// it, exactly once, and must not add a layer or write bytes. The workspace object still exists
// here, which is why its document and underlay can be read afterwards.
TEST(MapUpload, AWorkspaceTornDownWhileTheFileOpensClosesTheNewSource) {
    MapsHarness h;
    auto result = uploadMapFile(h.ws(), pickedFile("scan.png"));
    h.ws().dispose();
    auto source = std::make_shared<FakeSource>(400, 300);
    h.answer(0, source);
    EXPECT_FALSE(await(result));
    EXPECT_EQ(source->closeCount, 1);
    EXPECT_TRUE(h.doc().mapDocuments.empty());
    EXPECT_TRUE(h.underlay().sources.empty());
    EXPECT_TRUE(h.store->blobs.empty());
}

TEST(MapUpload, AWorkspaceDestroyedWhileTheFileOpensClosesTheNewSource) {
    MapsHarness h;
    auto result = uploadMapFile(h.ws(), pickedFile("scan.png"));
    // Goes further than dispose: the object itself is gone when the answer comes, so the
    // continuation may not touch it. Only the future and the source can be checked from here on,
    // because h.ws(), h.doc() and h.underlay() would dereference null.
    h.workspace.reset();
    auto source = std::make_shared<FakeSource>(400, 300);
    h.answer(0, source);
    EXPECT_FALSE(await(result));
    EXPECT_EQ(source->closeCount, 1);
}

// While one file opens, a second request is dropped without a toast, whether the file is already
// picked or still to be chosen. The first upload must go on undisturbed and give the only layer.
TEST(MapUpload, ASecondUploadWhileTheFirstOpensDoesNothing) {
    MapsHarness h;
    auto first = uploadMapFile(h.ws(), pickedFile("a.png"));
    const auto toasts = h.ws().toasts().size();
    EXPECT_FALSE(await(uploadMapFile(h.ws(), pickedFile("b.png"))));
    int picks = 0;
    EXPECT_FALSE(await(pickAndUploadMap(h.ws(), [&picks] {
        ++picks;
        return framework::readyFuture(std::optional<storage::PickedFile>(pickedFile("c.png")));
    })));
    // The busy check comes before the file chooser, so the user is not asked for a file that would
    // then be dropped.
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(h.opens->size(), 1u);
    EXPECT_EQ(h.ws().toasts().size(), toasts);
    h.answer(0, std::make_shared<FakeSource>(400, 300));
    EXPECT_TRUE(await(first));
    EXPECT_EQ(h.doc().mapDocuments.size(), 1u);
    EXPECT_EQ(h.doc().mapDocuments[0].name, "a.png");
}

TEST(MapUpload, InTheStartPhaseTheNewLayerIsSetUpInTheDrawingPhase) {
    MapsHarness h;
    ASSERT_EQ(h.ws().phase(), FreeformWorkflow::start);
    auto source = std::make_shared<FakeSource>(2000, 1000);
    ASSERT_TRUE(uploadAndOpen(h, pickedFile("mouza.pdf", 40), source));

    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::drawing);
    ASSERT_EQ(h.doc().mapDocuments.size(), 1u);
    const MapLayer& layer = h.doc().mapDocuments[0];
    EXPECT_EQ(h.underlay().editedLayerId, layer.id);
    EXPECT_EQ(h.underlay().stage, SetupStage::ready);
    EXPECT_FALSE(h.underlay().busy);
    EXPECT_FALSE(h.underlay().progressText.has_value());
    // The state holds the very source the opener answered with, not a new one, so closing it
    // through the state closes what was opened.
    EXPECT_EQ(h.underlay().sources.at(layer.id), source);
    EXPECT_EQ(h.doc().drawingSourceMode, "map");
    // The new layer is no undo step.
    EXPECT_FALSE(h.ws().canUndo());
    // The scale form is that of a new PDF layer.
    EXPECT_EQ(h.underlay().form.kind, "traditional");
    EXPECT_EQ(h.underlay().form.traditionalValue, 16);
    EXPECT_EQ(h.underlay().form.dpi, 72);
    // The view is fitted to the placement: 820 x 410 ft into 932 x 732 pixels.
    const MapPlacement& p = *layer.placement;
    // The width decides the fit: 932 / 820 is about 1.14 pixels per foot and 732 / 410 about 1.79,
    // and only the smaller of the two keeps the whole sheet in view.
    EXPECT_NEAR(h.ws().zoom(), 932 / p.width, 1e-9);
    // The file's bytes are kept under the layer's key.
    ASSERT_TRUE(layer.storageRef.has_value());
    // The layer's id is part of the key, so two layers made from files of the same name do not
    // overwrite each other's bytes.
    EXPECT_EQ(layer.storageRef->key, "map-source:" + layer.id);
    ASSERT_EQ(h.store->blobs.count(layer.storageRef->key), 1u);
    EXPECT_EQ(h.store->blobs.at(layer.storageRef->key), Bytes(40, 0x2A));
    EXPECT_TRUE(h.hasToast(ToastKind::success, "High-quality map preview প্রস্তুত।"));
}

// The upload moves on to the drawing phase only from the start phase, and sets the drawing source
// only where none is chosen. Here both are set beforehand and must survive.
TEST(MapUpload, AnExistingDrawingSourceAndPhaseStay) {
    MapsHarness h;
    h.ws().setPhase(FreeformWorkflow::result);
    h.ws().applyChange([](ProjectDocument& d) { d.drawingSourceMode = "survey"; }, false);
    ASSERT_TRUE(uploadAndOpen(h, pickedFile("scan.jpg"), std::make_shared<FakeSource>(10, 10)));
    EXPECT_EQ(h.ws().phase(), FreeformWorkflow::result);
    EXPECT_EQ(h.doc().drawingSourceMode, "survey");
    // A JPG ends with 96 dpi in the form where the PDF in the test above ended with 72, although
    // the fake source reports no dpi in either case.
    EXPECT_EQ(h.underlay().form.dpi, 96);
}

TEST(MapUpload, AFailedStoreKeepsTheLayerWithoutItsStorageReference) {
    MapsHarness h;
    // The failing write must not undo the upload: the future still answers true and the success
    // toast is shown beside the warning. The reference stays empty so that the layer does not
    // point to bytes that were never written.
    h.store->failWrites = "disk full";
    ASSERT_TRUE(uploadAndOpen(h, pickedFile("scan.png"), std::make_shared<FakeSource>(10, 10)));
    ASSERT_EQ(h.doc().mapDocuments.size(), 1u);
    EXPECT_FALSE(h.doc().mapDocuments[0].storageRef.has_value());
    EXPECT_TRUE(h.hasToast(
        ToastKind::info,
        "Preview তৈরি হয়েছে, কিন্তু মূল ফাইল browser storage-এ রাখা যায়নি—Project export করুন।"));
    EXPECT_TRUE(h.hasToast(ToastKind::success, "High-quality map preview প্রস্তুত।"));
}

TEST(MapUpload, TearDownClosesEveryOpenSource) {
    MapsHarness h;
    auto first = std::make_shared<FakeSource>(10, 10);
    auto second = std::make_shared<FakeSource>(10, 10);
    ASSERT_TRUE(uploadAndOpen(h, pickedFile("a.png"), first));
    ASSERT_TRUE(uploadAndOpen(h, pickedFile("b.png"), second));
    EXPECT_EQ(h.underlay().sources.size(), 2u);
    h.ws().dispose();
    // A count of exactly 1 shows that each source is closed and that no source is closed twice, as
    // could happen if both the layer and the state released it.
    EXPECT_EQ(first->closeCount, 1);
    EXPECT_EQ(second->closeCount, 1);
    EXPECT_TRUE(h.underlay().sources.empty());
}

TEST(PickAndUploadMap, AManualDrawingIsKeptAndAMapDrawingTakesMoreMaps) {
    struct Case {
        const char* name;
        std::function<void(ProjectDocument&)> setUp;
        bool refused;
    };
    const auto drawn = [](ProjectDocument& d) { d.points.resize(3); };
    // Points or typed measurements count as a manual drawing unless the document says that they
    // come from a map. Three points alone are refused; the same three with the source mode "map"
    // or with mouzaTraceMode on are let through.
    const Case cases[] = {
        {"empty document", [](ProjectDocument&) {}, false},
        {"manual points", drawn, true},
        {"manual inputs only", [](ProjectDocument& d) { d.numericInputs["side_0"] = 10; }, true},
        {"points drawn from a map",
         [drawn](ProjectDocument& d) {
             drawn(d);
             d.drawingSourceMode = "map";
         },
         false},
        {"points in mouza-trace mode",
         [drawn](ProjectDocument& d) {
             drawn(d);
             d.mouzaTraceMode = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapsHarness h;
        h.ws().applyChange(c.setUp, false);
        int picks = 0;
        // The chooser answers with no file, as when the user cancels. The result is therefore
        // false in every case, and it is the number of picks that tells a refusal (0) from a
        // permitted but cancelled choice (1).
        auto result = pickAndUploadMap(h.ws(), [&picks] {
            ++picks;
            return framework::readyFuture(std::optional<storage::PickedFile>());
        });
        EXPECT_FALSE(await(result));
        EXPECT_EQ(picks, c.refused ? 0 : 1);
        EXPECT_EQ(h.hasToast(ToastKind::error,
                             "Manual plot অক্ষত রাখতে Mouza map-এর জন্য নতুন "
                             "project/tab নিন বা canvas reset করুন।"),
                  c.refused);
    }
}

TEST(PickAndUploadMap, UploadsThePickedFile) {
    MapsHarness h;
    auto result = pickAndUploadMap(h.ws(), [] {
        return framework::readyFuture(std::optional<storage::PickedFile>(pickedFile("m.webp")));
    });
    // The picked file arrives through a future, so the opener may be reached only after some turns
    // of the event loop. Answering index 0 before that would find no call.
    ASSERT_TRUE(testing::pumpUntil([&] { return !h.opens->empty(); }));
    EXPECT_EQ((*h.opens)[0].name, "m.webp");
    h.answer(0, std::make_shared<FakeSource>(10, 10));
    EXPECT_TRUE(await(result));
    EXPECT_EQ(h.doc().mapDocuments.size(), 1u);
}

// An error from the chooser must not escape through the upload's future. It becomes false and the
// general toast, and the exception's own text is not what the user sees.
TEST(PickAndUploadMap, AFailingFileChooserIsReported) {
    MapsHarness h;
    auto result = pickAndUploadMap(h.ws(), [] {
        return framework::Future<std::optional<storage::PickedFile>>::failed(
            std::make_exception_ptr(std::runtime_error("File exceeds 256 MB")));
    });
    EXPECT_FALSE(await(result));
    EXPECT_TRUE(h.hasToast(ToastKind::error, kOpenFailed));
    EXPECT_FALSE(h.underlay().busy);
}

// --- the answer to "is the map shown properly?" ---

struct UploadedMap : MapsHarness {
    std::shared_ptr<FakeSource> first = std::make_shared<FakeSource>(600, 400);
    std::string id;
    // The upload takes open call 0, so in the tests built on this a retry is call 1 and an opens
    // count of 1 means that nothing was opened again.
    UploadedMap() {
        // A fatal assertion cannot be used in a constructor, hence EXPECT_TRUE. If the upload did
        // fail, at(0) on the next line throws and keeps the test from running on an empty list.
        EXPECT_TRUE(uploadAndOpen(*this, pickedFile("scan.tif", 32), first));
        id = doc().mapDocuments.at(0).id;
    }
};

TEST(ConfirmMapLoaded, YesOpensTheScaleStep) {
    UploadedMap h;
    await(confirmMapLoaded(h.ws(), true));
    EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    EXPECT_EQ(h.opens->size(), 1u);
}

TEST(ConfirmMapLoaded, NoOpensTheStoredBytesAgainAsALowQualityPreview) {
    UploadedMap h;
    // The layer counts pages from 0 and the opener from 1, so index 2 must be asked for as page 3
    // below.
    h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments[0].pageIndex = 2; }, false);
    // The layer's source had failed to open before; the preview opens it again.
    h.underlay().failedLayerIds.insert(h.id);
    const auto revision = h.ws().revision();
    auto done = confirmMapLoaded(h.ws(), false);
    EXPECT_EQ(h.underlay().stage, SetupStage::loading);
    EXPECT_TRUE(h.underlay().loadingLowQuality);
    // The setup layer speaks for itself: still high until the new preview is in.
    EXPECT_FALSE(isLowQuality(h.underlay(), h.doc()));
    // No event loop turn is pumped before this check: with the memory store, reading the bytes and
    // calling the opener both happen inside confirmMapLoaded.
    ASSERT_EQ(h.opens->size(), 2u);
    EXPECT_EQ((*h.opens)[1].name, "scan.tif");
    // The 32 bytes are those the upload stored, which shows that the retry reads the store and
    // needs no new file from the user.
    EXPECT_EQ((*h.opens)[1].byteCount, 32u);
    EXPECT_EQ((*h.opens)[1].page, 3);
    auto second = std::make_shared<FakeSource>(300, 200);
    h.answer(1, second);
    await(done);
    // The old source is closed once its replacement has arrived; closing the new one as well would
    // leave the layer with a dead preview.
    EXPECT_EQ(h.first->closeCount, 1);
    EXPECT_EQ(second->closeCount, 0);
    EXPECT_EQ(h.underlay().sources.at(h.id), second);
    EXPECT_EQ(h.underlay().failedLayerIds.count(h.id), 0u);
    EXPECT_EQ(h.doc().mapDocuments[0].sourceMeta.qualityMode, "low");
    // The change of quality counts as a change of the document, since it is kept in the layer's
    // sourceMeta.
    EXPECT_GT(h.ws().revision(), revision);
    EXPECT_EQ(h.underlay().stage, SetupStage::ready);
    EXPECT_TRUE(isLowQuality(h.underlay(), h.doc()));
    EXPECT_TRUE(h.hasToast(ToastKind::success,
                           "Low-quality preview তৈরি হয়েছে; মূল high-quality file অপরিবর্তিত আছে।"));
}

// Unlike a second upload, a second preview request is not dropped. Three sources exist in the end,
// the uploaded one, the early preview and the late one, and each replacement has to close the
// source before it, so only the late one stays open.
TEST(ConfirmMapLoaded, ASecondPreviewAskedWhileOneOpensOpensAgainAndTheLastOneStays) {
    UploadedMap h;
    auto first = confirmMapLoaded(h.ws(), false);
    auto again = confirmMapLoaded(h.ws(), false);
    ASSERT_EQ(h.opens->size(), 3u) << "the second request reads and opens the stored file too";
    auto early = std::make_shared<FakeSource>(300, 200);
    auto late = std::make_shared<FakeSource>(320, 210);
    h.answer(1, early);
    h.answer(2, late);
    await(first);
    await(again);
    EXPECT_EQ(h.first->closeCount, 1);
    EXPECT_EQ(early->closeCount, 1) << "the source it replaced is closed";
    EXPECT_EQ(late->closeCount, 0);
    EXPECT_EQ(h.underlay().sources.at(h.id), late);
    EXPECT_EQ(h.underlay().stage, SetupStage::ready);
    EXPECT_EQ(h.doc().mapDocuments[0].sourceMeta.qualityMode, "low");
}

TEST(ConfirmMapLoaded, AFailedRetryShowsTheFailedStatus) {
    UploadedMap h;
    auto done = confirmMapLoaded(h.ws(), false);
    h.answer(1, nullptr);
    await(done);
    EXPECT_EQ(h.underlay().stage, SetupStage::failed);
    // A failed retry takes nothing away: the first source stays open and in place and the layer
    // still says "high". Only the stage and the toast report the failure.
    EXPECT_EQ(h.underlay().sources.at(h.id), h.first);
    EXPECT_EQ(h.first->closeCount, 0);
    EXPECT_EQ(h.doc().mapDocuments[0].sourceMeta.qualityMode, "high");
    EXPECT_TRUE(h.hasToast(ToastKind::error, "Low-quality preview-ও তৈরি করা যায়নি।"));
}

// Separates a reference whose bytes are gone from a layer that has no reference at all. Each has
// its own message, but in both the stage goes back to ready and the opener is not called.
TEST(ConfirmMapLoaded, WithoutStoredBytesTheUserIsAskedForTheFile) {
    for (const bool hasReference : {true, false}) {
        SCOPED_TRACE(hasReference);
        UploadedMap h;
        h.store->blobs.clear();
        if (!hasReference)
            h.ws().applyChange([](ProjectDocument& d) { d.mapDocuments[0].storageRef.reset(); },
                               false);
        await(confirmMapLoaded(h.ws(), false));
        EXPECT_EQ(h.opens->size(), 1u);
        EXPECT_EQ(h.underlay().stage, SetupStage::ready);
        EXPECT_TRUE(h.hasToast(ToastKind::error, hasReference ? "মূল map file পাওয়া যাচ্ছে না।"
                                                              : "মূল map file আবার নির্বাচন করুন।"));
    }
}

// After closeSetup no layer is being edited, so neither answer has anything to act on: yes must
// not open the scale step, and no must not open a file.
TEST(ConfirmMapLoaded, NothingWithoutASetupLayer) {
    UploadedMap h;
    closeSetup(h.ws());
    EXPECT_FALSE(h.underlay().editedLayerId.has_value());
    await(confirmMapLoaded(h.ws(), true));
    await(confirmMapLoaded(h.ws(), false));
    EXPECT_EQ(h.underlay().stage, SetupStage::ready);
    EXPECT_EQ(h.opens->size(), 1u);
    // The layer stays.
    EXPECT_EQ(h.doc().mapDocuments.size(), 1u);
}

TEST(IsLowQuality, TheSetupLayerDecidesElseTheLastOpen) {
    UploadedMap h;
    EXPECT_FALSE(isLowQuality(h.underlay(), h.doc()));
    // This flag describes the last open. While a setup layer exists its own recorded quality,
    // "high" here, wins over the flag; after closeSetup the flag is all that is left and the
    // answer turns to true.
    h.underlay().loadingLowQuality = true;
    EXPECT_FALSE(isLowQuality(h.underlay(), h.doc()));
    // Also while a file opens for it.
    h.underlay().stage = SetupStage::loading;
    EXPECT_FALSE(isLowQuality(h.underlay(), h.doc()));
    closeSetup(h.ws());
    EXPECT_TRUE(isLowQuality(h.underlay(), h.doc()));
}

}  // namespace
}  // namespace quillmark::freeform::maptest
