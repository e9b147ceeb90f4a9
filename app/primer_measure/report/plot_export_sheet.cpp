/*
 * Lets the user pick an export format for the plots of a measure document and then saves or shares
 * the file. exportPlotCoordinates checks the editor and gathers entries, file stem and label
 * functions; showPlotExportSheet turns them into choices and opens the bottom sheet. A button on a
 * choice card closes the sheet with a PlotExportChoice, whose index points into the same choices
 * vector the cards were built from. deliverExportFile then produces the bytes and hands them to
 * storage. Failures come back through the message callback, which ends in a toast on the editor if
 * that is still there.
 */
#include "primer_measure/report/plot_export_sheet.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <any>

#include "framework/dialogs.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/report/coordinate_report_csv.h"
#include "primer_measure/report/coordinate_report_pdf.h"
#include "primer_measure/report/plot_report_entries.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "storage/files/saved_exports.h"

namespace quillmark::plotreport {

namespace {

const char* const kFontFamily = "SolaimanLipi";

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives "#rrggbb" for use in style sheets. Any alpha in the colour is dropped, so a translucent
// palette entry would show as opaque.
QString colourText(const QColor& colour) {
    return colour.name(QColor::HexRgb);
}

// The colour is set by style sheet and the font by QFont; the transparent background lets the card
// or button behind show through. Weight is a plain number such as 500 or 800, cast to the Qt enum.
// Wrapping is on by default, and choiceButton turns it off for its caption.
QLabel* label(QWidget* parent, const QString& text, int size, int weight, const QColor& colour) {
    auto* l = new QLabel(text, parent);
    QFont font(QString::fromLatin1(kFontFamily));
    font.setPixelSize(size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(font);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colourText(colour)));
    return l;
}

// A Material icon glyph in one colour.
class SheetIcon : public QWidget {
  public:
    SheetIcon(char32_t code, const char* name, int size, QColor colour, QWidget* parent)
        : QWidget(parent), icon_{code, name, false}, colour_(std::move(colour)) {
        setFixedSize(size, size);
        // Clicks pass through to the widget underneath, so an icon lying on a button does not
        // swallow the press.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFontIcon(painter, icon_, QRectF(rect()), colour_);
    }

  private:
    ToolIcon icon_;
    QColor colour_;
};

// The button has no text or icon of its own. Its content is a centred row of child widgets, held
// in the middle by a stretch at either end, which allows a font icon and a caption in the same
// foreground colour. A filled button is white on the accent colour; an unfilled one uses the
// accent for border, icon and caption.
QPushButton* choiceButton(QWidget* parent, const QString& key, const QString& text, char32_t icon,
                          const char* iconName, bool filled, const ExportSheetPalette& palette) {
    auto* button = new QPushButton(parent);
    button->setObjectName(key);
    button->setFixedHeight(46);
    button->setCursor(Qt::PointingHandCursor);
    const QColor foreground = filled ? QColor(Qt::white) : palette.accent;
    button->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; border: 1.5px solid %2; border-radius: 12px; }")
            .arg(filled ? colourText(palette.accent) : QStringLiteral("transparent"),
                 colourText(palette.accent)));
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(new SheetIcon(icon, iconName, 18, foreground, button));
    QLabel* caption = label(button, text, 13, 700, foreground);
    caption->setWordWrap(false);
    // Like the icon, the caption has to let the mouse through or clicks on the words would miss
    // the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(caption);
    row->addStretch(1);
    return button;
}

// `index` is the position of the choice in the vector given to buildPlotExportSheet. Both buttons
// send it back as the answer of the sheet, so cards have to be built in the order of that vector.
QWidget* choiceCard(QWidget* parent, std::size_t index, const ExportFileChoice& choice,
                    const ExportSheetPalette& palette) {
    auto* card = new QWidget(parent);
    // The object name doubles as the style selector below, so choice.id must consist of characters
    // valid there, as "csv", "pdf" and "dxf" do. Selecting by name also keeps the card's border
    // off its child widgets.
    card->setObjectName(q("plot-export-" + choice.id));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
            .arg(card->objectName(), colourText(palette.surface), colourText(palette.border)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    head->addWidget(new SheetIcon(choice.icon, choice.iconName, 22, palette.accent, card), 0,
                    Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(label(card, q(choice.title), 14, 800, palette.text));
    texts->addWidget(label(card, q(choice.subtitle), 11, 500, palette.secondaryText));
    head->addLayout(texts, 1);
    column->addLayout(head);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    const QString prefix = q("plot-export-" + choice.id);
    QPushButton* save =
        choiceButton(card, prefix + QStringLiteral("-save"), QStringLiteral("ডাউনলোডে সেভ"), 0xF090,
                     "download", true, palette);
    QPushButton* share = choiceButton(card, prefix + QStringLiteral("-share"),
                                      QStringLiteral("শেয়ার করুন"), 0xE80D, "share", false, palette);
    // The button is also the context object of the connection, so the handler goes away with it.
    // The answer must hold exactly a PlotExportChoice, because showPlotExportSheet reads it back
    // by that type; the flag is false for save and true for share.
    QObject::connect(save, &QPushButton::clicked, save, [save, index] {
        framework::closeModal(save, std::any(PlotExportChoice{index, false}));
    });
    QObject::connect(share, &QPushButton::clicked, share, [share, index] {
        framework::closeModal(share, std::any(PlotExportChoice{index, true}));
    });
    buttons->addWidget(save, 1);
    buttons->addWidget(share, 1);
    column->addLayout(buttons);
    return card;
}

}  // namespace

// The colours are positional and follow the member order of ExportSheetPalette, so reordering that
// struct means reordering this list.
ExportSheetPalette lightExportSheetPalette() {
    return ExportSheetPalette{QColor(0xFF, 0xFF, 0xFF), QColor(0xF8, 0xFA, 0xF9),
                              QColor(0xCB, 0xD5, 0xD1), QColor(0x1F, 0x29, 0x37),
                              QColor(0x64, 0x74, 0x8B), QColor(0x0F, 0x51, 0x32),
                              QColor(0x0F, 0x76, 0x6E), QColor(0xDC, 0x26, 0x26)};
}

// Coordinates offer CSV and PDF, and any other kind offers only DXF. The label functions matter
// only for DXF, and projectName only for the coordinate files. Each choice gets the entries for
// itself; for DXF the drawing is not written until its produceBytes runs, so offering that choice
// costs little.
std::vector<ExportFileChoice> plotExportChoices(CoordinateExportKind kind,
                                                const std::vector<PlotReportEntry>& entries,
                                                const std::string& stem,
                                                const std::string& projectName,
                                                const ReportValueText& areaText,
                                                const ReportValueText& lengthText) {
    std::vector<ExportFileChoice> choices;
    if (kind == CoordinateExportKind::coordinates) {
        choices.push_back({"csv", 0xE265, "table_chart", "CSV (Excel)",
                           "ক্রমিক, বিন্দু, X/Y ফুট, বাহু ও কোণ",
                           coordinateCsvFile(entries, stem, projectName)});
        choices.push_back({"pdf", 0xE415, "picture_as_pdf", "PDF টেবিল (A4)",
                           "ভেক্টর PDF · নকশা ও বিন্দুর নামসহ",
                           coordinatePdfFile(entries, stem, projectName)});
    } else {
        choices.push_back({"dxf", 0xEA3B, "architecture", "প্লট DXF (CAD)",
                           "PLOT · SIDES · VERTEX · AREA লেয়ার, ফুট এককে",
                           plotDxfFile(entries, stem, areaText, lengthText)});
    }
    return choices;
}

// One bullet line per figure. Blank names show as "প্লট", and a blank dag leaves out its whole
// part. The area is divided from square feet into decimals, so a figure of exactly
// kSquareFeetPerDecimal counts as 1. Area and corner count get Bengali digits, while the dag
// number stays as it was entered.
std::string figureSummaryLine(const ReportFigure& figure) {
    const std::string name = q(figure.name).trimmed().toStdString();
    const std::string dag = q(figure.dagNo).trimmed().toStdString();
    std::string line = "• " + (name.empty() ? std::string("প্লট") : name);
    if (!dag.empty()) line += " · দাগ " + dag;
    line += " · " + formatBengaliDigits(fixedText(figure.area / kSquareFeetPerDecimal, 3)) +
            " শতক · " + formatBengaliDigits(figure.rows.size()) + "টি বিন্দু";
    return line;
}

// Builds the sheet from top to bottom: title, summary, figure lines, then one card per choice.
// Widgets are parented to the sheet, so they are deleted together with it. The fixed object names
// let single parts be looked up.
QWidget* buildPlotExportSheet(QWidget* parent, CoordinateExportKind kind,
                              const std::vector<ExportFileChoice>& choices,
                              const std::vector<ReportFigure>& figures,
                              const std::string& countLabel, const ExportSheetPalette& palette) {
    const bool coordinates = kind == CoordinateExportKind::coordinates;
    auto* sheet = new QWidget(parent);
    sheet->setObjectName(QStringLiteral("plot-export-sheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(QStringLiteral("#plot-export-sheet { background: %1; }")
                             .arg(colourText(palette.background)));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(18, 14, 18, 18);
    column->setSpacing(8);

    QLabel* title = label(
        sheet, coordinates ? QStringLiteral("কো-অর্ডিনেট বিবরণ") : QStringLiteral("প্লট DXF এক্সপোর্ট"),
        16, 800, palette.heading);
    title->setObjectName(QStringLiteral("plot-export-title"));
    column->addWidget(title);
    QLabel* summary = label(
        sheet,
        q(countLabel) +
            (coordinates ? QStringLiteral(" · মূলবিন্দু প্রথম বিন্দু A, উত্তর উপরে, মাপ ফুটে")
                         : QStringLiteral(
                               " · প্রতিটি প্লট বন্ধ পলিলাইন, বাহুর মাপ, কোণার নাম (A, B…) ও ক্ষেত্রফল")),
        12, 500, palette.secondaryText);
    summary->setObjectName(QStringLiteral("plot-export-summary"));
    column->addWidget(summary);

    // At most four figures are listed, and the rest are only counted: seven figures give four
    // lines and a last line for the remaining 3. The limit appears in the loop, the test and the
    // subtraction, which have to change together.
    for (std::size_t i = 0; i < figures.size() && i < 4; ++i) {
        QLabel* line = label(sheet, q(figureSummaryLine(figures[i])), 12, 500, palette.text);
        line->setObjectName(QStringLiteral("plot-export-figure-%1").arg(i));
        column->addWidget(line);
    }
    if (figures.size() > 4) {
        QLabel* more = label(sheet, q("… আরও " + formatBengaliDigits(figures.size() - 4) + "টি"),
                             12, 500, palette.secondaryText);
        more->setObjectName(QStringLiteral("plot-export-more"));
        column->addWidget(more);
    }
    column->addSpacing(6);
    for (std::size_t i = 0; i < choices.size(); ++i)
        column->addWidget(choiceCard(sheet, i, choices[i], palette));
    return sheet;
}

// Every failure takes the same route, whether produceBytes is empty, throws at once or fails later
// in its future: the callback gets one general text and the returned future still completes
// normally. Success sends no message from here.
framework::Future<void> deliverExportFile(const ReportExportFile& file, bool share,
                                          ExportMessage message) {
    const std::string failure = share ? "শেয়ার করা যায়নি" : "ফাইল সেভ করা যায়নি";
    const auto report = [message, failure](std::exception_ptr) {
        // The callback is optional, and the details of the exception are not passed on.
        if (message) message(failure, true);
    };
    framework::Future<ReportFileBytes> bytes;
    try {
        // An empty function is turned into an exception here so that it lands in the catch below
        // with the other immediate failures.
        if (!file.produceBytes) throw std::logic_error("no bytes");
        bytes = file.produceBytes();
    } catch (...) {
        report(std::current_exception());
        return framework::readyFuture();
    }
    // Copied because the continuation may run after `file` is gone; showPlotExportSheet passes a
    // reference into a vector that only its own callback keeps alive.
    const std::string name = file.fileName;
    const std::string mime = file.mimeType;
    return bytes
        .then([share, name, mime](const ReportFileBytes& data) -> framework::Future<void> {
            // Both results are discarded: a share that ends with false or without a value counts
            // as finished, not as an error, and the string returned by saving is not shown.
            if (share)
                return storage::shareFileBytes(data, name, mime)
                    .then([](const std::optional<bool>&) {});
            return storage::saveExportFile(data, name, mime).then([](const std::string&) {});
        })
        .catchError(report);
}

framework::Future<void> showPlotExportSheet(QWidget* context, ReportValueText areaText,
                                            const std::string& stem, CoordinateExportKind kind,
                                            const std::vector<PlotReportEntry>& entries,
                                            const std::string& countLabel,
                                            ReportValueText lengthText,
                                            const std::string& projectName, ExportMessage message,
                                            ExportSheetPalette palette) {
    // Choices and figures are shared with the callbacks because the sheet can be answered after
    // this function has returned. The builder and the answer handler use the same choices vector,
    // which is what keeps the returned index meaningful.
    auto choices = std::make_shared<std::vector<ExportFileChoice>>(
        plotExportChoices(kind, entries, stem, projectName, areaText, lengthText));
    auto figures = std::make_shared<std::vector<ReportFigure>>(buildReportFigures(entries));
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("plot-export-sheet-route");
    options.fullHeight = true;
    options.maxWidth = 640;
    options.topRadius = 20;
    options.background = palette.background;
    return framework::showAppBottomSheet(
               context,
               [choices, figures, kind, countLabel, palette](QWidget* parent) {
                   return buildPlotExportSheet(parent, kind, *choices, *figures, countLabel,
                                               palette);
               },
               options)
        .then([choices, message](const std::any& answer) -> framework::Future<void> {
            // The cast gives null when the sheet closed without a PlotExportChoice, for instance
            // with an empty answer. That counts as a cancel and ends quietly, as does an index
            // outside the choices.
            const auto* picked = std::any_cast<PlotExportChoice>(&answer);
            if (!picked || picked->choice >= choices->size()) return framework::readyFuture();
            return deliverExportFile((*choices)[picked->choice].file, picked->share, message);
        });
}

// Does nothing once the editor is no longer mounted, so late results of an export can be reported
// without a check by the caller.
void editorToast(const primer::MeasureEditor& editor, const std::string& text, bool error) {
    if (!editor.mounted()) return;
    framework::showToast(editor.view(), q(text), error);
}

// The checks run in order, and each ends the export with a completed future: no mounted editor is
// silent, while a missing scale and an empty set of plots each show a toast. Nothing is opened
// until all of them have passed.
framework::Future<void> exportPlotCoordinates(const std::shared_ptr<primer::MeasureEditor>& editor,
                                              CoordinateExportKind kind) {
    if (!editor || !editor->mounted()) return framework::readyFuture();
    const primer::MeasureDocument& document = editor->document;
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(document.feetPerPixel > 0)) {
        editorToast(*editor, "আগে Scale Set বা Calibration দিয়ে স্কেল ঠিক করুন", true);
        return framework::readyFuture();
    }
    PlotReportEntries built = buildPlotReportEntries(document, editor->selection);
    if (built.entries.empty()) {
        editorToast(*editor, "এক্সপোর্টের জন্য কোনো প্লট নেই", true);
        return framework::readyFuture();
    }
    std::vector<std::string> dags;
    // One dag number per entry, in entry order, with blanks and repeats left in; reportFileStem
    // receives them as they are.
    for (const PlotReportEntry& entry : built.entries) dags.push_back(entry.dagNo);
    const std::string stem = reportFileStem(dags, document.name);
    // fromSelection tells the label whether the entries came from the selected figures.
    const std::string countLabel = selectedPlotsLabel(built.entries.size(), built.fromSelection);
    // The label functions read the unit lists of the normalised drawing style; a damaged style
    // falls back to the defaults rather than failing the whole export.
    nlohmann::ordered_json style;
    try {
        // Only MeasureTypeError leads to the default style; any other exception leaves this
        // function before a sheet is shown.
        style = primer::normalizeDrawingSettings(document.drawingStyle);
    } catch (const primer::MeasureTypeError&) {
        style = primer::normalizeDrawingSettings(std::nullopt);
    }
    // The message callback can outlive the editor, so it holds a weak reference: an open sheet or
    // a running export does not keep the editor alive, and a message for a destroyed one is
    // dropped. The label functions hold their own copies of `style` for the same reason, as DXF
    // bytes are produced after this function has returned.
    std::weak_ptr<primer::MeasureEditor> weak = editor;
    return showPlotExportSheet(
        editor->view(),
        [style](double squareFeet) { return primer::formatAreaLabel(style, squareFeet); }, stem,
        kind, built.entries, countLabel,
        [style](double feet) { return primer::formatSideLengthLabel(style, feet); }, document.name,
        [weak](const std::string& text, bool error) {
            if (auto alive = weak.lock()) editorToast(*alive, text, error);
        });
}

}  // namespace quillmark::plotreport
