/*
 * Builds the dialog in which the user adjusts the page's texts and scales, watches a preview and
 * starts an export. The hub edits its own copy of the preset: each change goes into that copy
 * first, then a new painter is made from it for the preview, and exports read the copy when they
 * are clicked. A single busy state lets one save, print or handoff run at a time. Sending to the
 * print desk closes the dialog with a JSON answer, which the opening function picks out of the
 * dialog's result. Work that finishes late goes through guarded pointers, since the hub or the
 * workspace may be gone by then.
 */
#include "freeform/print/print_hub.h"

#include <QBuffer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/export/page_capture.h"
#include "freeform/print/freeform_outputs.h"
#include "freeform/print/freeform_print_pdf.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// Width over height of the print page: 1131 / 1600 = 0.706875.
constexpr double kPreviewAspect = 0.706875;
constexpr int kPreviewHeight = 230;
// The factor change of one slider position; sliders hold whole steps, not factors.
constexpr double kSliderStep = 0.05;

// For captions with Bengali text, whose literals are read as UTF-8.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// An empty key leaves the label without one, as for plain captions that nothing needs to look up.
QLabel* hubLabel(const QString& content, int size, int weight, const QString& colour,
                 QWidget* parent, const QString& key = {}) {
    auto* label = new QLabel(content, parent);
    if (!key.isEmpty()) framework::setKey(label, key);
    label->setWordWrap(true);
    // A QLabel is itself a QFrame, so the tinted info box's QFrame rule would also reach the
    // labels inside it; the label's own background:none keeps them from painting that tint again.
    label->setStyleSheet(QStringLiteral("color:%1;font-size:%2px;font-weight:%3;background:none;")
                             .arg(colour)
                             .arg(size)
                             .arg(weight));
    return label;
}

// Both looks carry a disabled rule, so refreshBusy only has to switch the enabled state for a
// button to turn grey.
QPushButton* hubButton(const QString& caption, const QString& key, QWidget* parent,
                       bool filled = false) {
    auto* button = new QPushButton(caption, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(
        filled ? QStringLiteral("QPushButton{background:#103D32;color:white;border-radius:10px;"
                                "font-weight:700;padding:6px 12px;}"
                                "QPushButton:disabled{background:#E0E3DE;color:#8B98AC;}")
               : QStringLiteral("QPushButton{background:white;color:#0F1B2D;border:1px solid "
                                "#E0E3DE;border-radius:10px;font-weight:600;padding:6px 12px;}"
                                "QPushButton:disabled{color:#8B98AC;}"));
    return button;
}

// Two decimals are kept even for whole factors, so 1 is formatted from 1.00 and the value's width
// changes little while a slider moves. The x is added after the digits are converted.
QString factorText(double factor) {
    return QString::fromStdString(formatBengaliDigits(toStringAsFixed(factor, 2)) + "x");
}

}  // namespace

// Order matters in here: fields and sliders receive their starting values before their signals are
// connected, and the preview object comes last. Otherwise filling the form would save the texts
// and ask for a preview through a sheetPreview_ that is not yet created.
FreeformPrintHub::FreeformPrintHub(FreeformWorkspace& workspace, FreeformPrintPreset preset,
                                   QWidget* parent)
    : QWidget(parent), workspace_(workspace), preset_(std::move(preset)) {
    framework::setKey(this, QStringLiteral("print-hub"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // The title beside a print icon.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    auto* printIcon = new QLabel(this);
    framework::setKey(printIcon, QStringLiteral("print-hub-icon"));
    printIcon->setPixmap(namedFontIcon("print", QColor(0x10, 0x3D, 0x32), 22).pixmap(22, 22));
    printIcon->setFixedSize(22, 22);
    titleRow->addWidget(printIcon, 0, Qt::AlignVCenter);
    titleRow->addWidget(
        hubLabel(QStringLiteral("Freeform Print Hub"), 18, 800, QStringLiteral("#0F1B2D"), this),
        1);
    column->addLayout(titleRow);
    column->addWidget(
        hubLabel(text("Print Desk-এ ভেক্টর পাঠান, SVG সংরক্ষণ করুন অথবা Quick Print দিন।"), 12, 500,
                 QStringLiteral("#4A5A70"), this));

    auto* info = new QFrame(this);
    info->setStyleSheet(QStringLiteral("QFrame{background:#E4F0EA;border-radius:12px;}"));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->addWidget(
        hubLabel(text("App-এর নিজস্ব প্রিন্ট / PDF"), 13, 700, QStringLiteral("#103D32"), info));
    infoColumn->addWidget(
        hubLabel(text("বর্তমান প্লট, রাস্তা, রং, লেবেল ও line style অপরিবর্তিত রেখে A4 PDF "
                      "তৈরি করে প্রিন্ট বা সেভ করা যাবে।"),
                 12, 500, QStringLiteral("#4A5A70"), info));
    column->addWidget(info);

    preview_ = new QLabel(this);
    framework::setKey(preview_, QStringLiteral("print-preview-image"));
    preview_->setAccessibleName(text("A4 প্রিন্ট প্রিভিউ"));
    preview_->setAlignment(Qt::AlignCenter);
    // Fixed at 163 x 230 pixels (230 x 0.706875 = 162.58, rounded), so the form below does not
    // jump when the first picture arrives.
    preview_->setFixedSize(static_cast<int>(std::lround(kPreviewHeight * kPreviewAspect)),
                           kPreviewHeight);
    preview_->setStyleSheet(QStringLiteral("background:#F4F6F2;border:1px solid #E0E3DE;"));
    {
        // The layout sits on the label itself, which puts the bar in the middle of the area where
        // the picture will appear.
        auto* centre = new QVBoxLayout(preview_);
        previewBusy_ = new QProgressBar(preview_);
        framework::setKey(previewBusy_, QStringLiteral("print-preview-progress"));
        // A range of 0 to 0 makes Qt show a moving busy bar without a percentage.
        previewBusy_->setRange(0, 0);
        previewBusy_->setTextVisible(false);
        previewBusy_->setFixedSize(96, 6);
        centre->addWidget(previewBusy_, 0, Qt::AlignCenter);
    }
    column->addWidget(preview_, 0, Qt::AlignHCenter);
    // Starts empty; showPreview fills it with the preview's current status.
    status_ = hubLabel({}, 12, 600, QStringLiteral("#4A5A70"), this,
                       QStringLiteral("print-preview-status"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_);

    const WorkspaceRef ref(workspace_);
    auto* saves = new QGridLayout();
    saves->setSpacing(6);
    svg_ = hubButton(text("SVG সংরক্ষণ"), QStringLiteral("print-save-svg"), this);
    pdf_ = hubButton(text("PDF সংরক্ষণ"), QStringLiteral("print-save-pdf"), this);
    png_ = hubButton(text("PNG সংরক্ষণ"), QStringLiteral("print-save-png"), this);
    // The inner lambda reads preset_ when the export starts, so edits made after the hub was built
    // are included. The saves leave closeOnSuccess out, and the hub stays open for another format.
    connect(svg_, &QPushButton::clicked, this, [this] {
        runExport(PrintHubBusy::svg, [this] { return saveFreeformSvg(workspace_, preset_); });
    });
    connect(pdf_, &QPushButton::clicked, this, [this] {
        runExport(PrintHubBusy::pdf, [this] { return saveFreeformPdf(workspace_, preset_); });
    });
    connect(png_, &QPushButton::clicked, this, [this] {
        runExport(PrintHubBusy::png, [this] { return saveFreeformPng(workspace_, preset_); });
    });
    std::vector<QPushButton*> saveButtons = {svg_, pdf_, png_};
    // The two survey buttons exist only where the workspace offers this command. Without it dxf_
    // and csv_ are not created, which is why refreshBusy tests each pointer before using it.
    if (workspace_.hasCommand("survey.export")) {
        dxf_ = hubButton(QStringLiteral("DXF (AutoCAD)"), QStringLiteral("print-save-dxf"), this);
        csv_ = hubButton(text("স্থানাঙ্ক CSV"), QStringLiteral("print-save-csv"), this);
        // These two run a workspace command instead of runExport, so a click does not change busy_
        // and the command's result is dropped. They are still disabled while another export runs.
        connect(dxf_, &QPushButton::clicked, this, [this] {
            (void)workspace_.runCommand("survey.export", this, std::string("acad"));
        });
        connect(csv_, &QPushButton::clicked, this,
                [this] { (void)workspace_.runCommand("survey.export", this, std::string("csv")); });
        saveButtons.push_back(dxf_);
        saveButtons.push_back(csv_);
    }
    // Three buttons to a row: the fourth, i = 3, lands in row 1, column 0, and the fifth beside
    // it.
    for (std::size_t i = 0; i < saveButtons.size(); ++i) {
        saves->addWidget(saveButtons[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    column->addLayout(saves);

    column->addWidget(
        hubLabel(text("হেডার ও ফুটার (সংরক্ষিত)"), 14, 800, QStringLiteral("#0F1B2D"), this));
    // Adds a caption and a line edit below it and returns the edit. It listens to textEdited,
    // which Qt emits for typing but not for setText, so filling a field from code would not save
    // anything.
    auto field = [this, column](const QString& caption, const QString& key, const QString& value) {
        column->addWidget(hubLabel(caption, 12, 600, QStringLiteral("#4A5A70"), this));
        auto* edit = new QLineEdit(value, this);
        framework::setKey(edit, key);
        connect(edit, &QLineEdit::textEdited, this, [this] { textsEdited(); });
        column->addWidget(edit);
        return edit;
    };
    const PrintHeaderFooter& texts = preset_.headerFooter;
    title_ = field(text("হেডার শিরোনাম"), QStringLiteral("print-header-title"), texts.headerTitle);
    subtitle_ = field(text("হেডার সাবটাইটেল"), QStringLiteral("print-header-subtitle"),
                      texts.headerSubtitle);
    signer_ =
        field(text("স্বাক্ষর লেবেল"), QStringLiteral("print-footer-signer"), texts.footerSigner);
    column->addWidget(hubLabel(text("ফুটার নোট"), 12, 600, QStringLiteral("#4A5A70"), this));
    // The text goes in through the constructor, before the connection below. That matters here
    // because textChanged, unlike the line edits' textEdited, also fires when code sets the text.
    note_ = new QPlainTextEdit(texts.footerNote, this);
    framework::setKey(note_, QStringLiteral("print-footer-note"));
    // Room for two lines of the note's font plus 16 pixels for its frame and padding; longer notes
    // scroll.
    note_->setFixedHeight(2 * note_->fontMetrics().lineSpacing() + 16);
    connect(note_, &QPlainTextEdit::textChanged, this, [this] { textsEdited(); });
    column->addWidget(note_);

    // One row of the slider table. The pointer to member names the preset factor that the row
    // reads and writes, so a single loop serves all three. The limits are the ones the page
    // painting clamps to, and the two must be kept in step.
    struct Scale {
        const char* label;
        const char* key;
        double FreeformPrintPreset::*factor;
        double min;
        double max;
    };
    const Scale scales[] = {
        {"প্লট স্কেল", "print-plot-scale", &FreeformPrintPreset::plotScale, 0.5, 4.0},
        {"ফন্ট সেটিং", "print-font-scale", &FreeformPrintPreset::fontScale, 0.6, 2.4},
        {"লাইন ঠিকনেস", "print-line-scale", &FreeformPrintPreset::lineScale, 0.6, 2.8},
    };
    for (const Scale& scale : scales) {
        auto* row = new QHBoxLayout();
        QLabel* caption = hubLabel(text(scale.label), 12, 600, QStringLiteral("#0F1B2D"), this);
        caption->setFixedWidth(92);
        row->addWidget(caption);
        auto* slider = new QSlider(Qt::Horizontal, this);
        framework::setKey(slider, QString::fromLatin1(scale.key));
        // Rounded rather than cut off, because a quotient such as 1.8 / 0.05 may come out a hair
        // below 36 and lose the last step. The plot slider gets 3.5 / 0.05 = 70 steps.
        const int divisions = static_cast<int>(std::lround((scale.max - scale.min) / kSliderStep));
        slider->setRange(0, divisions);
        // Only the slider position is clamped and rounded; the preset keeps its factor until the
        // slider moves. A plot scale of 1.02 sits at step 10 (0.52 / 0.05 = 10.4) while the label
        // still shows 1.02, and a factor of 5 sits at step 70, the end of the range.
        const double held = std::clamp(preset_.*scale.factor, scale.min, scale.max);
        slider->setValue(static_cast<int>(std::lround((held - scale.min) / kSliderStep)));
        row->addWidget(slider, 1);
        QLabel* value =
            hubLabel(factorText(preset_.*scale.factor), 12, 700, QStringLiteral("#0F1B2D"), this,
                     QString::fromLatin1(scale.key) + QStringLiteral("-value"));
        value->setFixedWidth(48);
        value->setWordWrap(false);
        row->addWidget(value);
        // Copied out of the table because the slot outlives it: scales is local to this
        // constructor, so a captured reference to scale would dangle at the first move.
        const auto member = scale.factor;
        const double min = scale.min;
        connect(slider, &QSlider::valueChanged, this, [this, member, min, value](int step) {
            // Step 10 of the plot slider gives 0.5 + 10 x 0.05 = 1. The factor is computed from
            // the step each time, so rounding errors do not add up while dragging.
            preset_.*member = min + step * kSliderStep;
            value->setText(factorText(preset_.*member));
            schedulePreview();
        });
        column->addLayout(row);
    }

    auto* actions = new QHBoxLayout();
    QPushButton* cancel = hubButton(text("বাতিল"), QStringLiteral("print-cancel"), this);
    connect(cancel, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    quickPrint_ =
        hubButton(QStringLiteral("Quick Print"), QStringLiteral("print-start-button"), this, true);
    // The one export that closes the hub, and only when it answers true; after a false answer or
    // an error the hub stays open with its texts and scales.
    connect(quickPrint_, &QPushButton::clicked, this, [this] {
        runExport(
            PrintHubBusy::print, [this] { return quickPrintFreeform(workspace_, preset_); }, true);
    });
    actions->addWidget(cancel, 1);
    actions->addWidget(quickPrint_, 1);
    column->addLayout(actions);
    printDesk_ = hubButton(text("Print Desk v2-তে নিন"),
                           QStringLiteral("send-print-desk-v2-button"), this, true);
    connect(printDesk_, &QPushButton::clicked, this, [this] { sendVector(); });
    column->addWidget(printDesk_);
    column->addStretch(1);

    // The preview's callbacks may run after the hub is deleted, so they hold a QPointer and do
    // nothing once it is null.
    QPointer<FreeformPrintHub> self(this);
    sheetPreview_ = PrintSheetPreview::create(
        freeformPrintPagePainter(workspace_, preset_),
        [self](const std::string& message) {
            if (self) self->workspace_.showError(message);
        },
        [self] {
            if (self) self->showPreview();
        });
    // Sets the captions and enabled states for the idle state, then the first render starts. By
    // now every widget that showPreview writes to exists.
    refreshBusy();
    renderPrintPreviewImage(sheetPreview_);
}

// The preview is shared, so a render in progress can keep it alive beyond the hub; dropping the
// hub's pointer alone would not stop it.
FreeformPrintHub::~FreeformPrintHub() {
    *alive_ = false;
    // Renders still running store nothing and report nothing.
    sheetPreview_->close();
}

// Reads all four fields whichever one changed, so the preset and the stored texts move together.
// The scales are not part of this save; only the header and footer texts are passed on.
void FreeformPrintHub::textsEdited() {
    PrintHeaderFooter texts = preset_.headerFooter;
    texts.headerTitle = title_->text();
    texts.headerSubtitle = subtitle_->text();
    texts.footerSigner = signer_->text();
    texts.footerNote = note_->toPlainText();
    preset_.headerFooter = texts;
    // Kept without waiting; a failed save leaves the texts in the hub and the preset.
    (void)saveFreeformPrintPreset(workspace_, texts);
    schedulePreview();
}

// Called after each text or scale change. A painter keeps its own copy of the preset, so the old
// one would go on drawing the old values. Nothing is scheduled for a disposed workspace, because
// the painter would have to read it.
void FreeformPrintHub::schedulePreview() {
    if (workspace_.isDisposed()) return;
    // The page as the texts and scales are now; it renders 120 ms after the last change.
    sheetPreview_->setPainter(freeformPrintPagePainter(workspace_, preset_));
    sheetPreview_->headerEdited();
}

// The status is updated even when there is no picture to show. With no bytes, or bytes that do not
// decode as PNG, the last picture stays. The busy bar goes away with the first picture and is not
// brought back for later renders.
void FreeformPrintHub::showPreview() {
    status_->setText(QString::fromStdString(sheetPreview_->statusText()));
    const auto& png = sheetPreview_->pngBytes();
    if (!png) return;
    QPixmap picture;
    if (!picture.loadFromData(png->data(), static_cast<uint>(png->size()), "PNG")) return;
    preview_->setPixmap(
        picture.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    previewBusy_->hide();
}

// Must follow every change of busy_, since the buttons do not watch it. All of them are switched
// together, but only the two filled buttons change their caption, each for its own kind of work.
void FreeformPrintHub::refreshBusy() {
    const bool idle = busy_ == PrintHubBusy::none;
    for (QPushButton* button : {svg_, pdf_, png_, dxf_, csv_, quickPrint_, printDesk_}) {
        if (button) button->setEnabled(idle);
    }
    quickPrint_->setText(busy_ == PrintHubBusy::print ? text("প্রস্তুত হচ্ছে…")
                                                      : QStringLiteral("Quick Print"));
    printDesk_->setText(busy_ == PrintHubBusy::printDesk ? text("ভেক্টর প্রস্তুত হচ্ছে…")
                                                         : text("Print Desk v2-তে নিন"));
}

// Runs one save or print and brings the buttons back when its future completes. A call while
// something else is running is ignored. Success means a future without an error whose value is
// true; an error is not reported from here.
void FreeformPrintHub::runExport(PrintHubBusy kind, std::function<framework::Future<bool>()> action,
                                 bool closeOnSuccess) {
    if (busy_ != PrintHubBusy::none) return;
    // Marked busy before the action starts, so a click handled while the action is still running
    // is turned away by the check above.
    busy_ = kind;
    refreshBusy();
    framework::Future<bool> running;
    try {
        running = action();
    } catch (...) {
        // An action that throws before returning a future is treated like one that fails later, so
        // the completion below resets the busy state in both cases.
        running = framework::Future<bool>::failed(std::current_exception());
    }
    std::weak_ptr<bool> alive = alive_;
    QPointer<FreeformPrintHub> self(this);
    running.onComplete([self, alive, closeOnSuccess](const framework::Future<bool>& done) {
        if (alive.expired() || !self) return;
        self->busy_ = PrintHubBusy::none;
        self->refreshBusy();
        // The value is read only after hasError has ruled out a failure. Closing comes last, once
        // the hub's own state has been restored.
        if (closeOnSuccess && !done.hasError() && done.value()) framework::closeModal(self.data());
    });
}

// Follows the busy rules of runExport but has its own path, because its result is a JSON document
// that must leave with the dialog rather than a yes or no.
void FreeformPrintHub::sendVector() {
    if (busy_ != PrintHubBusy::none) return;
    busy_ = PrintHubBusy::printDesk;
    refreshBusy();
    // The label shows before the drawing is recorded, which takes a moment on a large plan.
    QPointer<FreeformPrintHub> self(this);
    // The zero delay returns to the event loop, which can then repaint the button. With the hub as
    // the timer's context, the call is dropped if the hub is deleted first.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        buildFreeformVectorHandoff(self->workspace_, self->preset_)
            .onComplete(
                [self](const framework::Future<std::optional<nlohmann::ordered_json>>& built) {
                    if (!self) return;
                    self->busy_ = PrintHubBusy::none;
                    self->refreshBusy();
                    // An error or an empty result leaves the hub open. Otherwise the document
                    // travels in a std::any holding exactly nlohmann::ordered_json, the type
                    // showFreeformPrintHub asks for.
                    if (!built.hasError() && built.value())
                        framework::closeModal(self.data(), std::any(*built.value()));
                });
    });
}

namespace {

// A scroll area's own size hint is a few hundred pixels whatever it holds, which left the hub's
// dialog far shorter than the window allows; this one asks for the whole hub.
class HubScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // Width stays the scroll area's own; height is the hub's wish plus the frame at top and
    // bottom.
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        const int frame = 2 * frameWidth();
        return {QScrollArea::sizeHint().width(), content.height() + frame};
    }
};

}  // namespace

framework::Future<std::optional<nlohmann::ordered_json>> showFreeformPrintHub(
    QWidget* context, FreeformWorkspace& workspace, const FreeformPrintPreset& preset,
    double heightFactor) {
    // The dialog's content is built by a callback, so it gets a WorkspaceRef and a copy of the
    // preset instead of the caller's references.
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
               context,
               [ref, preset](QWidget* parent) -> QWidget* {
                   FreeformWorkspace* live = ref.get();
                   // With the workspace gone there is nothing to print, but the dialog still needs
                   // a widget, so it gets an empty one.
                   if (!live) return new QWidget(parent);
                   // The hub is taller than most windows: it scrolls inside its dialog, which
                   // takes the height the whole hub asks for up to its share of the window.
                   auto* scroll = new HubScrollArea(parent);
                   scroll->setObjectName(QStringLiteral("print-hub-scroll"));
                   scroll->setFrameShape(QFrame::NoFrame);
                   // Lets the hub follow the width of the viewport; with the horizontal bar off,
                   // anything wider would be cut off.
                   scroll->setWidgetResizable(true);
                   scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                   // Created without a parent because setWidget makes the scroll area its owner.
                   auto* hub = new FreeformPrintHub(*live, preset);
                   scroll->setWidget(hub);
                   return scroll;
               },
               workspace, heightFactor)
        .then([](const std::any& answer) -> std::optional<nlohmann::ordered_json> {
            // The pointer form of any_cast gives null for any other type instead of throwing, so a
            // cancel or a finished Quick Print, which close without a document, ends as nullopt.
            if (const auto* handoff = std::any_cast<nlohmann::ordered_json>(&answer)) {
                return *handoff;
            }
            return std::nullopt;
        });
}

namespace {

// Lets the print desk code work with a workspace without holding on to it. The workspace is looked
// up again on each call, and one that has gone gives an empty answer instead of an error.
class WorkspacePrintDeskSource : public FreeformPrintDeskSource {
  public:
    explicit WorkspacePrintDeskSource(FreeformWorkspace& workspace) : ref_(workspace) {}

    std::optional<std::string> storedText(const std::string& key) override {
        FreeformWorkspace* ws = ref_.get();
        if (!ws) return std::nullopt;
        return ws->store().readText(key);
    }
    framework::Future<std::optional<nlohmann::ordered_json>> showPrintHub(
        QWidget* context, const FreeformPrintPreset& preset, double heightFactor) override {
        FreeformWorkspace* ws = ref_.get();
        // Already completed with no document, the same answer as a hub that was cancelled, so the
        // caller needs no separate case.
        if (!ws) return framework::readyFuture(std::optional<nlohmann::ordered_json>());
        return showFreeformPrintHub(context, *ws, preset, heightFactor);
    }
    void showSuccess(const QString& message) override {
        if (FreeformWorkspace* ws = ref_.get()) ws->showSuccess(message.toStdString());
    }

  private:
    WorkspaceRef ref_;
};

}  // namespace

std::shared_ptr<FreeformPrintDeskSource> printDeskSourceOf(FreeformWorkspace& workspace) {
    return std::make_shared<WorkspacePrintDeskSource>(workspace);
}

// The source is passed as a shared pointer, so it can outlive this call while the hub is open.
framework::Future<void> openFreeformPrintHub(QWidget* context, FreeformWorkspace& workspace) {
    return sendFreeformToPrintDesk(context, printDeskSourceOf(workspace));
}

}  // namespace quillmark::freeform
