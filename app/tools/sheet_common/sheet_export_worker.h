#pragma once
// The background writer of the sheet exports and the UI thread's link to it. The worker owns the
// output file and its streaming writer; the UI thread paints the output band by band and hands
// each band's RGBA rows over by message, never more than one band ahead. The two sides share
// nothing but the two message queues.

#include <QPainter>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "framework/future.h"
#include "storage/core/storage_errors.h"
#include "tools/sheet_common/sheet_export_writers.h"
#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {

// An internal failure of the export; `what()` is shown to the user as it stands.
class ExportStateError : public storage::StorageStateError {
  public:
    using storage::StorageStateError::StorageStateError;
};

inline constexpr const char* kExportStoppedText = "এক্সপোর্ট থেমে গেছে";
inline constexpr const char* kExportNotStartedText = "এক্সপোর্ট শুরু হয়নি";
inline constexpr const char* kExportNotFinishedText = "এক্সপোর্ট শেষ হয়নি";
inline constexpr const char* kBandNotMadeText = "ছবি তৈরি হয়নি";

// What the worker is started with.
struct ExportWorkerJob {
    StreamingImageOptions output;
};

// One band of rows, handed over (moved) to the worker.
struct ExportRowsMessage {
    std::vector<std::uint8_t> bytes;
    int rows = 0;
};
// "finish", "abort" or a band.
using ExportWorkerCommand = std::variant<ExportRowsMessage, std::string>;

// A message from the worker (or from its runtime) to the UI thread.
struct ExportWorkerReply {
    enum class Kind {
        port,   // the worker is ready
        text,   // "ok", "aborted" or any other plain text
        done,   // ("done", byte count)
        error,  // ("error", text)
        list,   // an uncaught failure: (error text, stack text); may be empty
        ended,  // the worker has ended
    };
    Kind kind = Kind::ended;
    std::string text;
    std::int64_t count = 0;
    std::vector<std::string> list;

    static ExportWorkerReply ofText(std::string text) {
        return {Kind::text, std::move(text), 0, {}};
    }
};

// The worker's receiving end: commands queue here until the worker takes them.
class ExportWorkerInbox;
using ExportWorkerInboxPtr = std::shared_ptr<ExportWorkerInbox>;
using ExportReplySink = std::function<void(ExportWorkerReply)>;
// The worker's entry: runs on its own thread until it ends; its replies go to `reply`.
using ExportWorkerEntry =
    std::function<void(ExportWorkerJob job, ExportWorkerInboxPtr inbox, ExportReplySink reply)>;

class ExportWorkerInbox {
  public:
    void post(ExportWorkerCommand command);
    // The next command; none once the inbox is closed (the UI side has let the worker go).
    std::optional<ExportWorkerCommand> take();
    void close();

  private:
    struct State;
    std::shared_ptr<State> state_ = makeState();
    static std::shared_ptr<State> makeState();
};

// The worker of the system: opens the writer of the job's format, answers its port, writes each
// band ("ok"), and ends on "finish" (("done", size)), "abort" ("aborted") or a failure
// (("error", text)), closing its file in every case.
void exportWorkerMain(ExportWorkerJob job, ExportWorkerInboxPtr inbox, ExportReplySink reply);

// The UI thread's side of one worker. UI thread only.
class ExportWorkerLink : public std::enable_shared_from_this<ExportWorkerLink> {
  public:
    // Starts the worker on its own thread.
    static std::shared_ptr<ExportWorkerLink> start(ExportWorkerJob job,
                                                   ExportWorkerEntry entry = exportWorkerMain);
    ~ExportWorkerLink();

    // The oldest unread reply, else the next one to arrive.
    framework::Future<ExportWorkerReply> nextReply();
    // The reply itself, or a failure (ExportStateError) for an error, an uncaught failure or
    // the worker's end; those also mark the link finished.
    ExportWorkerReply checkReply(const ExportWorkerReply& reply);
    void send(ExportWorkerCommand command);
    // Lets the worker go (it closes its file at its next message) and stops listening. Safe to
    // repeat.
    void dispose();

    bool finished() const { return finished_; }
    bool disposed() const { return disposed_; }
    // Replies that arrived while nobody was reading.
    std::size_t unreadCount() const { return inbox_replies_.size(); }

    // The steps of the export job.
    framework::Future<void> awaitStart();
    framework::Future<void> sendRows(std::vector<std::uint8_t> bytes, int rows);
    framework::Future<std::int64_t> finish();
    // Sends "abort" unless finished and waits at most `limit` for the worker to stop; never fails.
    framework::Future<void> abort(std::chrono::milliseconds limit = std::chrono::seconds(3));

    // Called on the UI thread for every reply.
    void deliver(ExportWorkerReply reply);

  private:
    ExportWorkerLink() = default;
    framework::Future<void> awaitAck();

    ExportWorkerInboxPtr inbox_;
    std::deque<framework::Promise<ExportWorkerReply>> waiters_;
    std::deque<ExportWorkerReply> inbox_replies_;
    bool hasWorkerPort_ = false;
    bool awaitingAck_ = false;
    bool finished_ = false;
    bool disposed_ = false;
};

// Paints one band: the painter is already moved so that output row `band.top` is the band
// image's first row.
using ExportBandPainter = std::function<void(QPainter& canvas, const SheetRect& band)>;
// Fetches what a band needs before it is painted.
using ExportBandPreparer = std::function<framework::Future<void>(const SheetRect& band)>;

struct ExportStreamRequest {
    StreamingImageOptions output;  // path is chosen by the stream
    std::string folder;            // the folder the temporary file goes in
    bool transparent = false;
    ExportBandPreparer prepareBand;
    ExportBandPainter paintBand;
    ExportWorkerEntry workerEntry = exportWorkerMain;
    // Largest file handed back; larger ones fail with the size message.
    std::int64_t maxFileBytes = 200LL * 1024 * 1024;
};

// The size message of a file that came out too large.
std::string exportTooLargeText(std::int64_t bytes);

// Paints the output band by band, streams the bands to a worker writing a temporary file in
// `folder`, and answers the whole file's bytes. The temporary file is deleted in every case.
framework::Future<std::vector<std::uint8_t>> streamExportBands(ExportStreamRequest request);

// The folder "map-export" in the app data folder, else in the system's temporary folder; made
// when missing (owner-only).
framework::Future<std::string> exportTempFolder();

}  // namespace quillmark::sheets
