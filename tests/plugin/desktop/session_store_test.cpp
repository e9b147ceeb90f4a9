// The session store through the real plug-in: round trips, whole-map replacement, argument
// conversions, corrupt and foreign files, failures, and where the key is kept. The tokens used
// here are made up; assertions compare them without printing file contents.
#include "plugin/desktop/session_store.h"

#include <gtest/gtest.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <functional>
#include <limits>

#include "embedding/standard_codec.h"
#include "plugin/desktop/secret_service_key.h"
#include "plugin/desktop/session_sealing.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/desktop/desktop_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;

// The fixture's call() sends each request over this channel; the config folder test names another
// channel itself, because it must reach the folder before any session call does.
constexpr const char* kAuthStoreChannel = "quillmark/auth_store";

// Holds all six keys that "load" answers with, each in the type it is given back in, so a
// whole-map comparison works. A key left out here would load as "" or 0 and break that equality.
// The non-Latin name makes the round trip cover multi-byte text.
EncodableValue fullSession() {
    return map({{"authHeader", "Bearer header-123"},
                {"displayName", "রহিম উদ্দিন"},
                {"email", "rahim@example.org"},
                {"avatarUrl", "https://example.org/a.jpg"},
                {"refreshToken", "refresh-456"},
                {"expiresAtMillis", EncodableValue(int64_t{1893456000123})}});
}

// A keyring of the test's own in place of the desktop's Secret Service: absent (nothing answers
// on the bus), or answering with the item it holds, if any.
class FakeKeyring : public desktop::SecretServiceBackend {
  public:
    // Installs itself for the whole process, so keep one instance at a time: a second would take
    // over, and the end of either would uninstall both. As a local of the test body it goes before
    // TearDown, while the host still exists.
    FakeKeyring() { desktop::setSecretServiceBackend(this); }
    ~FakeKeyring() override { desktop::setSecretServiceBackend(nullptr); }

    // Gives one of three results: the default-built one when nothing answers, "missing" when the
    // keyring answers but is empty, and "found" with a copy of the item. The store treats these
    // differently, so tests must choose between answering = false and an empty item with care.
    desktop::SecretServiceLookup lookup() override {
        desktop::SecretServiceLookup answer;
        if (!answering) return answer;
        answer.kind = desktop::SecretServiceLookup::Kind::missing;
        if (item) {
            answer.kind = desktop::SecretServiceLookup::Kind::found;
            answer.key = *item;
        }
        return answer;
    }
    // A refused store leaves the item as it was, so a key sealed during an outage never reaches
    // the keyring and the older item is back when answering turns true again.
    bool store(const std::vector<uint8_t>& key) override {
        if (!answering) return false;
        item = key;
        return true;
    }
    bool clear() override {
        if (!answering) return false;
        item.reset();
        return true;
    }

    // Tests flip this between calls on the same host to imitate an outage; the item is kept
    // meanwhile.
    bool answering = true;
    // Empty means the keyring holds no session key. Tests read, swap and reset it directly,
    // without going through store() or clear().
    std::optional<std::vector<uint8_t>> item;
};

// Gives each test its own user folders and a new plug-in host. The helpers work on the files from
// outside the plug-in, so a test can spoil or inspect what the next call will see.
class SessionStoreTest : public ::testing::Test {
  protected:
    // The folders are checked before the host exists: if they could not be made, the fatal
    // assertion ends SetUp and the test body is skipped, so no plug-in call runs without them.
    void SetUp() override {
        ASSERT_TRUE(folders_.valid());
        host_ = std::make_unique<test::PluginHost>(false);
    }
    void TearDown() override { host_.reset(); }

    Answer call(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return host_->call(kAuthStoreChannel, method, args);
    }
    QString sessionPath() const { return folders_.quillmarkData() + "/nobackup/auth.dat"; }
    QString keyPath() const { return folders_.quillmarkConfig() + "/session.key"; }
    // Writes the setting to disk before returning. Tests change settings between calls on one
    // running host, so they rely on the store reading them again for each call instead of once at
    // start.
    void setSetting(const char* key, const QString& value) {
        QSettings settings(folders_.quillmarkConfig() + "/NativeFiles.ini", QSettings::IniFormat);
        settings.setValue(key, value);
        settings.sync();
    }
    // A fatal assertion in here only leaves this helper; the calling test goes on and will show
    // further failures that follow from the first.
    void saveFull() {
        const Answer saved = call("save", fullSession());
        ASSERT_TRUE(saved.ok()) << saved.message;
        ASSERT_TRUE(QFileInfo::exists(sessionPath()));
    }

    // Declared before host_ so that it is destroyed after it: the host never outlives the folders
    // it works in.
    test::PrivateUserFolders folders_;
    std::unique_ptr<test::PluginHost> host_;
};

TEST_F(SessionStoreTest, SavedSessionLoadsBackSealedAndPrivate) {
    saveFull();
    const Answer loaded = call("load");
    ASSERT_TRUE(loaded.ok()) << loaded.message;
    EXPECT_EQ(loaded.value, fullSession());

    // Kept for the comparison after the second save, as well as for the search for plain text.
    const QByteArray file = test::readAll(sessionPath());
    EXPECT_TRUE(file.startsWith("QMRKAUT1"));
    for (const char* secret : {"header-123", "refresh-456", "rahim@example.org"}) {
        EXPECT_FALSE(file.contains(secret)) << "plain text found in the session file";
    }
    EXPECT_EQ(test::modeOf(sessionPath()), 0600);
    // The write goes through a sibling with this suffix, which must be gone once a save has
    // succeeded.
    EXPECT_FALSE(QFileInfo::exists(sessionPath() + ".tmp"));
    // No Secret Service answers here: the key went to the user-only key file, in a folder no
    // other user may list.
    EXPECT_EQ(test::modeOf(keyPath()), 0600);
    // The key file is the bare 32 key bytes, with no header or text encoding around them.
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
    EXPECT_EQ(test::modeOf(folders_.quillmarkConfig()), 0700);

    // Sealing twice gives different files (a fresh nonce each time) that both load.
    saveFull();
    EXPECT_NE(test::readAll(sessionPath()), file);
    EXPECT_EQ(call("load").value, fullSession());
}

TEST_F(SessionStoreTest, TheConfigFolderIsPrivateWhoeverMakesItFirst) {
    // Under a permissive umask the folder would otherwise be open to every user; the native
    // settings (the storage choice) are written there before any session is.
    const mode_t before = ::umask(0);
    // This call comes first in the test so that it, and not a session save, is what creates the
    // config folder.
    const Answer marked =
        host_->call("quillmark/native_files", "markStorageSetupShown", EncodableValue());
    // The host is taken down while the mask is still 0, so files it may write on its way out are
    // tested under the same condition. The mask belongs to the process and has to be put back for
    // later tests.
    host_.reset();
    ::umask(before);
    EXPECT_TRUE(marked.ok()) << marked.message;
    EXPECT_TRUE(QFileInfo::exists(folders_.quillmarkConfig() + "/NativeFiles.ini"));
    // With a mask of 0 a folder made with default permissions would come out as 0777, so 0700
    // shows that the mode is set explicitly.
    EXPECT_EQ(test::modeOf(folders_.quillmarkConfig()), 0700);
}

TEST_F(SessionStoreTest, SaveReplacesTheWholeMapAndKeepsOnlyStrings) {
    saveFull();
    const Answer saved = call("save", map({{"authHeader", "Bearer second"},
                                           {"displayName", EncodableValue(int32_t{7})},
                                           {"email", EncodableValue()},
                                           {"unknownKey", "ignored"}}));
    ASSERT_TRUE(saved.ok());
    const Answer loaded = call("load");
    // Nothing of the first save survives: the old picture and refresh token read as "", the old
    // expiry as 0. A number or null given for a text key becomes "" without an error, and a key
    // the store does not know is dropped.
    EXPECT_EQ(loaded.value, map({{"authHeader", "Bearer second"},
                                 {"displayName", ""},
                                 {"email", ""},
                                 {"avatarUrl", ""},
                                 {"refreshToken", ""},
                                 {"expiresAtMillis", EncodableValue(int64_t{0})}}));
}

TEST_F(SessionStoreTest, WithoutAuthHeaderTheFileIsWrittenButLoadsAsNoSession) {
    // "save" does not insist on a header; it is "load" that decides whether the stored map counts
    // as a session.
    ASSERT_TRUE(call("save", map({{"email", "a@b.c"}})).ok());
    ASSERT_TRUE(QFileInfo::exists(sessionPath()));
    const Answer loaded = call("load");
    ASSERT_TRUE(loaded.ok());
    // The answer is the same null as for a damaged file, but the file's fate differs: damage is
    // removed, a readable map without a header is not.
    EXPECT_TRUE(loaded.value.isNull());
    EXPECT_TRUE(QFileInfo::exists(sessionPath())) << "a valid file without header stays";
    // A non-map argument reads as a map without keys.
    ASSERT_TRUE(call("save", EncodableValue("not a map")).ok());
    EXPECT_TRUE(call("load").value.isNull());
}

TEST_F(SessionStoreTest, ExpiryIsStoredAsA64BitInteger) {
    struct Case {
        const char* name;
        EncodableValue given;
        int64_t stored;
    };
    // Reals are cut toward zero, so 1234.9 gives 1234 and -5.7 gives -5, not -6. 1e300 is far
    // above the int64 limit of about 9.2e18 and gives 0 instead of an undefined conversion. Text
    // is not parsed, even when it holds digits.
    const Case cases[] = {
        {"int32", EncodableValue(int32_t{-42}), -42},
        {"int64", EncodableValue(int64_t{1893456000123}), 1893456000123},
        {"real with fraction", EncodableValue(1234.9), 1234},
        {"negative real", EncodableValue(-5.7), -5},
        {"real out of range", EncodableValue(1e300), 0},
        {"text", EncodableValue("1234"), 0},
        {"absent", EncodableValue(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(call("save", map({{"authHeader", "h"}, {"expiresAtMillis", c.given}})).ok());
        const EncodableValue expiry = call("load").at("expiresAtMillis");
        // Holds for the int32 case too: -42 goes in as 32 bits and comes back as 64. The check is
        // fatal because as<int64_t>() below needs that type.
        ASSERT_TRUE(expiry.is<int64_t>());
        EXPECT_EQ(expiry.as<int64_t>(), c.stored);
    }
}

TEST_F(SessionStoreTest, UpdateAvatarUrlChangesOnlyThePicture) {
    saveFull();
    ASSERT_TRUE(call("updateAvatarUrl", map({{"avatarUrl", "https://example.org/b.jpg"}})).ok());
    Answer loaded = call("load");
    EXPECT_EQ(loaded.at("avatarUrl"), EncodableValue("https://example.org/b.jpg"));
    // The update reads, changes and seals the stored map again, so the other keys must come
    // through that cycle unchanged.
    EXPECT_EQ(loaded.at("refreshToken"), EncodableValue("refresh-456"));
    EXPECT_EQ(loaded.at("expiresAtMillis"), EncodableValue(int64_t{1893456000123}));

    // A value that is not text empties the picture; it is neither refused nor ignored.
    ASSERT_TRUE(call("updateAvatarUrl", map({{"avatarUrl", EncodableValue(int32_t{3})}})).ok());
    EXPECT_EQ(call("load").at("avatarUrl"), EncodableValue(""));
}

TEST_F(SessionStoreTest, WithoutAFileEveryMethodAnswersNullAndCreatesNothing) {
    // "updateAvatarUrl" matters most here: it has a value to write but no session to put it in,
    // and must not start a file holding only a picture.
    for (const char* method : {"load", "clear", "updateAvatarUrl"}) {
        SCOPED_TRACE(method);
        const Answer answer = call(method, map({{"avatarUrl", "x"}}));
        ASSERT_TRUE(answer.ok()) << answer.message;
        EXPECT_TRUE(answer.value.isNull());
        EXPECT_FALSE(QFileInfo::exists(sessionPath()));
    }
}

TEST_F(SessionStoreTest, ClearRemovesTheFileAndAnInterruptedWrite) {
    saveFull();
    // Stands for a write that was cut off before its temporary file took the final name. It may
    // hold session data, so signing out has to remove it as well.
    ASSERT_TRUE(test::writeAll(sessionPath() + ".tmp", "half"));
    const Answer cleared = call("clear");
    ASSERT_TRUE(cleared.ok());
    EXPECT_FALSE(QFileInfo::exists(sessionPath()));
    EXPECT_FALSE(QFileInfo::exists(sessionPath() + ".tmp"));
    EXPECT_TRUE(call("load").value.isNull());
}

// Files that cannot be opened read as signed out and are removed, by "load" and by
// "updateAvatarUrl" alike.
// Damage that the key proves: the blob fails authentication with every key that may have sealed
// it, in hand. Once with the key file as the only key store, once with the session key in the
// Secret Service.
TEST_F(SessionStoreTest, TamperedTruncatedAndForeignFilesLoadAsSignedOutAndGo) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const QString path = sessionPath();
    FakeKeyring keyring;
    // The lambdas capture by reference and read this when they run, so one table of cases serves
    // both rounds.
    bool inKeyring = false;
    auto otherKey = [] {
        std::vector<uint8_t> other(32);
        RAND_bytes(other.data(), 32);
        return other;
    };
    const Case cases[] = {
        {"magic alone", [&] { test::writeAll(path, "QMRKAUT1"); }},
        {"another magic",
         [&] {
             QByteArray bytes = test::readAll(path);
             // Index 7 is the last of the eight magic bytes; the sealed part after it stays
             // intact, so only the magic check can turn this file down.
             bytes[7] = '2';
             test::writeAll(path, bytes);
         }},
        {"truncated",
         [&] {
             QByteArray bytes = test::readAll(path);
             // One byte is enough: the blob carries no spare bytes, so a shorter one cannot
             // authenticate.
             bytes.chop(1);
             test::writeAll(path, bytes);
         }},
        {"one cipher byte flipped",
         [&] {
             QByteArray bytes = test::readAll(path);
             // The magic takes 8 bytes and the version and nonce 13 more, so offset 30 lies beyond
             // the first 21 bytes and the file still looks well formed until it is authenticated.
             bytes[30] = static_cast<char>(bytes[30] ^ 0x01);
             test::writeAll(path, bytes);
         }},
        {"over 1 MiB",
         [&] {
             QByteArray bytes = test::readAll(path);
             // 1048576 bytes are added to the file already there, so the total is past 1 MiB
             // whatever the session's own size.
             bytes.append(QByteArray(1048576, 'x'));
             test::writeAll(path, bytes);
         }},
        {"sealed under another user's key",
         [&] {
             // The wrong key must go where this round keeps its key. A wrong key file beside the
             // right keyring item would leave the session readable.
             if (inKeyring) {
                 keyring.item = otherKey();
                 return;
             }
             const std::vector<uint8_t> other = otherKey();
             QFile::remove(keyPath());
             test::writeAll(keyPath(), QByteArray(reinterpret_cast<const char*>(other.data()), 32));
             // Owner-only access is essential to the case: a key file others can read counts as a
             // key out of reach, and the session would then be kept instead of removed.
             QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"sealed under another entropy", [&] { setSetting("SessionEntropy", "other value"); }},
    };
    for (const bool keyStoreInKeyring : {false, true}) {
        inKeyring = keyStoreInKeyring;
        for (const char* method : {"load", "updateAvatarUrl"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(inKeyring ? "keyring: " : "key file: ") + method + ": " +
                             c.name);
                // Each run starts from known settings and no key anywhere, since the case before
                // may have changed the entropy or swapped the key. The save that follows then
                // makes a new key in the store under test.
                setSetting("SessionEntropy", "");
                setSetting("SessionKeyStore", inKeyring ? "" : "file");
                keyring.item.reset();
                QFile::remove(keyPath());
                saveFull();
                // Confirms that the key landed in the intended store and only there; otherwise a
                // spoiled key could be made up for by a good one elsewhere.
                ASSERT_EQ(keyring.item.has_value(), inKeyring);
                ASSERT_EQ(QFileInfo::exists(keyPath()), !inKeyring);
                c.spoil();
                const Answer answer = call(method, map({{"avatarUrl", "x"}}));
                ASSERT_TRUE(answer.ok()) << answer.message;
                EXPECT_TRUE(answer.value.isNull());
                EXPECT_FALSE(QFileInfo::exists(path));
            }
        }
    }
}

// A start while the key cannot be had signs the user out for that run only: the sealed file
// stays as it was and loads again once its key is back.
TEST_F(SessionStoreTest, ASessionWhoseKeyIsOutOfReachIsKeptUntilTheKeyIsBack) {
    FakeKeyring keyring;
    const QString path = sessionPath();
    struct Case {
        const char* name;
        const char* keyStore;
        std::function<void()> takeKeyAway;
        std::function<void()> bringKeyBack;
    };
    // These two carry the real key from takeKeyAway to bringKeyBack of the same case.
    std::optional<std::vector<uint8_t>> heldItem;
    QByteArray heldKeyFile;
    const Case cases[] = {
        {"the Secret Service does not answer", "", [&] { keyring.answering = false; },
         [&] { keyring.answering = true; }},
        {"the Secret Service answers without its item", "",
         [&] {
             heldItem = keyring.item;
             keyring.item.reset();
         },
         [&] { keyring.item = heldItem; }},
        {"no Secret Service, a key file of another key", "",
         [&] {
             keyring.answering = false;
             ASSERT_TRUE(QDir().mkpath(folders_.quillmarkConfig()));
             test::writeAll(keyPath(), QByteArray(32, 'q'));
             // With these permissions the file is accepted as a key, just not the right one. The
             // failure to open proves nothing while the keyring, which may hold the real key, is
             // silent, so the session is kept.
             QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner);
         },
         [&] { keyring.answering = true; }},
        {"the key file gone", "file",
         [&] {
             // Read before the removal: a newly made key could never open the file sealed with
             // this one.
             heldKeyFile = test::readAll(keyPath());
             QFile::remove(keyPath());
         },
         [&] {
             test::writeAll(keyPath(), heldKeyFile);
             QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"the key file readable by others", "file",
         [&] {
             QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther);
         },
         [&] { QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.answering = true;
        keyring.item.reset();
        QFile::remove(keyPath());
        setSetting("SessionKeyStore", c.keyStore);
        saveFull();
        const QByteArray sealed = test::readAll(path);

        c.takeKeyAway();
        // "load" runs again after the update to show that neither call changed anything that the
        // next one depends on, such as putting a new key in the lost one's place.
        for (const char* method : {"load", "updateAvatarUrl", "load"}) {
            const Answer answer = call(method, map({{"avatarUrl", "x"}}));
            ASSERT_TRUE(answer.ok()) << method << ": " << answer.message;
            EXPECT_TRUE(answer.value.isNull()) << method;
            // For "updateAvatarUrl" this also means the new picture is dropped: it cannot be
            // merged into a map that cannot be opened.
            EXPECT_EQ(test::readAll(path), sealed) << method << ": the sealed file is kept whole";
        }

        c.bringKeyBack();
        const Answer back = call("load");
        ASSERT_TRUE(back.ok()) << back.message;
        EXPECT_EQ(back.value, fullSession()) << "the session is there again with its key";
    }

    // Signed in again while the Secret Service was down: sealed with the key file, and still
    // read once the Secret Service answers with its own item.
    setSetting("SessionKeyStore", "");
    keyring.answering = true;
    keyring.item.reset();
    QFile::remove(keyPath());
    saveFull();
    ASSERT_TRUE(keyring.item.has_value());
    keyring.answering = false;
    // The keyring still holds the first key but cannot be reached, so this save has to make a key
    // file and seal with that.
    saveFull();
    ASSERT_TRUE(QFileInfo::exists(keyPath()));
    keyring.answering = true;
    // The keyring's item does not open this file, so "load" must go on to the key file before it
    // calls the session damaged.
    EXPECT_EQ(call("load").value, fullSession());

    // With the key in hand, damage still goes.
    QByteArray bytes = test::readAll(path);
    bytes[30] = static_cast<char>(bytes[30] ^ 0x01);
    test::writeAll(path, bytes);
    // Both possible keys can now be read and neither opens the blob, which is what separates
    // damage from a missing key.
    EXPECT_TRUE(call("load").value.isNull());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Sealed correctly but not holding a map, or holding a map without expiry.
TEST_F(SessionStoreTest, DecodedContentIsCheckedBeforeUse) {
    // Needed for its key as much as for its file: sealValue below looks up the existing key and
    // fails without one.
    saveFull();
    const std::u16string path = sessionPath().toStdU16String();
    // Builds a session file by hand, bypassing "save", which would turn its argument into a
    // regular map first. It follows the same steps: encode with the standard codec, seal with the
    // current key and entropy, put the magic in front.
    auto sealValue = [&](const EncodableValue& value) {
        const SessionProtection protection = readSessionProtection();
        std::optional<std::vector<uint8_t>> key = sessionKey(protection, false);
        ASSERT_TRUE(key.has_value());
        const std::vector<uint8_t> plain =
            embedding::StandardMessageCodec::instance().encodeMessage(value);
        std::optional<std::vector<uint8_t>> blob = sealSessionBlob(*key, protection.entropy, plain);
        ASSERT_TRUE(blob.has_value());
        QByteArray image("QMRKAUT1");
        image.append(reinterpret_cast<const char*>(blob->data()),
                     static_cast<qsizetype>(blob->size()));
        ASSERT_TRUE(test::writeAll(sessionPath(), image));
    };

    sealValue(EncodableValue("a string, not a map"));
    EXPECT_TRUE(call("load").value.isNull());
    // Authentic content of the wrong shape is treated like damage, unlike a map that merely lacks
    // its header.
    EXPECT_FALSE(QFileInfo::exists(sessionPath()));

    EncodableMap withoutExpiry;
    withoutExpiry[EncodableValue("authHeader")] = EncodableValue("h");
    // "save" would have stored "" for this number. It is sealed as it is to show where the
    // conversion on "load" ends.
    withoutExpiry[EncodableValue("email")] = EncodableValue(int32_t{5});
    sealValue(EncodableValue(withoutExpiry));
    const Answer loaded = call("load");
    EXPECT_EQ(loaded.at("expiresAtMillis"), EncodableValue(int64_t{0}));
    EXPECT_EQ(loaded.at("email"), EncodableValue(""));
    // "updateAvatarUrl" keeps every other stored value and its type.
    ASSERT_TRUE(call("updateAvatarUrl", map({{"avatarUrl", "u"}})).ok());
    // Reads the stored map directly, because "load" would hide the difference by turning the 5
    // into "" and the absent expiry into 0.
    const SessionReadResult read = readSessionMap(path);
    ASSERT_EQ(read.kind, SessionReadResult::Kind::loaded);
    EXPECT_EQ(read.map.at(EncodableValue("email")), EncodableValue(int32_t{5}));
    // The 0 that "load" reports is filled in for the answer only; the update must not write it
    // into the file.
    EXPECT_EQ(read.map.count(EncodableValue("expiresAtMillis")), 0u);
}

TEST_F(SessionStoreTest, FailuresCarryTheirMessages) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* method;
        const char* message;
    };
    const QString data = folders_.quillmarkData();
    // A plain file under the folder's name makes the folder impossible to create, which does not
    // depend on permissions and so fails for a privileged user too.
    auto noStorage = [&] {
        QDir(data).removeRecursively();
        test::writeAll(data, "a file where the folder belongs");
    };
    // The folder has content, so it can neither be removed like a file nor replaced by renaming a
    // file over it.
    auto folderAsSession = [&] { QDir().mkpath(sessionPath() + "/inside"); };
    auto noKeyFolder = [&] {
        QDir(folders_.quillmarkConfig()).removeRecursively();
        test::writeAll(folders_.quillmarkConfig(), "a file where the folder belongs");
    };
    // The same fault gives a different message depending on the method's first failing step. The
    // missing key folder is tried with "save" alone, since sealing is where a key has to be made.
    const Case cases[] = {
        {"no storage", noStorage, "save", "app storage folder unavailable"},
        {"no storage", noStorage, "load", "app storage folder unavailable"},
        {"no storage", noStorage, "clear", "app storage folder unavailable"},
        {"no storage", noStorage, "updateAvatarUrl", "app storage folder unavailable"},
        {"session is a folder", folderAsSession, "load", "could not read the session file"},
        {"session is a folder", folderAsSession, "updateAvatarUrl",
         "could not read the session file"},
        {"session is a folder", folderAsSession, "clear", "could not remove the session file"},
        {"session is a folder", folderAsSession, "save", "could not write the session file"},
        {"no place for a key", noKeyFolder, "save", "could not encrypt the session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.method);
        // The case before may have left a file or a folder under either name, so both kinds of
        // removal are tried; the one that does not fit simply has no effect.
        QDir(data).removeRecursively();
        QFile::remove(data);
        QDir(folders_.quillmarkConfig()).removeRecursively();
        QFile::remove(folders_.quillmarkConfig());
        c.breakIt();
        // All methods get the full map; it also contains the avatarUrl that the update looks for.
        const Answer answer = call(c.method, fullSession());
        ASSERT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "native-file-error");
        EXPECT_EQ(answer.message, c.message);
    }
}

TEST_F(SessionStoreTest, AFailedWriteLeavesThePreviousFile) {
    saveFull();
    const QByteArray before = test::readAll(sessionPath());
    // The temporary sibling cannot be made: a folder holds its name.
    ASSERT_TRUE(QDir().mkpath(sessionPath() + ".tmp/inside"));
    // The sealed data goes to the sibling first and takes the final name only when complete, so a
    // failure at this step never touches the good file.
    const Answer answer = call("save", map({{"authHeader", "other"}}));
    EXPECT_EQ(answer.message, "could not write the session file");
    EXPECT_EQ(test::readAll(sessionPath()), before);
    EXPECT_EQ(call("load").value, fullSession());
}

TEST_F(SessionStoreTest, AnUntrustedKeyFileIsReplacedBeforeSealing) {
    ASSERT_TRUE(QDir().mkpath(folders_.quillmarkConfig()));
    ASSERT_TRUE(test::writeAll(keyPath(), QByteArray(32, 'k')));
    // Read access for others is the only thing wrong with this file: its length of 32 bytes is
    // right, so a check of size alone would accept it.
    QFile::setPermissions(keyPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    saveFull();
    EXPECT_EQ(test::modeOf(keyPath()), 0600);
    // Tightening the permissions would not be enough, as the old bytes may already have been read;
    // the key itself has to be new.
    EXPECT_NE(test::readAll(keyPath()), QByteArray(32, 'k'));
    EXPECT_EQ(call("load").value, fullSession());
}

TEST_F(SessionStoreTest, EntropySettingDefaultsToTheBuiltInValue) {
    // Nothing has written a settings file yet, so these are the values used when the settings are
    // absent.
    EXPECT_EQ(readSessionProtection().entropy, kDefaultSessionEntropy);
    EXPECT_EQ(readSessionProtection().keyStore, SessionKeyStore::automatic);
    saveFull();
    // The default written out explicitly reads the same files.
    setSetting("SessionEntropy", kDefaultSessionEntropy);
    // Naming the key file outright still finds the key, because the save above, with no keyring
    // answering, had already put it there.
    setSetting("SessionKeyStore", "file");
    EXPECT_EQ(readSessionProtection().keyStore, SessionKeyStore::file);
    EXPECT_EQ(call("load").value, fullSession());
}

TEST(SessionSealing, BlobsOpenOnlyWithTheirKeyAndEntropy) {
    std::vector<uint8_t> key(32);
    ASSERT_EQ(RAND_bytes(key.data(), 32), 1);
    const std::vector<uint8_t> plain = {1, 2, 3, 4, 5};
    const auto blob = sealSessionBlob(key, "entropy", plain);
    ASSERT_TRUE(blob.has_value());
    // One version byte, a 12-byte nonce, the cipher text as long as the plain text, and a 16-byte
    // tag: 1 + 12 + 5 + 16 = 34 here.
    EXPECT_EQ(blob->size(), 1 + 12 + plain.size() + 16);
    EXPECT_EQ(openSessionBlob(key, "entropy", *blob), plain);
    // The entropy takes part in the sealing, so a single extra character is enough to make opening
    // fail.
    EXPECT_FALSE(openSessionBlob(key, "entropy.", *blob).has_value());
    std::vector<uint8_t> otherKey = key;
    // One flipped bit, so the key differs as little as it can.
    otherKey[0] ^= 0x80;
    EXPECT_FALSE(openSessionBlob(otherKey, "entropy", *blob).has_value());
    std::vector<uint8_t> otherVersion = *blob;
    // The sealed bytes stay untouched; a version other than the one written is refused.
    otherVersion[0] = 2;
    EXPECT_FALSE(openSessionBlob(key, "entropy", otherVersion).has_value());
    // 28 bytes is one short of the 29 that even an empty plain text needs, so this tests the lower
    // length bound, where reading on would run past the end.
    EXPECT_FALSE(openSessionBlob(key, "entropy", std::vector<uint8_t>(28, 0)).has_value());
    // A 16-byte key is refused, not padded or used for a weaker cipher; sealing takes 32 bytes.
    EXPECT_FALSE(sealSessionBlob(std::vector<uint8_t>(16, 0), "entropy", plain).has_value());
}

}  // namespace
}  // namespace quillmark
