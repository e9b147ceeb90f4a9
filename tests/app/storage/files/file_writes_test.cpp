// Whole-file writes: folders made on first use, complete replacement, errors reaching the caller
// with the old content kept, and overlapping writes of one target kept apart and in order.
#include "storage/files/file_writes.h"

#include <atomic>
#include <set>
#include <system_error>
#include <thread>

#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;
namespace fs = std::filesystem;

namespace {

using Writer = framework::Future<void> (*)(const std::string&, std::string);

struct WriterCase {
    const char* name;
    Writer write;
};

class FileWritesTest : public ::testing::TestWithParam<WriterCase> {
  protected:
    void SetUp() override { ensureCoreApp(); }
    std::string root() const { return home.path(); }
    TemporaryHome home;
};

TEST_P(FileWritesTest, CreatesMissingFoldersAndLeavesNoTemporaryFile) {
    const std::string target = root() + "/tools/easy/work/autosave.json";
    auto done = settle(GetParam().write(target, "{\"a\":1}"));
    ASSERT_FALSE(done.hasError()) << errorText(done);
    EXPECT_EQ(readWhole(target), "{\"a\":1}");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_P(FileWritesTest, SecondWriteReplacesTheWholeContent) {
    const std::string target = root() + "/measure-style.json";
    ASSERT_FALSE(settle(GetParam().write(target, std::string(5000, 'x'))).hasError());
    ASSERT_FALSE(settle(GetParam().write(target, "short")).hasError());
    EXPECT_EQ(readWhole(target), "short");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"measure-style.json"}));
}

TEST_P(FileWritesTest, StaleTemporaryFileFromAnInterruptedWriteIsOverwritten) {
    const std::string target = root() + "/autosave.json";
    writeWhole(target, "old");
    writeWhole(target + ".tmp", std::string(10000, '#'));
    ASSERT_FALSE(settle(GetParam().write(target, "new")).hasError());
    EXPECT_EQ(readWhole(target), "new");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_P(FileWritesTest, FailuresReachTheCallerAndKeepTheOldContent) {
    // A file where a folder should be: the folders cannot be made.
    writeWhole(root() + "/blocked", "a file");
    auto noFolder = settle(GetParam().write(root() + "/blocked/autosave.json", "x"));
    EXPECT_TRUE(failedWith<std::system_error>(noFolder));

    // A folder where the temporary file should go: the write fails before touching the target.
    const std::string target = root() + "/project.json";
    writeWhole(target, "kept");
    fs::create_directories(target + ".tmp");
    auto blocked = settle(GetParam().write(target, "lost"));
    EXPECT_TRUE(failedWith<std::system_error>(blocked));
    EXPECT_NE(errorText(blocked).find(target + ".tmp"), std::string::npos) << errorText(blocked);
    EXPECT_EQ(readWhole(target), "kept");

    // The target is a folder: the final step fails and the folder stays.
    const std::string folderTarget = root() + "/images";
    fs::create_directories(folderTarget + "/a");
    auto onFolder = settle(GetParam().write(folderTarget, "x"));
    EXPECT_TRUE(failedWith<std::system_error>(onFolder));
    EXPECT_TRUE(fs::is_directory(folderTarget + "/a"));
}

INSTANTIATE_TEST_SUITE_P(Writers, FileWritesTest,
                         ::testing::Values(WriterCase{"atomically", &storage::writeFileAtomically},
                                           WriterCase{"replacing", &storage::writeFileReplacing}),
                         [](const auto& info) { return std::string(info.param.name); });

// The content of write number `i`: sizes vary widely so that any mix of two writes would show.
std::string versionText(int i) {
    return "{\"version\":" + std::to_string(i) + ",\"fill\":\"" +
           std::string(static_cast<std::size_t>((i * 7919) % 60000),
                       static_cast<char>('a' + i % 26)) +
           "\"}";
}

TEST(OverlappingWrites, NeverInterleaveAndTheNewestStays) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string target = home.path() + "/freeform/autosave.json";
    std::set<std::string> allowed{""};
    for (int i = 0; i < 40; ++i) allowed.insert(versionText(i));

    // A reader watches the file the whole time: it must only ever see a whole version.
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            std::error_code ignored;
            if (!fs::exists(target, ignored)) continue;
            if (allowed.count(readWhole(target)) == 0) ++torn;
        }
    });

    std::vector<framework::Future<void>> writes;
    for (int i = 0; i < 40; ++i) {
        // The same file by two names shares one queue.
        const std::string name =
            i % 2 ? target : home.path() + "/freeform/./../freeform/autosave.json";
        writes.push_back(storage::writeFileAtomically(name, versionText(i)));
    }
    for (auto& write : writes) {
        settle(write);
        EXPECT_FALSE(write.hasError()) << errorText(write);
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(readWhole(target), versionText(39));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

// Waiting for the queued writes returns once each target holds its newest content: nothing is
// still being written when the program leaves, or when a test removes its folder.
TEST(OverlappingWrites, WaitingForTheQueueLeavesEveryTargetWritten) {
    ensureCoreApp();
    TemporaryHome home;
    std::atomic<int> finished{0};
    for (int i = 0; i < 120; ++i) {
        const std::string target = home.path() + "/w/" + std::to_string(i % 12) + "/f.json";
        queueFileWrite(target, versionText(i), [&finished](std::exception_ptr) { ++finished; });
    }
    waitForQueuedFileWrites();
    EXPECT_EQ(finished.load(), 120);
    for (int t = 0; t < 12; ++t) {
        const std::string target = home.path() + "/w/" + std::to_string(t) + "/f.json";
        EXPECT_EQ(readWhole(target), versionText(108 + t)) << target;
        EXPECT_FALSE(fs::exists(target + ".tmp"));
    }
    waitForQueuedFileWrites();  // with nothing queued it returns at once
}

// A tool closed and opened again at once reads its autosave while the save of its close may still
// be queued: the read waits for the writes of that file, so it reads what was saved last.
TEST(OverlappingWrites, AReadRightAfterTheSavesReadsTheLastOne) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string target = home.path() + "/tetrawise/autosave.json";
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30; ++i) {
            // Large enough that the writer is still at it when the read comes.
            std::string text = versionText(round * 100 + i);
            text.insert(text.size() - 1, ",\"pad\":\"" + std::string(200000, 'x') + "\"");
            queueFileWrite(target, std::move(text), {});
        }
        const StoreFileRead read = readStoreFile(target, StoreShape::object, QStringLiteral("x"));
        ASSERT_EQ(read.state, StoreFileRead::State::whole) << round;
        EXPECT_EQ(read.value->value("version", -1), round * 100 + 29) << round;
        const auto bytes = storage::readFileIfPresent(target);
        ASSERT_TRUE(bytes.has_value());
        const std::string last = "{\"version\":" + std::to_string(round * 100 + 29) + ",";
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()).rfind(last, 0), 0u) << round;
    }
}

TEST(OverlappingWrites, BlockingWritesFromSeveralThreadsShareTheQueue) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string target = home.path() + "/desk-prefs.json";
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                if (!writeFileAtomically(target, versionText(t * 10 + i))) ++failures;
            }
        });
    }
    // An asynchronous write queued while the blocking ones run goes through the same queue.
    auto queued = storage::writeFileReplacing(target, versionText(99));
    for (auto& thread : threads) thread.join();
    settle(queued);
    EXPECT_FALSE(queued.hasError());
    EXPECT_EQ(failures.load(), 0);
    // Each thread's writes stay in its own order: the last of some thread, or the async one,
    // ends in the file, whole.
    const std::set<std::string> lastOnes{versionText(9), versionText(19), versionText(29),
                                         versionText(39), versionText(99)};
    EXPECT_EQ(lastOnes.count(readWhole(target)), 1u);
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

}  // namespace
