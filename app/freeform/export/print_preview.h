#pragma once
// The small picture of the A4 page in the Freeform print sheet: the page painted at a reduced
// pixel ratio, encoded as PNG and handed to the sheet. Requests may overlap; only the newest may
// store its picture, and a sheet that has closed receives nothing.

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/export/page_capture.h"

class QTimer;

namespace quillmark::freeform {

// The preview state of the print sheet.
class PrintSheetPreview {
  public:
    PrintSheetPreview(PagePainter painter, std::function<void(const std::string&)> showError,
                      std::function<void()> redraw = {});
    ~PrintSheetPreview();

    const std::string& statusText() const { return status_; }
    const std::optional<std::vector<std::uint8_t>>& pngBytes() const { return png_; }
    std::int64_t requestCounter() const { return counter_; }
    bool shown() const { return shown_; }

    // The sheet closed: pending renders store nothing and report nothing.
    void close();
    // A header field changed: renders 120 ms after the last such call.
    void headerEdited();
    void setPainter(PagePainter painter) { painter_ = std::move(painter); }

  private:
    friend framework::Future<void> renderPrintPreviewImage(
        const std::shared_ptr<PrintSheetPreview>& preview);

    PagePainter painter_;
    std::function<void(const std::string&)> showError_;
    std::function<void()> redraw_;
    std::string status_ = "A4 প্রিভিউ প্রস্তুত হচ্ছে…";
    std::optional<std::vector<std::uint8_t>> png_;
    std::int64_t counter_ = 0;
    bool shown_ = true;
    std::unique_ptr<QTimer> debounce_;
    std::weak_ptr<PrintSheetPreview> self_;

  public:
    // Made through this so that the debounce timer can reach the shared state.
    static std::shared_ptr<PrintSheetPreview> create(
        PagePainter painter, std::function<void(const std::string&)> showError,
        std::function<void()> redraw = {});
};

// Renders the preview once: status "A4 প্রিভিউ প্রস্তুত হচ্ছে…", then the PNG and "A4 প্রিভিউ
// প্রস্তুত" unless a newer request started or the sheet closed meanwhile. A failure keeps the last
// picture, sets "প্রিভিউ তৈরি করা যায়নি" and shows the error toast (unless the sheet closed).
framework::Future<void> renderPrintPreviewImage(const std::shared_ptr<PrintSheetPreview>& preview);

}  // namespace quillmark::freeform
