// Byte blobs of the project store (the cached map-layer images): round trips and replacement in
// both kinds, the blob file names on disk, and that a replacement happens in one step so a
// failed write keeps the old image.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "freeform/store/project_store.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::ensureCoreApp;
using quillmark::testing::pumpUntil;
using Bytes = std::vector<std::uint8_t>;

// Waits for a write; true when it succeeded.
bool settled(framework::Future<void> future) {
    ensureCoreApp();
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return !future.hasError();
}

Bytes fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A PNG-like blob with every byte value in it, NULs and 0xFF included.
Bytes imageBytes(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0xFF);
    return bytes;
}

struct StoreKind {
    const char* name;
    std::function<std::shared_ptr<ProjectStore>(const std::string& folder)> open;
};

class BlobKinds : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        store = GetParam().open(dir.path().toStdString() + "/freeform");
    }
    QTemporaryDir dir;
    std::shared_ptr<ProjectStore> store;
};

TEST_P(BlobKinds, BlobsRoundTripReplaceAndDelete) {
    const std::string key = "map-layer:mouza 12/sheet-é";
    EXPECT_FALSE(store->readBytes(key).has_value());

    const Bytes first = imageBytes(70000, 3);
    ASSERT_TRUE(settled(store->writeBytes(key, first)));
    EXPECT_EQ(store->readBytes(key), first);

    // A shorter image replaces the longer one whole: nothing of the old tail survives.
    const Bytes second = imageBytes(129, 200);
    ASSERT_TRUE(settled(store->writeBytes(key, second)));
    EXPECT_EQ(store->readBytes(key), second);

    // An empty blob is a blob, not an absent one.
    ASSERT_TRUE(settled(store->writeBytes("empty", Bytes{})));
    ASSERT_TRUE(store->readBytes("empty").has_value());
    EXPECT_TRUE(store->readBytes("empty")->empty());

    // Blobs and text entries of the same key live apart.
    ASSERT_TRUE(settled(store->writeText(key, "{\"a\":1}")));
    EXPECT_EQ(store->readBytes(key), second);
    EXPECT_EQ(store->readText(key), std::string("{\"a\":1}"));

    store->deleteBytes(key);
    EXPECT_FALSE(store->readBytes(key).has_value());
    EXPECT_EQ(store->readText(key), std::string("{\"a\":1}"));
    // Deleting what is not there is not an error.
    EXPECT_NO_THROW(store->deleteBytes(key));
    EXPECT_NO_THROW(store->deleteBytes("never-written"));
}

INSTANTIATE_TEST_SUITE_P(
    BothKinds, BlobKinds,
    ::testing::Values(StoreKind{"file",
                                [](const std::string& folder) -> std::shared_ptr<ProjectStore> {
                                    return std::make_shared<FileProjectStore>(folder);
                                }},
                      StoreKind{"memory",
                                [](const std::string&) -> std::shared_ptr<ProjectStore> {
                                    return std::make_shared<MemoryProjectStore>();
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(ProjectStoreBlobFiles, BlobsLiveInTheMapsFolderUnderTheEscapedKey) {
    ensureCoreApp();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/freeform";
    auto store = std::make_shared<FileProjectStore>(folder);

    struct Case {
        std::string key;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"layer-1.png", "layer-1.png.bin"},
        {"mouza map_7", "mouza%20map_7.bin"},
        {"a/b\\c:é", "a%2Fb%5Cc%3A%C3%A9.bin"},
    };
    // The folder is made by the first write, not by opening the store.
    EXPECT_FALSE(std::filesystem::exists(folder));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->blobFileFor(c.key), folder + "/maps/" + c.file);
        const Bytes bytes = imageBytes(300, static_cast<std::uint8_t>(c.key.size()));
        ASSERT_TRUE(settled(store->writeBytes(c.key, bytes)));
        EXPECT_EQ(fileBytes(folder + "/maps/" + c.file), bytes);
    }
    // Only the blobs are in the maps folder: no temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/maps")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names.size(), cases.size());
    for (const std::string& name : names) EXPECT_EQ(name.rfind(".bin"), name.size() - 4) << name;
}

TEST(ProjectStoreBlobFiles, ReplacementSwapsTheWholeFileAndAFailedWriteKeepsTheOldBlob) {
    ensureCoreApp();
    QTemporaryDir dir;
    auto store = std::make_shared<FileProjectStore>(dir.path().toStdString() + "/freeform");
    const std::string key = "cached-map";
    const std::string path = store->blobFileFor(key);
    const Bytes old = imageBytes(5000, 1);
    ASSERT_TRUE(settled(store->writeBytes(key, old)));

    // A second name for the old file: a write in place would change what it shows, a
    // replacement through a new file and a rename leaves it holding the old image.
    const std::string twin = dir.path().toStdString() + "/twin.bin";
    std::filesystem::create_hard_link(path, twin);
    const Bytes fresh = imageBytes(4000, 9);
    ASSERT_TRUE(settled(store->writeBytes(key, fresh)));
    EXPECT_EQ(fileBytes(path), fresh);
    EXPECT_EQ(fileBytes(twin), old);

    // When the temporary file cannot be made the write fails and the stored image stays.
    std::filesystem::create_directories(path + ".tmp/blocked");
    EXPECT_FALSE(settled(store->writeBytes(key, imageBytes(10, 4))));
    EXPECT_EQ(store->readBytes(key), fresh);
    std::filesystem::remove_all(path + ".tmp");
    ASSERT_TRUE(settled(store->writeBytes(key, imageBytes(10, 4))));
    EXPECT_EQ(store->readBytes(key), imageBytes(10, 4));
}

// A failed write of a map's bytes fails with the file-system error of the step that failed: the
// folder that could not be made, or the temporary file that could not be created.
TEST(ProjectStoreBlobFiles, AFailedWriteFailsWithTheErrorOfItsStep) {
    ensureCoreApp();
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& path)> block;
        const char* step;
    };
    const Case cases[] = {
        {"maps is a file",
         [](const std::string& folder, const std::string&) {
             std::filesystem::create_directories(folder);
             std::ofstream(folder + "/maps") << "not a folder";
         },
         "cannot create the folder"},
        {"temporary file blocked",
         [](const std::string&, const std::string& path) {
             std::filesystem::create_directories(path + ".tmp/blocked");
         },
         "cannot create"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString() + "/freeform";
        auto store = std::make_shared<FileProjectStore>(folder);
        const std::string key = "map-source:map-1";
        c.block(folder, store->blobFileFor(key));
        framework::Future<void> written = store->writeBytes(key, imageBytes(100, 3));
        ASSERT_TRUE(pumpUntil([&] { return written.isCompleted(); })) << c.name;
        ASSERT_TRUE(written.hasError()) << c.name;
        try {
            std::rethrow_exception(written.error());
        } catch (const std::system_error& error) {
            EXPECT_NE(error.code().value(), 0) << c.name;
            EXPECT_NE(std::string(error.what()).find(c.step), std::string::npos)
                << c.name << ": " << error.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": not a file-system error: " << error.what();
        }
    }
}

TEST(ProjectStoreBlobFiles, AFailedWriteInMemoryKeepsTheOldBlob) {
    ensureCoreApp();
    auto store = std::make_shared<MemoryProjectStore>();
    ASSERT_TRUE(settled(store->writeBytes("k", imageBytes(16, 2))));
    store->failWrites = "disk full";
    EXPECT_FALSE(settled(store->writeBytes("k", imageBytes(8, 5))));
    EXPECT_EQ(store->readBytes("k"), imageBytes(16, 2));
}

}  // namespace
}  // namespace quillmark::freeform

TEST(ProjectStoreTextFiles, ADamagedByteCostsOneCharacterNotTheEntry) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/freeform";
    std::filesystem::create_directories(folder);
    quillmark::freeform::FileProjectStore store(folder);
    {
        std::ofstream out(store.fileFor("quillmark_autosave_v1"), std::ios::binary);
        out << "{\"savedAt\":5,\"data\":{\"name\":\"\xE0\xA6\x9Ft\xFF\"}}";
    }
    const std::optional<std::string> text = store.readText("quillmark_autosave_v1");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"savedAt\":5,\"data\":{\"name\":\"\xE0\xA6\x9Ft\xEF\xBF\xBD\"}}");
    const std::optional<quillmark::freeform::AutosaveEntry> entry = store.readAutosave();
    ASSERT_TRUE(entry) << "the entry was lost to one bad byte";
    EXPECT_EQ(entry->savedAt, 5);
}
