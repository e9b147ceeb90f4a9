// Sending a memo's PDF to the system print dialog over a scripted native side.

#include <gtest/gtest.h>

#include "memo/memo_editor_logic.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark {
namespace {

using testing::ScriptedNative;
using testing::settle;

using Bytes = std::vector<std::uint8_t>;

TEST(MemoPrint, SendsTheA4JobAndSurfacesAFailure) {
    testing::ensureCoreApp();
    ScriptedNative native;
    native.reply("quillmark/print", "printPdf", embedding::EncodableValue(true));
    const Bytes pdf = {'%', 'P', 'D', 'F', '-', '1'};
    struct Case {
        bool landscape;
        const char* job;
    };
    for (const Case& c :
         {Case{false, "surveyor-memo-1.pdf"}, Case{true, "surveyor-memo-1-double.pdf"}}) {
        auto done = settle(printMemoPdf(pdf, c.job, c.landscape));
        EXPECT_FALSE(done.hasError());
        ASSERT_FALSE(native.calls.empty());
        EXPECT_EQ(native.calls.back().method, "printPdf");
        EXPECT_EQ(
            native.calls.back().arguments,
            embedding::EncodableValue(embedding::EncodableMap{
                {"bytes", pdf}, {"jobName", c.job}, {"paper", "A4"}, {"landscape", c.landscape}}));
    }
    native.fail("quillmark/print", "printPdf", "print-failed", "no printer");
    auto failed = settle(printMemoPdf(pdf, "x.pdf", false));
    EXPECT_TRUE(failed.hasError());
}

}  // namespace
}  // namespace quillmark
