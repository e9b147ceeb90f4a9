// Opening map sources against a stand-in native side (the reply read into the source, the
// quality's preview size, PDF by extension, the failures), closing once, and the preview's pixels.

#include "maps/sources/map_source.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "map_sources_test_support.h"
#include "shell/prefs/app_measure_preferences.h"
#include "storage/core/storage_errors.h"
#include "tests/support/address_space_cap.h"

namespace quillmark::mapsources {
namespace {

using testing::EncodableMap;
using testing::EncodableValue;
using testing::FakeNativeFiles;

// Typed as 64 bits so that products such as `256 * MiB` (268,435,456) are worked out in 64 bits
// too, as the cache budget is compared.
constexpr std::int64_t MiB = 1024 * 1024;

// Red on the left, blue from column `width / 2` on. The blue takes `width - width / 2` columns, so
// an odd width leaves no gap: 40 gives 20 and 20, 5 gives 2 red and 3 blue. Tests tell the sides
// apart by these colours, so a mirrored, shifted or badly scaled preview shows up.
QImage twoHalves(int width, int height) {
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.fillRect(QRect(width / 2, 0, width - width / 2, height), Qt::blue);
    return image;
}

// Each value differs from what a missing field would give: orientation 6 against the default 1,
// `tiff` true against false. The width is a double and the height an integer, so the reader has to
// accept both kinds of number. The preview is 40 by 30 while the source is 2000 by 1500, so mixing
// up the two sizes fails a test.
EncodableMap openReply(const std::string& id) {
    return EncodableMap{
        {EncodableValue("id"), EncodableValue(id)},
        {EncodableValue("width"), EncodableValue(2000.0)},
        {EncodableValue("height"), EncodableValue(1500)},
        {EncodableValue("dpi"), EncodableValue(300.0)},
        {EncodableValue("pages"), EncodableValue(3)},
        {EncodableValue("preview"), EncodableValue(testing::pngOf(twoHalves(40, 30)))},
        {EncodableValue("tiff"), EncodableValue(true)},
        {EncodableValue("orientation"), EncodableValue(6)},
    };
}

// No `uri` is set, which makes an open send the bytes themselves; tests of the named open add one.
// The four bytes carry no TIFF signature.
storage::PickedFile fileNamed(const std::string& name) {
    storage::PickedFile file;
    file.name = name;
    file.bytes = {1, 2, 3, 4};
    return file;
}

// Sources opened here keep calling `native` and using `cache` through pointers, and a source
// closes itself when dropped. An `Opening` must therefore be declared before its sources, so that
// it is destroyed after them. It must not be copied or moved either, as the answering lambda holds
// `this`.
struct Opening {
    FakeNativeFiles native;
    RasterCache cache{256 * MiB};
    int counter = 0;

    Opening() {
        testing::ensureApp();
        // Runs inside the native call, before its future is handed back, so an open is answered at
        // once. The counter goes up first, giving ids "m-1", "m-2" and so on. Other methods are
        // recorded but left unanswered, which is how tile batches stay in flight for the closing
        // test.
        native.autoAnswer = [this](const FakeNativeFiles::Call& call) {
            if (call.method == "openMapSource") {
                call.answer(EncodableValue(openReply("m-" + std::to_string(++counter))));
            }
        };
    }

    // An empty `quality` is passed on as it is and leaves the choice to the app's preferences.
    MapSourceOpenOptions options(std::optional<MapQuality> quality = MapQuality::full) {
        MapSourceOpenOptions o;
        o.quality = quality;
        o.call = native.call();
        o.cache = &cache;
        return o;
    }

    // Turns the event loop until the open has ended, well or badly, so callers can ask for the
    // value or the error straight away. The check is an EXPECT because an ASSERT returns without a
    // value and cannot be used in a function that returns one.
    framework::Future<MapSourcePtr> open(const std::string& name, int page = 1,
                                         std::optional<MapQuality> quality = MapQuality::full) {
        auto future = MapSource::open(
            fileNamed(name), [] {}, page, options(quality));
        EXPECT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
        return future;
    }
};

// Gets the text by rethrowing and catching. `error` must not be null, and an exception that is not
// a `std::exception` passes through to the caller.
std::string errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(MapSourceOpen, ReadsTheReplyIntoTheSource) {
    Opening opening;
    const MapSourcePtr source = opening.open("Mouza sheet.jpg", 2).value();

    const auto opens = opening.native.of("openMapSource");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->arg("bytes"), EncodableValue(std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(opens[0]->arg("pdf"), EncodableValue(false));
    EXPECT_EQ(opens[0]->arg("page"), EncodableValue(2));
    // Full quality asks for a preview of up to 4096; the fast setting, tested further down, asks
    // for 2048.
    EXPECT_EQ(opens[0]->arg("previewMax"), EncodableValue(4096));
    EXPECT_EQ(opens[0]->arg("hq"), EncodableValue(true));

    EXPECT_EQ(source->id(), "m-1");
    EXPECT_EQ(source->fileName(), "Mouza sheet.jpg");
    EXPECT_EQ(*source->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(source->sourceWidth(), 2000.0);
    EXPECT_EQ(source->sourceHeight(), 1500.0);
    EXPECT_EQ(source->reportedDpi(), std::optional<double>(300.0));
    EXPECT_EQ(source->pageCount(), 3);
    EXPECT_EQ(source->page(), 2);
    EXPECT_TRUE(source->isTiff());
    EXPECT_FALSE(source->isPdf());
    EXPECT_EQ(source->orientation(), 6);
    EXPECT_EQ(source->previewWidth(), 40);
    EXPECT_EQ(source->previewHeight(), 30);
    EXPECT_EQ(source->quality(), MapQuality::full);
    ASSERT_TRUE(source->renderer());
    EXPECT_EQ(source->renderer()->qualityScale(), 2.0);
    EXPECT_EQ(source->renderer()->size(), (SourceSize{2000, 1500}));
    // Full quality doubles the cache's screen budget (within its ceiling).
    EXPECT_GE(opening.cache.budget(), 256 * MiB);
    // Nothing but the open is asked of the native side.
    EXPECT_EQ(opening.native.calls.size(), 1u);
}

TEST(MapSourceOpen, AFileMovedInIsKeptWithoutACopy) {
    // The bytes go to the call and come back to the source: the source holds the very buffer
    // the caller handed over, and the native side still saw them whole.
    Opening opening;
    storage::PickedFile file = fileNamed("sheet.jpg");
    file.bytes.assign(4096, 9);
    // Taken before the move, since `file` must not be read after it. Moving a vector hands over
    // its storage, so the address stays the same unless someone copies the bytes on the way.
    const std::uint8_t* buffer = file.bytes.data();
    auto future = MapSource::open(
        std::move(file), [] {}, 1, opening.options());
    ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
    const MapSourcePtr source = future.value();
    EXPECT_EQ(source->bytes()->data(), buffer);
    EXPECT_EQ(*source->bytes(), std::vector<std::uint8_t>(4096, 9));
    const auto opens = opening.native.of("openMapSource");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->arg("bytes"), EncodableValue(std::vector<std::uint8_t>(4096, 9)));
}

// The digest the native side checks a named file against (its own copy of the function is held
// to the same values by the plug-in's tests).
TEST(MapSourceOpen, TheFileDigestHasItsKnownValues) {
    // Holds 0 to 99 in order. The third input below is the content `fileNamed` gives its files, so
    // its digest is also the one expected when a picked file is named to the native side.
    std::vector<std::uint8_t> hundred(100);
    for (std::size_t i = 0; i < hundred.size(); ++i) hundred[i] = std::uint8_t(i);
    EXPECT_EQ(mapFileDigest({}), 0xf4714ef8e6d5b1b5ull);
    EXPECT_EQ(mapFileDigest(hundred), 0x09193a5b3f4e5932ull);
    EXPECT_EQ(mapFileDigest({1, 2, 3, 4}), 0xf9e94ef5f174e8cbull);
}

// A picked file (one with its URI) is named to the native side with its size and digest, its
// bytes staying in the app; the source still keeps them for saving.
TEST(MapSourceOpen, APickedFileIsNamedNotSent) {
    Opening opening;
    storage::PickedFile file = fileNamed("Mouza sheet.jpg");
    // Setting the URI is all that switches this open from sending the bytes to naming the file.
    file.uri = "file:///maps/Mouza%20sheet.jpg";
    auto future = MapSource::open(
        std::move(file), [] {}, 2, opening.options());
    ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
    const MapSourcePtr source = future.value();
    const auto opens = opening.native.of("openMapSource");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->arg("uri"), EncodableValue("file:///maps/Mouza%20sheet.jpg"));
    EXPECT_EQ(opens[0]->arg("size"), EncodableValue(std::int64_t{4}));
    // The digest is unsigned but travels as a signed 64-bit integer. This value has its top bit
    // set, so it arrives as a negative number with the same bits; both sides must compare it in
    // that form.
    EXPECT_EQ(opens[0]->arg("digest"),
              EncodableValue(static_cast<std::int64_t>(0xf9e94ef5f174e8cbull)));
    // `arg` gives a null value for a key that is absent, so this holds whether `bytes` was left
    // out or sent as null.
    EXPECT_TRUE(opens[0]->arg("bytes").isNull());
    EXPECT_EQ(opens[0]->arg("page"), EncodableValue(2));
    EXPECT_EQ(opens[0]->arg("previewMax"), EncodableValue(4096));
    EXPECT_EQ(*source->bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(source->id(), "m-1");
}

// When the native side cannot take the named file as the app holds it (changed on the disk,
// moved away), the bytes are sent after all and the map opens; any other failure of the named
// open is the open's failure, and the bytes do not follow.
TEST(MapSourceOpen, ANamedFileTheNativeSideCannotTakeIsSentAsBytes) {
    // One pass where the named open fails because the file is unavailable, one where it fails for
    // another reason. Both failures carry the same error code, so the message text alone decides
    // whether the bytes follow.
    for (const bool unavailable : {true, false}) {
        SCOPED_TRACE(unavailable);
        Opening opening;
        opening.native.autoAnswer = [&](const FakeNativeFiles::Call& call) {
            if (call.method != "openMapSource") return;
            // A call without bytes is the named open and is failed; the one with bytes is the
            // second attempt and is answered. The id "m-9" can thus come only from that second
            // call.
            if (call.arg("bytes").isNull()) {
                call.fail("native-file-error",
                          unavailable ? kMapFileUnavailableMessage : "Image format not supported");
            } else {
                call.answer(EncodableValue(openReply("m-9")));
            }
        };
        storage::PickedFile file = fileNamed("sheet.png");
        file.uri = "file:///maps/sheet.png";
        file.bytes.assign(5000, 3);
        const std::uint8_t* buffer = file.bytes.data();
        auto future = MapSource::open(
            std::move(file), [] {}, 1, opening.options());
        ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
        const auto opens = opening.native.of("openMapSource");
        // Any other failure ends the open after a single call, and its message reaches the caller
        // unchanged.
        if (!unavailable) {
            ASSERT_TRUE(future.hasError());
            EXPECT_EQ(errorText(future.error()), "Image format not supported");
            EXPECT_EQ(opens.size(), 1u);
            continue;
        }
        ASSERT_FALSE(future.hasError()) << errorText(future.error());
        ASSERT_EQ(opens.size(), 2u);
        // The two attempts are told apart by their arguments: the first names the file, the second
        // carries bytes and no URI, with the same page.
        EXPECT_FALSE(opens[0]->arg("uri").isNull());
        EXPECT_TRUE(opens[1]->arg("uri").isNull());
        EXPECT_EQ(opens[1]->arg("bytes"), EncodableValue(std::vector<std::uint8_t>(5000, 3)));
        EXPECT_EQ(opens[1]->arg("page"), EncodableValue(1));
        const MapSourcePtr source = future.value();
        EXPECT_EQ(source->id(), "m-9");
        // Lent to the call and taken back: the very buffer the caller handed over.
        EXPECT_EQ(source->bytes()->data(), buffer);
        EXPECT_EQ(*source->bytes(), std::vector<std::uint8_t>(5000, 3));
    }
}

TEST(MapSourceOpen, FastQualityAsksForASmallerPreview) {
    Opening opening;
    const MapSourcePtr source = opening.open("a.png", 1, MapQuality::fast).value();
    // `of` returns a temporary list, but the call itself is also held by `native.calls`, so the
    // reference stays valid after the list is gone.
    const auto& open = *opening.native.of("openMapSource")[0];
    EXPECT_EQ(open.arg("previewMax"), EncodableValue(2048));
    EXPECT_EQ(open.arg("hq"), EncodableValue(false));
    EXPECT_EQ(source->renderer()->qualityScale(), 1.0);
}

TEST(MapSourceOpen, QualityInForceComesFromThePreferences) {
    Opening opening;
    // The preferences are shared by the whole test program, so the value found here is put back
    // once the source is open; otherwise later tests would run at fast quality.
    const MeasurePreferences before = appMeasurePreferences().value();
    MeasurePreferences fast = before;
    fast.mapQuality = MapQuality::fast;
    appMeasurePreferences().setValue(fast);
    const MapSourcePtr source = opening.open("a.png", 1, std::nullopt).value();
    appMeasurePreferences().setValue(before);
    // Read after the preferences were restored: the source keeps the quality it was opened with
    // and does not follow later changes.
    EXPECT_EQ(source->quality(), MapQuality::fast);
    EXPECT_EQ(opening.native.of("openMapSource")[0]->arg("previewMax"), EncodableValue(2048));
}

TEST(MapSourceOpen, PdfByTheFileNamesExtension) {
    // The extension is what follows the last dot, in any case: "a.b.Pdf" counts. A bare "pdf" has
    // no dot and so no extension, and "pdf.tif" ends in another one.
    const std::vector<std::pair<std::string, bool>> cases{
        {"MAP.PDF", true}, {"plan.pdf", true},  {"a.b.Pdf", true},
        {"pdf", false},    {"scan.jpg", false}, {"pdf.tif", false},
    };
    for (const auto& [name, pdf] : cases) {
        SCOPED_TRACE(name);
        Opening opening;
        const MapSourcePtr source = opening.open(name).value();
        EXPECT_EQ(source->isPdf(), pdf);
        EXPECT_EQ(opening.native.of("openMapSource")[0]->arg("pdf"), EncodableValue(pdf));
        EXPECT_EQ(source->renderer()->isPdf(), pdf);
    }
}

TEST(MapSourceOpen, MissingFieldsTakeTheirDefaults) {
    EncodableMap reply = openReply("m-9");
    reply.erase(EncodableValue("dpi"));
    reply.erase(EncodableValue("orientation"));
    // A string where a boolean belongs counts as missing, so "true" in text still reads as false.
    reply[EncodableValue("tiff")] = EncodableValue("true");
    const auto info = readMapSourceInfo(EncodableValue(reply));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dpi, std::nullopt);
    EXPECT_EQ(info->orientation, 1);
    EXPECT_FALSE(info->tiff);

    // A null resolution is the same as none at all.
    reply[EncodableValue("dpi")] = EncodableValue();
    EXPECT_EQ(readMapSourceInfo(EncodableValue(reply))->dpi, std::nullopt);
    // Without a usable reply there is no info: neither a null value nor a map holding just a
    // numeric id is accepted.
    EXPECT_FALSE(readMapSourceInfo(EncodableValue()));
    EXPECT_FALSE(
        readMapSourceInfo(EncodableValue(EncodableMap{{EncodableValue("id"), EncodableValue(7)}})));
}

// A JPEG whose only resolution is its JFIF header: what scanners and most image programs write.
std::vector<std::uint8_t> jfifJpeg(std::uint8_t units, std::uint16_t density) {
    // The segment length 0x0010 is 16 and counts itself: two length bytes, five for "JFIF" and its
    // zero, two of version, one for the units, four for the two densities, and the two zeros added
    // after the loop. Adding or removing a byte means changing it too.
    std::vector<std::uint8_t> bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',
                                    'F',  'I',  'F',  0x00, 0x01, 0x01, units};
    for (int axis = 0; axis < 2; ++axis) {
        // JPEG numbers are big-endian: 300 is 0x012C and goes in as 0x01, 0x2C, once for each
        // axis.
        bytes.push_back(static_cast<std::uint8_t>(density >> 8));
        bytes.push_back(static_cast<std::uint8_t>(density & 0xFF));
    }
    bytes.insert(bytes.end(), {0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43});
    // The length 0x0043 written just before is 67: its own two bytes and these 65.
    bytes.insert(bytes.end(), 65, 0);
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

TEST(MapSourceOpen, AResolutionTheNativeSideDoesNotReadIsTakenFromTheFile) {
    struct Case {
        const char* name;
        std::string fileName;
        std::vector<std::uint8_t> bytes;
        std::optional<double> nativeDpi;
        std::optional<double> dpi;
    };
    // JFIF units are 1 for dots per inch, 2 for dots per centimetre and 0 for a bare aspect ratio.
    // So 236 per centimetre becomes 236 * 2.54 = 599.44, and a ratio yields no resolution. The
    // header is used only when the native side gives none or zero, and never for a PDF.
    const std::vector<Case> cases{
        {"jfif only", "scan.jpg", jfifJpeg(1, 300), std::nullopt, 300.0},
        {"jfif in dots per cm", "scan.jpg", jfifJpeg(2, 236), std::nullopt, 236 * 2.54},
        {"the native reading wins", "scan.jpg", jfifJpeg(1, 300), 600.0, 600.0},
        {"a native zero tells nothing", "scan.jpg", jfifJpeg(1, 400), 0.0, 400.0},
        {"aspect ratio only", "scan.jpg", jfifJpeg(0, 1), std::nullopt, std::nullopt},
        {"a pdf keeps its own basis", "sheet.pdf", jfifJpeg(1, 300), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opening opening;
        opening.native.autoAnswer = [&c](const FakeNativeFiles::Call& call) {
            EncodableMap reply = openReply("m-1");
            reply.erase(EncodableValue("tiff"));
            reply[EncodableValue("dpi")] =
                c.nativeDpi ? EncodableValue(*c.nativeDpi) : EncodableValue();
            call.answer(EncodableValue(reply));
        };
        storage::PickedFile file = fileNamed(c.fileName);
        file.bytes = c.bytes;
        auto future = MapSource::open(
            file, [] {}, 1, opening.options());
        ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
        const MapSourcePtr source = future.value();
        // Checked first and as an ASSERT, because the comparison below dereferences the source's
        // value.
        ASSERT_EQ(source->reportedDpi().has_value(), c.dpi.has_value());
        if (c.dpi) {
            EXPECT_NEAR(*source->reportedDpi(), *c.dpi, 1e-9);
        }
    }
}

TEST(MapSourceOpen, NullReplyFailsWithTheAppsMessage) {
    Opening opening;
    opening.native.autoAnswer = [](const FakeNativeFiles::Call& call) {
        call.answer(EncodableValue());
    };
    const auto future = opening.open("map.jpg");
    ASSERT_TRUE(future.hasError());
    EXPECT_EQ(errorText(future.error()), "ম্যাপ খোলা যায়নি");
    // The text alone would not show the type, so it is checked separately; callers can catch this
    // failure as a `MapSourceError`.
    EXPECT_THROW(std::rethrow_exception(future.error()), MapSourceError);
}

TEST(MapSourceOpen, NativeErrorPassesOnUnchanged) {
    Opening opening;
    opening.native.autoAnswer = [](const FakeNativeFiles::Call& call) {
        call.fail("native-file-error", "TIFF source exceeds 128 MB");
    };
    const auto future = opening.open("huge.tif");
    ASSERT_TRUE(future.hasError());
    try {
        std::rethrow_exception(future.error());
    } catch (const storage::NativeCallError& e) {
        // Compares the characters; a plain EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(e.what(), "TIFF source exceeds 128 MB");
        EXPECT_EQ(e.code(), "native-file-error");
    } catch (...) {
        ADD_FAILURE() << "another error type";
    }
}

// TIFF bytes over the plug-in's limit are refused with its own error before they are copied into
// the call; at the limit, as a PDF, or without the TIFF signature they go to the plug-in, which
// judges them itself.
TEST(MapSourceOpen, ATiffOverTheNativeLimitIsRefusedBeforeItCrossesTheChannel) {
    // One large buffer serves every case, so it is allocated once; the loop changes only its name,
    // size and first four bytes.
    storage::PickedFile file;
    file.bytes.assign(kNativeTiffSourceLimit + 1, 0);
    // The signature decides, not the name: "II" or "MM" with 42 (classic TIFF) or 43 (BigTIFF) is
    // refused over the limit even when called scan.jpg, while "IM" passes as big.tif would not.
    // Only the .pdf extension exempts a file. The limit itself is still allowed; one byte more is
    // not.
    const struct {
        const char* name;
        std::vector<std::uint8_t> head;
        std::size_t size;
        bool refused;
    } cases[] = {
        {"big.tif", {'I', 'I', 42, 0}, kNativeTiffSourceLimit + 1, true},
        {"big.tif", {'M', 'M', 0, 43}, kNativeTiffSourceLimit + 1, true},
        {"scan.jpg", {'I', 'I', 42, 0}, kNativeTiffSourceLimit + 1, true},
        {"at-limit.tif", {'I', 'I', 42, 0}, kNativeTiffSourceLimit, false},
        {"plan.pdf", {'I', 'I', 42, 0}, kNativeTiffSourceLimit + 1, false},
        {"not-tiff.tif", {'I', 'M', 42, 0}, kNativeTiffSourceLimit + 1, false},
        {"big.jpg", {0xFF, 0xD8, 0xFF, 0xE0}, kNativeTiffSourceLimit + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.size));
        Opening opening;
        file.name = c.name;
        file.bytes.resize(c.size);
        // Each `head` has four bytes, so it fully replaces the one left by the previous case.
        std::copy(c.head.begin(), c.head.end(), file.bytes.begin());
        auto future = MapSource::open(
            file, [] {}, 1, opening.options());
        ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
        EXPECT_EQ(opening.native.of("openMapSource").size(), c.refused ? 0u : 1u);
        if (!c.refused) continue;
        ASSERT_TRUE(future.hasError());
        try {
            std::rethrow_exception(future.error());
        } catch (const storage::NativeCallError& e) {
            EXPECT_STREQ(e.what(), "TIFF source exceeds 128 MB");
            EXPECT_EQ(e.code(), "native-file-error");
        } catch (...) {
            ADD_FAILURE() << "another error type";
        }
    }
}

TEST(MapSourceOpen, TheRefusalCopiesNothing) {
    // The file is held once by the caller; the refusal must not need another copy of it.
    storage::PickedFile file;
    file.name = "huge.tif";
    file.bytes.assign(kNativeTiffSourceLimit + 1, 0);
    // With 42 next and the zero already in the fourth byte, this makes the little-endian TIFF
    // signature.
    file.bytes[0] = file.bytes[1] = 'I';
    file.bytes[2] = 42;
    Opening opening;
    // The cap is 32 MiB, far below the 128 MB named in the message, so a second copy of the file
    // could not be allocated under it.
    const auto run = test::runUnderAddressSpaceCap(32 << 20, [&] {
        auto future = MapSource::open(
            file, [] {}, 1, opening.options());
        // The event loop is not turned here: the refusal has to be complete by the time `open`
        // returns.
        if (!future.isCompleted() || !future.hasError()) return std::string("not refused");
        return errorText(future.error());
    });
    EXPECT_EQ(run.answer, "TIFF source exceeds 128 MB");
    EXPECT_EQ(run.signal, 0);
}

TEST(MapSourceOpen, UndecodablePreviewFailsAndClosesTheNativeSource) {
    Opening opening;
    opening.native.autoAnswer = [](const FakeNativeFiles::Call& call) {
        // Only the open gets this reply; the close that follows is recorded and left unanswered.
        if (call.method != "openMapSource") return;
        EncodableMap reply = openReply("m-broken");
        reply[EncodableValue("preview")] = EncodableValue(std::vector<std::uint8_t>{1, 2, 3});
        call.answer(EncodableValue(reply));
    };
    const auto future = opening.open("map.jpg");
    ASSERT_TRUE(future.hasError());
    EXPECT_FALSE(errorText(future.error()).empty());
    // The reply carried an id, so the native side holds an open source. The caller gets only an
    // error and could never close it, so the failing open has to do so itself.
    const auto closes = opening.native.of("closeMapSource");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->arg("id"), EncodableValue("m-broken"));
}

TEST(MapSourceClose, ClosingTwiceClosesOnceAndCancelsPendingTiles) {
    Opening opening;
    const MapSourcePtr source = opening.open("map.jpg").value();
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvas);
        source->paint(painter, QRectF(0, 0, 2000, 1500), QRectF(0, 0, 400, 400), 1.0);
    }
    // Nothing answers these batches, so they are still in flight when the source closes; without
    // them there would be nothing to cancel.
    const auto batches = opening.native.of("renderMapTiles");
    ASSERT_FALSE(batches.empty());
    const std::string sourceKey = source->renderer()->sourceKey();

    source->close();
    source->close();
    const auto closes = opening.native.of("closeMapSource");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]->arguments,
              EncodableValue(EncodableMap{{EncodableValue("id"), EncodableValue("m-1")}}));
    const auto cancels = opening.native.of("cancelMapTiles");
    ASSERT_EQ(cancels.size(), 1u);
    // A single cancel call names every batch in flight, rather than one call for each.
    EXPECT_EQ(testing::cancelledIds(*cancels[0]).size(), batches.size());
    EXPECT_TRUE(source->closed());
    EXPECT_TRUE(source->renderer()->disposed());

    // The preview goes; the file and what the native side said stay readable.
    EXPECT_TRUE(source->preview().isNull());
    EXPECT_TRUE(source->rgba(40, 30).empty());
    EXPECT_EQ(source->bytes()->size(), 4u);
    EXPECT_FALSE(source->previewBytes().empty());
    EXPECT_EQ(source->previewWidth(), 40);

    // Tiles still arriving are not kept.
    for (const auto& batch : batches) {
        testing::EncodableList tiles;
        // Answers with as many tiles as were asked for, so the reply is complete and is dropped
        // because the source is closed, not because it is short.
        for (std::size_t i = 0; i < batch->arg("tiles").as<testing::EncodableList>().size(); ++i) {
            tiles.push_back(testing::rgbaTile(8, 8));
        }
        batch->answer(EncodableValue(tiles));
    }
    // The replies are handled in queued continuations. Without this turn of the loop the cache
    // would look empty simply because nothing had run yet.
    testing::settle();
    EXPECT_FALSE(opening.cache.hasTiles(sourceKey));
    EXPECT_EQ(opening.native.of("closeMapSource").size(), 1u);
}

TEST(MapSourceClose, TwoOpeningsOfOneFileAreIndependent) {
    Opening opening;
    const MapSourcePtr first = opening.open("map.jpg").value();
    const MapSourcePtr second = opening.open("map.jpg").value();
    EXPECT_NE(first->id(), second->id());
    EXPECT_NE(first->renderer()->sourceKey(), second->renderer()->sourceKey());
    // Stored by hand under the second source's key. Cached tiles are grouped by that key, so
    // closing the first source must leave this one in place.
    opening.cache.put(second->renderer()->sourceKey(), Tile{1.0, 0, 0},
                      testing::filledImage(8, 8, Qt::green));

    first->close();
    EXPECT_FALSE(second->closed());
    EXPECT_FALSE(second->renderer()->disposed());
    EXPECT_TRUE(opening.cache.hasTiles(second->renderer()->sourceKey()));
    EXPECT_EQ(second->rgba(40, 30).size(), 40u * 30u * 4u);
    EXPECT_EQ(opening.native.of("closeMapSource")[0]->arg("id"), EncodableValue(first->id()));
}

// Nobody calls `close` here; the last reference leaving the inner block does it, before the next
// line runs. If anything else still held the source, the count would be 0.
TEST(MapSourceClose, DroppingAnOpenSourceClosesIt) {
    Opening opening;
    { const MapSourcePtr source = opening.open("map.jpg").value(); }
    EXPECT_EQ(opening.native.of("closeMapSource").size(), 1u);
}

TEST(MapSourceOpen, MapToolsOpenThroughTheirInterface) {
    Opening opening;
    // This entry takes a bare name and bytes instead of a picked file, and gives the source back
    // as the map tools' own type. The capital extension still makes it a PDF.
    auto future = openMapFolderSource("sheet.PDF", {9, 8, 7}, 4, {}, opening.options());
    ASSERT_TRUE(testing::pumpUntil([&] { return future.isCompleted(); }));
    const mapfolders::MapSourcePtr source = future.value();
    EXPECT_TRUE(source->isPdf());
    EXPECT_EQ(source->page(), 4);
    EXPECT_EQ(source->sourceWidth(), 2000.0);
    EXPECT_EQ(mapfolders::sourceMediaType(*source), "application/pdf");
    EXPECT_EQ(opening.native.of("openMapSource")[0]->arg("page"), EncodableValue(4));
    source->close();
    EXPECT_EQ(opening.native.of("closeMapSource").size(), 1u);
}

TEST(MapSourceRgba, PreviewPixelsAtItsOwnSizeAndScaled) {
    Opening opening;
    const MapSourcePtr source = opening.open("map.jpg").value();

    const auto own = source->rgba(40, 30);
    ASSERT_EQ(own.size(), 40u * 30u * 4u);
    // Rows follow each other without padding, four bytes a pixel: (35, 25) at width 40 starts at
    // (25 * 40 + 35) * 4 = 4140. `width` must be the one the pixels were asked for.
    auto pixel = [](const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
        return std::array<int, 4>{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    };
    EXPECT_EQ(pixel(own, 40, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(own, 40, 35, 25), (std::array<int, 4>{0, 0, 255, 255}));

    const auto scaled = source->rgba(80, 60);
    ASSERT_EQ(scaled.size(), 80u * 60u * 4u);
    // The colours now meet at column 40 of 80; both samples lie 30 columns away, clear of any
    // blending at the seam.
    EXPECT_EQ(pixel(scaled, 80, 10, 30), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(scaled, 80, 70, 30), (std::array<int, 4>{0, 0, 255, 255}));

    const auto small = source->rgba(4, 3);
    ASSERT_EQ(small.size(), 4u * 3u * 4u);
    // At four columns the seam is at 2, so the outer columns are sampled, and only the channel
    // that should be full is compared.
    EXPECT_EQ(pixel(small, 4, 0, 1)[0], 255);
    EXPECT_EQ(pixel(small, 4, 3, 1)[2], 255);

    // An empty size gives an empty result, not an error.
    EXPECT_TRUE(source->rgba(0, 10).empty());
}

TEST(MapSourcePaint, DrawsThePreviewIntoTheDestination) {
    Opening opening;
    const MapSourcePtr source = opening.open("map.jpg").value();
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // 80 device pixels wide: the preview alone, no tiles asked for.
        source->paint(painter, QRectF(10, 10, 80, 60), QRectF(0, 0, 200, 100), 1.0);
    }
    // The preview covers columns 10 to 89, its colours meeting at 50: 20 falls in the red, 80 in
    // the blue, and 150 lies outside and keeps the white canvas.
    EXPECT_EQ(canvas.pixelColor(20, 40), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(80, 40), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(150, 40), QColor(Qt::white));
    EXPECT_TRUE(opening.native.of("renderMapTiles").empty());
}

}  // namespace
}  // namespace quillmark::mapsources
