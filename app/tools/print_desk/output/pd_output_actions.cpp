/*
 * Exports, shares and prints the current page. Each action renders the page to bytes, passes them
 * to the storage or print functions through a chain of futures, and flashes a message when a step
 * fails. The callbacks share one State object, which outlives the actions object if work is still
 * pending.
 */
#include "tools/print_desk/output/pd_output_actions.h"

#include <optional>
#include <string>

#include "export/drawing/pd_printing.h"
#include "storage/files/saved_exports.h"
#include "tools/print_desk/output/pd_export_names.h"
#include "tools/print_desk/output/pd_pdf_check.h"
#include "tools/print_desk/output/pd_pdf_output.h"
#include "tools/print_desk/output/pd_plot_svg.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

struct PdOutputActions::State {
    PdController* controller = nullptr;
    PdImageCache* images = nullptr;
    bool alive = true;
    bool printing = false;

    // The alive flag is tested first: once the actions object is gone, the controller may be gone
    // too, and its pointer must not be followed.
    void flash(const std::string& text) const {
        if (alive && !controller->isDisposed()) controller->flashStatus(text);
    }
};

namespace {

using State = PdOutputActions::State;
using framework::Future;

// Turns an exception thrown while starting into a failed future, so the caller's catchError and
// whenComplete handle it like a later failure.
template <class T>
Future<T> startSafely(const std::function<Future<T>()>& start) {
    try {
        return start();
    } catch (...) {
        return Future<T>::failed(std::current_exception());
    }
}

// Saves or shares the bytes; `afterSave` runs once a save (not a share) went through.
Future<void> deliver(PdBytes bytes, const std::string& name, const char* mime, bool share,
                     std::function<void(const PdBytes&)> afterSave = {}) {
    // The result of a share is dropped, and afterSave is not called for it.
    if (share) {
        return storage::shareFileBytes(std::move(bytes), name, mime)
            .then([](const std::optional<bool>&) {});
    }
    // The save takes the bytes by move, so a copy is kept for the callback that runs afterwards.
    auto kept = std::make_shared<PdBytes>(bytes);
    return storage::saveExportFile(std::move(bytes), name, mime)
        .then([kept, afterSave = std::move(afterSave)](const std::string&) {
            if (afterSave) afterSave(*kept);
        });
}

}  // namespace

PdOutputActions::PdOutputActions(PdController& controller, PdImageCache& images)
    : state_(std::make_shared<State>()) {
    // Only addresses are stored: the controller and the image cache must live as long as this
    // object.
    state_->controller = &controller;
    state_->images = &images;
}

PdOutputActions::~PdOutputActions() {
    // Callbacks still waiting hold the State themselves; they find the flag false and show nothing
    // more.
    state_->alive = false;
}

bool PdOutputActions::printing() const {
    return state_->printing;
}

Future<void> PdOutputActions::exportPdf(bool share) {
    auto s = state_;
    PdController& controller = *s->controller;
    controller.setStep(4);
    s->flash("PDF তৈরি হচ্ছে…");
    // The name is fixed before the rendering starts, so a later change of title does not affect
    // this export.
    const std::string name = exportFileName(controller.document, "pdf");
    const Future<PdBytes> pdf =
        startSafely<PdBytes>([&controller] { return renderPdf(controller.document); });
    return pdf
        .then([s, name, share](const PdBytes& bytes) {
            return deliver(bytes, name, kPdfMime, share, [s](const PdBytes& saved) {
                // The check looks at the bytes that were saved and speaks up only when the PDF
                // does not count as vector. The file is kept either way.
                const PdPdfCheck check = checkPdfOutput(saved);
                if (!check.vector()) s->flash(pdfCheckMessage(check));
            });
        })
        .catchError([s](std::exception_ptr) { s->flash("PDF তৈরি করা যায়নি"); });
}

Future<void> PdOutputActions::exportJpg(bool share) {
    auto s = state_;
    PdController& controller = *s->controller;
    controller.setStep(4);
    s->flash("JPG তৈরি হচ্ছে…");
    const std::string name = exportFileName(controller.document, "jpg");
    const Future<PdBytes> jpeg = startSafely<PdBytes>(
        [s, &controller] { return pageJpeg(controller.document, *s->images); });
    return jpeg
        .then(
            [name, share](const PdBytes& bytes) { return deliver(bytes, name, kJpegMime, share); })
        .catchError([s](std::exception_ptr) { s->flash("JPG তৈরি করা যায়নি"); });
}

Future<void> PdOutputActions::exportPlotSvg() {
    auto s = state_;
    const PdDocument& document = s->controller->document;
    // There are three outcomes: an exception flashes a failure, an empty result means the page has
    // no plot to export, and a text is saved.
    std::optional<std::string> svg;
    try {
        svg = plotSvgText(document);
    } catch (...) {
        s->flash("SVG তৈরি করা যায়নি");
        return framework::readyFuture();
    }
    if (!svg) {
        s->flash("এক্সপোর্ট করার vector plot নেই");
        return framework::readyFuture();
    }
    // A blank title gives "plot.svg" here, not the usual default name.
    const std::string name = exportFileName(document, "svg", "plot");
    // Capturing by reference works because startSafely calls the function before it returns, and
    // PdBytes is an own copy of the text.
    return startSafely<void>(
               [&] { return deliver(PdBytes(svg->begin(), svg->end()), name, kSvgMime, false); })
        .catchError([s](std::exception_ptr) { s->flash("SVG তৈরি করা যায়নি"); });
}

Future<void> PdOutputActions::shareAs(std::string_view format) {
    // Any format other than "jpg" is shared as PDF.
    return format == "jpg" ? exportJpg(true) : exportPdf(true);
}

Future<void> PdOutputActions::printPage() {
    auto s = state_;
    if (s->printing) {
        s->flash("প্রিন্ট কমান্ড ইতোমধ্যে চালু আছে");
        return framework::readyFuture();
    }
    // Set before anything that waits, so that a second press finds it.
    s->printing = true;
    PdController& controller = *s->controller;
    controller.setStep(4);
    // Job name, paper and orientation are copied now, so the print step uses the values from the
    // time of the press.
    const std::string jobName = exportFileName(controller.document, "pdf");
    const std::string paper(pdPaperPrintName(controller.document.paper));
    const bool landscape = controller.document.landscape;
    const Future<PdBytes> pdf =
        startSafely<PdBytes>([&controller] { return renderPdf(controller.document); });
    // The flag is cleared last, after the failure handler, so a failed print also allows the next
    // one. It lies in the shared State, so this works even after the actions object is gone.
    return pdf
        .then([jobName, paper, landscape](const PdBytes& bytes) {
            return printPdfWithPaper(bytes, jobName, paper, landscape);
        })
        .catchError([s](std::exception_ptr) { s->flash("PDF তৈরি করা যায়নি"); })
        .whenComplete([s] { s->printing = false; });
}

}  // namespace quillmark::printdesk
