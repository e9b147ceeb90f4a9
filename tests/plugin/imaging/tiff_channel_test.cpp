// The TIFF methods of the test channel, called through the plug-in's real channels.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/method_spec.h"
#include "plugin/imaging/tiff_io.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/imaging/tiff_fixtures.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableValue;
using test::Answer;
using test::map;
using test::PluginHost;
using tifftest::Fixture;

constexpr const char* kWindows = "quillmark/windows";

// Builds one entry of the list that tiffWrite answers. Tests compare whole lists, so the stage,
// the message and the order of entries must all match.
EncodableValue report(const char* stage, const char* message) {
    return map({{"stage", EncodableValue(stage)}, {"message", EncodableValue(message)}});
}

// GoogleTest builds a new fixture object for each TEST_F, so the folder and the plug-in host are
// not shared between tests and fixed file names cannot collide.
class TiffChannelTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // folder that could not be created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Only composes a name inside the temporary folder. Nothing is created, which lets tests pass
    // paths that must not exist and check afterwards whether a call made them.
    std::string path(const std::string& name) const {
        return dir_.filePath(QString::fromStdString(name)).toStdString();
    }
    bool exists(const std::string& file) const {
        return QFileInfo::exists(QString::fromStdString(file));
    }
    Answer call(const char* method, const EncodableValue& arguments) {
        return host_.call(kWindows, method, arguments);
    }
    // The three checks are non-fatal, so one run shows a wrong kind, code and message together,
    // and the calling test goes on to its next case.
    static void expectFailure(const Answer& answer, const std::string& code,
                              const std::string& message) {
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, code);
        EXPECT_EQ(answer.message, message);
    }
    // tiffWrite with width 10 and height 2 at the given path.
    Answer write(const std::string& file, EncodableList bands, EncodableList rows,
                 int32_t height = 2) {
        return call("tiffWrite", map({{"path", EncodableValue(file)},
                                      {"width", EncodableValue(int32_t{10})},
                                      {"height", EncodableValue(height)},
                                      {"dpi", EncodableValue(int32_t{300})},
                                      {"bands", EncodableValue(std::move(bands))},
                                      {"rows", EncodableValue(std::move(rows))}}));
    }
    // The words are stored as a std::vector<int32_t>, not as an EncodableList of integers;
    // tiffWrite refuses the latter as a band. The default is an opaque colour whose red, green and
    // blue differ, so swapped channels would show.
    static EncodableValue pixels(size_t count, int32_t value = int32_t(0xFF336699u)) {
        return EncodableValue(std::vector<int32_t>(count, value));
    }

    // Declared before the host, so it is destroyed after it: the folder is removed only once the
    // host is gone.
    QTemporaryDir dir_;
    PluginHost host_{false};
};

// Looks at the method table only and runs no TIFF code. The order matters because the specs are
// compared by index with the names.
TEST(TiffToolSpecs, AddsTheFourToolsInOrderOnTheWorkerWithTheirCodes) {
    ChannelSpec channel{"quillmark/windows", {}};
    tiffToolSpecs(channel);
    const std::vector<std::string> names = {"tiffInspect", "tiffPixels", "tiffWrite",
                                            "tiffIdentify"};
    // Must be fatal, since the loop below indexes the methods by the number of names.
    ASSERT_EQ(channel.methods.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const MethodSpec& method = channel.methods[i];
        EXPECT_EQ(method.name, names[i]);
        EXPECT_EQ(method.executor, kExecutorWorker);
        // Pins the number behind the constant as well, so changing the constant's value fails here
        // even though the line above would still pass.
        EXPECT_EQ(method.executor, 1);
        EXPECT_EQ(method.failureCode, "native-file-error");
        EXPECT_EQ(method.badArgsCode, "bad-args");
    }
    // The test channel lists each of them once, in that order.
    const ChannelSpec windows = diagnosticsChannelSpec();
    // The filter keeps the channel's own order and any duplicates. A method listed twice would
    // make this list longer than the expected one, and a missing one would make it shorter.
    std::vector<std::string> listed;
    for (const MethodSpec& method : windows.methods) {
        if (std::find(names.begin(), names.end(), method.name) != names.end())
            listed.push_back(method.name);
    }
    EXPECT_EQ(listed, names);
}

TEST_F(TiffChannelTest, IdentifyRecognisesTiffHeaders) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool tiff;
    };
    // The first two headers are little-endian classic TIFF (II, 42) and big-endian BigTIFF (MM,
    // 43). The third mixes the two byte-order letters. The last repeats the first signature with
    // only seven bytes, so a correct signature alone is not enough.
    const std::vector<Case> cases = {
        {{0x49, 0x49, 0x2A, 0x00, 1, 2, 3, 4}, true},
        {{0x4D, 0x4D, 0x00, 0x2B, 0, 8, 0, 0, 9}, true},
        {{0x49, 0x4D, 0x2A, 0x00, 1, 2, 3, 4}, false},
        {{0x49, 0x49, 0x2A, 0x00, 1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        const Answer answer = call("tiffIdentify", map({{"bytes", EncodableValue(c.bytes)}}));
        // A header that is not TIFF is still a successful call: the answer is false, not an error.
        ASSERT_TRUE(answer.ok()) << answer.message;
        EXPECT_EQ(answer.value, EncodableValue(c.tiff));
    }
    // A missing value and a value of the wrong type give the same failure. Here the code is
    // bad-args, unlike the argument failures of tiffInspect and tiffPixels.
    expectFailure(call("tiffIdentify", map({})), "bad-args", "bytes is required");
    expectFailure(call("tiffIdentify", map({{"bytes", EncodableValue("II*")}})), "bad-args",
                  "bytes is required");
}

// The fixture sets each reported property to something other than its default, so an answer built
// from defaults would not pass.
TEST_F(TiffChannelTest, InspectAnswersEightDoubles) {
    Fixture f;
    f.width = 33;
    f.height = 21;
    f.tiled = true;
    f.compression = 5;
    f.orientation = 6;
    f.xResolution = 100.f;
    f.yResolution = 50.f;
    f.resolutionUnit = 3;
    f.pages = 3;
    const std::string file = path("inspect.tif");
    ASSERT_TRUE(tifftest::writeFixture(file, f, tifftest::positionColour));

    // Page 2 is the last of three because pages count from 0; page 3 is therefore the first one
    // refused below.
    const Answer answer = call(
        "tiffInspect", map({{"page", EncodableValue(int32_t{2})}, {"path", EncodableValue(file)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    const auto* facts = answer.value.getIf<std::vector<double>>();
    // Fatal, as are the checks around it, because the pointer is dereferenced next; a null one
    // means the answer was not a list of doubles.
    ASSERT_NE(facts, nullptr);
    ASSERT_EQ(facts->size(), 8u);
    // In order: width, height, horizontal and vertical dpi, orientation, page count, compression,
    // tiled. Resolution unit 3 is the centimetre, so 100 * 2.54 = 254 and 50 * 2.54 = 127. Width
    // and height stay as stored, 33 x 21, although orientation 6 means a quarter turn.
    const std::vector<double> expected = {33, 21, 254, 127, 6, 3, 5, 1};
    for (size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ((*facts)[k], expected[k]) << k;

    // An int64 page is read too.
    EXPECT_TRUE(call("tiffInspect",
                     map({{"page", EncodableValue(int64_t{0})}, {"path", EncodableValue(file)}}))
                    .ok());
    expectFailure(call("tiffInspect",
                       map({{"page", EncodableValue(int32_t{3})}, {"path", EncodableValue(file)}})),
                  "native-file-error", "TIFF page is unavailable");
    // A file that does not exist gets the same message as one that cannot be decoded, so callers
    // cannot tell the two apart by it.
    expectFailure(call("tiffInspect", map({{"page", EncodableValue(int32_t{0})},
                                           {"path", EncodableValue(path("none.tif"))}})),
                  "native-file-error", "TIFF file is damaged or unsupported");
}

// When several arguments are missing, the message names the first one read, so each case fixes a
// piece of the reading order. For example, tiffPixels with only height, width and right reports
// bottom, which places bottom ahead of top, left, page and path.
TEST_F(TiffChannelTest, ArgumentsAreReadInTheirOrder) {
    struct Case {
        const char* method;
        EncodableValue arguments;
        const char* message;
    };
    const EncodableValue file(path("any.tif"));
    // A value of the wrong type counts as missing: the double 1.0, the string "0", and 1 << 31 =
    // 2147483648, one more than an int32 can hold. An empty path is treated like an absent one.
    const std::vector<Case> cases = {
        {"tiffInspect", map({}), "page is required"},
        {"tiffInspect", map({{"page", EncodableValue(1.0)}}), "page is required"},
        {"tiffInspect", map({{"page", EncodableValue(int64_t{1} << 31)}}), "page is required"},
        {"tiffInspect", map({{"page", EncodableValue("0")}, {"path", file}}), "page is required"},
        {"tiffInspect", map({{"page", EncodableValue(int32_t{0})}}), "path is required"},
        {"tiffInspect", map({{"page", EncodableValue(int32_t{0})}, {"path", EncodableValue("")}}),
         "path is required"},
        {"tiffInspect", EncodableValue(), "page is required"},
        {"tiffPixels", map({}), "height is required"},
        {"tiffPixels",
         map({{"height", EncodableValue(int32_t{1})},
              {"width", EncodableValue(int32_t{1})},
              {"right", EncodableValue(int32_t{1})}}),
         "bottom is required"},
        {"tiffPixels",
         map({{"height", EncodableValue(int32_t{1})},
              {"width", EncodableValue(int32_t{1})},
              {"bottom", EncodableValue(int32_t{1})},
              {"right", EncodableValue(int32_t{1})},
              {"top", EncodableValue(int32_t{0})},
              {"left", EncodableValue(int32_t{0})},
              {"page", EncodableValue(int32_t{0})}}),
         "path is required"},
        {"tiffWrite", map({{"width", EncodableValue(int32_t{1})}}), "path is required"},
        {"tiffWrite", map({{"path", file}, {"height", EncodableValue(int32_t{1})}}),
         "width is required"},
        {"tiffWrite", map({{"path", file}, {"width", EncodableValue(int32_t{1})}}),
         "height is required"},
    };
    for (const Case& c : cases) {
        // Adds the method and expected message to any failure in the loop, which would otherwise
        // not show which case it came from.
        SCOPED_TRACE(std::string(c.method) + ": " + c.message);
        expectFailure(call(c.method, c.arguments), "native-file-error", c.message);
    }
    // Two tiffWrite cases name this path but lack a dimension; they must fail before the output
    // file is created.
    EXPECT_FALSE(exists(path("any.tif")));
}

// Each output pixel is taken from the source at a fixed step, without blending. Rows 10 to 40 in 3
// outputs step by 30 / 3 = 10, and columns 8 to 48 in 4 outputs step by 40 / 4 = 10, both starting
// at the top-left edge.
TEST_F(TiffChannelTest, PixelsAnswerTheSampledRectangle) {
    Fixture f;
    f.width = 50;
    f.height = 40;
    f.rowsPerStrip = 6;
    f.compression = 8;
    const std::string file = path("pixels.tif");
    ASSERT_TRUE(tifftest::writeFixture(file, f, tifftest::positionColour));

    const Answer answer = call("tiffPixels", map({{"height", EncodableValue(int32_t{3})},
                                                  {"width", EncodableValue(int32_t{4})},
                                                  {"bottom", EncodableValue(int32_t{40})},
                                                  {"right", EncodableValue(int32_t{48})},
                                                  {"top", EncodableValue(int32_t{10})},
                                                  {"left", EncodableValue(int32_t{8})},
                                                  {"page", EncodableValue(int32_t{0})},
                                                  {"path", EncodableValue(file)}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    const auto* words = answer.value.getIf<std::vector<int32_t>>();
    ASSERT_NE(words, nullptr);
    std::vector<int32_t> expected;
    // Rows are the outer loop because the answer is row-major. The first word is for (8, 10), the
    // second for (18, 10), and the fifth starts the next row at (8, 20).
    for (uint32_t y : {10u, 20u, 30u}) {
        for (uint32_t x : {8u, 18u, 28u, 38u}) {
            // The channel carries signed words, so the cast keeps the bits and changes the sign:
            // (18, 10) is 0xFF120A00, a negative int32.
            expected.push_back(int32_t(tifftest::opaqueWord(tifftest::positionColour(x, y))));
        }
    }
    EXPECT_EQ(*words, expected);

    // Only the width differs from the accepted call above, so the refusal comes from the output
    // size and not from the rectangle, the page or the file.
    expectFailure(call("tiffPixels", map({{"height", EncodableValue(int32_t{3})},
                                          {"width", EncodableValue(int32_t{2049})},
                                          {"bottom", EncodableValue(int32_t{40})},
                                          {"right", EncodableValue(int32_t{48})},
                                          {"top", EncodableValue(int32_t{10})},
                                          {"left", EncodableValue(int32_t{8})},
                                          {"page", EncodableValue(int32_t{0})},
                                          {"path", EncodableValue(file)}})),
                  "native-file-error", "Invalid TIFF tile bounds");
}

TEST_F(TiffChannelTest, WriteAnswersNoReportsForACompleteFile) {
    const std::string file = path("complete.tif");
    // One band of 20 words covers 10 columns by 2 rows, which is the whole image.
    const Answer answer = write(file, {pixels(20)}, {EncodableValue(int32_t{2})});
    ASSERT_TRUE(answer.ok()) << answer.message;
    // An empty list is the success answer; stages that succeed leave no entry.
    EXPECT_EQ(answer.value, EncodableValue(EncodableList{}));
    const TiffInfo info = inspectTiff(utf8ToWide(file), 0);
    EXPECT_EQ(info.width, 10);
    EXPECT_EQ(info.height, 2);
    EXPECT_EQ(info.xDpi, 300);
    EXPECT_EQ(info.yDpi, 300);
    // Reads back the one pixel at (9, 1), the last of the last row, which shows that the band
    // reached the end of the image.
    EXPECT_EQ(readTiffRegionOnce(utf8ToWide(file), 0, 9, 1, 10, 2, 1, 1),
              std::vector<uint32_t>{0xFF336699u});
}

// Failures while writing arrive as a list inside a successful answer, which is why every call here
// must be ok. A band must hold width * rows words: one row of width 10 takes exactly 10.
TEST_F(TiffChannelTest, WriteReportsEachFailedStage) {
    // A failed band does not skip the finish stage, so its report is followed by one saying that
    // rows are missing.
    const EncodableList incomplete = {report("write", "Invalid TIFF output band"),
                                      report("finish", "TIFF output is incomplete")};
    // Too few words for the rows given.
    Answer answer = write(path("rows1.tif"), {pixels(20)}, {EncodableValue(int32_t{1})});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(incomplete));
    // More rows than the height.
    answer = write(path("rows3.tif"), {pixels(30)}, {EncodableValue(int32_t{3})});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(incomplete));
    // Nothing written.
    const std::string empty = path("empty.tif");
    // With no bands there is no write stage to fail, so finish is the only report. The file exists
    // all the same, because beginning the output creates it.
    answer = write(empty, {}, {});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value,
              EncodableValue(EncodableList{report("finish", "TIFF output is incomplete")}));
    EXPECT_TRUE(exists(empty));
    // Writing stops at the first failed band.
    answer = write(path("stop.tif"), {pixels(5), pixels(10)},
                   {EncodableValue(int32_t{1}), EncodableValue(int32_t{1})});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(incomplete));
    // The writer cannot begin.
    answer = call("tiffWrite", map({{"path", EncodableValue(path("big.tif"))},
                                    {"width", EncodableValue(int32_t{70000})},
                                    {"height", EncodableValue(int32_t{1})},
                                    {"dpi", EncodableValue(0.0)},
                                    {"bands", EncodableValue(EncodableList{})},
                                    {"rows", EncodableValue(EncodableList{})}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    // When begin fails, it is the only report: neither write nor finish adds one. The size is
    // refused before the file is created, as the check below confirms.
    EXPECT_EQ(
        answer.value,
        EncodableValue(EncodableList{report("begin", "TIFF output dimensions exceed limits")}));
    EXPECT_FALSE(exists(path("big.tif")));
    // The folder "missing" is never made, so the file cannot be created there and the begin stage
    // reports it.
    answer = write(path("missing/out.tif"), {}, {});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value,
              EncodableValue(EncodableList{report("begin", "Cannot create TIFF output")}));
}

// Malformed arguments are errors of the call, not stage reports. Whether a file is left behind
// depends on when the problem is found: dpi and the lists are checked before the output begins,
// each band only when its turn comes.
TEST_F(TiffChannelTest, WriteRefusesBadArguments) {
    const std::string noDpi = path("nodpi.tif");
    expectFailure(call("tiffWrite",
                       map({{"path", EncodableValue(noDpi)},
                            {"width", EncodableValue(int32_t{10})},
                            {"height", EncodableValue(int32_t{2})},
                            {"bands", EncodableValue(EncodableList{pixels(20)})},
                            {"rows", EncodableValue(EncodableList{EncodableValue(int32_t{2})})}})),
                  "bad-args", "dpi, bands and rows are required");
    EXPECT_FALSE(exists(noDpi));

    const std::string uneven = path("uneven.tif");
    // One band with no row count: the two lists must have the same length, since each band is
    // paired with the entry at its index.
    expectFailure(write(uneven, {pixels(20)}, {}), "bad-args", "dpi, bands and rows are required");
    EXPECT_FALSE(exists(uneven));

    // A band that is not a list of 32-bit integers: the file is closed and stays.
    const std::string generic = path("generic.tif");
    expectFailure(write(generic, {EncodableValue(EncodableList{EncodableValue(int32_t{1})})},
                        {EncodableValue(int32_t{1})}),
                  "bad-args", "band must be Int32List");
    EXPECT_TRUE(exists(generic));
    // The first band is valid; the second fails because its row count is an int64. Unlike the page
    // of tiffInspect, row counts must be int32, and the message still speaks of the band.
    const std::string badRows = path("badrows.tif");
    expectFailure(write(badRows, {pixels(10), pixels(10)},
                        {EncodableValue(int32_t{1}), EncodableValue(int64_t{1})}),
                  "bad-args", "band must be Int32List");
    EXPECT_TRUE(exists(badRows));
}

}  // namespace
}  // namespace quillmark
