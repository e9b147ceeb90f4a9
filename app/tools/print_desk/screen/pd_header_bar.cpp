/*
 * Shows the Print Desk's header bar with its pad actions, and the dialog that makes a blank pad
 * from the surveyor's profile and a header style. The bar is rebuilt when its width crosses a
 * threshold or its compact mode changes, and a controller listener refreshes only its subtitle.
 * The dialog edits its own copy of profile and style: choices change that state and then rebuild
 * the body from it, while typing changes the state alone. The controller is handed the result only
 * in create(), and goBack() asks it for the earlier report. Both the bar and the dialog hold the
 * controller by reference, so it must outlive them.
 */
#include "tools/print_desk/screen/pd_header_bar.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/tool_header_bar.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

const QColor kTeal(0x0F, 0x76, 0x6E);

// A chip of one header variant: a small sketch of the header over the variant's name.
class VariantChip : public QPushButton {
  public:
    VariantChip(const QString& variant, const QString& label, bool selected,
                std::function<void()> tap, QWidget* parent)
        : QPushButton(parent), variant_(variant), label_(label), selected_(selected) {
        setFixedHeight(74);
        setMinimumWidth(70);
        setCheckable(true);
        setChecked(selected);
        setCursor(Qt::PointingHandCursor);
        // A click toggles Qt's checked flag, but the painting reads selected_, which is fixed
        // here. The highlight therefore moves only when the tap leads to a rebuild that makes new
        // chips.
        connect(this, &QPushButton::clicked, this, [tap = std::move(tap)] { tap(); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The inset of 1 leaves room for the outer half of the 2 wide selected outline, which
        // would otherwise be cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(selected_ ? kTeal : QColor(0xD5, 0xDB, 0xD6), selected_ ? 2 : 1));
        p.setBrush(selected_ ? QColor(0xEC, 0xFD, 0xF5) : QColor(Qt::white));
        p.drawRoundedRect(box, 10, 10);
        // The chip is 74 high, so the box is 72. The sketch ends 42 below the box's top, or 45
        // with the border variant's frame, and the name starts at 72 - 26 = 46. A taller sketch
        // would run into the name.
        const QRectF sketch(box.left() + 12, box.top() + 8, box.width() - 24, 34);
        if (variant_ == QLatin1String("border")) {
            p.setPen(QPen(QColor(0x33, 0x41, 0x55), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(sketch.adjusted(-3, -3, 3, 3));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1E, 0x29, 0x3B));
        p.drawRect(QRectF(sketch.left(), sketch.top() + 4, sketch.width() * 0.7, 6));
        p.setBrush(QColor(0x94, 0xA3, 0xB8));
        p.drawRect(QRectF(sketch.left(), sketch.top() + 14, sketch.width() * 0.5, 4));
        // Only the accent variant draws its rule in teal; the plain and bordered sketches differ
        // in the frame drawn above.
        p.setBrush(variant_ == QLatin1String("accent") ? kTeal : QColor(0x64, 0x74, 0x8B));
        p.drawRect(QRectF(sketch.left(), sketch.top() + 26, sketch.width(), 1.5));
        p.setPen(QColor(0x0F, 0x17, 0x2A));
        p.setFont(printDeskFont(12, selected_));
        p.drawText(QRectF(box.left(), box.bottom() - 26, box.width(), 22), Qt::AlignCenter, label_);
    }

  private:
    QString variant_;
    QString label_;
    bool selected_;
};

QString sizeText(double size) {
    if (size == 0.85) return QStringLiteral("0.85");
    if (size == 1.15) return QStringLiteral("1.15");
    return QStringLiteral("1.0");
}

}  // namespace

QString pdHeaderSubtitle(const PdDocument& page) {
    QString subtitle = QStringLiteral("পুরো প্যাড");
    // An empty title drops the separator too; the title "Plot 12" gives the fixed words, then " •
    // Plot 12".
    if (!page.padTitle.empty()) {
        subtitle += QStringLiteral(" • ") + QString::fromStdString(page.padTitle);
    }
    return subtitle;
}

// ---- header action ----

PdHeaderAction::PdHeaderAction(const QString& icon, const QString& label, const QString& tooltip,
                               std::function<void()> action, bool wide, QWidget* parent)
    : QPushButton(parent) {
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton{border:none; background:transparent;}"));
    // The light under the pointer is painted here, as a circle; hovering must repaint.
    setAttribute(Qt::WA_Hover, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);
    auto* glyph = new QLabel(this);
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setFont(printDeskFont(wide ? 17 : 19));
    showSign(glyph, icon, wide ? 20 : 22, glyph->palette().color(QPalette::WindowText));
    // The labels cover most of the button, so the mouse must pass through them for the press to
    // reach the button itself.
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(glyph);
    label_ = new QLabel(label, this);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(printDeskFont(10.5));
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label is made in the narrow form as well, only hidden, so labelShown() can ask it
    // without a null check.
    label_->setVisible(wide);
    column->addWidget(label_);
    // A wide action is 48 high, its sign over its label, and at least 72 wide: as wide as its
    // label needs, measured with the label's font, so the label is never cut.
    QSize size(40, 40);
    if (wide) {
        const int signHeight = std::max(22, QFontMetrics(glyph->font()).height());
        glyph->setFixedHeight(signHeight);
        const QFontMetrics labelMetrics(label_->font());
        label_->setFixedHeight(labelMetrics.height());
        // The 8 is the column's left and right margins, the 4 is spare. A label 80 wide makes the
        // action 92 wide; one 50 wide needs 62 and gets the minimum of 72.
        const int labelWidth = labelMetrics.horizontalAdvance(label) + 8 + 4;
        size =
            QSize(std::max(72, labelWidth), std::max(48, signHeight + labelMetrics.height() + 4));
    }
    setFixedSize(size);
    connect(this, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

void PdHeaderAction::paintEvent(QPaintEvent* event) {
    // The base class paints first and the circle goes over it; the sign and label are child
    // widgets, painted afterwards, so they stay on top of the circle.
    QPushButton::paintEvent(event);
    if (!underMouse() && !isDown()) return;
    // A circle as high as the action, around its centre, also when a wide one is wider.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEC, 0xFD, 0xF5));
    // For an action 92 wide and 48 high the circle is 48 across and starts at x = (92 - 48) / 2 =
    // 22, y = 0.
    const qreal side = std::min(width(), height());
    p.drawEllipse(QRectF(QPointF(0, 0), QSizeF(side, side)).translated(
        (width() - side) / 2.0, (height() - side) / 2.0));
}

bool PdHeaderAction::labelShown() const {
    // isVisible() would be false for a wide action too as long as its window is not shown;
    // isHidden() reports only what the constructor chose.
    return !label_->isHidden();
}

// ---- header bar ----

PdHeaderBar::PdHeaderBar(PdController& controller, PdHeaderBarOptions options, QWidget* parent)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
    framework::setKey(this, QStringLiteral("pd-header-bar"));
    slot_ = new QVBoxLayout(this);
    slot_->setContentsMargins(0, 0, 0, 0);
    // No layout has sized the bar yet, so this is only a first guess; resizeEvent() corrects it
    // once the real width is known.
    wide_ = width() >= kPdHeaderWideFrom;
    rebuild();
    // The pad title follows the page; the bar keeps no state of its own.
    listener_ = controller_.listen([this] { refreshSubtitle(); });
}

PdHeaderBar::~PdHeaderBar() = default;

// Runs on every notice from the controller, so it touches the bar only when the subtitle text
// really differs. A compact bar has no subtitle to refresh.
void PdHeaderBar::refreshSubtitle() {
    if (options_.compact || !bar_) return;
    const QString subtitle = pdHeaderSubtitle(controller_.document);
    if (subtitle == subtitle_) return;
    subtitle_ = subtitle;
    bar_->setSubtitle(subtitle_);
}

void PdHeaderBar::rebuild() {
    if (bar_) {
        slot_->removeWidget(bar_);
        // The old bar is hidden at once so that it is not seen beside the new one, but deleted
        // later: a rebuild reached from one of its buttons must not destroy that button in the
        // middle of its click.
        bar_->hide();
        bar_->deleteLater();
        bar_ = nullptr;
    }
    ToolHeaderBarConfig config;
    config.title = QStringLiteral("প্রিন্ট ডেস্ক");
    config.backTooltip = QStringLiteral("ফিরে যান");
    config.backAction = options_.backAction;
    config.style = ToolHeaderBarStyle::standard();
    config.height = wide_ ? 56 : 52;
    // Cleared first, so that a compact bar keeps no old text; otherwise it is set to what the new
    // bar shows, which is what refreshSubtitle() compares with.
    subtitle_.clear();
    if (!options_.compact) {
        subtitle_ = pdHeaderSubtitle(controller_.document);
        config.subtitle = subtitle_;
        PdController* c = &controller_;
        // The blank pad action calls back into this widget and so checks that it still exists. The
        // other two actions need only the controller.
        QPointer<PdHeaderBar> self(this);
        auto* blank = new PdHeaderAction(
            QStringLiteral("note_add"), QStringLiteral("Blank Pad"),
            QStringLiteral("শুধু সার্ভেয়ারের হেডার দিয়ে A4 প্যাড"),
            [self] {
                if (self) self->openBlankPad();
            },
            wide_);
        framework::setKey(blank, QStringLiteral("pd-header-blank-pad"));
        auto* fresh = new PdHeaderAction(
            QStringLiteral("insert_drive_file"), QStringLiteral("নতুন"), QStringLiteral("নতুন প্যাড"),
            [c] { startNewPad(*c, true); }, wide_);
        framework::setKey(fresh, QStringLiteral("pd-header-new"));
        auto* reset = new PdHeaderAction(
            QStringLiteral("cleaning_services"), QStringLiteral("বডি রিসেট"),
            QStringLiteral("শুধু প্রিন্ট পেজের বডি রিসেট করুন"), [c] { resetBody(*c); }, wide_);
        framework::setKey(reset, QStringLiteral("pd-header-reset-body"));
        config.trailing = {blank, fresh, reset};
    }
    bar_ = new ToolHeaderBar(std::move(config), this);
    // The bar's 56 (52) rows hold the 48-high actions and the 42-high buttons whole.
    if (QLayout* row = bar_->layout()) row->setContentsMargins(10, 4, 10, 4);
    slot_->addWidget(bar_);
    // Shown at once, not on a later turn of the event loop as a widget added to a shown layout
    // would be: until then the bar would take no height, and the editor's stage below would
    // stand taller for a moment and could take its first fit at that height.
    bar_->show();
}

void PdHeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing within one form costs nothing. wide_ is updated before the timer runs, so further
    // resizes on the same side queue no second rebuild, and a queued rebuild reads the latest
    // form.
    const bool wide = event->size().width() >= kPdHeaderWideFrom;
    if (wide != wide_) {
        wide_ = wide;
        // Rebuilt after the resize: the bar must not go while it is being laid out.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

void PdHeaderBar::setCompact(bool compact) {
    if (compact == options_.compact) return;
    options_.compact = compact;
    rebuild();
}

void PdHeaderBar::openBlankPad() {
    (void)showBlankPadDialog(this, controller_);
}

// ---- blank pad dialog ----

PdBlankPadDialogState PdBlankPadDialogState::of(const PdDocument& page) {
    // The state is a copy taken when the dialog opens. Edits stay in it, so closing the dialog
    // without create() leaves the page as it was.
    PdBlankPadDialogState state;
    state.profile = blankPadProfileForm(page);
    state.style = PdBlankPadStyle::fromJson(jsonAt(page.header, "blankPad"));
    return state;
}

// Lays out three parts: the heading with its close button, the scrolling body, and the rule with
// the create button. Only the body scrolls and is rebuilt, so the create button stays in reach and
// in place. rebuildBody() comes last because it needs bodyColumn_ and state_.
PdBlankPadDialog::PdBlankPadDialog(PdController& controller, std::function<void()> close,
                                   QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      close_(std::move(close)),
      state_(PdBlankPadDialogState::of(controller.document)) {
    framework::setKey(this, QStringLiteral("pd-blank-pad"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(10);

    auto* head = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Blank Pad"), this);
    title->setFont(printDeskFont(16, true));
    titles->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("সার্ভেয়ারের হেডার • খালি A4 পৃষ্ঠা"), this);
    subtitle->setFont(printDeskFont(12));
    subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    // The Print Desk dialogs close through an icon button; its name is the tooltip.
    auto* closeButton = new QPushButton(this);
    showPdCloseIcon(closeButton);
    framework::setKey(closeButton, QStringLiteral("pd-blank-pad-close"));
    closeButton->setFixedSize(32, 32);
    closeButton->setFlat(true);
    closeButton->setCursor(Qt::PointingHandCursor);
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (close_) close_();
    });
    head->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(head);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget();
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(0, 0, 4, 0);
    bodyColumn_->setSpacing(10);
    scroll->setWidget(body_);
    // The dialog is white throughout; the scroll area would fill its body with the window's grey.
    scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns the body's background filling on; set earlier, this
    // would be undone.
    body_->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    framework::setKey(rule, QStringLiteral("pd-blank-pad-rule"));
    column->addWidget(rule);
    PdActionButtonSpec make;
    make.label = QStringLiteral("প্যাড তৈরি / আপডেট করুন");
    make.primary = true;
    make.key = QStringLiteral("pd-blank-pad-create");
    make.action = [this] { create(); };
    column->addWidget(new PdActionButton(std::move(make), this));

    rebuildBody();
}

// Empties the column and builds every control again from state_, so whatever has to survive a
// rebuild must be stored there first. The setters reach it through a zero timer, never directly,
// because they run inside callbacks of the widgets removed here.
void PdBlankPadDialog::rebuildBody() {
    // takeAt() hands the item over, so it is deleted below. The widget it refers to is still a
    // child of body_ and has to be hidden and deleted separately, or it would stay on screen
    // behind the new ones.
    while (QLayoutItem* item = bodyColumn_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // The row with the back button is a layout, not a widget. Deleting it alone would leave
        // its button behind as a child of body_, so its contents are cleared first. Only one level
        // of nesting is handled; a deeper layout would need its own pass.
        if (QLayout* l = item->layout()) {
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }

    // 1. Variants.
    auto* chips = new QWidget(body_);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const auto& [key, label] : blankPadVariants()) {
        // The lambda needs a string of its own: it outlives this loop, and a structured binding
        // cannot be captured before C++20.
        const std::string variant = key;
        auto* chip = new VariantChip(
            QString::fromUtf8(key), QString::fromUtf8(label), state_.style.variant == variant,
            [this, variant] { setVariant(variant); }, chips);
        framework::setKey(chip, QStringLiteral("pd-blank-variant-") + QString::fromUtf8(key));
        chipRow->addWidget(chip, 1);
    }
    bodyColumn_->addWidget(chips);

    // 2. Profile texts; typing keeps the dialog as it is.
    const std::pair<const char*, const char*> fields[] = {
        {"profileName", "সার্ভেয়ারের নাম"}, {"profileDesignation", "পদবি"},
        {"profileCompany", "প্রতিষ্ঠান"},    {"profileCert", "সনদ / রেজি. নং"},
        {"profilePhones", "মোবাইল"},       {"profileEmails", "ইমেইল"},
        {"profileAddress", "ঠিকানা"},
    };
    // Fields without a kind set here have one line and so resolve to plain text.
    for (const auto& [key, label] : fields) {
        const std::string field = key;
        PdTextFieldOptions options;
        options.label = QString::fromUtf8(label);
        options.key = QStringLiteral("pd-blank-field-") + QString::fromUtf8(key);
        if (field == "profilePhones") options.inputKind = PdInputKind::phone;
        if (field == "profileEmails") options.inputKind = PdInputKind::email;
        bodyColumn_->addWidget(new PdTextField(
            QString::fromStdString(state_.profile[field]),
            [this, field](const QString& text) { state_.profile[field] = text.toStdString(); },
            options, body_));
    }

    // 3. Colour and size.
    auto* pair = new QWidget(body_);
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(10);
    pairRow->addWidget(
        new PdColourRow(
            QStringLiteral("অ্যাকসেন্ট রঙ"), QString::fromStdString(state_.style.color),
            [this](const QString& colour) { setColour(colour.toStdString()); },
            QStringLiteral("pd-blank-colour"), pair),
        1);
    PdDropdownSpec size;
    size.label = QStringLiteral("হেডারের আকার");
    size.value = sizeText(state_.style.size);
    size.key = QStringLiteral("pd-blank-size");
    for (const auto& [value, label] : blankPadSizes()) {
        size.items.emplace_back(QString::fromUtf8(value), QString::fromUtf8(label));
    }
    size.onChanged = [this](const QString& value) { setSize(value.toDouble()); };
    pairRow->addWidget(new PdDropdownField(std::move(size), pair), 1);
    bodyColumn_->addWidget(pair);

    // 4. Optional blocks, 150 wide each.
    auto* blocks = new QFrame(body_);
    blocks->setObjectName(QStringLiteral("pd-blank-blocks"));
    blocks->setStyleSheet(
        QStringLiteral("QFrame#pd-blank-blocks{border:1px solid #E2E8F0; border-radius:12px; "
                       "background:#F8FAF9;}"));
    auto* blockColumn = new QVBoxLayout(blocks);
    blockColumn->setContentsMargins(12, 10, 12, 10);
    auto* heading = new QLabel(QStringLiteral("প্রয়োজন হলে যুক্ত করুন"), blocks);
    heading->setFont(printDeskFont(13, true));
    blockColumn->addWidget(heading);
    // As many to a row as the dialog's width holds.
    auto* flowHost = new QWidget(blocks);
    framework::setKey(flowHost, QStringLiteral("pd-blank-block-flow"));
    // Only the host itself is see-through: a rule for every widget under it would reach the
    // check boxes and leave their unticked squares undrawn.
    flowHost->setStyleSheet(QStringLiteral("QWidget#pd-blank-block-flow{background:transparent;}"));
    auto* flow = new kit::WrapLayout(flowHost, 8, 4, Qt::AlignLeft);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& [key, label] : blankPadBlocks()) {
        const std::string block = key;
        auto* check = new PdCheckboxRow(
            QString::fromUtf8(label), state_.style.includes(block),
            [this, block](bool on) { setIncluded(block, on); },
            QStringLiteral("pd-blank-block-") + QString::fromUtf8(key), flowHost);
        // At the dialog's 520 limit, margins of 36, 4 and 24 leave at most 456 here. Three boxes
        // take 450 before their gaps, which push them past that, so two stand in a row.
        check->setFixedWidth(150);
        // The vertical policy is kept as it was, so the row still takes the height its content
        // asks for.
        check->setSizePolicy(QSizePolicy::Fixed, check->sizePolicy().verticalPolicy());
        flow->addWidget(check);
    }
    blockColumn->addWidget(flowHost);
    bodyColumn_->addWidget(blocks);

    // 5. Note.
    bodyColumn_->addWidget(new PdNoteText(
        QStringLiteral("ডিফল্টে শুধু হেডার থাকবে। তৈরি করার পর হেডার/ফুটার ধাপ থেকে ঐচ্ছিক তথ্য সম্পাদনা "
                       "করা যাবে। PDF, JPG বা প্রিন্ট—সবগুলোই A4।"),
        QColor(0x64, 0x74, 0x8B), body_));

    // 6. Back to the report the first blank pad replaced.
    auto* back = new QPushButton(QStringLiteral("আগের রিপোর্টে ফিরুন"), body_);
    framework::setKey(back, QStringLiteral("pd-blank-pad-back"));
    back->setFlat(true);
    QFont underlined = printDeskFont(13);
    underlined.setUnderline(true);
    back->setFont(underlined);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(QStringLiteral("text-align:left; color:#0F766E; border:none;"));
    connect(back, &QPushButton::clicked, this, [this] { goBack(); });
    auto* backRow = new QHBoxLayout();
    backRow->addWidget(back);
    // The stretch keeps the button as wide as its text, so the empty space beside it does not
    // react to clicks.
    backRow->addStretch(1);
    bodyColumn_->addLayout(backRow);
    // Takes up the spare height when the body is shorter than the viewport; without it the
    // controls would be spread apart.
    bodyColumn_->addStretch(1);
}

void PdBlankPadDialog::setVariant(const std::string& variant) {
    state_.style.variant = variant;
    // The call comes from the click of a chip that the rebuild removes, so the work waits for the
    // next turn of the event loop. With this as the timer's context, a dialog closed meanwhile
    // drops it.
    QTimer::singleShot(0, this, [this] { rebuildBody(); });
}

void PdBlankPadDialog::setColour(const std::string& colour) {
    state_.style.color = colour;
    QTimer::singleShot(0, this, [this] { rebuildBody(); });
}

void PdBlankPadDialog::setSize(double size) {
    state_.style.size = (size == 0.85 || size == 1.15) ? size : 1.0;
    QTimer::singleShot(0, this, [this] { rebuildBody(); });
}

void PdBlankPadDialog::setIncluded(const std::string& block, bool on) {
    // An unticked block is stored as false, not erased, so the style records the choice
    // explicitly.
    state_.style.include[block] = on;
    QTimer::singleShot(0, this, [this] { rebuildBody(); });
}

// Changes the state alone: a text box already on screen keeps its old text until the next rebuild.
void PdBlankPadDialog::setProfileText(const std::string& key, const std::string& text) {
    state_.profile[key] = text;
}

bool PdBlankPadDialog::create() {
    // The controller call may lead to this dialog being destroyed, so self is tested before the
    // member close_ is read. On failure the dialog stays open with its entries, and the result is
    // returned from a local, which is valid even after closing.
    QPointer<PdBlankPadDialog> self(this);
    const bool done = createBlankPad(controller_, state_.profile, state_.style);
    if (done && self && close_) close_();
    return done;
}

bool PdBlankPadDialog::goBack() {
    QPointer<PdBlankPadDialog> self(this);
    // Nothing from state_ is used here; the entries made in the dialog are dropped when it closes
    // after a successful return to the earlier report.
    const bool done = restoreBeforeBlankPad(controller_);
    if (done && self && close_) close_();
    return done;
}

framework::Future<void> showBlankPadDialog(QWidget* context, PdController& controller) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-blank-pad-dialog");
    options.maxWidth = 520;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    // A click beside the dialog does not close it, so typed entries are not lost by a slip of the
    // mouse.
    options.barrierDismissible = false;
    PdController* c = &controller;
    return framework::showAppDialog(
               context,
               [c](QWidget* parent) -> QWidget* {
                   // The close callback is needed to construct the dialog it has to close, so it
                   // gets a shared slot that is filled afterwards. The slot holds a QPointer,
                   // which owns nothing and turns null with the dialog, so a late call does
                   // nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto* dialog = new PdBlankPadDialog(
                       *c,
                       [holder] {
                           if (*holder) framework::closeModal(*holder);
                       },
                       parent);
                   dialog->setMinimumHeight(520);
                   *holder = dialog;
                   return dialog;
               },
               options)
        .then([](const std::any&) {});
}

}  // namespace quillmark::printdesk
