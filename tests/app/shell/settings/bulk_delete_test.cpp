// The native project folder's deletion of one project document: through the files channel,
// true only for a true answer.
#include <gtest/gtest.h>

#include "settings_test_support.h"
#include "shell/settings/project_bulk_delete.h"

using namespace quillmark;
using embedding::EncodableValue;
using quillmark::testing::NativeSide;
using quillmark::testing::settle;

// The fake channel picks its answer by uri, so one handler covers a true answer, a false one and
// an answer without a value. The first gives true and the other two give false.
TEST(NativeProjectDeletion, TheNativeFolderDeletesThroughTheChannel) {
    quillmark::testing::ensureApp();
    NativeSide native;
    native.answer("quillmark/native_files", "deleteProjectDocument",
                  [](const EncodableValue& args) {
                      const EncodableValue* uri = embedding::findStringKey(args, "uri");
                      // For "uri:b" the handler returns an empty optional, so the call ends
                      // without a boolean, and the deletion has to report false rather than wait
                      // or throw.
                      if (uri && uri->as<std::string>() == "uri:b")
                          return std::optional<EncodableValue>();
                      if (uri && uri->as<std::string>() == "uri:c")
                          return std::optional<EncodableValue>(EncodableValue(false));
                      return std::optional<EncodableValue>(EncodableValue(true));
                  });
    for (const auto& [uri, deleted] :
         {std::pair{"uri:a", true}, std::pair{"uri:b", false}, std::pair{"uri:c", false}}) {
        SCOPED_TRACE(uri);
        framework::Future<bool> answer = deleteNativeProjectDocument(uri);
        ASSERT_TRUE(settle(answer));
        EXPECT_EQ(answer.value(), deleted);
        // The last recorded call must carry this round's uri, which ties the answer just checked
        // to its own request.
        EXPECT_EQ(*embedding::findStringKey(native.calls.back().arguments, "uri"),
                  EncodableValue(uri));
    }
    // Three rounds make three calls, so a repeated request after a failed answer would show here.
    EXPECT_EQ(native.calls.size(), 3u);
}
