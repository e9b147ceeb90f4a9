// The export worker link once its worker has gone: a worker that ends on its own (or fails
// without a word) leaves a link that fails its readers with the stopped text and can be
// disposed, and disposed again, without harm.
#include <gtest/gtest.h>

#include "tests/toolkit/framework/test_support.h"
#include "tools/sheet_common/sheet_export_worker.h"

namespace quillmark::sheets {
namespace {

using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;
using Kind = ExportWorkerReply::Kind;

std::string errorOf(const framework::Future<ExportWorkerReply>& reply) {
    try {
        reply.value();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ExportWorkerLinkEnd, AWorkerThatEndedLeavesALinkThatFailsAndDisposesSafely) {
    ensureApp();
    struct Case {
        const char* what;
        ExportWorkerEntry entry;
        std::size_t replies;  // what arrives before the end notice
    };
    const std::vector<Case> cases = {
        {"ends without a word", [](ExportWorkerJob, ExportWorkerInboxPtr, ExportReplySink) {}, 0},
        {"fails uncaught",
         [](ExportWorkerJob, ExportWorkerInboxPtr, ExportReplySink reply) {
             reply({Kind::port, {}, 0, {}});
             throw std::runtime_error("ভাঙা ফাইল");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto link = ExportWorkerLink::start({}, c.entry);
        ASSERT_TRUE(pumpUntil([&] { return link->unreadCount() == c.replies + 1; }, 20000));
        std::string failure;
        for (std::size_t i = 0; i <= c.replies; ++i) {
            auto reply = link->nextReply();
            ASSERT_TRUE(reply.isCompleted());
            try {
                link->checkReply(reply.value());
            } catch (const ExportStateError& error) {
                failure = error.what();
                break;
            }
        }
        // The uncaught failure's text, else the stopped text.
        EXPECT_EQ(failure, c.replies ? "ভাঙা ফাইল" : kExportStoppedText);
        EXPECT_TRUE(link->finished());
        link->dispose();
        link->dispose();
        EXPECT_TRUE(link->disposed());
        auto late = link->nextReply();
        ASSERT_TRUE(pumpUntil([&] { return late.isCompleted(); }));
        EXPECT_EQ(errorOf(late), kExportStoppedText);
        // Nothing is sent to a worker that has gone, and no abort is awaited.
        auto abort = link->abort();
        EXPECT_TRUE(abort.isCompleted());
    }
}

}  // namespace
}  // namespace quillmark::sheets
