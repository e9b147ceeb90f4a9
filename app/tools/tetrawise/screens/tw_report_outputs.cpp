/*
 * Runs the page's outputs: reports, drawings, and hand-offs to other tools. An action checks that
 * the page is ready, then builds its data and passes it to a replaceable service; the slower ones
 * go through runTwBusyAction, which holds the busy label and turns native errors into toasts.
 * Callbacks hold a shared Core instead of the TwReportOutputs object, so work in progress can
 * finish after that object is destroyed. The destructor marks the Core as no longer alive, which
 * silences later toasts and label changes.
 */
#include "tools/tetrawise/screens/tw_report_outputs.h"

#include <QClipboard>
#include <QGuiApplication>

#include "export/drawing/pd_printing.h"
#include "export/report/calculator_report_pdf.h"
#include "shell/launcher/freeform_screen.h"
#include "shell/launcher/tool_launcher.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "storage/handoffs/handoff_arguments.h"
#include "tools/tetrawise/screens/tw_division_report.h"
#include "tools/tetrawise/screens/tw_exports.h"
#include "tools/tetrawise/screens/tw_html_report.h"
#include "tools/tetrawise/screens/tw_print_desk.h"
#include "tools/tetrawise/screens/tw_reports.h"

namespace quillmark::tetrawise {

namespace {

using framework::Future;
using framework::readyFuture;

// The message constants are UTF-8 bytes, so they must be decoded as such for Bengali text to
// survive.
QString reportText(const char* text) {
    return QString::fromUtf8(text);
}

// Copies the whole buffer by its size, so zero bytes inside a PDF or PNG are kept.
TwBytes bytesOf(const QByteArray& data) {
    return TwBytes(reinterpret_cast<const std::uint8_t*>(data.constData()),
                   reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size());
}
TwBytes bytesOf(const std::string& text) {
    return TwBytes(text.begin(), text.end());
}

}  // namespace

// The A4 sender of every printout: the print dialog is the feedback, so nothing is told after.
TwPrintPdfHook twPrintPdfHook = [](const QByteArray& pdf, const QString& jobName) -> Future<void> {
    return drawing_export::sendPdfToPrinter(bytesOf(pdf), jobName.toStdString());
};

TwShareBytesHook twShareBytesHook = [](TwBytes bytes, const std::string& name,
                                       const std::string& mime) -> Future<void> {
    // The share result, an optional bool, is dropped: callers learn only that the call ended or
    // failed, not what the user chose.
    return storage::shareFileBytes(std::move(bytes), name, mime)
        .then([](const std::optional<bool>&) {});
};

// The lambdas also adapt differing results to the service signatures, mostly by discarding a value
// the outputs do not use. A caller can take these defaults and replace single members.
TwOutputServices defaultTwOutputServices() {
    TwOutputServices s;
    // The slots are read when an output runs, not when the page opens.
    s.printPdf = [](const QByteArray& pdf, const QString& jobName) {
        return twPrintPdfHook(pdf, jobName);
    };
    s.shareBytes = [](TwBytes bytes, const std::string& name, const std::string& mime) {
        return twShareBytesHook(std::move(bytes), name, mime);
    };
    s.saveBytes = [](TwBytes bytes, const std::string& name, const std::string& mime) {
        return storage::saveExportFile(std::move(bytes), name, mime).then([](const std::string&) {
        });
    };
    s.setClipboardText = [](const QString& text) {
        // The clipboard pointer is tested because Qt can be without one; the copy is then skipped
        // silently.
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
    s.reportPdf = [](const TwSolver& solver, bool instant) {
        return buildTwReportPdf(solver, instant);
    };
    s.divisionReportPdf = [](TwSolver& solver) {
        // The division report arrives as a byte vector, while the print, share and save steps
        // expect a QByteArray; the bytes are copied into one.
        return twDivisionReportPdf(solver).then([](const std::vector<std::uint8_t>& bytes) {
            return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<qsizetype>(bytes.size()));
        });
    };
    // The plot list of the division: the whole plot, its parts and its road pieces.
    s.divisionDxf = [](const TwSolver& solver) {
        // Without a division an empty result is passed, so the list is still built from the state
        // alone.
        return solver.divisionResult ? buildTwDivisionPlotList(solver.state, *solver.divisionResult)
                                     : buildTwDivisionPlotList(solver.state, TwDivisionResult{});
    };
    s.printDeskHandoff = [](const TwWorkState& state, const std::vector<TwRoadPiece>& roads,
                            bool withDivision) {
        // The clock is not passed, so the builder keeps its default.
        return buildTwPrintDeskHandoff(state, roads, withDivision);
    };
    s.openPrintDesk = [](QWidget* context, TwJson handoff) {
        return quillmark::openPrintDesk(context, std::move(handoff), "tetrawise")
            .then([](const std::any&) {});
    };
    s.openTool = [](QWidget* context, const std::string& slug,
                    std::function<QWidget*(QWidget*)> builder) {
        return openToolWithPayload(context, slug, std::move(builder)).then([](const std::any&) {});
    };
    return s;
}

// What running outputs hold on to: the page's host (cut off once the page's outputs are gone)
// and the services, which the outputs still need after that.
struct TwReportOutputs::Core {
    TwOutputHost host;
    TwOutputServices services;
    // Cleared by the destructor and never set again. The Core may live on in callbacks, so its
    // existence alone does not show that the page is there.
    bool alive = true;

    // The flag is tested first, so the host's callback is not called once the outputs are gone. A
    // live object whose page widget is null also counts as unmounted.
    bool mounted() const { return alive && host.context && host.context() != nullptr; }
    void toast(const QString& text, bool error = false) const {
        if (mounted() && host.toast) host.toast(text, error);
    }
    // An empty optional removes the label. Like toast, this does nothing when the page is gone or
    // the host left the callback unset.
    void setBusy(const std::optional<QString>& label) const {
        if (mounted() && host.setBusyLabel) host.setBusyLabel(label);
    }
};

TwReportOutputs::TwReportOutputs(TwOutputHost host, TwOutputServices services)
    : core_(std::make_shared<Core>(Core{std::move(host), std::move(services), true})) {}

TwReportOutputs::~TwReportOutputs() {
    // Only the flag changes here. Callbacks that share the Core keep the services alive until they
    // finish.
    core_->alive = false;
}

TwOutputServices& TwReportOutputs::services() {
    return core_->services;
}

// Wraps an action from showing the label to clearing it. Native refusals end as a toast and a
// normally completed future; other errors reach the caller through the returned future.
Future<void> TwReportOutputs::runTwBusyAction(const QString& label,
                                              std::function<Future<void>()> action) {
    // A local copy for the callbacks to capture: capturing this would leave them with a dangling
    // pointer if the page closed during the work.
    const std::shared_ptr<Core> core = core_;
    if (core->host.setBusyLabel) core->host.setBusyLabel(label);
    Future<void> work;
    try {
        // An action can throw before it returns a future, for example while building a file.
        // Turning that into a failed future sends both kinds of failure through the one handler
        // below.
        work = action();
    } catch (...) {
        work = Future<void>::failed(std::current_exception());
    }
    return work
        .catchError([core](const std::exception_ptr& error) {
            try {
                std::rethrow_exception(error);
            } catch (const storage::NativeCallError& e) {
                const std::string message = e.what();
                // The native message is preferred; when it is empty, the error code is shown so
                // that the prefix is not left without a reason.
                core->toast(reportText(kTwFailedPrefix) +
                                QString::fromStdString(message.empty() ? e.code() : message),
                            true);
            } catch (const storage::MissingNativeMethodError&) {
                core->toast(reportText(kTwNotPossibleToast), true);
            } catch (...) {
                // Not ours to report: the busy label goes, the failure goes on.
                core->setBusy(std::nullopt);
                // The label is cleared before this rethrow because the closing step below is
                // chained with then and belongs to the path where the error was handled.
                throw;
            }
        })
        .then([core] { core->setBusy(std::nullopt); });
}

Future<void> TwReportOutputs::runTwReportAction(bool instant, const std::string& action) {
    const std::shared_ptr<Core> core = core_;
    // Copying the summary skips the readiness check, so it works even when the page would refuse a
    // file or a printout. The other actions stop here, after the host has shown its own message.
    if (action != "copy" && !core->host.checkOutputReady()) return readyFuture();
    return runTwBusyAction(
        reportText(kTwReportBusyLabel), [core, instant, action]() -> Future<void> {
            const TwSolver& solver = core->host.solver();
            TwOutputServices& services = core->services;
            // HTML and copy are handled before the PDF is requested, as both use text built
            // straight from the state.
            if (action == "html") {
                return services.saveBytes(
                    bytesOf(buildTwReportHtml(solver.state, reportWebAddress())),
                    kTwHtmlReportFileName, "text/html");
            }
            if (action == "copy") {
                services.setClipboardText(
                    QString::fromStdString(buildTwReportSummary(solver.state, reportWebAddress())));
                core->toast(reportText(kTwSummaryCopiedToast));
                return readyFuture();
            }
            // Chosen before the PDF is built and captured by value, because the continuation may
            // run after this function has returned.
            const std::string fileName = instant ? kTwInstantReportFileName : kTwMainReportFileName;
            return services.reportPdf(solver, instant)
                .then([core, instant, action, fileName](const QByteArray& pdf) -> Future<void> {
                    // Fetched again from the captured Core: a reference to the outer lambda's
                    // local would not be valid by the time this runs.
                    TwOutputServices& services = core->services;
                    if (action == "print") {
                        return services.printPdf(
                            pdf, reportText(instant ? "বন্টন রিপোর্ট" : "মূল প্লট রিপোর্ট"));
                    }
                    if (action == "share") {
                        return services.shareBytes(bytesOf(pdf), fileName, "application/pdf");
                    }
                    // Both "pdf" and any unrecognised action name end here, as a saved file.
                    return services.saveBytes(bytesOf(pdf), fileName, "application/pdf");
                });
        });
}

// Runs without a busy label or the error handling of runTwBusyAction; a failure to open stays in
// the returned future.
Future<void> TwReportOutputs::openTwPrintDesk(bool withDivision) {
    Core& core = *core_;
    if (!core.host.checkOutputReady()) return readyFuture();
    QWidget* context = core.host.context();
    const TwSolver& solver = core.host.solver();
    std::vector<TwRoadPiece> roads;
    // Roads are sent only when parts are wanted and a result exists; otherwise the list stays
    // empty, which the hand-off accepts.
    if (withDivision && solver.divisionResult) roads = solver.divisionResult->roads;
    std::optional<TwJson> handoff;
    if (core.services.printDeskHandoff) {
        handoff = core.services.printDeskHandoff(solver.state, roads, withDivision);
    }
    // An unset service is treated like an empty hand-off. Both end in the toast that asks for the
    // measurements, and the future completes normally.
    if (!handoff || !core.services.openPrintDesk) {
        core.toast(reportText(kTwNeedAreaToast));
        return readyFuture();
    }
    return core.services.openPrintDesk(context, std::move(*handoff));
}

Future<void> TwReportOutputs::runTwDivisionOutput(const std::string& kind) {
    const std::shared_ptr<Core> core = core_;
    const TwSolver& solver = core->host.solver();
    // The division is tested before the page check, so a missing division gets its own message. A
    // result without parts counts as missing.
    if (!solver.divisionResult || solver.divisionResult->parts.empty()) {
        core->toast(reportText(kTwNeedDivisionToast));
        return readyFuture();
    }
    if (!core->host.checkOutputReady()) return readyFuture();
    // The desk leaves before the busy label is set. openTwPrintDesk runs the readiness check once
    // more and collects the roads itself.
    if (kind == "desk") return openTwPrintDesk(true);
    const QString label = reportText(kind == "dxf" ? kTwDxfBusyLabel : kTwReportBusyLabel);
    return runTwBusyAction(label, [core, kind]() -> Future<void> {
        // Asked for again inside the action, and not const, because the division report service
        // takes a solver it may change.
        TwSolver& solver = core->host.solver();
        TwOutputServices& services = core->services;
        if (kind == "dxf") {
            // The DXF text is built at once, inside the action, so an exception from it is still
            // caught by runTwBusyAction.
            return services.saveBytes(bytesOf(services.divisionDxf(solver)), kTwDivisionDxfFileName,
                                      "application/dxf");
        }
        return services.divisionReportPdf(solver).then([core, kind](const QByteArray& pdf) {
            TwOutputServices& services = core->services;
            if (kind == "print") return services.printPdf(pdf, reportText("জমি ভাগবণ্টন রিপোর্ট"));
            if (kind == "share") {
                return services.shareBytes(bytesOf(pdf), kTwDivisionReportFileName,
                                           "application/pdf");
            }
            // The fallback for "pdf" and for any other kind not matched above.
            return services.saveBytes(bytesOf(pdf), kTwDivisionReportFileName, "application/pdf");
        });
    });
}

Future<void> TwReportOutputs::exportTwDxf() {
    const std::shared_ptr<Core> core = core_;
    if (!core->host.checkOutputReady()) return readyFuture();
    return runTwBusyAction(reportText(kTwDxfBusyLabel), [core] {
        // This drawing is written from the work state, not from the division result, and so does
        // not need one.
        return core->services.saveBytes(bytesOf(writeTwDxf(core->host.solver().state)),
                                        kTwAllPartitionsDxfName, "application/dxf");
    });
}

Future<void> TwReportOutputs::exportTwPng() {
    const std::shared_ptr<Core> core = core_;
    if (!core->host.checkOutputReady()) return readyFuture();
    return runTwBusyAction(reportText(kTwPngBusyLabel), [core]() -> Future<void> {
        // The picture is made from the canvas size as last laid out, so its result depends on the
        // page's current layout.
        const QByteArray png = renderTwPng(core->host.solver(), core->host.canvasSize());
        if (png.isEmpty()) {
            // An empty picture must not be saved as a file. This error matches neither native
            // error type, so runTwBusyAction clears the label, shows no toast and passes the
            // failure on to the caller.
            return Future<void>::failed(std::make_exception_ptr(
                std::runtime_error("the figure picture could not be made")));
        }
        return core->services.saveBytes(bytesOf(png), kTwMapPngName, "image/png");
    });
}

Future<void> TwReportOutputs::sendTwToFreeform() {
    Core& core = *core_;
    // The method's own readiness is tested here in place of the page's output check, and its title
    // becomes the message. No busy label is used, since the hand-off is built directly.
    const TwReadiness readiness = checkTwMethodReadiness(core.host.solver());
    if (!readiness.ok) {
        core.toast(QString::fromStdString(readiness.title));
        return readyFuture();
    }
    const TwJson handoff = buildTwFreeformHandoff(core.host.solver().state);
    // The builder holds its own copy of the hand-off, so it does not depend on the solver or on
    // this object when the launcher calls it. The screen is created only then, with the context
    // the launcher supplies.
    return core.services.openTool(core.host.context(), kTwFreeformSlug,
                                  [handoff](QWidget* context) -> QWidget* {
                                      FreeformArguments arguments;
                                      arguments.plotHandoff = handoff;
                                      return new FreeformScreen(std::move(arguments), context);
                                  });
}

}  // namespace quillmark::tetrawise
