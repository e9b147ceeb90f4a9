/*
 * Builds the body of a dialog as one vertical layout, with a header, a scrolling content area and
 * an optional row of actions, plus the small tinted rows that can go inside it. Construction does
 * nearly all the work, and the parts that were not asked for leave their member pointers null.
 * Afterwards the frame only negotiates its width: sizeHint() reports the current maximum width,
 * which event() raises when the layout needs more. The tinted widgets share one paint helper and
 * leave their corners to whatever lies behind them.
 */
#include "shell/kits/dialog_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"

namespace quillmark {

namespace {

// Opens its own painter on the widget, so it may run only inside that widget's paintEvent and
// while no other painter is active on it. The fill covers the whole rect, margins included.
void paintRoundedFill(QWidget* widget, const QColor& fill, double radius) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget->rect()), radius, radius);
    p.fillPath(path, fill);
}

// A rounded square of one colour.
class TintBox : public QWidget {
  public:
    TintBox(QColor fill, double radius, QWidget* parent = nullptr)
        : QWidget(parent), fill_(fill), radius_(radius) {
        // Qt then paints no background first, so the corners outside the rounded path show the
        // parent instead of a square.
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintRoundedFill(this, fill_, radius_); }

  private:
    QColor fill_;
    double radius_;
};

}  // namespace

// --- DialogFrame -------------------------------------------------------------------------------

DialogFrame::DialogFrame(DialogFrameOptions options, QWidget* parent)
    : QWidget(parent), maxWidth_(options.maxWidth) {
    framework::setKey(this, QStringLiteral("dialog-frame"));
    // This is only the starting limit: event() may raise maximumWidth() later while maxWidth_
    // keeps the requested value, so current sizes must be read from maximumWidth().
    setMaximumWidth(maxWidth_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    if (!options.icon.isNull()) {
        auto* box = new TintBox(kit::kIndigoWash, 10, this);
        box->setFixedSize(32, 32);
        framework::setKey(box, QStringLiteral("dialog-frame-icon"));
        auto* icon =
            new kit::IconView(options.icon, 18, options.iconColor.value_or(kit::kIndigo), box);
        // The box has no layout, so the icon is centred by hand: (32 - 18) / 2 = 7. Changing
        // either size means changing this offset too.
        icon->move(7, 7);
        iconBox_ = box;
        header->addWidget(box, 0, Qt::AlignVCenter);
        header->addSpacing(10);
    }
    auto* titles = new QVBoxLayout();
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    kit::TextLook titleLook;
    titleLook.size = 16;
    titleLook.weight = 600;
    titleLook.color = kit::kInk;
    titleLook.maxLines = 4;
    title_ = new kit::KitLabel(options.title, titleLook, this);
    framework::setKey(title_, QStringLiteral("dialog-frame-title"));
    titles->addWidget(title_);
    if (!options.subtitle.isEmpty()) {
        kit::TextLook subLook;
        subLook.size = 12;
        subLook.color = kit::kMuted;
        subLook.maxLines = 2;
        subtitle_ = new kit::KitLabel(options.subtitle, subLook, this);
        framework::setKey(subtitle_, QStringLiteral("dialog-frame-subtitle"));
        titles->addWidget(subtitle_);
    }
    // The stretch gives the titles all the width beside the fixed icon box, which is the width
    // their text has to wrap in.
    header->addLayout(titles, 1);
    layout->addLayout(header);
    layout->addSpacing(12);

    // Created without a parent because the scroll area takes ownership of it through setWidget().
    // The content widgets become its children as they are added, so they are destroyed along with
    // the frame.
    auto* body = new QWidget();
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    for (QWidget* w : options.content) {
        if (w) bodyLayout->addWidget(w);
    }
    auto* scroll = new kit::FitScrollArea(body, this);
    framework::setKey(scroll, QStringLiteral("dialog-frame-content"));
    column_ = scroll;
    // The content takes the spare height, and it is also the part that gives way in a short
    // window: its minimum height hint is 0, so it scrolls while the header and actions stay in
    // view.
    layout->addWidget(scroll, 1);

    // With no actions there is neither a row nor the gap above it, and actionRow() returns null. A
    // list holding only null pointers still creates both, because the nulls are skipped one at a
    // time inside the loop.
    if (!options.actions.empty()) {
        layout->addSpacing(12);
        auto* row = new QWidget(this);
        framework::setKey(row, QStringLiteral("dialog-frame-actions"));
        auto* wrap = new kit::WrapLayout(row, 8, 6, Qt::AlignRight);
        for (QWidget* w : options.actions) {
            if (w) wrap->addWidget(w);
        }
        actions_ = row;
        layout->addWidget(row);
    }
}

QSize DialogFrame::sizeHint() const {
    // As wide as allowed: the dialog then narrows it to the window.
    const int width = maximumWidth();
    // The height depends on the width because text wraps. The scroll area's height-for-width
    // policy makes the layout pass the question on to the content, so the hint is tall enough to
    // show it without scrolling.
    return {width, layout()->totalHeightForWidth(width)};
}

bool DialogFrame::event(QEvent* event) {
    // Content that cannot be narrower than the frame's width (a row of buttons once a scroll bar
    // takes its room) widens the frame past its usual width rather than being cut at its edge.
    // It never narrows again: wrapped text that fits the wider frame without the bar would
    // otherwise take the bar away, narrow the frame, and need the bar once more.
    if (event->type() == QEvent::LayoutRequest) {
        // The minimum includes the layout's side margins and the room for a scroll bar. For
        // example, content at least 340 wide needs 340 + 32 = 372 and fits in 380; a 14-pixel bar
        // makes it 386, so the limit rises to 386 and stays there once the bar is gone.
        const int needed = layout()->totalMinimumSize().width();
        if (needed > maximumWidth()) setMaximumWidth(needed);
    }
    return QWidget::event(event);
}

// --- SpacedRow ---------------------------------------------------------------------------------

SpacedRow::SpacedRow(const std::vector<QWidget*>& children, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* child : children) {
        if (!child) continue;
        // Equal shares whatever the children would like.
        QSizePolicy policy = child->sizePolicy();
        // Ignored drops the child's width hint and its minimum hint, so long captions cannot
        // unbalance the row; only an explicitly set minimum width still counts. Three children in
        // a row 316 wide get (316 - 2 × 8) / 3 = 100 each. Starting from the child's own policy
        // keeps its vertical behaviour.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        policy.setHorizontalStretch(1);
        child->setSizePolicy(policy);
        layout->addWidget(child, 1);
    }
}

// --- NoteBox -----------------------------------------------------------------------------------

NoteBox::NoteBox(const QString& text, bool warning, QWidget* parent)
    : QWidget(parent), warning_(warning) {
    framework::setKey(this, QStringLiteral("note-box"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    // inkColor() reads warning_, which the initialiser list has already set, so it can be called
    // here. The icon and the text take the same ink.
    auto* icon =
        new kit::IconView(kit::glyphIcon(warning_ ? kit::KitGlyph::warning : kit::KitGlyph::info),
                          16, inkColor(), this);
    framework::setKey(icon, QStringLiteral("note-box-icon"));
    // Aligned to the top so the icon stays beside the first line when the text wraps to several.
    layout->addWidget(icon, 0, Qt::AlignTop);
    kit::TextLook look;
    look.size = 12;
    look.lineHeight = 1.35;
    look.color = inkColor();
    text_ = new kit::KitLabel(text, look, this);
    layout->addWidget(text_, 1);
}

QColor NoteBox::inkColor() const {
    return warning_ ? kit::kAmber : kit::kDeepIndigo;
}

QColor NoteBox::fillColor() const {
    return warning_ ? kit::kAmberWash : kit::kIndigoWash;
}

void NoteBox::paintEvent(QPaintEvent*) {
    paintRoundedFill(this, fillColor(), 12);
}

// --- ValueRow ----------------------------------------------------------------------------------

ValueRow::ValueRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("value-row"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(12);
    kit::TextLook labelLook;
    labelLook.size = 12;
    labelLook.color = kit::kMuted;
    label_ = new kit::KitLabel(label, labelLook, this);
    kit::TextLook valueLook;
    valueLook.size = 15;
    valueLook.weight = 600;
    valueLook.color = kit::kDeepIndigo;
    valueLook.align = Qt::AlignRight;
    value_ = new kit::KitLabel(value, valueLook, this);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    // The value takes all the width the label leaves over; without this stretch its right
    // alignment would not carry it to the row's end.
    layout->addWidget(value_, 1, Qt::AlignVCenter);
}

void ValueRow::setValue(const QString& value) {
    value_->setText(value);
}

void ValueRow::paintEvent(QPaintEvent*) {
    paintRoundedFill(this, kit::kIndigoWash, 12);
}

}  // namespace quillmark
