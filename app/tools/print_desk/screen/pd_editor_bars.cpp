/*
 * Builds the controls around the print desk's page view and two of the commands behind them,
 * adding a body text and switching the edit mode. The zoom percentage and the status pill
 * subscribe to controller values and follow them, while the step chips and toolbar buttons take
 * their look once, at construction. A toolbar button still fades between looks, because a static
 * map remembers the last look under each key and a newly built button starts from it. Several
 * lambdas hold the controller by reference, so it has to outlive these widgets.
 */
#include "tools/print_desk/screen/pd_editor_bars.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <map>

#include "export/print_page/model/pd_intake.h"
#include "framework/keys.h"
#include "framework/motion.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

const PdBodyTextKind kTitle{"শিরোনাম লিখুন", 24, true, "center", 300, 48};
const PdBodyTextKind kNote{"প্রয়োজনীয় নোট লিখুন", 13, false, "left", 250, 72};
const PdBodyTextKind kLabel{"লেবেল লিখুন", 14, true, "center", 160, 36};
const PdBodyTextKind kPlain{"এখানে লেখা লিখুন", 16, false, "left", 240, 56};

}  // namespace

// An empty optional equals none of the strings, so no kind and an unknown kind both end at the
// plain row. The reference points to a constant and stays valid.
const PdBodyTextKind& pdBodyTextKind(const std::optional<std::string>& kind) {
    if (kind == "title") return kTitle;
    if (kind == "note") return kNote;
    if (kind == "label") return kLabel;
    return kPlain;
}

// The step, the new element and the selection are all set before the one commit, so the commit
// finds the page complete.
std::string addBodyText(PdController& controller, const std::optional<std::string>& kind) {
    const PdBodyTextKind& row = pdBodyTextKind(kind);
    PdDocument& page = controller.document;
    // Stored directly: the commit below records the step with the new text.
    if (page.step != 1) page.step = 1;
    const PdZone body = page.bodyZone();
    // The y value adds half the row's height to a gap of 36: with the body at 100 and a row 48
    // high it is 100 + 36 + 24 = 160, which puts the upper edge of a box centred there at 136. The
    // place found by findFreeSpot is what gets stored.
    const PdPoint wanted{page.pageWidth() / 2, body.y + 36 + row.h / 2};
    const PdFreeSpot spot = findFreeSpot(page, {row.w, row.h}, wanted);

    PdJson map = PdJson::object();
    // Kept apart from the map, which is moved into the element list below while the id is still
    // needed for the selection and the answer.
    const std::string id = newPlotElementId("body-annotation");
    map["id"] = id;
    map["zone"] = "body";
    map["type"] = "text";
    map["bodyAnnotation"] = true;
    // Positions are stored as whole numbers, with halves rounded away from zero: 136.5 becomes
    // 137.
    map["x"] = static_cast<std::int64_t>(std::lround(spot.topLeft.x));
    map["y"] = static_cast<std::int64_t>(std::lround(spot.topLeft.y));
    map["w"] = row.w;
    map["h"] = row.h;
    map["text"] = row.text;
    map["fontSize"] = row.fontSize;
    map["bold"] = row.bold;
    map["italic"] = false;
    map["underline"] = false;
    map["fontFamily"] = "SolaimanLipi, Arial, sans-serif";
    map["lineHeight"] = 1.35;
    map["color"] = "#0f172a";
    map["align"] = row.align;
    map["backgroundEnabled"] = false;
    map["backgroundColor"] = "#ffffff";
    map["opacity"] = 1;
    map["padding"] = 5;
    map["borderRadius"] = 5;
    map["locked"] = false;
    map["z"] = 45;
    page.elements.emplace_back(std::move(map));
    controller.selectedId = id;
    controller.commit();
    controller.flashStatus(std::string("টেক্সট যোগ হয়েছে—ক্যানভাসে টেনে সরান বা পাশে কাস্টমাইজ করুন"));
    return id;
}

// The mode changes before the commit, so the commit already runs under the new mode.
void setPrintDeskEditMode(PdController& controller, bool on) {
    controller.setEditMode(on);
    controller.commit(std::nullopt, false);
    controller.flashStatus(on ? std::string("এডিট মোড চালু — ট্যাপে নির্বাচন, টেনে সরান")
                              : std::string("এডিট মোড বন্ধ — শুধু zoom ও pan"));
}

// Steps run from 1 to 4, the range the step chips loop over; another number gives an empty label.
QString pdStepLabel(int step) {
    switch (step) {
        case 1:
            return QStringLiteral("বডি");
        case 2:
            return QStringLiteral("হেডার");
        case 3:
            return QStringLiteral("ফুটার");
        case 4:
            return QStringLiteral("এক্সপোর্ট");
        default:
            return {};
    }
}

// The zoom is a factor where 1 stands for 100%. A zoom of 0.125 gives 12.5, which rounds to 13 and
// is then written with Bengali digits.
QString pdZoomPercentText(double zoom) {
    // Halves go away from zero, as the percentage has always been shown.
    const long percent = std::lround(zoom * 100);
    return formatBengaliDigits(QString::number(percent)) + QStringLiteral("%");
}

// ---- toolbar buttons ------------------------------------------------------------------------

namespace {

// The look each toolbar button had when it was last built, by its key.
std::map<QString, PdToolbarButton::Look>& lastLooks() {
    // One map for the whole process, so it outlives the buttons, which is what lets a rebuilt
    // toolbar know the looks before it. Buttons with the same key share one entry. There is no
    // lock; widgets belong to the GUI thread.
    static std::map<QString, PdToolbarButton::Look> looks;
    return looks;
}

// Alpha is mixed like the colour channels: from the clear teal to the full one, t = 0.5 gives the
// same teal at half opacity. Keep t within 0 to 1, as the OutCubic curve does; an overshooting
// curve would push alpha out of its range.
QColor mixed(const QColor& a, const QColor& b, double t) {
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    QColor out;
    out.setRgbF(static_cast<float>(lerp(a.redF(), b.redF())),
                static_cast<float>(lerp(a.greenF(), b.greenF())),
                static_cast<float>(lerp(a.blueF(), b.blueF())),
                static_cast<float>(lerp(a.alphaF(), b.alphaF())));
    return out;
}

// Alpha is written as a fraction with three decimals, so the steps of a fade stay distinct; half
// opacity comes out near 0.500.
QString cssColour(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

constexpr int kToolbarIconSize = 19;

}  // namespace

// Plain and greyed share the clear ground, so the foreground colour alone tells them apart.
QColor PdToolbarButton::fillOf(Look look) {
    // The clear ground is the teal at no opacity, so that a fade between the two stays teal.
    return look == Look::active ? QColor(0x0F, 0x76, 0x6E) : QColor(0x0F, 0x76, 0x6E, 0);
}

QColor PdToolbarButton::foregroundOf(Look look) {
    switch (look) {
        case Look::greyed:
            return QColor(0x94, 0xA3, 0xB8);
        case Look::active:
            return QColor(Qt::white);
        case Look::plain:
            break;
    }
    return QColor(0x0F, 0x17, 0x2A);
}

PdToolbarButton::PdToolbarButton(PdToolbarButtonSpec spec, QWidget* parent)
    : QPushButton(parent), spec_(std::move(spec)) {
    // A missing action wins over the active flag: a button that can do nothing is greyed even when
    // its spec says active.
    look_ = !spec_.action ? Look::greyed : spec_.active ? Look::active : Look::plain;
    setText(spec_.label);
    setToolTip(spec_.tooltip);
    setFont(printDeskFont(12.5, true));
    setIconSize(QSize(kToolbarIconSize, kToolbarIconSize));
    setMinimumSize(42, 40);
    if (!spec_.key.isEmpty()) {
        framework::setKey(this, spec_.key);
        auto& looks = lastLooks();
        // The old look has to be read before the entry is overwritten below, or no difference
        // would ever be found. A first button under a key, or one whose look is unchanged, leaves
        // from_ unset and gets no fade.
        if (const auto it = looks.find(spec_.key); it != looks.end() && it->second != look_) {
            from_ = it->second;
        }
        looks[spec_.key] = look_;
    }
    change_ = new QVariantAnimation(this);
    change_->setObjectName(QStringLiteral("pd-toolbar-look-change"));
    change_->setStartValue(0.0);
    change_->setEndValue(1.0);
    change_->setEasingCurve(QEasingCurve::OutCubic);
    connect(change_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!from_) return;
        const double t = value.toDouble();
        paintLook(mixed(fillOf(*from_), fillOf(look_), t),
                  mixed(foregroundOf(*from_), foregroundOf(look_), t));
    });
    // Paints the exact end colours once the fade is over, whatever the last step mixed.
    connect(change_, &QVariantAnimation::finished, this,
            [this] { paintLook(fillOf(look_), foregroundOf(look_)); });
    // Starts in the look of the button it replaces, so the swap itself is not visible; showEvent
    // then begins the fade.
    if (from_) {
        paintLook(fillOf(*from_), foregroundOf(*from_));
    } else {
        paintLook(fillOf(look_), foregroundOf(look_));
    }
    setEnabled(hasAction());
    connect(this, &QPushButton::clicked, this, [this] {
        if (spec_.action) spec_.action();
    });
}

void PdToolbarButton::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    // Nothing to do without an earlier look, and a fade already running is not started over by
    // another show event.
    if (!from_ || change_->state() == QAbstractAnimation::Running) return;
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(200));
    // No duration means no motion: the final look is painted at once, and from_ is cleared so that
    // later shows return at the check above.
    if (duration.count() <= 0) {
        from_.reset();
        paintLook(fillOf(look_), foregroundOf(look_));
        return;
    }
    change_->setDuration(static_cast<int>(duration.count()));
    change_->start();
}

// Runs for every step of a fade. The icon is made again each time because its colour is part of
// the picture and the style sheet cannot change it. The style names the disabled state as well, so
// a greyed button keeps the colour given here instead of the style's own grey.
void PdToolbarButton::paintLook(const QColor& fill, const QColor& foreground) {
    // The icon-font glyph is drawn as the button's icon; a short text sign leads the label.
    if (isNamedIconSign(spec_.icon)) {
        setIcon(namedFontIcon(spec_.icon.toLatin1().constData(), foreground, kToolbarIconSize));
    } else if (!spec_.icon.isEmpty()) {
        // Built from the spec's label, not from the present text, so repeated calls do not pile up
        // signs: "+" with "Zoom" stays "+ Zoom".
        setText(spec_.label.isEmpty() ? spec_.icon
                                      : spec_.icon + QStringLiteral(" ") + spec_.label);
    }
    // The label stands 4 to the right of the icon; 9 left and right.
    setStyleSheet(QStringLiteral("QPushButton, QPushButton:disabled{background:%1; color:%2;"
                                 " border:none; border-radius:9px; padding:0 9px;}")
                      .arg(cssColour(fill), cssColour(foreground)));
}

PdToolbarGroup::PdToolbarGroup(const std::vector<QWidget*>& buttons, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pd-toolbar-group"));
    // The selector names this one object, because the rules between the buttons are QFrames too
    // and would otherwise take on the border and rounding.
    setStyleSheet(
        QStringLiteral("QFrame#pd-toolbar-group{background:white; border:1px solid"
                       " #E2E8F0; border-radius:11px;}"));
    // A faint shadow under the box.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(15, 23, 42, 22));
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    bool first = true;
    for (QWidget* button : buttons) {
        if (!button) continue;
        // A rule goes in front of each button but the first one placed. Null entries are skipped
        // before this test, so {null, A, null, B} gives A, rule, B with no stray rule at the edge.
        if (!first) {
            auto* rule = new QFrame(this);
            rule->setFixedWidth(1);
            rule->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
            row->addWidget(rule);
        }
        first = false;
        // The group becomes the parent and so deletes the buttons with itself.
        button->setParent(this);
        row->addWidget(button);
    }
}

PdZoomPercentControl::PdZoomPercentControl(PdController& controller, std::function<void()> onTap,
                                           QWidget* parent)
    : QPushButton(parent) {
    framework::setKey(this, QStringLiteral("pd-zoom-percent"));
    setToolTip(QStringLiteral("Ctrl + Mouse Wheel অথবা দুই আঙুলে pinch"));
    setFont(printDeskFont(13, true));
    setMinimumSize(54, 40);
    setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent; border:none; color:#0F172A; padding:0 6px;}"));
    // Set once by hand so the first text is right before any change of zoom; the listener takes
    // over from there.
    setText(pdZoomPercentText(controller.zoom.value()));
    listener_ = controller.zoom.listen(
        [this, &controller] { setText(pdZoomPercentText(controller.zoom.value())); });
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

// ---- settings bar ---------------------------------------------------------------------------

PdSettingsBar::PdSettingsBar(std::function<void()> toggleSettings,
                             std::function<void()> openPageSetup, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("pd-settings-bar"));
    framework::setKey(this, QStringLiteral("pd-settings-bar"));
    setFixedHeight(64);
    setStyleSheet(QStringLiteral("QFrame#pd-settings-bar{background:white;}"));
    // A faint shadow above the bar, over the page view.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, -2);
    shadow->setColor(QColor(15, 23, 42, 30));
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);

    auto* settings = new QPushButton(this);
    framework::setKey(settings, QStringLiteral("pd-settings-toggle"));
    settings->setStyleSheet(QStringLiteral(
        "QPushButton{background:#103D32; color:white; border:none; border-radius:12px;"
        " padding:4px 14px; text-align:left;}"));
    // The button carries a layout with two labels because its own text has one font and one
    // colour. The left margin of 36 keeps the lines clear of the icon, which covers 10 to 32.
    auto* lines = new QVBoxLayout(settings);
    lines->setContentsMargins(36, 4, 12, 4);
    lines->setSpacing(0);
    auto* first = new QLabel(QStringLiteral("সেটিংস"), settings);
    first->setFont(printDeskFont(14, true));
    first->setStyleSheet(QStringLiteral("color:white;"));
    auto* second = new QLabel(QStringLiteral("হেডার · বডি · ফুটার"), settings);
    second->setFont(printDeskFont(11));
    second->setStyleSheet(QStringLiteral("color:#D1FAE5;"));
    // Labels lying on the button must let the mouse through, or a press on the words might not act
    // as a press on the button; the icon below is treated the same way.
    for (QLabel* l : {first, second}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(first);
    lines->addWidget(second);
    auto* icon = new QLabel(settings);
    framework::setKey(icon, QStringLiteral("pd-settings-toggle-icon"));
    showSign(icon, QStringLiteral("tune"), 22, QColor(Qt::white));
    icon->setFixedSize(22, 22);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Placed by hand, outside the layout: at the minimum height of 48, 13 above plus 22 of icon
    // leaves 13 below, so it stands in the middle.
    icon->move(10, 13);
    settings->setMinimumSize(170, 48);
    connect(settings, &QPushButton::clicked, this, [toggleSettings = std::move(toggleSettings)] {
        if (toggleSettings) toggleSettings();
    });
    row->addWidget(settings);
    row->addStretch(1);
    // The page setup button appears only where its sheet exists.
    if (openPageSetup) {
        // The callback is known to be set here, so its click handler calls it without a check,
        // unlike the settings button's. The test has to come before the callback is moved into
        // that handler.
        auto* page = new QPushButton(QStringLiteral("পেজ সেটআপ"), this);
        framework::setKey(page, QStringLiteral("pd-page-setup"));
        page->setIcon(namedFontIcon("description", QColor(0x10, 0x3D, 0x32), 20));
        page->setIconSize(QSize(20, 20));
        page->setFont(printDeskFont(13, true));
        page->setMinimumHeight(44);
        page->setStyleSheet(QStringLiteral(
            "QPushButton{background:white; color:#103D32; border:1.5px solid #103D32;"
            " border-radius:12px; padding:4px 14px;}"));
        connect(page, &QPushButton::clicked, this,
                [openPageSetup = std::move(openPageSetup)] { openPageSetup(); });
        row->addWidget(page);
    }
}

// ---- step chips -----------------------------------------------------------------------------

PdStepChips::PdStepChips(PdController& controller, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("pd-step-chips"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    // Read once: both the check mark and the colours come from this value, so the row must be
    // built again to highlight another step.
    const int current = controller.document.step;
    for (int step = 1; step <= 4; ++step) {
        auto* chip = new QPushButton(
            formatBengaliDigits(QString::number(step)) + QStringLiteral(". ") + pdStepLabel(step),
            this);
        framework::setKey(chip, QStringLiteral("pd-step-chip-%1").arg(step));
        chip->setCheckable(true);
        chip->setChecked(step == current);
        chip->setFont(printDeskFont(12.5, true));
        chip->setMinimumHeight(34);
        // The label's own width is ignored and each chip gets the same stretch, so the four share
        // the row equally however long their words are.
        chip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chip->setStyleSheet(step == current
                                ? QStringLiteral("QPushButton{background:#103D32; color:white;"
                                                 " border:none; border-radius:10px;}")
                                : QStringLiteral("QPushButton{background:#F1F5F9; color:#334155;"
                                                 " border:none; border-radius:10px;}"));
        // The step is captured by value, since the loop variable changes and is gone by the time
        // of a click.
        connect(chip, &QPushButton::clicked, this,
                [&controller, step] { controller.setStep(step); });
        row->addWidget(chip, 1);
    }
}

// ---- status pill ----------------------------------------------------------------------------

PdStatusToast::PdStatusToast(PdController& controller, QWidget* parent)
    : QLabel(parent), controller_(controller) {
    framework::setKey(this, QStringLiteral("pd-status-toast"));
    // The pill lies over other content, so clicks pass through to what is under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    QFont font = printDeskFont(13);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    roundEnds();
    effect_ = new QGraphicsOpacityEffect(this);
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    fade_ = new QPropertyAnimation(effect_, "opacity", this);
    // The handler runs after fades in both directions. It looks at the present text, so the pill
    // is hidden after a fade-out but stays after a fade-in.
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!controller_.statusText.value()) hide();
    });
    hide();
    listener_ = controller_.statusText.listen([this] { follow(); });
    // Picks up a message that was already set before the pill was built.
    follow();
}

void PdStatusToast::roundEnds() {
    // A pill: the ends are half circles at whatever height the text needs.
    const int radius = std::max(1, std::min(width(), height()) / 2);
    // Setting a style sheet can lead to a new layout and another resize, which calls this again;
    // an unchanged radius ends that round.
    if (radius == radius_) return;
    radius_ = radius;
    setStyleSheet(QStringLiteral("background:rgba(15,23,42,0.92); color:white;"
                                 " border-radius:%1px; padding:8px 16px;")
                      .arg(radius));
}

void PdStatusToast::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    roundEnds();
}

void PdStatusToast::fadeTo(double opacity) {
    fade_->stop();
    const auto duration = framework::motionDurationOf(this, std::chrono::milliseconds(250));
    // Without motion the animation never starts and its finished handler never runs, so the hiding
    // has to be done here.
    if (duration.count() <= 0) {
        effect_->setOpacity(opacity);
        if (opacity <= 0) hide();
        return;
    }
    fade_->setDuration(static_cast<int>(duration.count()));
    fade_->setStartValue(effect_->opacity());
    fade_->setEndValue(opacity);
    fade_->start();
}

void PdStatusToast::follow() {
    const auto& text = controller_.statusText.value();
    if (text) {
        setText(QString::fromStdString(*text));
        // The size is fitted to the new text before showing; a changed size reaches roundEnds
        // through resizeEvent. Raising the pill then puts it above its sibling widgets.
        adjustSize();
        show();
        raise();
        fadeTo(1);
    } else if (isVisible()) {
        // The last text stays readable while the pill fades out.
        fadeTo(0);
    }
}

}  // namespace quillmark::printdesk
