/*
 * Builds the form shown before a report is saved or shared and keeps its choices in a
 * ReportSheetValues object held through a shared pointer. The chips and the two option tiles write
 * into that object as soon as they are pressed, while the schedule field is kept equal to the
 * caller's text controller in both directions. The confirm button therefore hands over no data: it
 * closes the modal with a plain true, and the opener reads the choices from the object it shares.
 * The whole form sits in a scroll area, and the size hint is taken from the content inside it.
 */
#include "calculators/inheritance/report_options_sheet.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

// The label is created without a parent, so the caller must put it in a layout, which then gives
// it an owner. An empty key leaves the label without one.
KitText* makeText(const QString& text, double size, int weight, const QColor& colour,
                  const QString& key = QString()) {
    auto* label = new KitText(text);
    label->setTextFont(kitFont(nullptr, size, weight));
    label->setColour(colour);
    if (!key.isEmpty()) framework::setKey(label, key);
    return label;
}

// The positions must follow the order of the chip labels in the constructor and mirror the mapping
// in the chips' callback: none is 0, summary 1, detailed 2. The return after the switch covers a
// value outside the enum and falls back to summary.
int modeIndex(ReportStepMode mode) {
    switch (mode) {
        case ReportStepMode::none:
            return 0;
        case ReportStepMode::summary:
            return 1;
        case ReportStepMode::detailed:
            return 2;
    }
    return 1;
}

}  // namespace

ReportOptionsSheet::ReportOptionsSheet(Setup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)) {
    // The callbacks below and values() dereference this pointer without a test, so a caller who
    // passes none gets a fresh object with the default choices.
    if (!setup_.values) setup_.values = std::make_shared<ReportSheetValues>();
    framework::setKey(this, QStringLiteral("inheritance-report-sheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea();
    // The content follows the width of the viewport; otherwise it would keep the width of its own
    // size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* content = new QWidget();
    content_ = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    const bool share = setup_.share;
    column->addWidget(makeText(
        share ? QStringLiteral("রিপোর্ট শেয়ার করুন") : QStringLiteral("PDF রিপোর্ট তৈরি করুন"), 18,
        kitweight::bold, kitColor(kitcolor::ink), QStringLiteral("report-sheet-title")));
    column->addWidget(makeText(
        QStringLiteral("A4 পাতায় ভেক্টর PDF — হেডার, ওয়ারিশ টেবিল, হিসাবের ধাপ ও সতর্কবার্তা।"), 12.5,
        kitweight::regular, kitColor(kitcolor::slate)));

    column->addWidget(new FieldLabelRow(QStringLiteral("মৃত ব্যক্তির নাম")));
    auto* name =
        new TextAreaField(setup_.deceasedName, setup_.deceasedNameHint, [](const QString&) {});
    framework::setKey(name, QStringLiteral("report-sheet-name"));
    column->addWidget(name);

    column->addWidget(new FieldLabelRow(QStringLiteral("সম্পত্তির তফসিল (ঐচ্ছিক)")));
    schedule_ = new QPlainTextEdit();
    framework::setKey(schedule_, QStringLiteral("report-sheet-schedule"));
    schedule_->setPlaceholderText(
        QStringLiteral("উদাহরণ: মৌজা, খতিয়ান, দাগ নম্বর, জমির পরিমাণ ও অন্যান্য বিবরণ"));
    schedule_->setFont(kitFont(this, 15));
    // Room for three lines plus 20 pixels: a line spacing of 22 gives 86. The font must be set
    // before this line, because the height comes from its metrics.
    schedule_->setFixedHeight(schedule_->fontMetrics().lineSpacing() * 3 + 20);
    schedule_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #E9EBE8; border: none; "
                       "border-radius: 12px; padding: 6px; }"));
    // The controller is optional. Without one the field can still be typed in, but its text is not
    // carried anywhere from here. The initial text is set before the signal is connected, so
    // filling the field does not write back to the controller.
    if (setup_.schedule) {
        schedule_->setPlainText(setup_.schedule->value());
        TextController* controller = setup_.schedule;
        connect(schedule_, &QPlainTextEdit::textChanged, this, [this, controller] {
            // The two comparisons, here and in the listener, stop the field and the controller
            // from answering each other without end. They also spare the field a setPlainText
            // while the user types, which would throw the cursor back to the start and clear the
            // undo history.
            if (controller->value() != schedule_->toPlainText())
                controller->setValue(schedule_->toPlainText());
        });
        // The callback reaches the field through this, so the handle is a member, held for the
        // sheet's lifetime.
        scheduleSub_ = controller->listen([this, controller] {
            if (schedule_->toPlainText() != controller->value())
                schedule_->setPlainText(controller->value());
        });
    }
    column->addWidget(schedule_);

    column->addWidget(new FieldLabelRow(QStringLiteral("প্রিন্টে হিসাবের ধাপ")));
    std::shared_ptr<ReportSheetValues> values = setup_.values;
    // Index 0 is none, 2 is detailed and anything else is summary, the reverse of modeIndex; a new
    // or moved chip means changing both. The callback keeps its own copy of the shared pointer,
    // and it reads steps_ only when a chip is pressed, after the member has been assigned.
    steps_ = new ChoiceChipRow({QStringLiteral("ধাপ ছাড়া"), QStringLiteral("সংক্ষিপ্ত ধাপ"),
                                QStringLiteral("বিস্তারিত + রেফারেন্স")},
                               modeIndex(values->stepMode), [this, values](int index) {
                                   values->stepMode = index == 0   ? ReportStepMode::none
                                                      : index == 2 ? ReportStepMode::detailed
                                                                   : ReportStepMode::summary;
                                   steps_->setSelected(index);
                               });
    framework::setKey(steps_, QStringLiteral("report-sheet-steps"));
    column->addWidget(steps_);

    warning_ = new OptionTile(
        QStringLiteral("সতর্কীকরণ রাখুন"),
        QStringLiteral("রিপোর্টের শেষে আইনজীবীর পরামর্শের সতর্কবার্তা"), values->keepWarning,
        [this, values](bool on) {
            // The stored choice and the look of the tile change together, so that what is shown is
            // what the report will use.
            values->keepWarning = on;
            warning_->setSelected(on);
        },
        namedFontIcon("warning", kitColor(kitcolor::grey), 24));
    framework::setKey(warning_, QStringLiteral("report-sheet-warning"));
    warning_->setProperty("iconName", QStringLiteral("warning"));
    column->addWidget(warning_);

    // Worked out once, when the sheet is built. With no names entered the subtitle tells where to
    // enter them; with 3 it starts with ৩. The tile can be switched on in either case.
    const QString namesSubtitle =
        setup_.namesEntered == 0 ? QStringLiteral("ফলাফলে \"ওয়ারিশদের নাম লিখুন\" চালু করে নাম দিন")
                                 : QString::fromStdString(formatBengaliDigits(
                                       static_cast<std::int64_t>(setup_.namesEntered))) +
                                       QStringLiteral(" জনের নাম দেওয়া আছে");
    names_ = new OptionTile(
        QStringLiteral("নামের কলাম রাখুন"), namesSubtitle, values->namesColumn,
        [this, values](bool on) {
            values->namesColumn = on;
            names_->setSelected(on);
        },
        namedFontIcon("badge", kitColor(kitcolor::grey), 24));
    framework::setKey(names_, QStringLiteral("report-sheet-names"));
    names_->setProperty("iconName", QStringLiteral("badge"));
    column->addWidget(names_);

    // Every choice is already in the shared values when this is pressed, so the modal's result
    // only has to say that the user went ahead.
    confirm_ = new ToolPrimaryButton(
        share ? QStringLiteral("PDF তৈরি করে শেয়ার করুন") : QStringLiteral("PDF তৈরি করে সেভ করুন"),
        namedFontIcon(share ? "share" : "download", Qt::white, 24),
        [this] { framework::closeModal(this, std::any(true)); });
    framework::setKey(confirm_, QStringLiteral("report-sheet-confirm"));
    confirm_->setProperty("iconName", share ? QStringLiteral("share") : QStringLiteral("download"));
    column->addWidget(confirm_);
    // Takes up any spare height below the button, so that the rows above stay together.
    column->addStretch(1);
}

ReportOptionsSheet::~ReportOptionsSheet() = default;

// A scroll area limits its own size hint, so the height is asked of the content instead. Content
// of 360 by 600 gives 360 by 602.
QSize ReportOptionsSheet::sizeHint() const {
    const QSize inner = content_ ? content_->sizeHint() : QSize();
    return QSize(inner.width(), inner.height() + 2);
}

void ReportOptionsSheet::paintEvent(QPaintEvent*) {
    // The route's background is transparent: the sheet draws its own rounded white card.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 20 pixels below the widget, so that only the top corners look round. On a
    // sheet 400 high it ends at 420 and its lower corners start to curve at 398, which leaves the
    // visible bottom edge practically square.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 20), 22, 22);
    painter.fillPath(path, Qt::white);
}

}  // namespace quillmark
