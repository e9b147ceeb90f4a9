/*
 * Shows the current side mark as a scrolling line of chips, with an optional second row of size
 * steppers, and reports what the user picks. Everything shown is built by rebuild() from inputs_,
 * which runs on construction, on setInputs() and when the size chip is clicked. A click on a kind,
 * placement or step button does not write to inputs_: it calls the owner's callback with a
 * normalized value, and the owner answers through setInputs(). The strip widget and the open state
 * of the size row outlive a rebuild; the rows inside are replaced.
 */
#include "measuring/side_mark_editor.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines.h"
#include "shell/kits/kit_style.h"

namespace quillmark::measuring {

namespace {

// These four bounds repeat the limits in SideMarkScale::normalized(). Here they only decide when a
// step button is unusable, so changing one place alone leaves a button that does nothing or one
// that stops too early.
constexpr double kTextMin = 0.6;
constexpr double kTextMax = 2.0;
constexpr double kLineMin = 0.5;
constexpr double kLineMax = 2.5;
// The widest the target's name stands in the strip.
constexpr double kTargetNameWidth = 88;
// Used for both the scroller and the row inside it; if the row were taller, its lower edge would
// be cut off, as the vertical scroll bar is off.
constexpr int kStripHeight = 34;
// A step button at its bound stays in its place, faint.
constexpr double kUnusableStepOpacity = 0.3;

// The one-line strip: as wide as its chips when there is room, else it scrolls sideways, by the
// wheel turned either way (a mouse has no sideways wheel).
class StripScroller : public QScrollArea {
  public:
    explicit StripScroller(QWidget* parent) : QScrollArea(parent) {
        framework::setKey(this, QStringLiteral("side-annotation-strip"));
        setFrameShape(QFrame::NoFrame);
        // The row is stretched to the viewport when there is room and keeps its minimum width when
        // there is not, which is what gives the scroll bar a range.
        setWidgetResizable(true);
        // Hiding the bar does not disable it: its range and value still work, and wheelEvent() and
        // rebuild() move the strip through them.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFixedHeight(kStripHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        // There is no row until the first rebuild() has set one, hence the zero width.
        const QWidget* row = widget();
        return {row ? row->sizeHint().width() : 0, kStripHeight};
    }
    // A minimum width of zero lets a narrow parent squeeze the strip, which then scrolls instead
    // of widening the panel.
    QSize minimumSizeHint() const override { return {0, kStripHeight}; }

  protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint turn = event->angleDelta();
        const int delta = turn.x() != 0 ? turn.x() : turn.y();
        QScrollBar* bar = horizontalScrollBar();
        // With no turn, or with the whole row in view, there is nothing to scroll here and the
        // base class gets the event.
        if (delta == 0 || bar->maximum() == 0) {
            QScrollArea::wheelEvent(event);
            return;
        }
        // A usual wheel notch of 120 with the single step of 20 set by the editor moves 120 * 20 /
        // 40 = 60 pixels. Turning up moves towards the start of the row, and setValue() stops at
        // both ends.
        bar->setValue(bar->value() - delta * bar->singleStep() / 40);
        event->accept();
    }
};

QPushButton* sideMarkChip(const QString& text, const QString& key, bool selected, bool dark,
                          QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    framework::setKey(b, key);
    // The selected look hangs on the checked state through the style sheet. A click flips that
    // state by itself, and the next rebuild() sets it again from the inputs.
    b->setCheckable(true);
    b->setChecked(selected);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(26);
    const QString ink = dark ? QStringLiteral("#E2E8F0") : QStringLiteral("#0F172A");
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:13px;padding:0 10px;"
                                    "font-weight:700;color:%1;background:transparent;}"
                                    "QPushButton:checked{background:#2563EB;color:white;}")
                         .arg(ink));
    return b;
}

// A chip's or button's icon: a glyph of the icon font in the chip's ink (white while selected).
void chipGlyph(QPushButton* b, const char* glyph, const QColor& ink) {
    // A checked button draws the On pixmap, so the glyph turns white together with the chip's text
    // without any code on the click.
    QIcon icon;
    icon.addPixmap(namedFontIcon(glyph, ink, 16).pixmap(16, 16), QIcon::Normal, QIcon::Off);
    icon.addPixmap(namedFontIcon(glyph, Qt::white, 16).pixmap(16, 16), QIcon::Normal, QIcon::On);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    // The drawn pixmap no longer tells which glyph it is, so the name is kept on the button as a
    // property.
    b->setProperty("glyph", QString::fromLatin1(glyph));
}

QWidget* group(QWidget* parent, bool dark) {
    auto* g = new QWidget(parent);
    g->setAttribute(Qt::WA_StyledBackground);
    g->setStyleSheet(dark ? QStringLiteral("background:rgba(148,163,184,40);border-radius:14px;")
                          : QStringLiteral("background:#EEF2F7;border-radius:14px;"));
    auto* row = new QHBoxLayout(g);
    // The returned widget has an empty row layout; callers fill it through layout()->addWidget().
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    return g;
}

}  // namespace

SideMarkEditor::SideMarkEditor(SideMarkEditorInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    framework::setKey(this, QString::fromLatin1(kSideMarkEditorKey));
    // Lets this widget paint the background that rebuild() sets by style sheet.
    setAttribute(Qt::WA_StyledBackground);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(8, 4, 8, 4);
    column_->setSpacing(4);
    strip_ = new StripScroller(this);
    strip_->horizontalScrollBar()->setSingleStep(20);
    column_->addWidget(strip_);
    rebuild();
}

void SideMarkEditor::setInputs(SideMarkEditorInputs inputs) {
    // The size row stays open or closed as it was, because sizeOpen_ is not part of the inputs.
    inputs_ = std::move(inputs);
    rebuild();
}

void SideMarkEditor::rebuild() {
    // The strip stays (and keeps where it was scrolled to); its row and the size row are new.
    const int scrolled = strip_->horizontalScrollBar()->value();
    // The strip leaves the column first, so that it is not among the items retired on the next
    // line; only the old size row goes.
    column_->removeWidget(strip_);
    kit::retireLayoutItems(column_);
    column_->addWidget(strip_);
    const bool dark = inputs_.dark;
    setStyleSheet(dark ? QStringLiteral("background:rgba(15,23,42,230);border-radius:12px;")
                       : QStringLiteral("background:rgba(255,255,255,240);border-radius:12px;"));
    // Normalized before use, so that an unknown stored kind still selects a chip: it is shown as
    // "label".
    const SideMark a = normalizedSideMark(inputs_.annotation);
    const QString target = !inputs_.hasTarget ? QStringLiteral("নতুন প্লট")
                           : inputs_.targetName.isEmpty() ? QStringLiteral("নির্বাচিত প্লট")
                                                          : inputs_.targetName;
    setAccessibleDescription(QStringLiteral("বাহুর চিহ্ন · ") + target);
    // The click handlers below keep this guarded pointer and test it, because the editor may be
    // gone by the time they run or after a callback has run.
    QPointer<SideMarkEditor> self(this);

    // Made without a parent; the strip takes ownership when the row is set on it below.
    auto* row = new QWidget();
    row->setFixedHeight(kStripHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QColor ink = dark ? QColor(0xE2, 0xE8, 0xF0) : QColor(0x0F, 0x17, 0x2A);
    auto* icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("side-annotation-icon"));
    const char* glyph = inputs_.hasTarget ? "crop_square" : "straighten";
    showSign(icon, QString::fromLatin1(glyph), 18, ink);
    icon->setProperty("glyph", QString::fromLatin1(glyph));
    line->addWidget(icon);
    auto* name =
        kit::plainLabel(inputs_.hasTarget ? target : QStringLiteral("বাহু"), 12, 700, ink, row);
    name->setObjectName(QStringLiteral("side-annotation-target"));
    // As wide as the name on one line, up to 88; a longer name takes two lines there and is cut
    // with an ellipsis (the whole name in the tooltip). A word-wrapping label left to the row's
    // layout is squeezed onto two lines even when one would hold it.
    {
        const QString shown = name->text();
        const QFont font = name->font();
        // A name 61.3 wide is rounded up to 62 and gets a label 63 wide, one pixel to spare. A
        // name 90.2 wide becomes 91, over the limit of 88, and takes the two-line branch.
        const double oneLine = std::ceil(QFontMetricsF(font).horizontalAdvance(shown));
        name->setWordWrap(false);
        if (oneLine <= kTargetNameWidth) {
            name->setFixedWidth(static_cast<int>(oneLine) + 1);
        } else {
            const kit::ElidedLines lines = kit::elidedLines(shown, font, kTargetNameWidth, 2);
            // Word wrap is off, so the line breaks found by elidedLines() are written into the
            // text itself.
            name->setText(lines.lines.join(QLatin1Char('\n')));
            name->setFixedWidth(static_cast<int>(kTargetNameWidth));
            if (lines.cut) name->setToolTip(shown);
        }
    }
    line->addWidget(name);

    // Normalizing here covers each chip: switching a label placed in the "middle" to a dimension
    // reports "outside", since a dimension may not stand in the middle.
    auto report = [self](SideMark next) {
        if (self && self->inputs_.onAnnotation) {
            self->inputs_.onAnnotation(normalizedSideMark(next));
        }
    };
    QWidget* kinds = group(row, dark);
    for (const auto& [kind, text] : {std::pair{"label", QStringLiteral("লেবেল")},
                                     std::pair{"dimension", QStringLiteral("ডাইমেনশন")},
                                     std::pair{"none", QStringLiteral("কিছু না")}}) {
        auto* b =
            sideMarkChip(text, QStringLiteral("side-annotation-kind-") + QString::fromLatin1(kind),
                         a.kind == kind, dark, kinds);
        // The handler keeps the mark as it was at this rebuild and changes the kind alone.
        // Choosing "none" therefore keeps the placement, and choosing "label" again later can
        // bring it back.
        QObject::connect(b, &QPushButton::clicked, b, [report, a, k = std::string(kind)] {
            report(SideMark{k, a.placement});
        });
        kinds->layout()->addWidget(b);
    }
    line->addWidget(kinds);
    // With nothing to draw there is no placement or size to choose, so both are left out.
    if (a.kind != "none") {
        QWidget* places = group(row, dark);
        std::vector<std::pair<const char*, QString>> options{{"outside", QStringLiteral("বাইরে")},
                                                             {"inside", QStringLiteral("ভিতরে")}};
        // The same rule as in normalizedSideMark(); offered for a dimension, this choice would be
        // reported as "outside".
        if (a.kind == "label") options.emplace_back("middle", QStringLiteral("লাইনের উপর"));
        for (const auto& [place, text] : options) {
            auto* b = sideMarkChip(
                text, QStringLiteral("side-annotation-place-") + QString::fromLatin1(place),
                a.placement == place, dark, places);
            QObject::connect(b, &QPushButton::clicked, b, [report, a, p = std::string(place)] {
                report(SideMark{a.kind, p});
            });
            places->layout()->addWidget(b);
        }
        line->addWidget(places);
        auto* size =
            sideMarkChip(QStringLiteral("আকার"), QStringLiteral("side-annotation-scale-toggle"),
                         sizeOpen_, dark, row);
        chipGlyph(size, "format_size", ink);
        QObject::connect(size, &QPushButton::clicked, size, [self] {
            if (!self) return;
            self->sizeOpen_ = !self->sizeOpen_;
            // This replaces the row that holds the very button being clicked, so nothing may use
            // the button after the call.
            self->rebuild();
        });
        line->addWidget(size);
    }
    // A new plot, or one that follows the general settings, has nothing to reset.
    if (inputs_.hasTarget && inputs_.hasOwnSettings && inputs_.onReset) {
        auto* reset = sideMarkChip(QStringLiteral("ডিফল্ট"), QStringLiteral("side-annotation-reset"),
                                   false, dark, row);
        // A plain action: it must not stay in the selected colours after a click.
        reset->setCheckable(false);
        chipGlyph(reset, "restart_alt", ink);
        QObject::connect(reset, &QPushButton::clicked, reset, [self] {
            if (self && self->inputs_.onReset) self->inputs_.onReset();
        });
        line->addWidget(reset);
    }
    line->addStretch(1);
    // Keys go at once, so that only the new chips answer to them.
    kit::retireWidget(strip_->takeWidget());
    // setWidget() deletes a row that is still in place. The old one was taken out above, so it can
    // be retired even while one of its own chips is handling a click.
    strip_->setWidget(row);
    // Shown now rather than on the next turn, so that the panel is placed at its real size.
    row->show();
    // The strip's size hint follows the width of its row, so the column has to ask for it again.
    strip_->updateGeometry();
    // The new row's width is known once its layout has run: go back to the same place then.
    QMetaObject::invokeMethod(
        strip_, [strip = QPointer<QScrollArea>(strip_), scrolled] {
            if (strip) strip->horizontalScrollBar()->setValue(scrolled);
        },
        Qt::QueuedConnection);

    // Both ways out end in adjustSize(), so the panel also shrinks when the size row goes away.
    if (a.kind == "none" || !sizeOpen_) {
        adjustSize();
        return;
    }
    auto* sizes = new QWidget(this);
    auto* sizeRow = new QHBoxLayout(sizes);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(6);
    const SideMarkScale scale = inputs_.scale.normalized();
    auto reportScale = [self](SideMarkScale next) {
        if (self && self->inputs_.onScale) self->inputs_.onScale(next.normalized());
    };
    // Builds one title, minus, value, plus group. The flag `text` tells the click handler which of
    // the two factors to change; the handler copies what it needs, because it runs long after this
    // function has returned.
    auto stepper = [&](const QString& title, const char* key, double value, double low, double high,
                       bool text) {
        sizeRow->addWidget(kit::plainLabel(title, 12, 700, ink, sizes));
        auto make = [&](const QString& sign, const char* suffix, bool usable, double delta) {
            auto* b = new QPushButton(sign, sizes);
            framework::setKey(b, QStringLiteral("side-annotation-") + QString::fromLatin1(key) +
                                     QString::fromLatin1(suffix));
            b->setFixedSize(26, 26);
            b->setEnabled(usable);
            if (!usable) {
                auto* faint = new QGraphicsOpacityEffect(b);
                faint->setOpacity(kUnusableStepOpacity);
                b->setGraphicsEffect(faint);
            }
            QObject::connect(b, &QPushButton::clicked, b, [reportScale, scale, text, delta] {
                // Each step starts from the scale of this rebuild. Normalizing rounds to two
                // decimals, so small binary errors do not pile up over many steps of 0.1.
                SideMarkScale next = scale;
                (text ? next.text : next.line) += delta;
                reportScale(next);
            });
            return b;
        };
        // The margin of 1e-9 makes a value that misses the bound by a rounding error count as
        // being at it. From 1.95 the plus button still works: 2.05 is clamped to 2.0.
        sizeRow->addWidget(make(QStringLiteral("−"), "-minus", value > low + 1e-9, -0.1));
        // One decimal is shown although two are kept, so 1.04 reads as 1.0; the reset button below
        // still appears, because it looks at the exact value.
        auto* shown = kit::plainLabel(
            formatBengaliDigits(QString::number(value, 'f', 1)) + QStringLiteral("×"), 12, 700,
            ink, sizes);
        shown->setObjectName(QStringLiteral("side-annotation-") + QString::fromLatin1(key) +
                             QStringLiteral("-value"));
        sizeRow->addWidget(shown);
        sizeRow->addWidget(make(QStringLiteral("+"), "-plus", value < high - 1e-9, 0.1));
    };
    stepper(QStringLiteral("লেখা"), "text", scale.text, kTextMin, kTextMax, true);
    stepper(QStringLiteral("রেখা"), "line", scale.line, kLineMin, kLineMax, false);
    const bool defaultScale = std::abs(scale.text - 1) < 1e-9 && std::abs(scale.line - 1) < 1e-9;
    if (!defaultScale) {
        auto* reset = new QPushButton(sizes);
        framework::setKey(reset, QStringLiteral("side-annotation-scale-reset"));
        chipGlyph(reset, "restart_alt", ink);
        reset->setFixedSize(26, 26);
        QObject::connect(reset, &QPushButton::clicked, reset, [reportScale] {
            reportScale(SideMarkScale{1.0, 1.0});
        });
        sizeRow->addWidget(reset);
    }
    sizeRow->addStretch(1);
    column_->addWidget(sizes);
    // Layouts skip hidden widgets, so the row is shown before adjustSize() measures the panel.
    sizes->show();
    adjustSize();
}

}  // namespace quillmark::measuring
