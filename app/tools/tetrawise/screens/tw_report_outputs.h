#pragma once
// The outputs of the quadrilateral page: the actions of the two report sheets, the output
// buttons of the division result, the drawing exports of the page menu and the hand-offs. Each
// output checks the page first, shows a busy label while it works and tells the user when the
// native side refuses. The page supplies what they need through `TwOutputHost`; printing,
// sharing, saving, the clipboard and the tool openings are replaceable for tests.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/tetrawise/solver/tw_solver.h"

class QWidget;

namespace quillmark::tetrawise {

inline constexpr const char* kTwReportBusyLabel = "রিপোর্ট তৈরি হচ্ছে...";
inline constexpr const char* kTwDxfBusyLabel = "DXF তৈরি হচ্ছে...";
inline constexpr const char* kTwPngBusyLabel = "নকশা তৈরি হচ্ছে...";
inline constexpr const char* kTwNeedDivisionToast = "আগে ভাগ সম্পূর্ণ করুন";
inline constexpr const char* kTwNeedAreaToast = "আগে জমির মাপ দিয়ে ক্ষেত্রফল বের করুন";
inline constexpr const char* kTwSummaryCopiedToast = "রিপোর্টের সারাংশ কপি হয়েছে";
inline constexpr const char* kTwNotPossibleToast = "এই ডিভাইসে এটি সম্ভব নয়";
inline constexpr const char* kTwFailedPrefix = "সম্পন্ন হয়নি: ";
inline constexpr const char* kTwMainReportFileName = "main_plot_report.pdf";
inline constexpr const char* kTwInstantReportFileName = "tetrawise_instant_report.pdf";
inline constexpr const char* kTwHtmlReportFileName = "main_plot_report.html";
inline constexpr const char* kTwDivisionDxfFileName = "tetrawise_division.dxf";

using TwBytes = std::vector<std::uint8_t>;

// The page's ways to print a PDF and to share bytes: one slot each for every page, read at the
// moment of use, so a host or a test can put its own in place while a page is open. By default
// the PDF is printed on A4 portrait through the print channel and the bytes are shared through
// the system share.
using TwPrintPdfHook =
    std::function<framework::Future<void>(const QByteArray& pdf, const QString& jobName)>;
using TwShareBytesHook = std::function<framework::Future<void>(
    TwBytes bytes, const std::string& name, const std::string& mime)>;
extern TwPrintPdfHook twPrintPdfHook;
extern TwShareBytesHook twShareBytesHook;

// What the outputs need of the page.
struct TwOutputHost {
    // The page's widget; null once the page is gone.
    std::function<QWidget*()> context;
    std::function<TwSolver&()> solver;
    std::function<void(const std::optional<QString>&)> setBusyLabel;
    // A toast through the page's message host, red when `error`.
    std::function<void(const QString& text, bool error)> toast;
    // The page's output check: false after it has shown its own message.
    std::function<bool()> checkOutputReady;
    // The size of the interactive canvas as last laid out.
    std::function<QSizeF()> canvasSize;
};

// The replaceable ways out. Every member has a working default.
struct TwOutputServices {
    std::function<framework::Future<void>(const QByteArray& pdf, const QString& jobName)> printPdf;
    std::function<framework::Future<void>(TwBytes, const std::string& name,
                                          const std::string& mime)>
        shareBytes;
    std::function<framework::Future<void>(TwBytes, const std::string& name,
                                          const std::string& mime)>
        saveBytes;
    std::function<void(const QString&)> setClipboardText;
    // The PDF of a report: the image reports and the division report.
    std::function<framework::Future<QByteArray>(const TwSolver&, bool instant)> reportPdf;
    std::function<framework::Future<QByteArray>(TwSolver&)> divisionReportPdf;
    // The DXF text of the division drawing.
    std::function<std::string(const TwSolver&)> divisionDxf;
    // Print Desk's hand-off of the plot (with the division parts and roads when asked); none when
    // there is nothing to send.
    std::function<std::optional<TwJson>(const TwWorkState&, const std::vector<TwRoadPiece>&, bool)>
        printDeskHandoff;
    // Opens Print Desk with a hand-off, as sent by this tool.
    std::function<framework::Future<void>(QWidget* context, TwJson handoff)> openPrintDesk;
    // Opens a tool with a screen builder (empty builder: the launcher's unavailable notice).
    std::function<framework::Future<void>(QWidget* context, const std::string& slug,
                                          std::function<QWidget*(QWidget*)> builder)>
        openTool;
};
TwOutputServices defaultTwOutputServices();

class TwReportOutputs {
  public:
    TwReportOutputs(TwOutputHost host, TwOutputServices services = defaultTwOutputServices());
    // Outputs still running complete without the page: no toast, no busy label.
    ~TwReportOutputs();
    TwReportOutputs(const TwReportOutputs&) = delete;
    TwReportOutputs& operator=(const TwReportOutputs&) = delete;

    TwOutputServices& services();

    framework::Future<void> runTwBusyAction(const QString& label,
                                            std::function<framework::Future<void>()> action);
    // "print", "share", "pdf", "html" or "copy" of the main plot (instant false) or instant report.
    framework::Future<void> runTwReportAction(bool instant, const std::string& action);
    framework::Future<void> openTwPrintDesk(bool withDivision);
    // "print", "pdf", "share", "dxf" or "desk" of the division result.
    framework::Future<void> runTwDivisionOutput(const std::string& kind);
    // The page menu's drawings and hand-off.
    framework::Future<void> exportTwDxf();
    framework::Future<void> exportTwPng();
    framework::Future<void> sendTwToFreeform();

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace quillmark::tetrawise
