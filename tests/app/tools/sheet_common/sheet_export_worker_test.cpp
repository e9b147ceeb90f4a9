// The background writer and its link: replies in arrival order, the checks of the worker's
// answers, bands written in order, failures that abort the worker and leave no file behind, and the
// file a worker that never got going had opened, which stays in the export folder.
#include "tools/sheet_common/sheet_export_worker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "export_test_support.h"
#include "tools/sheet_common/sheet_errors.h"

namespace quillmark::sheets {
namespace {

using namespace export_testing;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;
using Kind = ExportWorkerReply::Kind;

// Each test gets a fixture, and so an export folder, of its own, so filesLeft() sees just the
// files of that test. QTemporaryDir deletes the folder with the fixture, which means workers and
// links have to be done with it by the end of the test body.
class ExportWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        ASSERT_TRUE(dir.isValid());
    }
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // ASSERT_TRUE returns from this helper alone: after a timeout the test is marked as failed,
    // but the calling test still runs its next line. It also needs a void function, so the value
    // is read separately by the caller.
    template <class T>
    static void waitFor(const framework::Future<T>& future) {
        ASSERT_TRUE(pumpUntil([&] { return future.isCompleted(); }, 20000));
    }
    // Reading the value rethrows the stored failure. The fixed text for success matches no
    // expected message, so a missing failure shows up as a plain string mismatch. Call it after
    // waitFor(), when the future is complete.
    template <class T>
    static std::string errorText(const framework::Future<T>& future) {
        try {
            future.value();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "(no error)";
    }

    QTemporaryDir dir;
};

// A worker that answers its port and then echoes every text command back; rows get "ok".
void echoWorker(ExportWorkerJob, ExportWorkerInboxPtr inbox, ExportReplySink reply) {
    // The port answer has to go out before the loop, because readers take it as the first reply.
    // An empty result from take() ends the loop and with it the worker.
    reply({Kind::port, {}, 0, {}});
    while (auto command = inbox->take()) {
        if (std::holds_alternative<ExportRowsMessage>(*command)) {
            reply(ExportWorkerReply::ofText("ok"));
        } else {
            reply(ExportWorkerReply::ofText(std::get<std::string>(*command)));
        }
    }
}

TEST_F(ExportWorkerTest, RepliesReachReadersInArrivalOrder) {
    auto link = ExportWorkerLink::start({}, echoWorker);
    // Three readers wait before anything arrived.
    auto first = link->nextReply();
    // Both commands are sent while just one reader is waiting. The worker's replies are then port,
    // "a", "b", and they must go to the readers in the order in which nextReply() was called,
    // whenever each one arrives.
    link->send(std::string("a"));
    link->send(std::string("b"));
    auto second = link->nextReply();
    auto third = link->nextReply();
    // Waiting for the last reader is enough: replies are handed out in order, so the first two
    // futures are complete by then. The same holds for the fifth reply below.
    waitFor(third);
    EXPECT_EQ(first.value().kind, Kind::port);
    EXPECT_EQ(second.value().text, "a");
    EXPECT_EQ(third.value().text, "b");
    // A reply that arrived before it was asked for waits in the inbox.
    link->send(std::string("c"));
    link->send(std::string("d"));
    // Without this wait the next two readers could be registered before the replies come in, and
    // the path through stored replies would not be exercised.
    ASSERT_TRUE(pumpUntil([&] { return link->unreadCount() == 2; }));
    auto fourth = link->nextReply();
    auto fifth = link->nextReply();
    waitFor(fifth);
    EXPECT_EQ(fourth.value().text, "c");
    EXPECT_EQ(fifth.value().text, "d");
    // Disposing twice must do no harm, and a reader that comes afterwards must fail at once with
    // the stop text instead of waiting for a reply that cannot come.
    link->dispose();
    link->dispose();
    EXPECT_TRUE(link->disposed());
    auto afterwards = link->nextReply();
    waitFor(afterwards);
    EXPECT_EQ(errorText(afterwards), kExportStoppedText);
}

TEST_F(ExportWorkerTest, CheckReplyTurnsFailuresIntoErrors) {
    struct Case {
        ExportWorkerReply reply;
        const char* error;  // nullptr: passed through
    };
    // A list reply stands for a crash: its first entry is the message and the second, the stack,
    // is not shown. An empty list has no message, so it falls back to the general stop text, as an
    // ended worker does. The done case carries the count 42 to show that the reply comes back
    // unchanged.
    const std::vector<Case> cases = {
        {{Kind::error, "ডিস্ক ভর্তি", 0, {}}, "ডিস্ক ভর্তি"},
        {{Kind::list, {}, 0, {}}, kExportStoppedText},
        {{Kind::list, {}, 0, {"ভাঙা সারি", "stack"}}, "ভাঙা সারি"},
        {{Kind::ended, {}, 0, {}}, kExportStoppedText},
        {ExportWorkerReply::ofText("ok"), nullptr},
        {{Kind::done, "done", 42, {}}, nullptr},
    };
    for (const Case& c : cases) {
        // A failed check leaves the link finished, so each case needs a fresh link; otherwise the
        // expectation that good replies leave it unfinished would depend on the order of the
        // cases.
        auto link = ExportWorkerLink::start({}, echoWorker);
        if (c.error) {
            try {
                link->checkReply(c.reply);
                // ADD_FAILURE records the failure and goes on, so finished() is still checked and
                // the link is still disposed.
                ADD_FAILURE() << "no failure for " << c.error;
            } catch (const ExportStateError& error) {
                EXPECT_STREQ(error.what(), c.error);
            }
            EXPECT_TRUE(link->finished());
        } else {
            EXPECT_EQ(link->checkReply(c.reply).count, c.reply.count);
            EXPECT_FALSE(link->finished());
        }
        link->dispose();
    }
}

// Paints each band in a colour of its own: red for the first, green, then blue.
void paintByBand(QPainter& canvas, const SheetRect& band) {
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // The top is cut to an integer before the division: 0, 1024 and 2048 give the indexes 0, 1 and
    // 2. The colour thus depends on the band's position alone, and a band written in the wrong
    // place shows up in the pixels.
    const int index = static_cast<int>(band.top) / 1024;
    canvas.fillRect(QRectF(band.left, band.top, band.width(), band.height()), colours[index % 3]);
}

ExportStreamRequest bandRequest(const QTemporaryDir& dir, const std::string& format) {
    ExportStreamRequest request;
    request.output.format = format;
    request.output.width = 20;  // 1024 rows a band
    // 2500 rows make two full bands of 1024 and a last one of 452, so the short final band is
    // covered too.
    request.output.height = 2500;
    request.output.dpi = 300;
    request.folder = dir.path().toStdString();
    request.paintBand = paintByBand;
    return request;
}

TEST_F(ExportWorkerTest, WritesTheBandsInOrderAndDeletesItsTemporaryFile) {
    std::vector<double> prepared;
    ExportStreamRequest request = bandRequest(dir, "png");
    // The callback writes to a local of this test by reference, so the export has to be complete
    // before the test returns.
    request.prepareBand = [&](const SheetRect& band) {
        prepared.push_back(band.top);
        return framework::readyFuture();
    };
    auto bytes = streamExportBands(std::move(request));
    waitFor(bytes);
    ASSERT_FALSE(bytes.hasError()) << errorText(bytes);
    EXPECT_EQ(prepared, (std::vector<double>{0, 1024, 2048}));
    EXPECT_TRUE(filesLeft().empty());
    const QImage image =
        QImage::fromData(bytes.value().data(), static_cast<int>(bytes.value().size()));
    ASSERT_EQ(image.size(), QSize(20, 2500));
    // The last band is the shorter one.
    const std::vector<std::pair<int, QColor>> rows = {{0, Qt::red},      {1023, Qt::red},
                                                      {1024, Qt::green}, {2047, Qt::green},
                                                      {2048, Qt::blue},  {2499, Qt::blue}};
    // Column 10 lies inside the 20-pixel width, and the rows are the first and last of each band,
    // where a shift by a single row would change the colour.
    for (const auto& [row, colour] : rows) EXPECT_EQ(image.pixelColor(10, row), colour) << row;
}

// A worker that opens its file, answers its port, says "ok" to rows and records every command.
struct RecordingWorker {
    // entry() copies this struct into the worker's function. The mutex and the list are held by
    // shared pointers so that the copy and the test's own object work on the same ones; plain
    // members would leave seen() empty.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> commands =
        std::make_shared<std::vector<std::string>>();
    // Copied by value into the entry, so it must be set before entry() is called; a later change
    // does not reach the worker.
    bool answerAbort = true;

    ExportWorkerEntry entry() const {
        return [*this](ExportWorkerJob job, ExportWorkerInboxPtr inbox, ExportReplySink reply) {
            // The file is written before the port answer, so there is something on disk to clean
            // up as soon as the worker counts as started.
            writeAll(job.output.path, {1, 2, 3});
            reply({Kind::port, {}, 0, {}});
            while (auto command = inbox->take()) {
                const bool rows = std::holds_alternative<ExportRowsMessage>(*command);
                const std::string name = rows ? "rows" : std::get<std::string>(*command);
                {
                    // The command is recorded before it is answered, so whoever has seen the
                    // answer also finds the command in the list. The lock ends before the reply,
                    // which therefore never runs under it.
                    std::lock_guard lock(*mutex);
                    commands->push_back(name);
                }
                if (rows) reply(ExportWorkerReply::ofText("ok"));
                if (name == "abort") {
                    if (answerAbort) reply(ExportWorkerReply::ofText("aborted"));
                    return;
                }
            }
        };
    }
    std::vector<std::string> seen() const {
        std::lock_guard lock(*mutex);
        return *commands;
    }
};

TEST_F(ExportWorkerTest, AFailedBandAbortsTheWorkerAndLeavesNoFile) {
    RecordingWorker worker;
    ExportStreamRequest request = bandRequest(dir, "tif");
    request.workerEntry = worker.entry();
    request.prepareBand = [](const SheetRect& band) {
        // The band at 0 succeeds and its rows are sent; the one at 1024 fails. Hence exactly one
        // "rows" before "abort", and the caller gets the band's own error, not one about the
        // abort.
        if (band.top > 0) {
            return framework::Future<void>::failed(
                std::make_exception_ptr(ExportStateError("ম্যাপের মূল অংশ তৈরি হয়নি")));
        }
        return framework::readyFuture();
    };
    auto bytes = streamExportBands(std::move(request));
    waitFor(bytes);
    EXPECT_EQ(errorText(bytes), "ম্যাপের মূল অংশ তৈরি হয়নি");
    EXPECT_EQ(worker.seen(), (std::vector<std::string>{"rows", "abort"}));
    EXPECT_TRUE(filesLeft().empty());
}

TEST_F(ExportWorkerTest, AnAbortWithoutAnswerIsGivenUp) {
    RecordingWorker worker;
    worker.answerAbort = false;
    ExportWorkerJob job;
    job.output.path = dir.filePath("silent.bin").toStdString();
    auto link = ExportWorkerLink::start(job, worker.entry());
    auto started = link->awaitStart();
    waitFor(started);
    ASSERT_FALSE(started.hasError());
    // This worker records the abort and returns without a word. The future must still complete
    // after the 100 ms, and without an error, so that a silent worker cannot hold up the caller.
    auto aborted = link->abort(std::chrono::milliseconds(100));
    waitFor(aborted);
    EXPECT_FALSE(aborted.hasError());
    // The abort ends by its time limit, not by an answer, so it says nothing about whether the
    // worker has recorded the command yet; that has to be polled for.
    ASSERT_TRUE(pumpUntil([&] { return !worker.seen().empty(); }));
    EXPECT_EQ(worker.seen(), (std::vector<std::string>{"abort"}));
    link->dispose();
}

TEST_F(ExportWorkerTest, StartFailures) {
    struct Case {
        ExportWorkerEntry entry;
        const char* error;
    };
    // Each worker opens its file (one byte written) and then fails before it is ready.
    const std::vector<Case> cases = {
        // The worker could not open its writer: its own text, not the start message.
        {[](ExportWorkerJob job, ExportWorkerInboxPtr, ExportReplySink reply) {
             writeAll(job.output.path, {9});
             reply({Kind::error, "ফাইল লেখা যায়নি", 0, {}});
         },
         "ফাইল লেখা যায়নি"},
        {[](ExportWorkerJob job, ExportWorkerInboxPtr, ExportReplySink reply) {
             writeAll(job.output.path, {9});
             // A text where the port answer is due means that the worker did not start, even
             // though "ok" is a good answer to rows later on.
             reply(ExportWorkerReply::ofText("ok"));
         },
         kExportNotStartedText},
        {[](ExportWorkerJob job, ExportWorkerInboxPtr, ExportReplySink) {
             writeAll(job.output.path, {9});
             // An exception that leaves the worker's function must reach the caller with its own
             // text.
             throw std::runtime_error("crashed");
         },
         "crashed"},
    };
    const auto micros = [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ExportStreamRequest request = bandRequest(dir, "png");
        request.workerEntry = c.entry;
        // The two readings enclose the call and not the wait, so the name has to be chosen before
        // streamExportBands() returns. The system clock is used because the stamp is compared with
        // time since the epoch.
        const std::int64_t before = micros();
        auto bytes = streamExportBands(std::move(request));
        const std::int64_t after = micros();
        waitFor(bytes);
        EXPECT_EQ(errorText(bytes), c.error);
        // The failure goes on at once: the file the worker opened before it failed stays in the
        // export folder (nothing of it reaches the user), named by the time of the export in
        // microseconds.
        const std::vector<std::string> left = filesLeft();
        ASSERT_EQ(left.size(), 1u);
        const QString name = QString::fromStdString(left.front());
        ASSERT_TRUE(name.startsWith("export-") && name.endsWith(".png")) << left.front();
        // "export-" has 7 characters and ".png" has 4, so 11 are taken off: "export-123.png" has
        // 14 and leaves the 3 of "123". Text that is not a number gives 0 and fails the lower
        // bound.
        const std::int64_t stamp = name.mid(7, name.size() - 11).toLongLong();
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        // The next case expects exactly one file in the shared folder, so this one has to go
        // first.
        std::filesystem::remove(dir.filePath(name).toStdString());
    }
}

TEST_F(ExportWorkerTest, AFileAboveTheLimitIsRefusedWithItsSize) {
    ExportStreamRequest request = bandRequest(dir, "tif");
    request.maxFileBytes = 100;
    auto bytes = streamExportBands(std::move(request));
    waitFor(bytes);
    ASSERT_TRUE(bytes.hasError());
    EXPECT_THROW(bytes.value(), SheetFormatError);
    EXPECT_NE(errorText(bytes).find("ফাইলটি অনেক বড় হয়ে যাচ্ছে ("), std::string::npos);
    EXPECT_TRUE(filesLeft().empty());

    // One MB is 1,048,576 bytes, and halves round up: 1,572,864 is 1.5 and becomes 2, 2,621,440 is
    // 2.5 and becomes 3, and 210,239,488 is 200.5 and becomes 201. One byte over 200 MB still
    // reads 200, so sizes are not simply rounded up.
    const std::vector<std::pair<std::int64_t, const char*>> sizes = {
        {209'715'201, "২০০"}, {262'144'000, "২৫০"}, {1'572'864, "২"},
        {210'239'488, "২০১"}, {2'621'440, "৩"}};
    for (const auto& [size, text] : sizes) {
        EXPECT_EQ(exportTooLargeText(size), std::string("ফাইলটি অনেক বড় হয়ে যাচ্ছে (") + text +
                                                " MB)। ছোট অংশ বা কম রেজোলিউশন বেছে নিন।");
    }
}

}  // namespace
}  // namespace quillmark::sheets
