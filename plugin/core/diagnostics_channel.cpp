/*
 * Declares the diagnostics channel and answers its ping, which shows whether a chosen executor is
 * alive and on which thread it answers. The method is declared inline, so handlePing starts on the
 * UI thread, collects a PingReport there and then either replies at once or posts the report to
 * the requested pool. buildPingReply runs last, on the answering thread, because its thread
 * comparison is the test result. The channel has to be registered before bindPing, since binding
 * an undeclared method drops the handler.
 */
#include "plugin/core/diagnostics_channel.h"

#include <utility>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/platform_thread_queue.h"
#include "plugin/desktop/external_files.h"
#include "plugin/pdf/pdf_raster_diff.h"

namespace quillmark {

using embedding::EncodableValue;

namespace {

// Unlike the nfe rows of the method table, a hook reports bad arguments under a code of their own,
// bad-args, and other failures as native-file-error.
MethodSpec hookSpec(const char* name, int32_t executor) {
    return methodSpec(name, executor, kNativeFileError, kBadArgsCode);
}

void appendHooks(ChannelSpec& spec, std::initializer_list<const char*> names, int32_t executor) {
    for (const char* name : names) spec.methods.push_back(hookSpec(name, executor));
}

void appendHooks(ChannelSpec& spec, std::vector<MethodSpec> hooks) {
    for (MethodSpec& hook : hooks) spec.methods.push_back(std::move(hook));
}

int64_t threadCountOf(const ExecutorPool* pool) {
    return pool ? pool->threadCount() : 0;
}

}  // namespace

ChannelSpec diagnosticsChannelSpec() {
    ChannelSpec spec{kDiagnosticsChannel, {hookSpec("ping", kExecutorInline)}};
    appendHooks(spec, {"updaterTestMode"}, kExecutorInline);
    appendHooks(spec, {"fileDialogTestMode", "lastFileDialog", "fileFilters"}, kExecutorInline);
    appendHooks(spec, {"explorerTestMode", "lastExplorerOpen"}, kExecutorInline);
    appendHooks(spec, {"notificationSettingsTestMode", "lastNotificationSettingsOpen"},
                kExecutorInline);
    appendHooks(spec, {"folderDialogTestMode", "lastFolderDialog"}, kExecutorInline);
    appendHooks(spec, {"shareTestMode", "lastShare"}, kExecutorInline);
    appendHooks(spec, externalFilesTestSpecs());
    tiffToolSpecs(spec);
    pdfRasterDiffSpec(spec);
    appendHooks(spec, {"printTestMode", "lastPrint"}, kExecutorInline);
    appendHooks(spec, {"pdfInkDiff"}, kExecutorPdf);
    return spec;
}

Outcome buildPingReply(const PingReport& report) {
    return Outcome::success(buildResultMap({
        {"pong", EncodableValue(true)},
        {"via", EncodableValue(report.via)},
        {"echo", report.echo},
        {"ranOnPlatformThread", EncodableValue(currentThreadId32() == report.uiThreadId)},
        {"threads", report.threads},
        {"channels", report.channels},
    }));
}

// An absent via means inline; a name outside the four known ones is answered with the
// bad-arguments code and nothing is posted.
void handlePing(const EncodableValue& arguments, Reply reply, const ChannelRegistry& registry) {
    const embedding::EncodableMap* map = asArgumentMap(arguments);
    const std::string via = optionalStringArgument(map, "via").value_or("inline");
    const ExecutorPools& pools = registry.pools();
    ExecutorPool* pool = nullptr;
    if (via == "worker") {
        pool = pools.worker.get();
    } else if (via == "tile") {
        pool = pools.tiles.get();
    } else if (via == "pdf") {
        pool = pools.pdf.get();
    } else if (via != "inline") {
        reply.send(Outcome::badArgs("unknown executor: " + via));
        return;
    }

    // Copies all registry data now, so the posted task needs no access to the registry from
    // another thread.
    PingReport report;
    report.via = via;
    report.uiThreadId = registry.queue().uiThreadId();
    report.threads = buildResultMap({
        {"worker", EncodableValue(threadCountOf(pools.worker.get()))},
        {"tile", EncodableValue(threadCountOf(pools.tiles.get()))},
        {"pdf", EncodableValue(threadCountOf(pools.pdf.get()))},
    });
    const EncodableValue* echo = findArgument(map, "echo");
    report.echo = echo ? *echo : EncodableValue();
    report.channels = registry.describeChannels();

    // Also reached when the named pool does not exist: the answer then repeats the requested via,
    // while ranOnPlatformThread is true.
    if (pool == nullptr) {
        reply.send(buildPingReply(report));
        return;
    }
    // The reply is copied into the task, not moved, because a stopping pool destroys the task
    // unrun and the copy kept here must still answer.
    const bool queued = pool->post([report = std::move(report), reply] {
        // An exception, such as a failed allocation, must not leave the pool thread's function, as
        // that would end the process.
        try {
            reply.send(buildPingReply(report));
        } catch (...) {
            reply.send(Outcome::failure("native error"));
        }
    });
    if (!queued) reply.send(Outcome::failure("shutting down"));
}

void bindPing(ChannelRegistry& registry) {
    registry.bindReplyHandler(kDiagnosticsChannel, "ping",
                              [&registry](const EncodableValue& arguments, Reply reply) {
                                  handlePing(arguments, std::move(reply), registry);
                              });
}

void bindSurveyHaptic(ChannelRegistry& registry) {
    registry.bindValueHandler("quillmark/native_files", "surveyHaptic",
                              [](const EncodableValue&) { return Outcome::success(); });
}

}  // namespace quillmark
