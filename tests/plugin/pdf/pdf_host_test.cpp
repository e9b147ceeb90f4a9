// The engine's host process: a document that ends the engine ends only the host, fails with the
// message of an unreadable PDF and stays unreadable, while the other documents carry on in the
// next host with their current page. Runs an engine library that ends where it is told to.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/outcome.h"
#include "plugin/pdf/host/pdf_host_protocol.h"
#include "plugin/pdf/pdf_document.h"
#include "plugin/pdf/pdf_engine_api.h"
#include "plugin/pdf/pdf_host_client.h"
#include "plugin/pdf/pdf_region.h"
#include "tests/plugin/pdf/pdf_fixtures.h"
#include "tests/support/built_files.h"

namespace quillmark {
namespace {

using namespace pdftest;

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

template <typename Call>
std::string failureOf(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no failure)";
}

class PdfHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QDir folder(folder_.path());
        ASSERT_TRUE(
            QFile::copy(QFile::decodeName((binFolder() + pdfhost::kHostProgramFile).c_str()),
                        folder.filePath(pdfhost::kHostProgramFile)));
        ASSERT_TRUE(QFile::copy(
            QFile::decodeName(quillmark::build_output::builtFile(CRASHING_ENGINE_PATH).c_str()),
            folder.filePath(kPdfRasterLibraryFile)));
        setPdfEngineFolderForTesting(QFile::encodeName(folder_.path()).toStdString());
    }
    void TearDown() override { setPdfEngineFolderForTesting(""); }

    static uint32_t firstPixel(PdfDocument& document) {
        RgbaImage image = whiteImage(4, 4);
        document.renderCurrentPage(image, 1, 1, 0, 0);
        return pixelAt(image, 0, 0);
    }

    QTemporaryDir folder_;
};

constexpr uint32_t kRed = 0xFF0000FF;

TEST_F(PdfHostTest, AnEngineEndingOnADocumentEndsOnlyThatWork) {
    auto innocent = PdfDocument::openBytes(bytesOf("%PDF innocent"));
    innocent->loadPage(0);
    EXPECT_EQ(firstPixel(*innocent), kRed);
    const pid_t first = PdfHostClient::instance().processIdForTesting();
    ASSERT_GT(first, 0);

    // Ending while opening, from bytes and from a file.
    EXPECT_EQ(failureOf([] { PdfDocument::openBytes(bytesOf("%PDF end-on-open")); }),
              "Unable to load the document!");
    const std::string file = QDir(folder_.path()).filePath("hostile.pdf").toStdString();
    writeBytes(file, bytesOf("%PDF end-on-open"));
    EXPECT_EQ(failureOf([&] { PdfDocument::openFile(utf8ToWide(file)); }),
              "Unable to load the document!");

    // Ending while drawing: that document fails now and for good, without another host ending.
    auto hostile = PdfDocument::openBytes(bytesOf("%PDF end-on-render"));
    hostile->loadPage(0);
    EXPECT_EQ(failureOf([&] { firstPixel(*hostile); }), "Unable to load the document!");
    const pid_t afterCrash = PdfHostClient::instance().processIdForTesting();
    EXPECT_EQ(failureOf([&] { hostile->loadPage(0); }), "Unable to load the document!");
    EXPECT_EQ(failureOf([&] { firstPixel(*hostile); }), "Unable to load the document!");

    // The innocent document goes on in a new host with its current page.
    EXPECT_EQ(firstPixel(*innocent), kRed);
    const pid_t now = PdfHostClient::instance().processIdForTesting();
    EXPECT_GT(now, 0);
    EXPECT_NE(now, first);
    EXPECT_TRUE(afterCrash == 0 || afterCrash == now);
    auto later = PdfDocument::openBytes(bytesOf("%PDF later"));
    EXPECT_EQ(later->pageCount(), 1);
    EXPECT_EQ(failureOf([] { PdfDocument::openBytes(bytesOf("not a pdf")); }),
              "Unable to load the document!");
}

// An engine that never comes back from a document holds only that document: the host is stopped
// once it keeps a request past its patience, and the next document opens in a new one.
TEST_F(PdfHostTest, AnEngineStuckOnADocumentIsStoppedAndTheRestGoesOn) {
    auto innocent = PdfDocument::openBytes(bytesOf("%PDF innocent"));
    innocent->loadPage(0);
    const pid_t stuck = PdfHostClient::instance().processIdForTesting();
    PdfHostClient::instance().setPatienceForTesting(200);
    EXPECT_EQ(failureOf([] { PdfDocument::openBytes(bytesOf("%PDF loop-on-open")); }),
              "Unable to load the document!");
    PdfHostClient::instance().setPatienceForTesting(0);
    // Stopped for good: it is no longer a process of ours.
    EXPECT_EQ(kill(stuck, 0), -1);
    EXPECT_EQ(firstPixel(*innocent), kRed);
    EXPECT_NE(PdfHostClient::instance().processIdForTesting(), stuck);
}

// Two pictures at once, 4 x 4 and 4 x 3 pixels, one after the other over white: the red the
// engine draws at the first pixel of each, else the failure.
std::string pairOf(PdfDocument& document) {
    PdfSharedPixels room(4 * 7 * 4 + 16);
    std::memset(room.data(), 255, room.size());
    const int32_t rows[2] = {4, 3};
    const float shifts[2] = {0, -4};
    try {
        document.renderCurrentPageInto(room, 16, 4, rows, 1, 1, 0, shifts);
    } catch (const std::exception& e) {
        return e.what();
    }
    const auto pixel = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, room.data() + at, 4);
        return value;
    };
    // The bytes before the first picture stay as they were.
    if (pixel(0) != 0xFFFFFFFF) return "drawn before the offset";
    return pixel(16) == kRed && pixel(16 + 4 * 4 * 4) == kRed && pixel(16 + 4 * 7 * 4 - 4) == kRed
               ? "red"
               : "not drawn";
}

bool processIsGone(pid_t pid) {
    if (kill(pid, 0) != 0) return true;
    // Ended but not yet collected by its new parent.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

TEST_F(PdfHostTest, TwoPicturesAreDrawnAtOnceAndTheirCopyEndsWithTheHost) {
    // Each copy that draws tells its process id here; hosts started from now on see it.
    const std::string pidFile = QDir(folder_.path()).filePath("copy.pid").toStdString();
    ASSERT_EQ(setenv("QM_TEST_COPY_PID_FILE", pidFile.c_str(), 1), 0);
    auto innocent = PdfDocument::openBytes(bytesOf("%PDF innocent"));
    innocent->loadPage(0);
    EXPECT_EQ(pairOf(*innocent), "red");
    // The shared memory of single pictures still works after a borrowed one.
    EXPECT_EQ(firstPixel(*innocent), kRed);
    EXPECT_EQ(pairOf(*innocent), "red");

    // A document that ends the engine in the copy ends the host, as it would have alone.
    const pid_t first = PdfHostClient::instance().processIdForTesting();
    auto hostile = PdfDocument::openBytes(bytesOf("%PDF end-in-copy"));
    hostile->loadPage(0);
    EXPECT_EQ(firstPixel(*hostile), kRed);
    EXPECT_EQ(pairOf(*hostile), "Unable to load the document!");
    EXPECT_EQ(failureOf([&] { firstPixel(*hostile); }), "Unable to load the document!");
    EXPECT_EQ(pairOf(*innocent), "red");
    EXPECT_NE(PdfHostClient::instance().processIdForTesting(), first);

    // One stuck in the copy is stopped with the host, and the copy goes with it.
    std::remove(pidFile.c_str());
    auto stuck = PdfDocument::openBytes(bytesOf("%PDF loop-in-copy"));
    stuck->loadPage(0);
    // Time enough for the copy to start and tell its process id.
    PdfHostClient::instance().setPatienceForTesting(1000);
    EXPECT_EQ(pairOf(*stuck), "Unable to load the document!");
    PdfHostClient::instance().setPatienceForTesting(0);
    std::ifstream written(pidFile);
    pid_t copy = 0;
    ASSERT_TRUE(written >> copy);
    ASSERT_GT(copy, 0);
    // Killed with the host at once; a minute only keeps a copy that lives on from hanging the
    // test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!processIsGone(copy) && std::chrono::steady_clock::now() < giveUp) usleep(1000);
    EXPECT_TRUE(processIsGone(copy)) << "the copy " << copy << " outlived its host";
    if (!processIsGone(copy)) kill(copy, SIGKILL);
    EXPECT_EQ(pairOf(*innocent), "red");
    unsetenv("QM_TEST_COPY_PID_FILE");
}

// The bands of a region, 4 x 4 and (with `two`) 4 x 3 pixels, drawn over white by copies of the
// host into memory that starts out black: the red of each, else the failure.
std::string apartOf(PdfDocument& document, bool two) {
    PdfSharedPixels room(4 * 7 * 4 + 16);
    std::memset(room.data(), 0, room.size());
    const int32_t rows[2] = {4, two ? 3 : 0};
    const float shifts[2] = {0, -4};
    try {
        document.renderCurrentPageInto(room, 16, 4, rows, 1, 1, 0, shifts, true);
    } catch (const std::exception& e) {
        return e.what();
    }
    const auto pixel = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, room.data() + at, 4);
        return value;
    };
    if (pixel(0) != 0) return "drawn before the offset";
    if (!two && pixel(16 + 4 * 4 * 4) != 0) return "drawn past the band";
    const bool drawn =
        pixel(16) == kRed && pixel(16 + 4 * 4 * 4 - 4) == kRed &&
        (!two || (pixel(16 + 4 * 4 * 4) == kRed && pixel(16 + 4 * 7 * 4 - 4) == kRed));
    return drawn ? "red" : "not drawn";
}

TEST_F(PdfHostTest, EveryBandOfARegionIsDrawnByACopyThatFailsAsTheHostWould) {
    const std::string pidFile = QDir(folder_.path()).filePath("apart.pid").toStdString();
    ASSERT_EQ(setenv("QM_TEST_COPY_PID_FILE", pidFile.c_str(), 1), 0);
    auto innocent = PdfDocument::openBytes(bytesOf("%PDF innocent"));
    innocent->loadPage(0);
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two bands" : "one band");
        // Even a band alone is drawn by a copy, not by the host.
        std::remove(pidFile.c_str());
        EXPECT_EQ(apartOf(*innocent, two), "red");
        pid_t copy = 0;
        std::ifstream(pidFile) >> copy;
        EXPECT_GT(copy, 0);
        EXPECT_NE(copy, PdfHostClient::instance().processIdForTesting());
        // A picture drawn the other way still comes from the host itself.
        std::remove(pidFile.c_str());
        EXPECT_EQ(firstPixel(*innocent), kRed);
        EXPECT_FALSE(std::ifstream(pidFile).good());

        // An engine that ends on the document, in any process or only in a copy, ends the host
        // and fails that document alone.
        for (const char* bytes : {"%PDF end-on-render", "%PDF end-in-copy"}) {
            SCOPED_TRACE(bytes);
            const pid_t host = PdfHostClient::instance().processIdForTesting();
            auto hostile = PdfDocument::openBytes(bytesOf(bytes));
            hostile->loadPage(0);
            EXPECT_EQ(apartOf(*hostile, two), "Unable to load the document!");
            EXPECT_EQ(apartOf(*hostile, two), "Unable to load the document!");
            EXPECT_EQ(apartOf(*innocent, two), "red");
            EXPECT_NE(PdfHostClient::instance().processIdForTesting(), host);
        }
    }
    unsetenv("QM_TEST_COPY_PID_FILE");
}

// A region asked for into a file of the caller's, whose drawing ends the engine: an error, and the
// file that was there stays as it was with no piece of the new one beside it, in one band and in
// many; the next document draws into the same file in a new host.
TEST_F(PdfHostTest, ARegionWhoseEngineEndsLeavesTheCallersFileAsItWas) {
    const QDir folder(folder_.path());
    const std::string path = folder.filePath("region.png").toStdString();
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    const auto regionOf = [&](PdfRegion::State& state, const std::string& bytes, int32_t size) {
        embedding::EncodableMap arguments{
            {embedding::EncodableValue("bytes"),
             embedding::EncodableValue(std::vector<uint8_t>(bytes.begin(), bytes.end()))},
            {embedding::EncodableValue("outW"), embedding::EncodableValue(size)},
            {embedding::EncodableValue("outH"), embedding::EncodableValue(size)},
            {embedding::EncodableValue("path"), embedding::EncodableValue(path)}};
        return failureOf([&] {
            const Outcome outcome =
                renderPdfRegion(state, embedding::EncodableValue(std::move(arguments)));
            if (outcome.kind != Outcome::kSuccess) throw std::runtime_error(outcome.message);
            if (outcome.value.getIf<std::string>() == nullptr) throw std::runtime_error("no path");
        });
    };
    // 64 pixels a side in one piece, 2,048 in bands drawn by copies of the host.
    for (const int32_t size : {64, 2048}) {
        SCOPED_TRACE(size);
        for (const char* bytes : {"%PDF end-on-render", "%PDF end-in-copy"}) {
            SCOPED_TRACE(bytes);
            if (size == 64 && std::strcmp(bytes, "%PDF end-in-copy") == 0) continue;
            writeBytes(path, bytesOf("old"));
            PdfRegion::State state;
            EXPECT_EQ(regionOf(state, bytes, size), "Unable to load the document!");
            std::ifstream in(path, std::ios::binary);
            const std::string left{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
            EXPECT_EQ(left, "old");
            QStringList files = before;
            files << "region.png";
            files.sort();
            EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), files);

            PdfRegion::State innocent;
            EXPECT_EQ(regionOf(innocent, "%PDF innocent", size), "(no failure)");
            const QImage drawn(QString::fromStdString(path), "PNG");
            ASSERT_EQ(drawn.size(), QSize(size, size));
            EXPECT_EQ(drawn.pixel(0, 0), qRgb(255, 0, 0));
            EXPECT_EQ(drawn.pixel(size - 1, size - 1), qRgb(255, 0, 0));
        }
    }
}

TEST_F(PdfHostTest, AHostEndedFromOutsideIsReplacedWithoutLosingTheDocuments) {
    const std::string file = QDir(folder_.path()).filePath("sheet.pdf").toStdString();
    writeBytes(file, bytesOf("%PDF sheet"));
    auto fromFile = PdfDocument::openFile(utf8ToWide(file));
    auto fromBytes = PdfDocument::openBytes(bytesOf("%PDF bytes"));
    fromFile->loadPage(0);
    fromBytes->loadPage(0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const pid_t host = PdfHostClient::instance().processIdForTesting();
        ASSERT_GT(host, 0);
        // Killed (by the out-of-memory killer, say) between two uses, and gone for certain.
        ASSERT_EQ(kill(host, SIGKILL), 0);
        ASSERT_EQ(waitpid(host, nullptr, 0), host);
        EXPECT_EQ(firstPixel(*fromFile), kRed);
        EXPECT_EQ(firstPixel(*fromBytes), kRed);
        EXPECT_NE(PdfHostClient::instance().processIdForTesting(), host);
    }
    EXPECT_EQ(fromFile->pageSize(0), (std::pair<float, float>{100, 100}));
}

// An engine build that offers the standard entry points and nothing more (no bitmap fill): it
// binds and serves, and a region asked for over white is white wherever the page leaves it bare,
// while a picture the caller filled keeps the caller's background.
TEST(PdfSharedPixelsTest, WholePagesLetGoOfReadAsZeroAndTheBytesAroundThemStay) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    struct Case {
        const char* name;
        size_t offset, bytes;
        size_t zeroFrom, zeroTo;  // the bytes that then read as zero
    };
    const Case cases[] = {
        {"whole pages", page, 2 * page, page, 3 * page},
        {"a run from inside one page to inside another", page + 100, 3 * page, 2 * page,
         4 * page},
        {"a run inside one page", 2 * page + 10, page - 20, 0, 0},
        {"nothing", 3 * page, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfSharedPixels pixels(5 * page + 300);
        std::memset(pixels.data(), 0x77, pixels.size());
        pixels.release(c.offset, c.bytes);
        std::vector<uint8_t> back(pixels.size());
        pixels.read(0, back.data(), back.size());
        for (size_t i = 0; i < back.size(); ++i) {
            const bool zero = i >= c.zeroFrom && i < c.zeroTo;
            ASSERT_EQ(back[i], zero ? 0 : 0x77) << "byte " << i;
        }
    }
    PdfSharedPixels pixels(page);
    EXPECT_THROW(pixels.release(page / 2, page), std::out_of_range);
}

TEST(PlainPdfEngineTest, AnEngineWithoutTheBitmapFillServesAndRegionsStillComeOverWhite) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    ASSERT_TRUE(QFile::copy(QFile::decodeName((binFolder() + pdfhost::kHostProgramFile).c_str()),
                            dir.filePath(pdfhost::kHostProgramFile)));
    ASSERT_TRUE(QFile::copy(
        QFile::decodeName(quillmark::build_output::builtFile(PLAIN_ENGINE_PATH).c_str()),
        dir.filePath(kPdfRasterLibraryFile)));
    setPdfEngineFolderForTesting(QFile::encodeName(folder.path()).toStdString());
    struct Restore {
        ~Restore() { setPdfEngineFolderForTesting(""); }
    } restore;

    std::unique_ptr<PdfDocument> red;
    ASSERT_EQ(failureOf([&] { red = PdfDocument::openBytes(bytesOf("%PDF innocent")); }),
              "(no failure)");
    red->loadPage(0);
    EXPECT_EQ(apartOf(*red, false), "red");

    auto bare = PdfDocument::openBytes(bytesOf("%PDF draws-nothing"));
    bare->loadPage(0);
    for (const bool overWhite : {true, false}) {
        SCOPED_TRACE(overWhite ? "over white" : "over the caller's own");
        PdfSharedPixels room(4 * 4 * 4);
        std::memset(room.data(), 0, room.size());
        const int32_t rows[2] = {4, 0};
        const float shifts[2] = {0, 0};
        ASSERT_EQ(failureOf([&] {
                      bare->renderCurrentPageInto(room, 0, 4, rows, 1, 1, 0, shifts, overWhite);
                  }),
                  "(no failure)");
        for (size_t at = 0; at < room.size(); at += 4) {
            uint32_t value = 0;
            std::memcpy(&value, room.data() + at, 4);
            ASSERT_EQ(value, overWhite ? 0xFFFFFFFFu : 0u) << "at byte " << at;
        }
    }
}

}  // namespace
}  // namespace quillmark
