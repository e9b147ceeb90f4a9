// The drain against a scripted native side on real channels: the queue answered by
// "takePending", each file read by "readFile".
#include <deque>

#include "handoff_test_support.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::testing {
namespace {

// The fixture's queue_ and files_ play no part in these tests, because the two fakes that read
// them are taken out again. What is pending and what a file contains comes from native_.
class NativeDrainTest : public HandoffFixture {
  protected:
    void SetUp() override {
        HandoffFixture::SetUp();
        // Back to the real channel calls; the opener and the messages stay recorded.
        ExternalFileServices defaults = defaultExternalFileServices();
        externalFileServices().takePending = defaults.takePending;
        externalFileServices().readFile = defaults.readFile;
    }
    // As a member it exists before SetUp and until after TearDown, so the channels can still
    // answer while TearDown waits for the drain.
    ScriptedNative native_;
};

TEST_F(NativeDrainTest, TakesUntilNullAndReadsEachUri) {
    std::deque<std::string> pending = {"file:///tmp/a.kmz", "file:///tmp/gone.qmk"};
    native_.on("quillmark/external_files", "takePending",
               [&](const EncodableValue&, embedding::MethodResult& r) {
                   if (pending.empty()) {
                       // An empty EncodableValue is the channel's null and marks the end of the
                       // queue.
                       r.success(EncodableValue());
                       return;
                   }
                   r.success(EncodableValue(pending.front()));
                   pending.pop_front();
               });
    native_.on("quillmark/file_chooser", "readFile",
               [](const EncodableValue& args, embedding::MethodResult& r) {
                   const auto& uri = std::get<std::string>(
                       std::get<EncodableMap>(args).at(EncodableValue("uri")));
                   if (uri.ends_with("gone.qmk")) {
                       r.error("read-failed", "File not found");
                       return;
                   }
                   r.success(EncodableValue(EncodableMap{
                       {EncodableValue("bytes"), EncodableValue(std::vector<uint8_t>{'P', 'K'})},
                       {EncodableValue("name"), EncodableValue("a.kmz")},
                       {EncodableValue("uri"), EncodableValue(uri)},
                       {EncodableValue("writable"), EncodableValue(false)}}));
               });
    ASSERT_TRUE(drain());
    // Two URIs and the closing null make three calls. The third one also shows that a failed read
    // does not end the drain.
    EXPECT_EQ(native_.count("takePending"), 3);
    EXPECT_EQ(native_.count("readFile"), 2);
    // The first file is read without trouble but refused as a KMZ, the second fails to read; each
    // leaves one message, in queue order.
    EXPECT_EQ(messages_, (std::vector<QString>{kmzRefusalMessage(),
                                               QStringLiteral("ফাইল খোলা যায়নি: File not found")}));
}

TEST_F(NativeDrainTest, NoHandlerForTheQueueEndsSilently) {
    // Only an unrelated channel gets a reply, so takePending goes unhandled, and the drain treats
    // that as nothing to open.
    native_.reply("quillmark/other", "x", EncodableValue());
    ASSERT_TRUE(drain());
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(opened_.empty());
}

TEST_F(NativeDrainTest, AnAnswerThatIsNotAUriStopsTheDrainWithoutAMessage) {
    // An integer arrives where a string or null is expected. The scripted reply never changes, so
    // a drain that carried on after it would not come to an end.
    native_.reply("quillmark/external_files", "takePending", EncodableValue(int32_t{7}));
    ASSERT_TRUE(drain());
    EXPECT_EQ(native_.count("takePending"), 1);
    EXPECT_EQ(native_.count("readFile"), 0);
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace quillmark::testing
