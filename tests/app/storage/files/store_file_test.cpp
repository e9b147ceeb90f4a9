// Reading a store file that may be damaged: what still reads of damaged text, the damaged bytes
// moved aside with a word to the user, and a file that cannot be moved held from every write of
// the program's write queue until it reads again.
#include "shell/common/store_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/seams/atomic_file.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SalvageJsonText, KeepsEveryCompleteMemberAndItem) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> salvaged;  // compact JSON; none: nothing to salvage from
    };
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {"cut inside the second value", R"({"a":{"x":1},"b":{"y":)", R"({"a":{"x":1}})"},
        {"cut inside a key", R"({"a":[1,2],"সংর)", R"({"a":[1,2]})"},
        {"cut after a colon", R"({"a":{},"b":)", R"({"a":{}})"},
        {"a number at the cut may be cut", R"({"a":{},"b":12)", R"({"a":{}})"},
        {"a number before a comma is whole", R"({"a":{},"b":12,)", R"({"a":{},"b":12})"},
        {"braces and quotes inside strings", R"({"k\"}":"{[\"","n":{"v":"]"},"z)",
         R"({"k\"}":"{[\"","n":{"v":"]"}})"},
        {"list items", R"([{"id":1},"two",3,{"id":)", R"([{"id":1},"two",3])"},
        {"a byte-order mark first", "\xEF\xBB\xBF{\"a\":true,", R"({"a":true})"},
        {"a value that does not read is passed over", R"({"a":{"x":01},"b":{"y":2},)",
         R"({"b":{"y":2}})"},
        {"nested past the limit is passed over",
         "{\"deep\":" + deep + ",\"b\":1,\"c\":", R"({"b":1})"},
        {"broken structure ends the salvage", R"({"a":1,"b" 2,"c":3})", R"({"a":1})"},
        {"a key that does not read is passed over", R"({"a":1,"b\q":{"x":2},"c":3,)",
         R"({"a":1,"c":3})"},
        {"a list item that does not read is passed over", R"([{"id":1},{"id":01},{"id":3},)",
         R"([{"id":1},{"id":3}])"},
        {"not UTF-8 inside a value", "{\"a\":\"\xFF\",\"b\":[]}", R"({"b":[]})"},
        {"empty", "", std::nullopt},
        {"neither object nor list", "\"text\"", std::nullopt},
        {"garbage", "\x01\x02{", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Json> salvaged = salvageJsonText(c.text);
        ASSERT_EQ(salvaged.has_value(), c.salvaged.has_value());
        if (salvaged) {
            EXPECT_EQ(salvaged->dump(), *c.salvaged);
        }
    }
}

// A store's record written back holds a file's values when every value the file has comes back
// as it was, inside records and lists too; what its reader fills in for values an older or
// smaller file has not is no loss.
TEST(MembersReadBack, EveryValueOfTheFileComesBackAsItWas) {
    struct Case {
        const char* what;
        const char* stored;
        const char* readBack;
        bool holds;
    };
    const Case cases[] = {
        {"the same", R"({"a":1,"b":"x"})", R"({"a":1,"b":"x"})", true},
        {"a value the reader fills in", R"({"a":1})", R"({"a":1,"b":"x"})", true},
        {"a member the record has no place for", R"({"a":1,"old":2})", R"({"a":1})", true},
        {"numbers by value", R"({"a":2,"r":{"w":1.0}})", R"({"a":2.0,"r":{"w":1}})", true},
        {"a value of another type", R"({"a":"1"})", R"({"a":1})", false},
        {"a value that changed", R"({"a":5})", R"({"a":4})", false},
        {"a record with a value the reader fills in", R"({"r":{"name":"ক"}})",
         R"({"r":{"name":"ক","phone":""}})", true},
        {"a record under an older name inside", R"({"r":{"title":"ক"}})",
         R"({"r":{"designation":"ক"}})", true},
        {"a record whose value changed", R"({"r":{"name":"ক","n":2}})",
         R"({"r":{"name":"ক","n":3,"phone":""}})", false},
        {"a record read as something else", R"({"r":{"name":"ক"}})", R"({"r":"ক"})", false},
        {"records in a list, filled in", R"({"l":[{"id":"a"},{"id":"b","fee":5}]})",
         R"({"l":[{"id":"a","fee":0},{"id":"b","fee":5}]})", true},
        {"a list item dropped", R"({"l":[{"id":"a"},{"id":"b"}]})", R"({"l":[{"id":"b"}]})", false},
        {"a list item that changed", R"({"l":[1,2,3]})", R"({"l":[1,2,4]})", false},
        {"a list item added", R"({"l":[1]})", R"({"l":[1,2]})", false},
        {"deep inside", R"({"a":{"b":{"c":[{"d":"x"}]}}})",
         R"({"a":{"b":{"c":[{"d":"y","e":1}]}}})", false},
        {"not an object", R"([1])", R"({"a":1})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(membersReadBack(Json::parse(c.stored), Json::parse(c.readBack)), c.holds);
    }
}

class StoreFileTest : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    std::vector<std::string> asideOf(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path().toStdString())) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".damaged-", 0) == 0) found.push_back(entry.path().string());
        }
        return found;
    }
    QTemporaryDir dir;
};

TEST_F(StoreFileTest, WholeAbsentAndDamagedFiles) {
    const std::string list = path("list.json");
    EXPECT_EQ(readStoreFile(list, StoreShape::object, "তালিকা").state,
              StoreFileRead::State::absent);

    writeWhole(list, R"({"a":{"n":1},"b":{"n":2}})");
    StoreFileRead whole = readStoreFile(list, StoreShape::object, "তালিকা");
    EXPECT_EQ(whole.state, StoreFileRead::State::whole);
    EXPECT_EQ(whole.value->size(), 2u);
    EXPECT_TRUE(asideOf("list.json").empty());

    // The wrong shape is damage too: a list where an object belongs.
    struct Case {
        const char* what;
        std::string bytes;
        StoreShape shape;
        std::optional<std::string> offered;
    };
    const Case cases[] = {
        {"cut", R"({"a":{"n":1},"b":{"n":)", StoreShape::object, R"({"a":{"n":1}})"},
        {"a list for an object", R"([{"n":1}])", StoreShape::object, std::nullopt},
        // Not UTF-8: every entry is read with each bad byte mended, and the bytes lie aside.
        {"a key that is not UTF-8", "{\"a\":{\"n\":1},\"\xE0\xA6\":{\"n\":2},\"c\":{\"n\":3}}",
         StoreShape::object,
         "{\"a\":{\"n\":1},\"\xEF\xBF\xBD\xEF\xBF\xBD\":{\"n\":2},\"c\":{\"n\":3}}"},
        {"a text cut inside a letter", "[\"\xE0\xA6\", \"ok\"]", StoreShape::array,
         "[\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"ok\"]"},
        {"a settings group cut short", R"({"state":"reset","measure":{"a":1,"b":"x","c":)",
         StoreShape::settings, R"({"state":"reset","measure":{"a":1,"b":"x"}})"},
        {"a settings group that does not read", R"({"measure":{"a":1,"b":01,"c":true},"z":2})",
         StoreShape::settings, R"({"measure":{"a":1,"c":true},"z":2})"},
        {"nothing complete", R"({"a":{"n")", StoreShape::object, std::nullopt},
        {"empty", "", StoreShape::any, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& old : asideOf("list.json")) fs::remove(old);
        writeWhole(list, c.bytes);
        const StoreFileRead read = readStoreFile(list, c.shape, "সংরক্ষিত তালিকা");
        EXPECT_EQ(read.state, StoreFileRead::State::damaged);
        EXPECT_TRUE(read.mayWrite());
        ASSERT_EQ(read.value.has_value(), c.offered.has_value());
        if (read.value) {
            EXPECT_EQ(read.value->dump(), *c.offered);
        }
        // The bytes lie aside whole; what read takes the store's name again.
        const std::vector<std::string> aside = asideOf("list.json");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read.keptAs, aside[0]);
        EXPECT_EQ(readWhole(aside[0]), c.bytes);
        if (c.offered) {
            EXPECT_EQ(readWhole(list), *c.offered);
            EXPECT_EQ(readStoreFile(list, c.shape, "তালিকা").state, StoreFileRead::State::whole);
        } else {
            EXPECT_FALSE(fs::exists(list));
        }
        // The user is told what it was and where the bytes are.
        const std::vector<QString> told = storeNoticesSaid();
        const QString asideName = QString::fromStdString(fs::path(aside[0]).filename());
        ASSERT_FALSE(told.empty());
        EXPECT_TRUE(told.back().startsWith("সংরক্ষিত তালিকা"));
        EXPECT_TRUE(told.back().contains(asideName));
    }

    // A second damage the same second gets a name of its own.
    writeWhole(list, "{");
    readStoreFile(list, StoreShape::object, "তালিকা");
    writeWhole(list, "[");
    readStoreFile(list, StoreShape::object, "তালিকা");
    EXPECT_GE(asideOf("list.json").size(), 2u);
}

// A file that reads whole but holds a record its store cannot read: a copy of its bytes is put
// aside once, and when none can be made the file is held from every write.
TEST_F(StoreFileTest, AFileWithARecordThatDoesNotReadIsCopiedAsideOnce) {
    const std::string list = path("list.json");
    const std::string bytes = R"([{"id":1},{"id":"not a number"}])";
    writeWhole(list, bytes);
    const std::string kept = keepStoreFileAside(list, "তালিকা");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(readWhole(kept), bytes);
    EXPECT_EQ(readWhole(list), bytes);
    EXPECT_FALSE(storeFileHeld(list));
    // The same file again is not copied again; once it changed it is.
    EXPECT_TRUE(keepStoreFileAside(list, "তালিকা").empty());
    EXPECT_EQ(asideOf("list.json").size(), 1u);
    writeWhole(list, bytes + " ");
    EXPECT_FALSE(keepStoreFileAside(list, "তালিকা").empty());
    EXPECT_EQ(asideOf("list.json").size(), 2u);

    // No copy can be made in a folder that takes no new file: the file is held from writes.
    const std::string locked = path("locked");
    fs::create_directories(locked);
    writeWhole(locked + "/list.json", bytes);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(locked.c_str(), W_OK) != 0) {
        EXPECT_TRUE(keepStoreFileAside(locked + "/list.json", "তালিকা").empty());
        EXPECT_TRUE(storeFileHeld(locked + "/list.json"));
        EXPECT_FALSE(writeFileAtomically(locked + "/list.json", "[]"));
    }
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(readWhole(locked + "/list.json"), bytes);
}

TEST_F(StoreFileTest, AFileThatCannotBeMovedAsideIsHeldFromEveryWrite) {
    // An aside name past the longest file name the system takes: the rename fails, as it would
    // in a folder the program may no longer write.
    const std::string name = std::string(240, 'n') + ".json";
    const std::string file = path(name);
    const std::string damaged = R"({"kept":{"n":1},"cut":{"n")";
    writeWhole(file, damaged);

    const StoreFileRead read = readStoreFile(file, StoreShape::object, "তালিকা");
    EXPECT_EQ(read.state, StoreFileRead::State::damaged);
    EXPECT_TRUE(read.keptAs.empty());
    EXPECT_FALSE(read.mayWrite());
    ASSERT_TRUE(read.value.has_value());
    EXPECT_EQ(read.value->dump(), R"({"kept":{"n":1}})") << "what reads is still offered";
    EXPECT_TRUE(storeFileHeld(file));
    EXPECT_TRUE(storeNoticesSaid().back().contains("কিছু লেখা হবে না"));

    // No writer of the program's write queue replaces it.
    EXPECT_FALSE(writeFileAtomically(file, R"({"new":{}})"));
    EXPECT_THROW(writeFileNow(file, "{}"), std::system_error);
    EXPECT_EQ(readWhole(file), damaged);

    // Mended by hand, it is written as any other, and reads whole again.
    writeWhole(file, R"({"kept":{"n":1},"more":{"n":2}})");
    EXPECT_FALSE(storeFileHeld(file));
    EXPECT_EQ(readStoreFile(file, StoreShape::object, "তালিকা").state, StoreFileRead::State::whole);
    EXPECT_TRUE(writeFileAtomically(file, R"({"new":{}})"));
    EXPECT_EQ(readWhole(file), R"({"new":{}})");

    // Held again, then removed by hand: its name is free.
    writeWhole(file, "{\"cut");
    EXPECT_FALSE(readStoreFile(file, StoreShape::object, "তালিকা").mayWrite());
    EXPECT_TRUE(storeFileHeld(file));
    fs::remove(file);
    EXPECT_FALSE(storeFileHeld(file));
    EXPECT_TRUE(writeFileAtomically(file, "{}"));
}

TEST_F(StoreFileTest, AFolderInTheWayIsUnreadableButNotHeld) {
    const std::string file = path("autosave.json");
    fs::create_directories(file + "/in-the-way");
    const StoreFileRead read = readStoreFile(file, StoreShape::object, "কাজ");
    EXPECT_EQ(read.state, StoreFileRead::State::unreadable);
    EXPECT_FALSE(read.mayWrite());
    EXPECT_FALSE(storeFileHeld(file)) << "nothing is lost by a write that fails on a folder";
    fs::remove_all(file);
    EXPECT_TRUE(writeFileAtomically(file, "{}"));
}

}  // namespace
}  // namespace quillmark
