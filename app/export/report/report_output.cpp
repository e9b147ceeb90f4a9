// How a finished report leaves the app: the output choice sheet, then rendering and sharing or
// saving the PDF.
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "export/report/calculator_report_pdf.h"
#include "export/report/pdf_render.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_style.h"
#include "storage/files/saved_exports.h"

namespace quillmark {

namespace {

// The white rounded panel of the sheet with its small grey handle bar at the top.
class OutputPanel : public QWidget {
  public:
    explicit OutputPanel(QWidget* parent) : QWidget(parent) {}

  protected:
    // The panel paints its own background because chooseReportOutput makes the sheet behind it
    // transparent; otherwise the rounded corners would not show.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
        painter.setBrush(QColor(0xCB, 0xD5, 0xE1));
        // The handle is centred and ends 15 pixels down, clear of the 28 pixel top margin of the
        // panel's layout. Its corner radius is half its height, which gives round ends.
        painter.drawRoundedRect(QRectF((width() - 40) / 2.0, 10, 40, 5), 2.5, 2.5);
    }
};

// A sheet of paper with a folded corner and the letters PDF.
QIcon pdfIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath sheet;
    sheet.moveTo(10, 4);
    sheet.lineTo(30, 4);
    sheet.lineTo(40, 14);
    sheet.lineTo(40, 44);
    sheet.lineTo(10, 44);
    sheet.closeSubpath();
    // The fold is a second, open subpath. No brush is set, so drawPath strokes both outlines and
    // leaves the page unfilled for the letters.
    sheet.moveTo(30, 4);
    sheet.lineTo(30, 14);
    sheet.lineTo(40, 14);
    painter.drawPath(sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(10, 22, 30, 16), Qt::AlignCenter, QStringLiteral("PDF"));
    return QIcon(pixmap);
}

// Three joined dots: the usual share mark.
QIcon shareIcon() {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(14, 24), QPointF(34, 12));
    painter.drawLine(QPointF(14, 24), QPointF(34, 36));
    // The dots come after the lines so that they cover the line ends, and the pen is switched off
    // so that they keep their exact size.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QPointF centre : {QPointF(14, 24), QPointF(34, 12), QPointF(34, 36)}) {
        painter.drawEllipse(centre, 6, 6);
    }
    return QIcon(pixmap);
}

QLabel* sheetLabel(const QString& text, double size, int weight, QRgb colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(kitFont(parent, size, weight));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    // The colour goes into the label's own palette, on top of whatever it already holds, so the
    // other colour roles stay as they were.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    label->setPalette(palette);
    return label;
}

}  // namespace

// Shows the sheet and gives the tapped choice through the returned future. The tiles close the
// sheet with a ReportOutput, which arrives in the continuation below wrapped in std::any.
framework::Future<std::optional<ReportOutput>> chooseReportOutput(QWidget* context,
                                                                  const std::string& description,
                                                                  const std::string& title) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("report-output-sheet");
    options.background = QColor(Qt::transparent);
    // OutputPanel draws its own handle, so the sheet's handle is turned off to avoid showing two.
    options.showDragHandle = false;
    // The texts are converted to values here and captured by copy, so the panel builder does not
    // depend on the caller's strings.
    const QString titleText = QString::fromStdString(title);
    const QString descriptionText = QString::fromStdString(description);
    return framework::showAppBottomSheet(
               context,
               [titleText, descriptionText](QWidget* parent) -> QWidget* {
                   auto* panel = new OutputPanel(parent);
                   framework::setKey(panel, QStringLiteral("report-output-panel"));
                   auto* column = new QVBoxLayout(panel);
                   column->setContentsMargins(20, 28, 20, 20);
                   column->setSpacing(6);
                   QLabel* heading = sheetLabel(titleText, 20, kitweight::bold, 0xFF0F1B2D, panel);
                   framework::setKey(heading, QStringLiteral("report-output-title"));
                   column->addWidget(heading);
                   QLabel* body =
                       sheetLabel(descriptionText, 13, kitweight::regular, 0xFF4A5A70, panel);
                   framework::setKey(body, QStringLiteral("report-output-description"));
                   column->addWidget(body);
                   column->addSpacing(12);
                   // The tile callbacks hold a QPointer, which becomes null when the panel is
                   // destroyed, so a late tap does nothing.
                   QPointer<QWidget> guard(panel);
                   auto close = [guard](ReportOutput output) {
                       if (guard) framework::closeModal(guard, output);
                   };
                   auto* tiles =
                       new ActionTileRow({ActionTile{pdfIcon(), QStringLiteral("PDF সেভ"),
                                                     [close] { close(ReportOutput::save); }},
                                          ActionTile{shareIcon(), QStringLiteral("শেয়ার"),
                                                     [close] { close(ReportOutput::share); }}},
                                         panel);
                   // The indexes follow the order of the list above: 0 is save and 1 is share.
                   // Reordering the tiles means changing these keys as well.
                   framework::setKey(tiles->tile(0), QStringLiteral("report-output-save"));
                   framework::setKey(tiles->tile(1), QStringLiteral("report-output-share"));
                   column->addWidget(tiles);
                   return panel;
               },
               options)
        .then([](const std::any& answer) -> std::optional<ReportOutput> {
            // The pointer form of any_cast gives null for an empty answer or another type instead
            // of throwing, so closing the sheet without a choice becomes nullopt. The type must
            // match exactly what the tiles pass to closeModal.
            if (const auto* output = std::any_cast<ReportOutput>(&answer)) return *output;
            return std::nullopt;
        });
}

// Builds the pages at once, in the caller's thread, then renders and delivers them through chained
// futures. The result is true after delivery and false after a failure at any stage, so callers
// need no error handler of their own.
framework::Future<bool> shareOrSaveReportPdf(QWidget* context, const std::string& fileName,
                                             ReportPageBuilder pageBuilder, bool share) {
    // Rendering may outlast the widget, so it is held weakly and checked again before the toast.
    QPointer<QWidget> guard(context);
    framework::Future<std::vector<std::uint8_t>> rendered;
    try {
        if (!pageBuilder) throw std::logic_error("no report pages");
        rendered = renderVectorPdf(pageBuilder());
    } catch (...) {
        // An exception thrown while the pages are built becomes a failed future, so it ends in the
        // same toast and false result as a later rendering error.
        rendered = framework::Future<std::vector<std::uint8_t>>::failed(std::current_exception());
    }
    // Both branches start only once the bytes exist, and map a completed delivery to true. The
    // file name is captured by copy because the caller's reference may be gone by then.
    framework::Future<bool> delivered =
        share ? rendered.then([fileName](const std::vector<std::uint8_t>& bytes) {
            return storage::shareFileBytes(bytes, fileName, "application/pdf", "রিপোর্ট শেয়ার করুন")
                .then([] { return true; });
        })
              : rendered.then([fileName](const std::vector<std::uint8_t>& bytes) {
                    return storage::saveExportFile(bytes, fileName, "application/pdf").then([] {
                        return true;
                    });
                });
    // Attached to the end of the chain, so one handler covers building, rendering and delivery.
    // Without a living context the toast is skipped, but the result is still false.
    return delivered.catchError([guard, share](const std::exception_ptr&) {
        if (guard) {
            framework::showToast(
                guard,
                share ? QStringLiteral("শেয়ার করা যায়নি") : QStringLiteral("PDF সেভ করা যায়নি"),
                true);
        }
        return false;
    });
}

}  // namespace quillmark
