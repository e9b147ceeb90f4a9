// The avatar channel through the real plug-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/desktop/desktop_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;

constexpr const char* kChannel = "quillmark/avatar";

// Runs a fresh plug-in host for each test over private user folders. folders_ is declared before
// host_, so the folders exist before the plug-in starts and outlast it.
class AvatarChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If this fails, the test body is skipped but TearDown still runs; resetting the empty
        // host_ then does nothing.
        ASSERT_TRUE(folders_.valid());
        host_ = std::make_unique<test::PluginHost>(false);
    }
    void TearDown() override { host_.reset(); }
    Answer call(const std::string& method) { return host_->call(kChannel, method); }
    QString picture() const { return folders_.quillmarkData() + "/app/avatar.jpg"; }

    test::PrivateUserFolders folders_;
    std::unique_ptr<test::PluginHost> host_;
};

TEST_F(AvatarChannelTest, PathOnlyWhileThePictureExists) {
    Answer answer = call("getAvatarPath");
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_TRUE(answer.value.isNull());
    // The folder was made by the call; the application writes the picture itself.
    ASSERT_TRUE(QFileInfo(folders_.quillmarkData() + "/app").isDir());
    // A few bytes are enough, because the lookup goes by the presence of the file and not by a
    // complete picture.
    ASSERT_TRUE(test::writeAll(picture(), "\xFF\xD8\xFF"));

    answer = call("getAvatarPath");
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value, EncodableValue(picture().toStdString()));

    answer = call("removeAvatar");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value.isNull());
    EXPECT_FALSE(QFileInfo::exists(picture()));
    EXPECT_TRUE(call("getAvatarPath").value.isNull());
    // Nothing to remove: still null.
    answer = call("removeAvatar");
    EXPECT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value.isNull());
}

TEST_F(AvatarChannelTest, AFolderOfThatNameIsNoPictureAndStays) {
    // Creates a folder called avatar.jpg. The lookup must treat it as no picture, and removal must
    // succeed without deleting it.
    ASSERT_TRUE(QDir().mkpath(picture()));
    Answer answer = call("getAvatarPath");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value.isNull());
    answer = call("removeAvatar");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(QFileInfo(picture()).isDir());
}

TEST_F(AvatarChannelTest, WithoutStorageOnlyThePathLookupFails) {
    // The parent is created first, then a plain file takes the place of the Quillmark folder, so
    // no app folder can be made below it.
    ASSERT_TRUE(QDir().mkpath(folders_.dataFolder()));
    ASSERT_TRUE(test::writeAll(folders_.quillmarkData(), "a file where the folder belongs"));
    const Answer path = call("getAvatarPath");
    ASSERT_EQ(path.kind, Answer::Kind::error);
    EXPECT_EQ(path.code, "native-file-error");
    EXPECT_EQ(path.message, "app storage folder unavailable");
    // The lookup creates the app folder as it goes and therefore fails, while removal finds no
    // picture and answers null as usual.
    const Answer removed = call("removeAvatar");
    EXPECT_TRUE(removed.ok());
    EXPECT_TRUE(removed.value.isNull());
}

TEST_F(AvatarChannelTest, PictureSourcesOfOtherPlatforms) {
    const Answer camera = call("captureFromCamera");
    ASSERT_TRUE(camera.ok());
    // The camera call succeeds with an empty map, not null, while the gallery call is not
    // implemented at all; callers can tell the two apart.
    ASSERT_TRUE(camera.value.is<EncodableMap>());
    EXPECT_TRUE(camera.value.as<EncodableMap>().empty());
    EXPECT_EQ(call("pickFromGallery").kind, Answer::Kind::notImplemented);
}

}  // namespace
}  // namespace quillmark
