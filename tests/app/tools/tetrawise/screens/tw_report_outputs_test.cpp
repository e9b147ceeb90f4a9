// The page's outputs against recorded services: the output check, busy labels, file names and
// media types, the clipboard, native refusals as toasts, other failures passed on, the
// division outputs and the tool hand-offs.
#include "tools/tetrawise/screens/tw_report_outputs.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "export/report/calculator_report_pdf.h"
#include "storage/core/storage_errors.h"
#include "tests/app/tools/tetrawise/screens/tw_text_support.h"
#include "tests/toolkit/framework/test_support.h"
#include "tools/tetrawise/screens/tw_exports.h"
#include "tools/tetrawise/screens/tw_html_report.h"

using namespace quillmark;
using namespace quillmark::tetrawise;
using framework::Future;
using quillmark::testing::pumpUntil;
using quillmark::testing::u;

namespace {

// One recorded service call. For prints, name holds the job name and mime stays empty. For tool
// hand-offs, name holds the slug and mime says whether a builder came along.
struct Sent {
    std::string how;  // "print", "share", "save", "open"
    std::string name;
    std::string mime;
    TwBytes bytes;
};

// A page stand-in and services that record what they are given.
struct Outputs {
    // The host and service lambdas built in the constructor capture this, so an Outputs must stay
    // where it was created. outputs is declared last and therefore destroyed first, while the
    // page, solver and records it reaches through those lambdas still exist.
    std::unique_ptr<QWidget> page;
    // When false, host.context gives null, which is how the page object is told that its widget
    // has gone.
    bool pageShown = true;
    bool ready = true;
    int checks = 0;
    TwSolver solver;
    // Every label change in order; std::nullopt is the entry that clears the label. A full run
    // therefore leaves two entries.
    std::vector<std::optional<QString>> busy;
    std::vector<std::pair<QString, bool>> toasts;
    std::vector<Sent> sent;
    QString clipboard;
    // One-shot failure: the next print, share or save takes it and clears it. The print desk and
    // openTool services do not look at it.
    std::exception_ptr failNext;
    std::unique_ptr<TwReportOutputs> outputs;

    Outputs() {
        quillmark::testing::ensureApp();
        page = std::make_unique<QWidget>();
        // A 100 x 100 square whose diagonal is the root of 100² + 100² = 20000, so the corners can
        // be solved and outputs have a complete figure to work from.
        solver.state.sides = {{"N", 100}, {"E", 100}, {"S", 100}, {"W", 100}};
        solver.state.measuredDiagonals = TwMeasuredDiagonals{std::sqrt(20000.0), 0};
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(solver.solveQuadCorners());
        TwOutputHost host;
        host.context = [this]() -> QWidget* { return pageShown ? page.get() : nullptr; };
        host.solver = [this]() -> TwSolver& { return solver; };
        host.setBusyLabel = [this](const std::optional<QString>& label) { busy.push_back(label); };
        host.toast = [this](const QString& text, bool error) { toasts.emplace_back(text, error); };
        host.checkOutputReady = [this] {
            ++checks;
            return ready;
        };
        host.canvasSize = [] { return QSizeF(90, 32); };
        TwOutputServices s;
        // Builds a recording service for share or save. The inner lambda copies how, since the
        // parameter is a reference that ends with the call to record.
        auto record = [this](const std::string& how) {
            return [this, how](TwBytes bytes, const std::string& name, const std::string& mime) {
                sent.push_back({how, name, mime, std::move(bytes)});
                return outcome();
            };
        };
        s.shareBytes = record("share");
        s.saveBytes = record("save");
        s.printPdf = [this](const QByteArray& pdf, const QString& job) {
            sent.push_back({"print", job.toStdString(), "", TwBytes(pdf.begin(), pdf.end())});
            return outcome();
        };
        s.setClipboardText = [this](const QString& text) { clipboard = text; };
        // The two bodies differ so that a test can tell from the sent bytes which report was asked
        // for.
        s.reportPdf = [](const TwSolver&, bool instant) {
            return framework::readyFuture(QByteArray(instant ? "%PDF instant" : "%PDF main"));
        };
        s.divisionReportPdf = [](TwSolver&) {
            return framework::readyFuture(QByteArray("%PDF div"));
        };
        s.divisionDxf = [](const TwSolver&) { return std::string("0\nEOF\n"); };
        // The hand-off builder is the real default, so the title checked for the desk output comes
        // from production code and not from this fixture.
        s.printDeskHandoff = defaultTwOutputServices().printDeskHandoff;
        s.openPrintDesk = [this](QWidget*, TwJson handoff) {
            // A hand-off without a title is recorded under an empty name.
            sent.push_back({"desk", handoff.value("title", std::string()), "", {}});
            return framework::readyFuture();
        };
        s.openTool = [this](QWidget*, const std::string& slug,
                            std::function<QWidget*(QWidget*)> builder) {
            sent.push_back({"open", slug, builder ? "builder" : "", {}});
            return framework::readyFuture();
        };
        outputs = std::make_unique<TwReportOutputs>(std::move(host), std::move(s));
    }

    // The result handed back by print, share and save. The stored error is moved aside and cleared
    // before the failed future is returned, so a later call in the same test succeeds again.
    Future<void> outcome() {
        if (failNext) {
            auto error = failNext;
            failNext = nullptr;
            return Future<void>::failed(error);
        }
        return framework::readyFuture();
    }

    // Waits for the future; true when it failed.
    bool settle(const Future<void>& f) {
        // Runs the event loop until the future completes. The check is an EXPECT because the
        // function returns a value. A failure handled inside the outputs counts as success here:
        // hasError is true only when the error was passed on to the caller.
        EXPECT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
        return f.hasError();
    }

    // Gives the solver a division with a single triangular part, which is enough for the division
    // outputs to go ahead instead of asking the user to divide first.
    void addParts() {
        TwDivisionResult result;
        TwResultPart part;
        part.name = "P";
        part.polygon = {{0, 0}, {1, 0}, {1, 1}};
        result.parts.push_back(part);
        solver.divisionResult = result;
    }
};

// Built from the iterator range, so zero bytes inside binary data such as a PNG are kept.
std::string bytesText(const TwBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Covers both reports across print, share and pdf. The job name is Bengali text for a reader,
// while the file names are plain ASCII.
TEST(TwReportOutputs, ReportActionsSendThePdfUnderItsNameAndJob) {
    struct Case {
        bool instant;
        const char* action;
        const char* how;
        const char* name;
        const char* mime;
        const char* body;
    };
    const Case cases[] = {
        {false, "print", "print", "মূল প্লট রিপোর্ট", "", "%PDF main"},
        {true, "print", "print", "বন্টন রিপোর্ট", "", "%PDF instant"},
        {false, "share", "share", "main_plot_report.pdf", "application/pdf", "%PDF main"},
        {true, "share", "share", "tetrawise_instant_report.pdf", "application/pdf", "%PDF instant"},
        {true, "pdf", "save", "tetrawise_instant_report.pdf", "application/pdf", "%PDF instant"},
        {false, "pdf", "save", "main_plot_report.pdf", "application/pdf", "%PDF main"},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so the counts of checks, labels and sent items start from
        // zero.
        Outputs o;
        EXPECT_FALSE(o.settle(o.outputs->runTwReportAction(c.instant, c.action)));
        ASSERT_EQ(o.sent.size(), 1u) << c.action;
        EXPECT_EQ(o.sent[0].how, c.how);
        EXPECT_EQ(o.sent[0].name, c.name);
        EXPECT_EQ(o.sent[0].mime, c.mime);
        EXPECT_EQ(bytesText(o.sent[0].bytes), c.body);
        EXPECT_EQ(o.checks, 1);
        // The label is set once and then cleared, with nothing in between. A missing second entry
        // would mean a page left looking busy.
        EXPECT_EQ(o.busy,
                  (std::vector<std::optional<QString>>{u("রিপোর্ট তৈরি হচ্ছে..."), std::nullopt}));
        EXPECT_TRUE(o.toasts.empty());
    }
}

TEST(TwReportOutputs, HtmlIsSavedAsUtf8AndCopySkipsTheCheck) {
    Outputs o;
    EXPECT_FALSE(o.settle(o.outputs->runTwReportAction(false, "html")));
    ASSERT_EQ(o.sent.size(), 1u);
    EXPECT_EQ(o.sent[0].name, "main_plot_report.html");
    EXPECT_EQ(o.sent[0].mime, "text/html");
    // The expected text comes from the same builder and state, so this checks the routing and the
    // encoding; the wording of the document has its own test.
    EXPECT_EQ(bytesText(o.sent[0].bytes), buildTwReportHtml(o.solver.state, reportWebAddress()));

    Outputs copy;
    // With the check set to refuse, copying still works and never calls it: the summary goes
    // straight to the clipboard.
    copy.ready = false;
    EXPECT_FALSE(copy.settle(copy.outputs->runTwReportAction(true, "copy")));
    EXPECT_EQ(copy.checks, 0);
    EXPECT_EQ(copy.clipboard.toStdString(),
              buildTwReportSummary(copy.solver.state, reportWebAddress()));
    // The copy confirmation is a plain toast, with the error flag false.
    EXPECT_EQ(copy.toasts,
              (std::vector<std::pair<QString, bool>>{{u("রিপোর্টের সারাংশ কপি হয়েছে"), false}}));
}

TEST(TwReportOutputs, AFailedCheckMakesNothing) {
    Outputs o;
    o.ready = false;
    for (const char* action : {"print", "share", "pdf", "html"}) {
        EXPECT_FALSE(o.settle(o.outputs->runTwReportAction(false, action)));
    }
    EXPECT_FALSE(o.settle(o.outputs->exportTwDxf()));
    EXPECT_FALSE(o.settle(o.outputs->exportTwPng()));
    EXPECT_TRUE(o.sent.empty());
    // No label was ever set, so the readiness check runs before the busy label. In the other order
    // a refused output would have to clear the label again.
    EXPECT_TRUE(o.busy.empty());
}

TEST(TwReportOutputs, NativeRefusalsBecomeRedToastsOtherFailuresPassOn) {
    struct Case {
        std::exception_ptr error;
        std::optional<QString> toast;
    };
    // The four ways a share can fail. With error text "no app" the toast is the prefix plus that
    // text; with empty text the code "share-failed" takes its place. A missing native method has a
    // fixed sentence, and any other exception type gets no toast.
    const Case cases[] = {
        {std::make_exception_ptr(storage::NativeCallError("c", "m", "share-failed", "no app")),
         u("সম্পন্ন হয়নি: no app")},
        {std::make_exception_ptr(storage::NativeCallError("c", "m", "share-failed", "")),
         u("সম্পন্ন হয়নি: share-failed")},
        {std::make_exception_ptr(storage::MissingNativeMethodError("none")),
         u("এই ডিভাইসে এটি সম্ভব নয়")},
        {std::make_exception_ptr(std::runtime_error("PDF তৈরি হয়নি")), std::nullopt},
    };
    for (const Case& c : cases) {
        Outputs o;
        o.failNext = c.error;
        const bool failed = o.settle(o.outputs->runTwReportAction(false, "share"));
        // A failure is reported in exactly one way: either as a toast with a successful future, or
        // as a failed future without a toast.
        EXPECT_EQ(failed, !c.toast.has_value());
        if (c.toast) {
            EXPECT_EQ(o.toasts, (std::vector<std::pair<QString, bool>>{{*c.toast, true}}));
        } else {
            EXPECT_TRUE(o.toasts.empty());
        }
        // The label is cleared on both paths, including the one where the exception goes on to the
        // caller.
        EXPECT_EQ(o.busy.back(), std::nullopt);
    }
}

TEST(TwReportOutputs, AClosedPageGetsNoToastAndKeepsItsBusyLabel) {
    Outputs o;
    o.failNext = std::make_exception_ptr(storage::NativeCallError("c", "m", "x", "gone"));
    // The context is null from the start, yet the share still runs. Only what follows it, the
    // toast and the clearing of the label, is dropped.
    o.pageShown = false;
    EXPECT_FALSE(o.settle(o.outputs->runTwReportAction(false, "share")));
    EXPECT_EQ(o.sent.size(), 1u);  // the output itself still completes
    EXPECT_TRUE(o.toasts.empty());
    // The single entry is the label set at the start; no std::nullopt follows, because a closed
    // page is not touched again.
    EXPECT_EQ(o.busy.size(), 1u);
}

TEST(TwReportOutputs, DivisionOutputs) {
    // Without a division result the output stops at a plain toast, before the readiness check is
    // asked.
    Outputs none;
    EXPECT_FALSE(none.settle(none.outputs->runTwDivisionOutput("pdf")));
    EXPECT_EQ(none.toasts,
              (std::vector<std::pair<QString, bool>>{{u("আগে ভাগ সম্পূর্ণ করুন"), false}}));
    EXPECT_EQ(none.checks, 0);

    // With parts present the check decides. When it refuses, the outputs add no toast of their
    // own.
    Outputs refused;
    refused.addParts();
    refused.ready = false;
    EXPECT_FALSE(refused.settle(refused.outputs->runTwDivisionOutput("pdf")));
    EXPECT_TRUE(refused.sent.empty());
    EXPECT_TRUE(refused.toasts.empty());

    struct Case {
        const char* kind;
        const char* how;
        const char* name;
        const char* mime;
        const char* busy;
    };
    const Case cases[] = {
        {"dxf", "save", "tetrawise_division.dxf", "application/dxf", "DXF তৈরি হচ্ছে..."},
        {"pdf", "save", "tetrawise_division_report.pdf", "application/pdf", "রিপোর্ট তৈরি হচ্ছে..."},
        {"share", "share", "tetrawise_division_report.pdf", "application/pdf",
         "রিপোর্ট তৈরি হচ্ছে..."},
        {"print", "print", "জমি ভাগবণ্টন রিপোর্ট", "", "রিপোর্ট তৈরি হচ্ছে..."},
    };
    // Each kind sets its own first label: the DXF has a separate text, the three PDF kinds share
    // one.
    for (const Case& c : cases) {
        Outputs o;
        o.addParts();
        EXPECT_FALSE(o.settle(o.outputs->runTwDivisionOutput(c.kind)));
        ASSERT_EQ(o.sent.size(), 1u) << c.kind;
        EXPECT_EQ(o.sent[0].how, c.how);
        EXPECT_EQ(o.sent[0].name, c.name);
        EXPECT_EQ(o.sent[0].mime, c.mime);
        ASSERT_FALSE(o.busy.empty());
        EXPECT_EQ(o.busy.front(), u(c.busy));
    }

    // The desk kind opens a tool instead of producing a file, so it sets no busy label.
    Outputs desk;
    desk.addParts();
    EXPECT_FALSE(desk.settle(desk.outputs->runTwDivisionOutput("desk")));
    ASSERT_EQ(desk.sent.size(), 1u);
    EXPECT_EQ(desk.sent[0].how, "desk");
    EXPECT_EQ(desk.sent[0].name, "Tetrawise — মূল প্লট");
    EXPECT_TRUE(desk.busy.empty());
}

TEST(TwReportOutputs, PrintDeskHandOffWhenOneIsInstalled) {
    Outputs o;
    o.addParts();
    // One road piece, so that the size passed to the hand-off shows whether the roads were
    // included.
    o.solver.divisionResult->roads.push_back({{{0, 0}, {1, 0}, {1, 1}}, 0.5});
    std::vector<std::pair<std::size_t, bool>> asked;
    // Replaces the service after construction through the services() reference, so the outputs
    // must look the service up when it is used. The lambda holds asked by reference.
    o.outputs->services().printDeskHandoff = [&asked](const TwWorkState&,
                                                      const std::vector<TwRoadPiece>& roads,
                                                      bool withDivision) -> std::optional<TwJson> {
        asked.emplace_back(roads.size(), withDivision);
        if (!withDivision) return std::nullopt;
        return TwJson::object();
    };
    EXPECT_FALSE(o.settle(o.outputs->openTwPrintDesk(true)));
    EXPECT_FALSE(o.settle(o.outputs->openTwPrintDesk(false)));
    // With the division the builder is given the one road; without it the road list is empty,
    // although the solver still holds that road.
    EXPECT_EQ(asked, (std::vector<std::pair<std::size_t, bool>>{{1, true}, {0, false}}));
    // Only the first call reaches the desk. The std::nullopt of the second becomes a plain toast
    // asking for the plot's measures.
    EXPECT_EQ(o.sent.size(), 1u);
    EXPECT_EQ(
        o.toasts,
        (std::vector<std::pair<QString, bool>>{{u("আগে জমির মাপ দিয়ে ক্ষেত্রফল বের করুন"), false}}));
}

TEST(TwReportOutputs, DrawingsAndTheFreeformHandOff) {
    Outputs o;
    EXPECT_FALSE(o.settle(o.outputs->exportTwDxf()));
    EXPECT_FALSE(o.settle(o.outputs->exportTwPng()));
    ASSERT_EQ(o.sent.size(), 2u);
    EXPECT_EQ(o.sent[0].name, "tetrawise_pro_all_partitions.dxf");
    EXPECT_EQ(o.sent[0].mime, "application/dxf");
    EXPECT_EQ(bytesText(o.sent[0].bytes), writeTwDxf(o.solver.state));
    EXPECT_EQ(o.sent[1].name, "tetrawise_pro_map.png");
    EXPECT_EQ(o.sent[1].mime, "image/png");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison skips
    // the first byte.
    EXPECT_EQ(bytesText(o.sent[1].bytes).substr(1, 3), "PNG");
    EXPECT_EQ(o.busy[0], u("DXF তৈরি হচ্ছে..."));
    // Each export adds two entries, its label and the clearing: index 0 and 1 belong to the DXF, 2
    // and 3 to the picture.
    EXPECT_EQ(o.busy[2], u("নকশা তৈরি হচ্ছে..."));

    EXPECT_FALSE(o.settle(o.outputs->sendTwToFreeform()));
    ASSERT_EQ(o.sent.size(), 3u);
    EXPECT_EQ(o.sent[2].name, "freeform-divider");
    // Shows that a builder for the tool's page was passed along with the slug.
    EXPECT_EQ(o.sent[2].mime, "builder");

    Outputs rough;
    // A side of zero leaves the figure unready. The expected toast is read from the readiness
    // result itself, so the test keeps to that rule's own wording.
    rough.solver.state.sides["W"] = 0;
    const TwReadiness readiness = checkTwMethodReadiness(rough.solver);
    ASSERT_FALSE(readiness.ok);
    EXPECT_FALSE(rough.settle(rough.outputs->sendTwToFreeform()));
    EXPECT_TRUE(rough.sent.empty());
    EXPECT_EQ(
        rough.toasts,
        (std::vector<std::pair<QString, bool>>{{QString::fromStdString(readiness.title), false}}));
}

TEST(TwReportOutputs, AnOutputOutlivesItsPageWithoutToastsOrBusyLabel) {
    Outputs o;
    // Keeps the share unfinished until the test completes it, so the outputs object can be
    // destroyed while its own work is still running.
    framework::Promise<void> pending;
    o.outputs->services().shareBytes = [&](TwBytes, const std::string& name, const std::string&) {
        o.sent.push_back({"share", name, "", {}});
        return pending.future();
    };
    const Future<void> running = o.outputs->runTwReportAction(false, "share");
    // The share must have been reached before the reset, otherwise the test would cover closing
    // before the output had started.
    pumpUntil([&] { return !o.sent.empty(); });
    ASSERT_EQ(o.busy.size(), 1u);
    // Only the outputs object goes. pageShown stays true and the recording lists remain, so a late
    // toast or label would still be caught here.
    o.outputs.reset();  // the page closes
    pending.completeError(
        std::make_exception_ptr(storage::NativeCallError("c", "m", "x", "refused")));
    // The native refusal is still absorbed after the object is gone, so the caller sees an
    // ordinary completion.
    EXPECT_FALSE(o.settle(running));
    EXPECT_TRUE(o.toasts.empty());
    EXPECT_EQ(o.busy.size(), 1u);
}

}  // namespace
