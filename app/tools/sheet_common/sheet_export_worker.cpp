/*
 * Streams an image or PDF to a temporary file from a background thread while the UI thread paints
 * it in horizontal bands. For each band the UI side prepares it, paints it, waits until the worker
 * has acknowledged the one before, then posts the new rows. Commands go to the worker through a
 * locked inbox, and replies come back as UI thread posts, so the link's own fields need no lock.
 * The order is fixed: start reply, bands with one acknowledgement each, then finish or abort. At
 * the end the file is read back into memory and deleted.
 */
#include "tools/sheet_common/sheet_export_worker.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "framework/timer.h"
#include "framework/ui_thread.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "storage/files/storage_folders.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_export_plan.h"

namespace quillmark::sheets {

// ---- the worker's inbox ----

struct ExportWorkerInbox::State {
    // Guards both `queue` and `closed`; the condition variable waits on this same mutex.
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<ExportWorkerCommand> queue;
    // Once set it stays set: later posts are dropped and `take()` answers none.
    bool closed = false;
};

std::shared_ptr<ExportWorkerInbox::State> ExportWorkerInbox::makeState() {
    return std::make_shared<State>();
}

void ExportWorkerInbox::post(ExportWorkerCommand command) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return;
        state_->queue.push_back(std::move(command));
    }
    // Notified after the lock is released, so the woken worker does not run straight into a mutex
    // still held here.
    state_->ready.notify_one();
}

std::optional<ExportWorkerCommand> ExportWorkerInbox::take() {
    std::unique_lock lock(state_->mutex);
    // The predicate covers spurious wake-ups and commands posted before the wait began.
    state_->ready.wait(lock, [&] { return state_->closed || !state_->queue.empty(); });
    // Closing wins over queued work, so a worker that was let go does not write the bands still
    // waiting.
    if (state_->closed) return std::nullopt;
    ExportWorkerCommand command = std::move(state_->queue.front());
    state_->queue.pop_front();
    return command;
}

void ExportWorkerInbox::close() {
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->queue.clear();
    }
    state_->ready.notify_all();
}

// ---- the worker ----

void exportWorkerMain(ExportWorkerJob job, ExportWorkerInboxPtr inbox, ExportReplySink reply) {
    std::unique_ptr<StreamingImageWriter> writer;
    try {
        // The writer is opened, used and closed on the worker's thread alone. If opening fails,
        // the first reply is an error instead of the port, which makes `awaitStart()` fail.
        writer = openStreamingImageWriter(job.output);
    } catch (const std::exception& error) {
        reply({ExportWorkerReply::Kind::error, error.what(), 0, {}});
        return;
    }
    reply({ExportWorkerReply::Kind::port, {}, 0, {}});
    // Four bytes per RGBA pixel without row padding: a band 1000 pixels wide with 16 rows must
    // hold exactly 64000 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(job.output.width) * 4;
    while (std::optional<ExportWorkerCommand> command = inbox->take()) {
        if (auto* rows = std::get_if<ExportRowsMessage>(&*command)) {
            try {
                // The row count is tested first because a negative one would turn into a huge
                // unsigned number in the multiplication.
                if (rows->rows < 1 || rows->bytes.size() != rowBytes * rows->rows) {
                    throw ExportWriteError(kBandNotMadeText);
                }
                writer->appendRows(rows->bytes.data(), rows->rows);
            } catch (const std::exception& error) {
                // The writer is aborted before the reply goes out, because the UI side takes an
                // error as the end of the work and goes on to delete the file.
                writer->abort();
                reply({ExportWorkerReply::Kind::error, error.what(), 0, {}});
                return;
            }
            rows->bytes = {};
            reply(ExportWorkerReply::ofText("ok"));
            continue;
        }
        const std::string& text = std::get<std::string>(*command);
        if (text == "finish") {
            try {
                const std::int64_t size = writer->finish();
                reply({ExportWorkerReply::Kind::done, "done", size, {}});
            } catch (const std::exception& error) {
                writer->abort();
                reply({ExportWorkerReply::Kind::error, error.what(), 0, {}});
            }
            return;
        }
        // Any other text is passed over without a reply, and the loop takes the next command.
        if (text == "abort") {
            writer->abort();
            reply(ExportWorkerReply::ofText("aborted"));
            return;
        }
    }
    // Let go by the UI side.
    writer->abort();
}

// ---- the link ----

std::shared_ptr<ExportWorkerLink> ExportWorkerLink::start(ExportWorkerJob job,
                                                          ExportWorkerEntry entry) {
    // The constructor is private, so `make_shared` cannot be used here.
    std::shared_ptr<ExportWorkerLink> link(new ExportWorkerLink());
    link->inbox_ = std::make_shared<ExportWorkerInbox>();
    // The sink holds the link weakly, so a running worker does not keep it alive. The pointer is
    // locked only on the UI thread, and replies for a link that is gone are dropped.
    std::weak_ptr<ExportWorkerLink> weak = link;
    ExportReplySink sink = [weak](ExportWorkerReply reply) {
        framework::postToUiThread([weak, reply = std::move(reply)]() mutable {
            if (auto strong = weak.lock()) strong->deliver(std::move(reply));
        });
    };
    // The thread is detached and owns its job, inbox and sink, so nothing has to join it and it
    // may outlive the link.
    std::thread([entry = std::move(entry), job = std::move(job), inbox = link->inbox_,
                 sink]() mutable {
        try {
            // An exception leaving a thread's function would terminate the program, so each one is
            // turned into a `list` reply.
            entry(std::move(job), inbox, sink);
        } catch (const std::exception& error) {
            sink({ExportWorkerReply::Kind::list, {}, 0, {error.what(), std::string()}});
        } catch (...) {
            sink({ExportWorkerReply::Kind::list, {}, 0, {}});
        }
        // Sent after every way out of the entry, so a reader still waiting gets a failure instead
        // of hanging. After a normal finish it simply stays unread until `dispose()`.
        sink({ExportWorkerReply::Kind::ended, {}, 0, {}});
    }).detach();
    return link;
}

ExportWorkerLink::~ExportWorkerLink() {
    dispose();
}

framework::Future<ExportWorkerReply> ExportWorkerLink::nextReply() {
    // Unread replies and waiters never exist together: a waiter is added only when no reply is
    // queued, and a reply is queued only when nobody waits.
    if (!inbox_replies_.empty()) {
        ExportWorkerReply reply = std::move(inbox_replies_.front());
        inbox_replies_.pop_front();
        return framework::readyFuture(std::move(reply));
    }
    framework::Promise<ExportWorkerReply> waiter;
    if (disposed_) {
        waiter.completeError(std::make_exception_ptr(ExportStateError(kExportStoppedText)));
        return waiter.future();
    }
    waiters_.push_back(waiter);
    return waiter.future();
}

void ExportWorkerLink::deliver(ExportWorkerReply reply) {
    if (disposed_) return;
    if (!waiters_.empty()) {
        framework::Promise<ExportWorkerReply> waiter = waiters_.front();
        // Removed before it is completed, since the completion may run code that calls
        // `nextReply()` again and changes this queue.
        waiters_.pop_front();
        waiter.complete(std::move(reply));
        return;
    }
    inbox_replies_.push_back(std::move(reply));
}

ExportWorkerReply ExportWorkerLink::checkReply(const ExportWorkerReply& reply) {
    switch (reply.kind) {
        case ExportWorkerReply::Kind::error:
            finished_ = true;
            throw ExportStateError(reply.text);
        case ExportWorkerReply::Kind::list:
            finished_ = true;
            throw ExportStateError(reply.list.empty() ? std::string(kExportStoppedText)
                                                      : reply.list.front());
        case ExportWorkerReply::Kind::ended:
            finished_ = true;
            throw ExportStateError(kExportStoppedText);
        // Port, text and done replies pass through; whether one of them fits the current step is
        // for the caller to check.
        default:
            return reply;
    }
}

void ExportWorkerLink::send(ExportWorkerCommand command) {
    if (inbox_) inbox_->post(std::move(command));
}

void ExportWorkerLink::dispose() {
    if (disposed_) return;
    // Set before anything else, so code run by the failing waiters below cannot dispose again or
    // queue a new waiter.
    disposed_ = true;
    // Wakes a worker blocked in `take()`, which then aborts its writer and ends without a reply.
    if (inbox_) inbox_->close();
    std::deque<framework::Promise<ExportWorkerReply>> waiting;
    // The waiters are moved to a local queue first, because completing one may call back into the
    // link.
    waiting.swap(waiters_);
    for (auto& waiter : waiting) {
        waiter.completeError(std::make_exception_ptr(ExportStateError(kExportStoppedText)));
    }
    inbox_replies_.clear();
}

framework::Future<void> ExportWorkerLink::awaitStart() {
    auto self = shared_from_this();
    return nextReply().then([self](const ExportWorkerReply& reply) {
        const ExportWorkerReply checked = self->checkReply(reply);
        if (checked.kind != ExportWorkerReply::Kind::port) {
            throw ExportStateError(kExportNotStartedText);
        }
        // Until this is set, `abort()` sends nothing and returns at once.
        self->hasWorkerPort_ = true;
    });
}

framework::Future<void> ExportWorkerLink::awaitAck() {
    if (!awaitingAck_) return framework::readyFuture();
    // Cleared before the reply arrives, so each band's acknowledgement is read once. A failed
    // write therefore shows up at the next `sendRows()` or at `finish()`, not at the call that
    // sent the band.
    awaitingAck_ = false;
    auto self = shared_from_this();
    return nextReply().then([self](const ExportWorkerReply& reply) { self->checkReply(reply); });
}

framework::Future<void> ExportWorkerLink::sendRows(std::vector<std::uint8_t> bytes, int rows) {
    auto self = shared_from_this();
    auto payload = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    // The future completes when the rows are posted, not when they are written; that lets the
    // caller prepare the next band while the worker writes this one.
    return awaitAck().then([self, payload, rows] {
        self->send(ExportRowsMessage{std::move(*payload), rows});
        self->awaitingAck_ = true;
    });
}

framework::Future<std::int64_t> ExportWorkerLink::finish() {
    auto self = shared_from_this();
    // The last band's "ok" must be read first. Otherwise it would be taken for the answer to
    // "finish" and fail as not finished.
    return awaitAck()
        .then([self] {
            self->send(std::string("finish"));
            return self->nextReply();
        })
        .then([self](const ExportWorkerReply& reply) -> std::int64_t {
            const ExportWorkerReply checked = self->checkReply(reply);
            if (checked.kind != ExportWorkerReply::Kind::done) {
                throw ExportStateError(kExportNotFinishedText);
            }
            self->finished_ = true;
            return checked.count;
        });
}

framework::Future<void> ExportWorkerLink::abort(std::chrono::milliseconds limit) {
    // Without a started worker, or after a final reply or `dispose()`, no "aborted" could be
    // expected, and waiting would only use up the limit.
    if (!hasWorkerPort_ || finished_ || disposed_) return framework::readyFuture();
    send(std::string("abort"));
    struct AbortWait {
        framework::Promise<void> done;
        std::unique_ptr<framework::Timer> timer;
    };
    auto wait = std::make_shared<AbortWait>();
    // The timer and the reader race to complete `done`; the reader checks `isCompleted()` first so
    // that it is not completed twice.
    wait->timer = framework::Timer::once(limit, [wait] { wait->done.complete(); });
    auto self = shared_from_this();
    auto readNext = std::make_shared<std::function<void()>>();
    *readNext = [self, wait, weakRead = std::weak_ptr<std::function<void()>>(readNext)] {
        if (wait->done.isCompleted()) return;
        self->nextReply().onComplete(
            [wait, weakRead](const framework::Future<ExportWorkerReply>& reply) {
                if (wait->done.isCompleted()) return;
                // An "ok" for a band still in progress is skipped and the next reply read.
                // Anything that is not plain text, or a failed read, also means the worker has
                // stopped.
                const bool stop = reply.hasError() ||
                                  reply.value().kind != ExportWorkerReply::Kind::text ||
                                  reply.value().text == "aborted";
                if (stop) {
                    wait->timer.reset();
                    wait->done.complete();
                    return;
                }
                // The function holds itself only weakly, as a shared pointer would form a cycle
                // and never be freed.
                if (auto again = weakRead.lock()) (*again)();
            });
    };
    (*readNext)();
    // The reader keeps itself alive until the wait is over.
    return wait->done.future().whenComplete([readNext] {});
}

// ---- streaming the bands ----

std::string exportTooLargeText(std::int64_t bytes) {
    // Whole MB as every shown number: Bengali digits, an exact half rounded up.
    const std::string size =
        formatBengaliDigits(toStringAsFixed(static_cast<double>(bytes) / 1048576.0, 0));
    // Because of the rounding, a file one byte over a 200 MB limit (209715201 bytes) is shown as
    // 200 MB.
    return std::string("ফাইলটি অনেক বড় হয়ে যাচ্ছে (") + size +
           " MB)। ছোট অংশ বা কম রেজোলিউশন বেছে নিন।";
}

namespace {

// Everything one export needs between its asynchronous steps; the callbacks share it and so keep
// it alive until `result` is settled.
struct StreamState {
    ExportStreamRequest request;
    std::shared_ptr<ExportWorkerLink> link;
    std::string path;
    std::int64_t bandRows = 16;
    // The first output row not yet sent; it moves on only after a band was sent without failure.
    std::int64_t top = 0;
    bool keepAlpha = false;
    framework::Promise<std::vector<std::uint8_t>> result;
};

void deleteExportTempFile(const std::string& path) {
    // Errors are swallowed, so a file that cannot be deleted does not replace the export's own
    // result.
    std::error_code ignored;
    if (!path.empty() && std::filesystem::exists(path, ignored)) {
        std::filesystem::remove(path, ignored);
    }
}

std::string uniqueExportPath(const std::string& folder, const std::string& format) {
    std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::error_code ignored;
    for (;; ++micros) {
        std::string path = folder + "/export-" + std::to_string(micros) + "." + format;
        // A taken name moves on by one microsecond: if export-1000.pdf exists, export-1001.pdf is
        // tried next.
        if (!std::filesystem::exists(path, ignored)) return path;
    }
}

void failStream(const std::shared_ptr<StreamState>& state, std::exception_ptr error) {
    // The worker gets the chance to stop before the link is disposed and the file deleted. The
    // caller sees the original error, which may arrive after the abort's time limit of three
    // seconds.
    state->link->abort().onComplete([state, error](const framework::Future<void>&) {
        state->link->dispose();
        deleteExportTempFile(state->path);
        state->result.completeError(error);
    });
}

std::vector<std::uint8_t> paintBand(StreamState& state, const SheetRect& band, int rows) {
    const int width = state.request.output.width;
    QImage image(width, rows, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) throw ExportStateError(kBandNotMadeText);
    // A new QImage holds uninitialised memory, so unpainted pixels would show garbage.
    image.fill(Qt::transparent);
    {
        // The painter lives only in this block, since it must have ended before the image is
        // converted and read.
        QPainter canvas(&image);
        // For a band starting at output row 64, that row lands on image row 0.
        canvas.translate(0, -band.top);
        state.request.paintBand(canvas, band);
    }
    // Turns premultiplied colour into straight alpha: a half-transparent red goes from (128, 0, 0,
    // 128) to (255, 0, 0, 128).
    if (state.keepAlpha) image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull()) throw ExportStateError(kBandNotMadeText);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * 4 * rows);
    // Copied row by row so the result is tightly packed, giving the exact size the worker checks
    // for.
    for (int y = 0; y < rows; ++y) {
        std::memcpy(bytes.data() + static_cast<std::size_t>(y) * width * 4, image.constScanLine(y),
                    static_cast<std::size_t>(width) * 4);
    }
    return bytes;
}

void finishStream(const std::shared_ptr<StreamState>& state) {
    state->link->finish()
        .then([state](std::int64_t size) {
            // Checked before the file is read, so an oversized one is not loaded into memory. The
            // link is already finished here, so the abort in `failStream()` returns at once.
            if (size > state->request.maxFileBytes) {
                throw SheetFormatError(exportTooLargeText(size));
            }
            std::ifstream file(state->path, std::ios::binary);
            if (!file) throw ExportStateError(kExportNotFinishedText);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                            std::istreambuf_iterator<char>());
            return bytes;
        })
        .onComplete([state](const framework::Future<std::vector<std::uint8_t>>& done) {
            if (done.hasError()) {
                try {
                    // `value()` rethrows the stored failure, which lets `current_exception()` pass
                    // it on with its type intact.
                    done.value();
                } catch (...) {
                    failStream(state, std::current_exception());
                }
                return;
            }
            state->link->dispose();
            deleteExportTempFile(state->path);
            state->result.complete(done.value());
        });
}

void streamNextBand(const std::shared_ptr<StreamState>& state) {
    const std::int64_t height = state->request.output.height;
    if (state->top >= height) {
        finishStream(state);
        return;
    }
    // The last band takes what is left: a height of 100 with 16 rows per band gives six full bands
    // and one of 4 rows.
    const std::int64_t rows = std::min(state->bandRows, height - state->top);
    const SheetRect band{0, static_cast<double>(state->top),
                         static_cast<double>(state->request.output.width),
                         static_cast<double>(state->top + rows)};
    framework::Future<void> prepared =
        state->request.prepareBand ? state->request.prepareBand(band) : framework::readyFuture();
    prepared
        .then([state, band, rows] {
            // The band is painted before `sendRows()` waits for the previous acknowledgement, so
            // painting and writing overlap while at most one posted band is unacknowledged.
            return state->link->sendRows(paintBand(*state, band, static_cast<int>(rows)),
                                         static_cast<int>(rows));
        })
        .onComplete([state, rows](const framework::Future<void>& sent) {
            if (sent.hasError()) {
                try {
                    sent.value();
                } catch (...) {
                    failStream(state, std::current_exception());
                }
                return;
            }
            state->top += rows;
            streamNextBand(state);
        });
}

}  // namespace

framework::Future<std::vector<std::uint8_t>> streamExportBands(ExportStreamRequest request) {
    auto state = std::make_shared<StreamState>();
    state->request = std::move(request);
    StreamingImageOptions& output = state->request.output;
    // Normalised first, because the comparisons below and the file's extension use this form.
    output.format = normalizeExportFormat(output.format);
    // Transparency is kept only for these two formats, whatever the request asks for.
    state->keepAlpha =
        state->request.transparent && (output.format == "png" || output.format == "tif");
    output.keepAlpha = state->keepAlpha;
    // Out-of-range values are pulled in: 0 becomes 1 and 150 becomes 100.
    output.jpegQuality = std::clamp(output.jpegQuality, 1, 100);
    if (output.format != "pdf") output.pdfPage.reset();
    state->bandRows = exportRowsPerBand(output.width);

    std::error_code madeError;
    std::filesystem::create_directories(state->request.folder, madeError);
    state->path = uniqueExportPath(state->request.folder, output.format);
    // Must be set before the worker starts, since the job takes its own copy of the options.
    output.path = state->path;

    state->link = ExportWorkerLink::start(ExportWorkerJob{output}, state->request.workerEntry);
    state->link->awaitStart().onComplete([state](const framework::Future<void>& started) {
        if (started.hasError()) {
            // The worker never got going: the failure goes on at once, and a file it opened before
            // it failed stays in the export folder (nothing of it reaches the user).
            state->link->dispose();
            try {
                started.value();
            } catch (...) {
                state->result.completeError(std::current_exception());
            }
            return;
        }
        streamNextBand(state);
    });
    return state->result.future();
}

framework::Future<std::string> exportTempFolder() {
    const auto makeFolder = [](const QString& base) {
        const QString folder = base + QStringLiteral("/map-export");
        if (!QDir().mkpath(folder)) throw ExportStateError(kExportNotStartedText);
        // Owner-only, and never a folder that another user made first.
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (QFileInfo(folder).ownerId() != static_cast<uint>(::getuid())) {
            throw ExportStateError(kExportNotStartedText);
        }
        return folder.toStdString();
    };
    return storage::appDataFolder()
        .then([makeFolder](const std::string& base) {
            // A failure in `makeFolder` also leads to the fallback below, not only a missing app
            // data folder. If the fallback fails too, the future fails.
            return makeFolder(QString::fromStdString(base));
        })
        .catchError([makeFolder](std::exception_ptr) {
            // The user id in the name keeps users of a shared temporary folder apart, as in
            // quillmark-1000/map-export.
            return makeFolder(QDir::tempPath() + QStringLiteral("/quillmark-") +
                              QString::number(::getuid()));
        });
}

}  // namespace quillmark::sheets
