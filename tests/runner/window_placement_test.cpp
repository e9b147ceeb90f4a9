/*
 * Checks how a window's position is chosen at start and how it is kept between runs. The geometry
 * tests cover sizes scaled by DPI, the centred default and the fitting of a saved rectangle to the
 * monitors now present. The text tests cover the one-line JSON form and its tolerant but bounded
 * reader. The file tests join both in a temporary folder: writing, reading back, and keeping a
 * damaged file aside. Rectangles are given as left, top, right, bottom, so width is right minus
 * left.
 */
#include "runner/window_placement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace quillmark::runner;

namespace {

MonitorInfo monitor(std::string name, Rect geometry, Rect work, int dpi) {
    return MonitorInfo{std::move(name), geometry, work, dpi};
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(WindowSize, ForClientAddsTitleBarAndLine) {
    EXPECT_EQ(windowSizeForClient(1366, 800, 96), (Size{1366, 841}));
    EXPECT_EQ(windowSizeForClient(1024, 680, 96), (Size{1024, 721}));
    // The 40-unit title bar scales with the DPI but the line stays one pixel: (800 + 40) * 144 /
    // 96 + 1 = 1261.
    EXPECT_EQ(windowSizeForClient(1366, 800, 144), (Size{2049, 1261}));
    // 1024 * 120 / 96 = 1280; 720 * 120 / 96 = 900
    EXPECT_EQ(windowSizeForClient(1024, 680, 120), (Size{1280, 901}));
}

// A zero divisor and a result beyond 32 bits both give -1. That is also the proper result for -1 *
// 1 / 2, so -1 alone does not tell a caller that the call failed.
TEST(WindowSize, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(mulDiv(1, 1, 2), 1);
    EXPECT_EQ(mulDiv(-1, 1, 2), -1);
    EXPECT_EQ(mulDiv(1500, 144, 96), 2250);
    EXPECT_EQ(mulDiv(5, 1, 0), -1);
    EXPECT_EQ(mulDiv(2000000000, 4, 1), -1);
}

// Width and height are capped separately. At 144 DPI the minimum would be 1536 x 1081, and a work
// area of 1280 x 1000 limits both; in the 700-high area only the height gives way.
TEST(WindowSize, MinimumTrackSizeIsCappedByTheWorkArea) {
    EXPECT_EQ(minimumTrackSize(96, {0, 0, 1920, 1040}), (Size{1024, 721}));
    EXPECT_EQ(minimumTrackSize(96, {0, 0, 1366, 700}), (Size{1024, 700}));
    EXPECT_EQ(minimumTrackSize(144, {0, 0, 1280, 1000}), (Size{1280, 1000}));
}

// The spare space is halved and rounded down: (1366 - 1229) / 2 = 68 and (728 - 721) / 2 = 3.
TEST(DefaultPlacement, NinetyPercentOfASmallWorkArea) {
    const MonitorInfo primary = monitor("eDP-1", {0, 0, 1366, 768}, {0, 0, 1366, 728}, 96);
    // 90 % of 1366 is 1229.4; 90 % of 728 is below the minimum height 721, which fits in 728.
    EXPECT_EQ(defaultPlacement(&primary), (InitialPlacement{{68, 3, 68 + 1229, 3 + 721}, false}));
    // Without a readable primary monitor the same 1366 x 728 work area is assumed.
    EXPECT_EQ(defaultPlacement(nullptr), defaultPlacement(&primary));
}

// 90 % of this work area is 1728 x 943, more than the default size, so the default applies
// unchanged.
TEST(DefaultPlacement, LargeWorkAreaGetsTheDefaultSizeCentred) {
    const MonitorInfo primary = monitor("DP-1", {0, 0, 1920, 1080}, {0, 32, 1920, 1080}, 96);
    // 1366 x 841 centred in 1920 x 1048 starting at y 32: (554 / 2, 32 + 207 / 2)
    EXPECT_EQ(defaultPlacement(&primary),
              (InitialPlacement{{277, 135, 277 + 1366, 135 + 841}, false}));
}

// The minimum of 1024 x 721 does not fit, so it is capped to the work area; otherwise the window
// would reach past the screen.
TEST(DefaultPlacement, WorkAreaBelowTheMinimumIsFilled) {
    const MonitorInfo primary = monitor("VGA", {0, 0, 800, 600}, {0, 0, 800, 600}, 96);
    EXPECT_EQ(defaultPlacement(&primary), (InitialPlacement{{0, 0, 800, 600}, false}));
}

TEST(FitSavedPlacement, SizeFollowsTheDpiPositionStays) {
    const std::vector<MonitorInfo> monitors{
        monitor("DP-1", {0, 0, 3840, 2160}, {0, 0, 3840, 2100}, 144)};
    // Saved at 96 DPI and shown at 144, 1500 x 1000 becomes 2250 x 1500. The top left corner is
    // not scaled, and the maximized flag is carried over.
    SavedPlacement saved{{100, 100, 1600, 1100}, true, 96, "DP-1"};
    EXPECT_EQ(fitSavedPlacement(saved, monitors), (InitialPlacement{{100, 100, 2350, 1600}, true}));
    // Pushed inside the work area where it would stick out.
    saved.rect = {3000, 1500, 4500, 2500};
    EXPECT_EQ(fitSavedPlacement(saved, monitors),
              (InitialPlacement{{1590, 600, 3840, 2100}, true}));
}

TEST(FitSavedPlacement, MonitorMustStillBeThereUnderItsName) {
    const std::vector<MonitorInfo> monitors{
        monitor("eDP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96)};
    const SavedPlacement unplugged{{2000, 100, 3200, 900}, false, 96, "HDMI-1"};
    EXPECT_FALSE(fitSavedPlacement(unplugged, monitors));
    const MonitorInfo primary = monitors[0];
    // A placement that cannot be restored falls back to the default one on the primary monitor.
    EXPECT_EQ(initialWindowRect(unplugged, monitors, &primary), defaultPlacement(&primary));
    // On the same monitor under another name: not restored either.
    const SavedPlacement renamed{{100, 100, 1300, 900}, false, 96, "edp-1"};
    EXPECT_FALSE(fitSavedPlacement(renamed, monitors));
    EXPECT_FALSE(fitSavedPlacement(renamed, {}));
}

TEST(FitSavedPlacement, MustOverlapTheWorkAreaBy160By80) {
    const std::vector<MonitorInfo> monitors{
        monitor("DP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96)};
    struct Case {
        Rect rect;
        bool restored;
    };
    // The rectangles are 1000 x 800 and each refused one is a single pixel short. From left 1760,
    // 1920 - 1760 = 160 remain visible; from left -840, -840 + 1000 = 160 do. When the first is
    // restored, only its width is raised, to 1024; the height of 800 is already above the minimum.
    const Case cases[] = {
        {{1760, 960, 2760, 1760}, true},   // 160 x 80 on the work area
        {{1761, 960, 2761, 1760}, false},  // 159 wide
        {{1760, 961, 2760, 1761}, false},  // 79 high
        {{-840, -720, 160, 80}, true},    {{-841, -720, 159, 80}, false},
    };
    for (const Case& c : cases) {
        const SavedPlacement saved{c.rect, false, 96, "DP-1"};
        EXPECT_EQ(fitSavedPlacement(saved, monitors).has_value(), c.restored)
            << c.rect.left << "," << c.rect.top;
    }
    // Restored at the minimum size, pushed in.
    EXPECT_EQ(fitSavedPlacement({{1760, 960, 2760, 1760}, false, 96, "DP-1"}, monitors),
              (InitialPlacement{{896, 240, 1920, 1040}, false}));
}

TEST(FitSavedPlacement, PicksTheMonitorOverlappedMost) {
    const std::vector<MonitorInfo> monitors{
        monitor("left", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96),
        monitor("right", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 96)};
    // 120 pixels of the width lie on the left monitor and 1180 on the right, so the right one is
    // chosen and the window moves to its edge at 1920.
    const SavedPlacement saved{{1800, 100, 3100, 900}, false, 96, "right"};
    EXPECT_EQ(fitSavedPlacement(saved, monitors),
              (InitialPlacement{{1920, 100, 3220, 900}, false}));
    // The left monitor exists, but the name has to belong to the monitor overlapped most, so this
    // one is refused.
    EXPECT_FALSE(fitSavedPlacement({saved.rect, false, 96, "left"}, monitors));
}

TEST(PlacementText, ExactLine) {
    // The whole line is compared, including key order and the final newline, so a change of the
    // file format shows up here.
    EXPECT_EQ(formatWindowPlacement({-8, 0, 1500, 1000}, true, 144, "DP-1"),
              "{\"version\":1,\"left\":-8,\"top\":0,\"right\":1500,\"bottom\":1000,"
              "\"maximized\":true,\"dpi\":144,\"monitor\":\"DP-1\"}\n");
    EXPECT_EQ(formatWindowPlacement({1, 2, 3, 4}, false, 96, ""),
              "{\"version\":1,\"left\":1,\"top\":2,\"right\":3,\"bottom\":4,"
              "\"maximized\":false,\"dpi\":96,\"monitor\":\"\"}\n");
}

TEST(PlacementText, MonitorNameRoundTrips) {
    const std::string name = "\\\\.\\DISPLAY1 \"main\"";
    const std::string line = formatWindowPlacement({0, 0, 10, 10}, false, 96, name);
    // In the file each backslash is doubled and each quote gets a backslash before it; the reader
    // drops that backslash and keeps the character after it.
    EXPECT_NE(line.find("\"monitor\":\"\\\\\\\\.\\\\DISPLAY1 \\\"main\\\"\""), std::string::npos)
        << line;
    const auto saved = parseWindowPlacement(line);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->monitor, name);
    // Control characters are left out.
    EXPECT_EQ(escapeJson("a\tb\nc\x01"), "abc");
    EXPECT_EQ(escapeJson("\xe0\xa6\xac"), "\xe0\xa6\xac");
}

TEST(PlacementText, OtherOrderAndBlanksAreRead) {
    // Keys are looked up by name, so their order does not matter, and blanks, tabs and line breaks
    // may surround the colon. The version key may be absent.
    const auto saved = parseWindowPlacement(
        "{ \"monitor\" :\t\"HDMI-1\",\r\n \"dpi\":\n 120 , \"maximized\" : false,"
        "\"bottom\": 900, \"right\": 1300, \"top\": -20, \"left\": -100 }");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rect, (Rect{-100, -20, 1300, 900}));
    EXPECT_FALSE(saved->maximized);
    EXPECT_EQ(saved->dpi, 120u);
    EXPECT_EQ(saved->monitor, "HDMI-1");
}

TEST(PlacementText, MalformedFilesAreIgnored) {
    const std::string good =
        "{\"version\":1,\"left\":0,\"top\":0,\"right\":100,\"bottom\":100,\"maximized\":false,"
        "\"dpi\":96,\"monitor\":\"M\"}\n";
    // The unaltered text has to parse first; otherwise the refusals below could come from
    // something other than the edit.
    ASSERT_TRUE(parseWindowPlacement(good));
    // The searched text must occur in the good line: if it did not, find would give npos and
    // replace would throw.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // A single bad or missing field refuses the whole text; no default is put in its place. The
    // DPI cases lie just outside the range 48 to 960.
    const std::string cases[] = {
        "",
        "not json at all",
        with("\"maximized\":false", "\"maximized\":0"),
        with("\"maximized\":false", "\"maximized\":\"false\""),
        with("\"monitor\":\"M\"", "\"monitor\":M"),
        with("\"monitor\":\"M\"}", "\"monitor\":\"M"),  // string never ends
        with("\"dpi\":96", "\"dpi\":47"),
        with("\"dpi\":96", "\"dpi\":961"),
        with("\"dpi\":96", "\"dpi\":-96"),
        with("\"left\":0", "\"left\":100"),       // empty width
        with("\"bottom\":100", "\"bottom\":-5"),  // negative height
        with("\"left\":0", "\"left\":-"),
        with("\"left\":0", "\"left\":x0"),
        with("\"left\":0", "\"left\":2147483648"),               // beyond 32 bits
        with("\"left\":0", "\"left\":99999999999999999999999"),  // beyond 64 bits
        with("\"top\":0,", ""),                                  // key missing
        with("\"right\":100", "\"right\":"),                     // value missing
        "{\"left\":0,\"top\":0,\"right\":100,\"bottom\":100,\"maximized\":true",
    };
    for (const std::string& text : cases) EXPECT_FALSE(parseWindowPlacement(text)) << text;
    // Each edge fits in 32 bits, but the width, 4294967295, does not, so the difference needs a
    // check of its own.
    EXPECT_FALSE(
        parseWindowPlacement("{\"left\":-2147483648,\"top\":0,\"right\":2147483647,\"bottom\":100,"
                             "\"maximized\":false,\"dpi\":96,\"monitor\":\"M\"}"));
    // The DPI bounds themselves are allowed.
    EXPECT_TRUE(parseWindowPlacement(with("\"dpi\":96", "\"dpi\":48")));
    EXPECT_TRUE(parseWindowPlacement(with("\"dpi\":96", "\"dpi\":960")));
    // A name that is not UTF-8 is read as an empty name (and so matches no monitor).
    const auto badName = parseWindowPlacement(with("\"monitor\":\"M\"", "\"monitor\":\"\xff\""));
    ASSERT_TRUE(badName);
    EXPECT_EQ(badName->monitor, "");
}

TEST(PlacementText, FieldReaders) {
    // The result is the index of the value's first character, past the colon and blanks. Without a
    // colon, or with only blanks after it, there is no value.
    EXPECT_EQ(findValueStart("{\"a\" : 5}", "a"), 7u);
    EXPECT_FALSE(findValueStart("{\"a\"", "a"));
    EXPECT_FALSE(findValueStart("{\"a\":", "a"));
    EXPECT_FALSE(findValueStart("{\"a\":   ", "a"));
    // Reading stops at the first character that is not a digit, so trailing text does no harm.
    // Both 64-bit limits are readable, and one above the maximum is refused instead of wrapping
    // round.
    EXPECT_EQ(readIntField("\"n\":-42x", "n"), -42);
    EXPECT_EQ(readIntField("\"n\":9223372036854775807", "n"), INT64_MAX);
    EXPECT_EQ(readIntField("\"n\":-9223372036854775808", "n"), INT64_MIN);
    EXPECT_FALSE(readIntField("\"n\":9223372036854775808", "n"));
    EXPECT_EQ(readStringField("\"s\":\"a\\nb\"", "s"), "anb");  // no escape is decoded
}

class PlacementFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The folders below the temporary one are not created here, so the first write has to make
        // them.
        path_ = dir_.path().toStdString() + "/data/Quillmark/window.json";
    }
    QTemporaryDir dir_;
    std::string path_;
    std::vector<MonitorInfo> monitors_{
        monitor("DP-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96),
        monitor("DP-2", {1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}, 144)};
};

TEST_F(PlacementFile, WrittenWholeAndReadBack) {
    // The rectangle lies on DP-2, so the DPI of 144 and the name come from the monitor list and
    // are not passed in. Reading back at the same DPI leaves the size unchanged.
    ASSERT_TRUE(writeWindowPlacementFile(path_, {2000, 100, 3800, 1300}, true, monitors_));
    EXPECT_EQ(readAll(path_),
              "{\"version\":1,\"left\":2000,\"top\":100,\"right\":3800,\"bottom\":1300,"
              "\"maximized\":true,\"dpi\":144,\"monitor\":\"DP-2\"}\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_ + ".tmp")));
    const auto saved = readWindowPlacement(path_);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->rect, (Rect{2000, 100, 3800, 1300}));
    EXPECT_TRUE(saved->maximized);
    EXPECT_EQ(fitSavedPlacement(*saved, monitors_),
              (InitialPlacement{{2000, 100, 3800, 1300}, true}));
    // A window off every monitor is saved with the nearest one.
    ASSERT_TRUE(writeWindowPlacementFile(path_, {-3000, 100, -2000, 900}, false, monitors_));
    EXPECT_NE(readAll(path_).find("\"monitor\":\"DP-1\""), std::string::npos);
}

TEST_F(PlacementFile, NothingWrittenForAnEmptyRectangleOrPath) {
    // An empty width, 10 to 10, and a negative height, 10 to 5, are both refused before anything
    // reaches the disk; the parser would refuse such a file later anyway.
    EXPECT_FALSE(writeWindowPlacementFile(path_, {10, 10, 10, 500}, false, monitors_));
    EXPECT_FALSE(writeWindowPlacementFile(path_, {10, 10, 500, 5}, false, monitors_));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path_)));
    EXPECT_FALSE(writeWindowPlacementFile("", {0, 0, 10, 10}, false, monitors_));
    EXPECT_FALSE(readWindowPlacement(""));
    // The refused writes left no file, so this also covers reading one that does not exist.
    EXPECT_FALSE(readWindowPlacement(path_));
}

TEST_F(PlacementFile, FailedWriteLeavesTheEarlierFile) {
    ASSERT_TRUE(writeWindowPlacementFile(path_, {0, 0, 1200, 800}, false, monitors_));
    const std::string before = readAll(path_);
    // The temporary name is taken by a folder: the write cannot start.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path_ + ".tmp")));
    // Writing straight into the target would succeed here and replace the earlier text; going
    // through the temporary name is what keeps it.
    EXPECT_FALSE(writeWindowPlacementFile(path_, {5, 5, 1300, 900}, true, monitors_));
    EXPECT_EQ(readAll(path_), before);
}

// A file that does not read is moved aside before the window's close writes a new one; a file
// that reads stays where it is.
TEST_F(PlacementFile, AFileThatDoesNotReadIsKeptAsideBeforeTheNextSave) {
    ASSERT_TRUE(writeWindowPlacementFile(path_, {0, 0, 1200, 800}, true, monitors_));
    const std::string whole = readAll(path_);
    // The folder is listed anew on each call, so the result reflects the moves made since the last
    // one.
    const auto asideFiles = [&] {
        return QDir(QString::fromStdString(path_.substr(0, path_.rfind('/'))))
            .entryList({QStringLiteral("window.json.damaged-*")});
    };
    // The parser alone accepts such a name and reads it as empty, yet the file still has to be
    // kept aside.
    std::string notUtf8 = whole;
    notUtf8[notUtf8.find("DP-1")] = '\xFF';
    // The cases are a text cut off before the DPI, zero bytes of the full length, JSON without the
    // expected keys, and an invalid byte in the monitor name.
    const std::string damaged[] = {whole.substr(0, whole.find("\"dpi\"")),
                                   std::string(whole.size(), '\0'), "[1,2]", notUtf8};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        // Removes what the previous round put aside, so the count of one below belongs to this
        // round.
        for (const QString& name : asideFiles())
            QFile::remove(QString::fromStdString(path_.substr(0, path_.rfind('/') + 1)) + name);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before it is read.
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
        // The result is not needed: the read itself moves the damaged file aside, and the later
        // save must leave that copy untouched.
        readWindowPlacement(path_);
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(path_.substr(0, path_.rfind('/') + 1) + aside[0].toStdString()), bytes);
        ASSERT_TRUE(writeWindowPlacementFile(path_, {5, 5, 1300, 900}, false, monitors_));
        EXPECT_EQ(readAll(path_.substr(0, path_.rfind('/') + 1) + aside[0].toStdString()), bytes);
    }
    for (const QString& name : asideFiles())
        QFile::remove(QString::fromStdString(path_.substr(0, path_.rfind('/') + 1)) + name);
    // The last round's save left a whole file, so reading it succeeds and puts nothing aside.
    EXPECT_TRUE(readWindowPlacement(path_));
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(PlacementFile, PathIsInTheUsersDataFolder) {
    // A null array means that the variable was unset, which differs from set but empty; the
    // restore below relies on this.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
    // The check does not end the test on failure, so the environment is put back for the tests
    // that follow.
    EXPECT_EQ(placementFilePath(), path_);
    if (old.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", old);
    }
}
