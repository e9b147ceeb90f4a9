/*
 * Renders the print sheet's page picture in one chain: waiting status and redraw, capture, PNG
 * encoding, then storing the result. A request number and the shown_ flag, both checked when the
 * picture arrives, decide whether it is kept. Header edits reach the same chain through a
 * restartable timer, which works only for objects made by create(), since that sets the self_
 * pointer the timer locks.
 */
#include "freeform/export/print_preview.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTimer>
#include <cmath>
#include <stdexcept>

namespace quillmark::freeform {
namespace {

// Same text as the initial status_ in the header; change both together.
constexpr const char* kPreparing = "A4 প্রিভিউ প্রস্তুত হচ্ছে…";
constexpr const char* kReady = "A4 প্রিভিউ প্রস্তুত";
constexpr const char* kFailedStatus = "প্রিভিউ তৈরি করা যায়নি";
constexpr const char* kFailedToast = "প্রিন্ট প্রিভিউ তৈরি করা যায়নি।";

std::vector<std::uint8_t> encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("PNG encoding failed: " + writer.errorString().toStdString());
    return {bytes.begin(), bytes.end()};
}

}  // namespace

PrintSheetPreview::PrintSheetPreview(PagePainter painter,
                                     std::function<void(const std::string&)> showError,
                                     std::function<void()> redraw)
    : painter_(std::move(painter)), showError_(std::move(showError)), redraw_(std::move(redraw)) {}

// Defined here because the header only forward-declares QTimer, and destroying debounce_ needs the
// complete type.
PrintSheetPreview::~PrintSheetPreview() = default;

std::shared_ptr<PrintSheetPreview> PrintSheetPreview::create(
    PagePainter painter, std::function<void(const std::string&)> showError,
    std::function<void()> redraw) {
    auto preview = std::make_shared<PrintSheetPreview>(std::move(painter), std::move(showError),
                                                       std::move(redraw));
    // Held weakly: a shared pointer to itself would keep the preview alive for good.
    preview->self_ = preview;
    return preview;
}

void PrintSheetPreview::close() {
    shown_ = false;
    if (debounce_) debounce_->stop();
}

void PrintSheetPreview::headerEdited() {
    if (!shown_) return;
    if (!debounce_) {
        debounce_ = std::make_unique<QTimer>();
        debounce_->setSingleShot(true);
        debounce_->setInterval(120);
        QObject::connect(debounce_.get(), &QTimer::timeout, [weak = self_] {
            if (auto preview = weak.lock()) renderPrintPreviewImage(preview);
        });
    }
    // Starting a running timer restarts it: edits at 0, 50 and 100 ms give one render, at 220 ms.
    debounce_->start();
}

framework::Future<void> renderPrintPreviewImage(const std::shared_ptr<PrintSheetPreview>& preview) {
    // Each request remembers its own number. If request 6 starts while 5 is still encoding,
    // counter_ is 6 when the PNG of 5 arrives, and that PNG is dropped.
    const std::int64_t n = preview->counter_ + 1;
    preview->counter_ = n;
    preview->status_ = kPreparing;
    if (preview->redraw_) preview->redraw_();
    const double ratio = kPreviewPixelRatio;
    framework::Future<QImage> image;
    try {
        // The painter is copied into the capture, so a later setPainter affects only later
        // renders.
        image = capturePageImage(preview->painter_, ratio);
    } catch (...) {
        // A page that fails before it starts painting fails like one that fails while painting.
        image = framework::Future<QImage>::failed(std::current_exception());
    }
    return image
        .then([](const QImage& image) {
            // The intermediate image goes with this continuation; only the PNG is kept.
            return encodePng(image);
        })
        .then([preview, n](const std::vector<std::uint8_t>& png) {
            if (!preview->shown_ || preview->counter_ != n) return;
            preview->png_ = png;
            preview->status_ = kReady;
            if (preview->redraw_) preview->redraw_();
        })
        .catchError([preview](std::exception_ptr) {
            if (!preview->shown_) return;
            preview->status_ = kFailedStatus;
            if (preview->redraw_) preview->redraw_();
            if (preview->showError_) preview->showError_(kFailedToast);
        });
}

}  // namespace quillmark::freeform
