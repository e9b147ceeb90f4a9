// The level cache: hits, the 256 MiB budget, least-recently-used eviction, failed keys, running
// out of memory, two decoders filling the same level at once, and letting every level go.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <new>
#include <thread>

#include "plugin/imaging/region_image.h"

namespace quillmark {
namespace {

constexpr int64_t kMiB = 1024 * 1024;

// A decode function that makes `bytes` bytes filled with `fill` and counts its calls.
std::function<std::vector<uint8_t>()> filled(int64_t bytes, uint8_t fill, int* calls) {
    return [=] {
        if (calls != nullptr) ++*calls;
        return std::vector<uint8_t>(size_t(bytes), fill);
    };
}

TEST(LevelCache, AHitAnswersTheStoredPixelsWithoutDecodingAgain) {
    LevelCache cache;
    int calls = 0;
    const auto first = cache.getOrDecode(2, 400, filled(400, 7, &calls));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 400u);
    EXPECT_EQ((*first)[0], 7);
    const auto second = cache.getOrDecode(2, 400, filled(400, 9, &calls));
    EXPECT_EQ(second, first);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_EQ(cache.bytesHeld(), 400);
}

TEST(LevelCache, ALevelOfExactlyTheBudgetIsCachedOneByteMoreIsNot) {
    LevelCache cache;
    int calls = 0;
    EXPECT_FALSE(cache.getOrDecode(1, LevelCache::kBudget + 1, filled(16, 0, &calls)));
    EXPECT_EQ(calls, 0) << "a level over the budget is never decoded through the cache";
    EXPECT_EQ(cache.entryCount(), 0);

    const auto whole =
        cache.getOrDecode(1, LevelCache::kBudget, filled(LevelCache::kBudget, 1, &calls));
    ASSERT_TRUE(whole);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache.bytesHeld(), LevelCache::kBudget);
}

TEST(LevelCache, InsertingEvictsTheLeastRecentlyUsedUntilTheNewLevelFits) {
    LevelCache cache;
    // 200 MiB held: A (50), B (50), C (100); then A is used again, so B is the oldest use.
    const auto a = cache.getOrDecode(1, 50 * kMiB, filled(50 * kMiB, 1, nullptr));
    const auto b = cache.getOrDecode(2, 50 * kMiB, filled(50 * kMiB, 2, nullptr));
    ASSERT_TRUE(cache.getOrDecode(4, 100 * kMiB, filled(100 * kMiB, 4, nullptr)));
    ASSERT_EQ(cache.getOrDecode(1, 50 * kMiB, filled(50 * kMiB, 9, nullptr)), a);
    ASSERT_EQ(cache.bytesHeld(), 200 * kMiB);

    // 100 MiB more: only B goes, since 150 MiB (at most 156) leave room for it.
    ASSERT_TRUE(cache.getOrDecode(8, 100 * kMiB, filled(100 * kMiB, 8, nullptr)));
    EXPECT_EQ(cache.bytesHeld(), 250 * kMiB);
    EXPECT_EQ(cache.entryCount(), 3);
    int calls = 0;
    EXPECT_TRUE(cache.getOrDecode(4, 100 * kMiB, filled(100 * kMiB, 0, &calls)));
    EXPECT_TRUE(cache.getOrDecode(1, 50 * kMiB, filled(50 * kMiB, 0, &calls)));
    EXPECT_EQ(calls, 0) << "C and A stayed";

    // The evicted level's pixels are still whole for whoever holds them.
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), size_t(50 * kMiB));
    EXPECT_EQ((*b)[size_t(50 * kMiB) - 1], 2);

    // Uses now: A 7, C 6, D (key 8) 5: the next insertion drops D first, then C.
    ASSERT_TRUE(cache.getOrDecode(0, 120 * kMiB, filled(120 * kMiB, 0, nullptr)));
    EXPECT_EQ(cache.bytesHeld(), 170 * kMiB);
    EXPECT_EQ(cache.entryCount(), 2);
    EXPECT_TRUE(cache.getOrDecode(1, 50 * kMiB, filled(50 * kMiB, 0, &calls)));
    EXPECT_EQ(calls, 0) << "A, the most recently used, stayed";
}

TEST(LevelCache, DroppedLevelsAreDecodedAgainAndThoseInUseStayWhole) {
    LevelCache cache;
    int calls = 0;
    const auto inUse = cache.getOrDecode(2, 400, filled(400, 7, &calls));
    ASSERT_TRUE(cache.getOrDecode(4, 100, filled(100, 8, &calls)));
    cache.markFailed(8);
    cache.dropLevels();
    EXPECT_EQ(cache.entryCount(), 0);
    EXPECT_EQ(cache.bytesHeld(), 0);
    EXPECT_FALSE(cache.contains(2));
    // A reader still copying from a dropped level keeps its pixels.
    ASSERT_TRUE(inUse);
    EXPECT_EQ(*inUse, std::vector<uint8_t>(400, 7));
    const auto again = cache.getOrDecode(2, 400, filled(400, 9, &calls));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[0], 9);
    EXPECT_EQ(calls, 3);
    // What failed once is still not tried again.
    EXPECT_FALSE(cache.getOrDecode(8, 10, filled(10, 1, &calls)));
    EXPECT_EQ(calls, 3);
}

TEST(LevelCache, AFailedWholeLevelIsRememberedAndNeverTriedAgain) {
    LevelCache cache;
    int calls = 0;
    // An empty buffer is how a decoder reports that the whole level could not be decoded.
    EXPECT_FALSE(cache.getOrDecode(4, 1000, [&] {
        ++calls;
        return std::vector<uint8_t>();
    }));
    EXPECT_FALSE(cache.getOrDecode(4, 1000, filled(1000, 1, &calls)));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache.entryCount(), 0);
    // Other keys are unaffected; a key marked from outside fails the same way.
    EXPECT_TRUE(cache.getOrDecode(2, 10, filled(10, 1, &calls)));
    cache.markFailed(8);
    EXPECT_FALSE(cache.getOrDecode(8, 10, filled(10, 1, &calls)));
    EXPECT_EQ(calls, 2);
}

TEST(LevelCache, RunningOutOfMemoryAnswersNoneAndRecordsNothing) {
    LevelCache cache;
    int calls = 0;
    EXPECT_FALSE(cache.getOrDecode(1, 64, [&]() -> std::vector<uint8_t> {
        ++calls;
        throw std::bad_alloc();
    }));
    EXPECT_TRUE(cache.getOrDecode(1, 64, filled(64, 3, &calls)));
    EXPECT_EQ(calls, 2) << "the key was not marked failed";
}

TEST(LevelCache, TheSameLevelDecodedByTwoDecodersAtOnceEndsAsOneEntry) {
    LevelCache cache;
    std::latch bothDecoding(2);
    std::atomic<int> decodes{0};
    auto decode = [&] {
        ++decodes;
        bothDecoding.arrive_and_wait();  // neither inserts before both have started
        return std::vector<uint8_t>(4096, uint8_t(decodes.load()));
    };
    LevelCache::Pixels first, second;
    std::thread one([&] { first = cache.getOrDecode(1, 4096, decode); });
    std::thread two([&] { second = cache.getOrDecode(1, 4096, decode); });
    one.join();
    two.join();
    EXPECT_EQ(decodes.load(), 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second) << "the later insertion answers the entry that won";
    EXPECT_EQ(cache.entryCount(), 1);
    EXPECT_EQ(cache.bytesHeld(), 4096);
}

TEST(LevelCache, HeldAnswersOnlyWhatIsThereAndPassingReadsBelongToTheirThread) {
    LevelCache cache;
    int calls = 0;
    EXPECT_FALSE(cache.held(1));
    const LevelCache::Pixels stored = cache.getOrDecode(1, 64, filled(64, 5, &calls));
    EXPECT_EQ(cache.held(1), stored);
    EXPECT_FALSE(cache.held(2));
    EXPECT_EQ(calls, 1);

    EXPECT_FALSE(LevelCache::passingReads());
    {
        const LevelCache::PassingReads outer;
        EXPECT_TRUE(LevelCache::passingReads());
        {
            const LevelCache::PassingReads inner;
            EXPECT_TRUE(LevelCache::passingReads());
        }
        EXPECT_TRUE(LevelCache::passingReads()) << "the inner scope ended the outer one";
        bool elsewhere = true;
        std::thread other([&] { elsewhere = LevelCache::passingReads(); });
        other.join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(LevelCache::passingReads());
}

}  // namespace
}  // namespace quillmark
