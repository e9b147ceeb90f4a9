/*
 * Builds the strip of buttons for one element and turns taps into document edits. The rotation,
 * line colour and opacity buttons call the free functions below, which look up the selected
 * element at the moment of the tap, write one attribute and commit. The bar keeps just the
 * element's id, so what it shows comes from the document: refresh() rereads the element whenever
 * the controller notifies its listener. The buttons are built once, in the constructor, and paint
 * themselves from a spec that also holds their action.
 */
#include "tools/print_desk/screen/pd_picture_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "export/print_page/render/pd_page_recording.h"
#include "framework/keys.h"
#include "shell/common/number_text.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_drawing_cards.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_element_inspector.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// Tenths, halves away from zero.
double toTenth(double degrees) {
    // Scaling by ten makes std::round work on tenths: 12.34 becomes 123.4, then 123, then 12.3,
    // and −0.25 becomes −2.5, then −3, then −0.3.
    return std::round(degrees * 10) / 10;
}

QColor colourOf(const char* hex) {
    const ArgbColour argb = parseHexColour(PdJson(hex), 0xFF000000u);
    // fromRgba() keeps the alpha byte; the QColor constructor that takes a QRgb would ignore it.
    return QColor::fromRgba(argb);
}

// The two fills refresh() gives the move button: blue while the mode is on for this element, pale
// grey otherwise.
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kPaleGrey(0xF1, 0xF5, 0xF9);

}  // namespace

std::string pdElementTypeLabel(const PdElement& element) {
    const std::string type = element.type();
    if (type == "drawing") return "নকশা";
    if (type == "image") return "ছবি";
    if (type == "text") return "লেখা";
    if (type == "table") return "ছক";
    if (type == "qr") return "QR";
    return "অবজেক্ট";
}

void nudgeSelectedPictureRotation(PdController& controller, double step) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    e->set("rotation", toTenth(e->rotation() + step));
    controller.commit();
}

// A preset replaces the rotation instead of adding to it, so tapping 90° twice leaves 90. The
// single correction brings 270 to −90; the comparisons are strict, so 180 and −180 pass unchanged.
void setSelectedPictureRotationPreset(PdController& controller, double angle) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    double a = angle;
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    e->set("rotation", toTenth(a));
    controller.commit();
}

void setSelectedPictureLineColour(PdController& controller, const std::string& colour) {
    PdElement* e = selectedObject(controller);
    // The type is tested here as well as in the bar, because the selection is fetched at the tap
    // and need not be the element the dots were built for.
    if (!e || e->type() != "drawing") return;
    e->set("lineColor", colour);
    controller.commit();
}

void stepSelectedPictureOpacity(PdController& controller, double step) {
    PdElement* e = selectedObject(controller);
    if (!e) return;
    // At 0.95 a step of 0.1 stops at 1.0, and at 0.15 a step of −0.1 stops at 0.1, so these steps
    // cannot make a picture vanish.
    e->set("opacity", std::clamp(elementOpacity(*e) + step, 0.1, 1.0));
    controller.commit();
}

// ---- the button -------------------------------------------------------------------------------

PdQuickButton::PdQuickButton(PdQuickButtonSpec spec, QWidget* parent)
    : QPushButton(parent), spec_(std::move(spec)) {
    // The fixed size keeps the row layout from squeezing the buttons; a bar too narrow for them
    // scrolls instead.
    setFixedSize(spec_.width, 32);
    setToolTip(spec_.tooltip);
    setFont(printDeskFont(13, true));
    setCursor(Qt::PointingHandCursor);
    if (!spec_.key.isEmpty()) framework::setKey(this, spec_.key);
    if (isNamedIconSign(spec_.text)) {
        // The glyph's name names the button; the tooltip says what it does.
        setProperty("iconName", spec_.text);
        setAccessibleName(spec_.tooltip);
    } else if (!spec_.dot) {
        // paintEvent() draws from spec_, not from this text; setting it gives the button a text()
        // that Qt can also report to assistive tools.
        setText(spec_.text);
    }
    connect(this, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a button without an action ignores the
        // click.
        if (spec_.action) spec_.action();
    });
}

// Without a fill the button goes back to transparent with its hover shade. update() merely
// schedules a repaint, so refresh() may call this on every notification.
void PdQuickButton::setLook(std::optional<QColor> fill, QColor textColour) {
    spec_.fill = fill;
    spec_.textColour = textColour;
    update();
}

void PdQuickButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget: a 32 by 32 button gets a
    // 31 by 31 box.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (spec_.fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(*spec_.fill);
        p.drawRoundedRect(box, 8, 8);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        // Black at alpha 14 of 255, about 5%. A button with a fill does not get it, so its colour
        // keeps its meaning under the mouse.
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(box, 8, 8);
    }
    // A dot wins over any text. Its radius of 7 makes a circle 14 wide, which fits the 26-wide dot
    // buttons.
    if (spec_.dot) {
        p.setPen(QPen(QColor(0x94, 0xA3, 0xB8), 1));
        p.setBrush(*spec_.dot);
        p.drawEllipse(box.center(), 7, 7);
        return;
    }
    // A glyph's name is painted as its picture, any other text as itself.
    if (isNamedIconSign(spec_.text)) {
        // The icon receives a pointer into this array, so the array must live until the paint call
        // returns.
        const QByteArray name = spec_.text.toLatin1();
        paintFontIcon(p, ToolIcon{0, name.constData()},
                      QRectF(box.center().x() - 9, box.center().y() - 9, 18, 18), spec_.textColour);
        return;
    }
    p.setPen(spec_.textColour);
    p.setFont(font());
    p.drawText(box, Qt::AlignCenter, spec_.text);
}

// ---- the bar ----------------------------------------------------------------------------------

PdQuickBar::PdQuickBar(PdLayoutStage& stage, PdController& controller, std::string elementId,
                       QWidget* parent)
    : QFrame(parent), controller_(controller), elementId_(std::move(elementId)) {
    setObjectName(QStringLiteral("pd-quick-bar"));
    framework::setKey(this, QStringLiteral("pd-quick-bar"));
    // The selector names this one frame. A bare QFrame rule would also put the border on the
    // separators, the scroll area and the labels, since QLabel is a QFrame too.
    setStyleSheet(
        QStringLiteral("QFrame#pd-quick-bar{background:rgba(255,255,255,0.96);"
                       " border:1px solid #E2E8F0; border-radius:12px;}"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The row fills the viewport while there is room and scrolls sideways once the viewport is
    // narrower than the row's minimum.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    outer->addWidget(scroll);
    content_ = new QWidget();
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    scroll->setWidget(content_);

    const PdElement* e = controller.document.elementById(elementId_);
    // An unknown id leaves an empty bar with no listener. angle_ and move_ then stay null, which
    // is why refresh() tests them.
    if (!e) return;
    // The actions capture this by reference. It names the controller itself, so the captures
    // outlast the constructor and hold for as long as the controller lives.
    PdController& c = controller;
    const std::string type = e->type();
    const auto separator = [row] {
        auto* line = new QFrame();
        line->setFixedSize(1, 22);
        line->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
        row->addSpacing(2);
        row->addWidget(line);
        row->addSpacing(2);
    };
    const auto button = [row](PdQuickButtonSpec spec) {
        // Made without a parent: addWidget() hands it to content_, which then owns it.
        auto* b = new PdQuickButton(std::move(spec));
        row->addWidget(b);
        return b;
    };
    const auto plain = [](QString text, QString tooltip, QString key, std::function<void()> action,
                          int width = 32) {
        PdQuickButtonSpec spec;
        spec.text = std::move(text);
        spec.tooltip = std::move(tooltip);
        spec.key = std::move(key);
        spec.action = std::move(action);
        spec.width = width;
        return spec;
    };

    auto* name = new QLabel(QString::fromStdString(pdElementTypeLabel(*e)));
    name->setFont(printDeskFont(13, true));
    name->setStyleSheet(QStringLiteral("color:#2563EB; background:transparent;"));
    framework::setKey(name, QStringLiteral("pd-quick-type"));
    row->addWidget(name);

    separator();
    button(plain(QStringLiteral("−"), QStringLiteral("০.৫° বামে"),
                 QStringLiteral("pd-rotate-left-half"),
                 [&c] { nudgeSelectedPictureRotation(c, -0.5); }));
    // The knob is bound to this element's id, whereas the rotation buttons act on whatever is
    // selected when they are tapped.
    auto* knob = new PdRotationKnob(stage, controller, elementId_);
    knob->setToolTip(QStringLiteral("ধরে ঘোরান"));
    row->addWidget(knob);
    button(plain(QStringLiteral("+"), QStringLiteral("০.৫° ডানে"),
                 QStringLiteral("pd-rotate-right-half"),
                 [&c] { nudgeSelectedPictureRotation(c, 0.5); }));
    angle_ = new QLabel();
    // The fixed width keeps the buttons after it from shifting when the reading grows from 5.0° to
    // 175.5°.
    angle_->setFixedWidth(46);
    angle_->setAlignment(Qt::AlignCenter);
    angle_->setFont(printDeskFont(12, true));
    angle_->setStyleSheet(
        QStringLiteral("background:#F8FAFC; border:1px solid #E2E8F0;"
                       " border-radius:6px;"));
    framework::setKey(angle_, QStringLiteral("pd-quick-angle"));
    row->addWidget(angle_);

    // The presets follow the nudges without a separator: both turn the picture.
    const struct {
        const char* text;
        const char* tooltip;
        const char* key;
        double angle;
    } kPresets[] = {{"−90°", "৯০° বামে", "pd-rotate-minus-90", -90},
                    {"0°", "Rotation reset", "pd-rotate-zero", 0},
                    {"90°", "৯০° ডানে", "pd-rotate-plus-90", 90},
                    {"180°", "১৮০° ঘোরান", "pd-rotate-180", 180}};
    for (const auto& preset : kPresets) {
        // Copied for the lambda: `preset` refers into a local array that is gone by the time the
        // button is tapped.
        const double a = preset.angle;
        button(plain(
            QString::fromUtf8(preset.text), QString::fromUtf8(preset.tooltip),
            QString::fromUtf8(preset.key), [&c, a] { setSelectedPictureRotationPreset(c, a); },
            40));
    }

    if (type == "drawing") {
        separator();
        const struct {
            const char* colour;
            const char* tooltip;
            const char* key;
        } kDots[] = {{"#dc2626", "লাল line", "pd-quick-line-red"},
                     {"#2563eb", "নীল line", "pd-quick-line-blue"},
                     {"#111827", "কালো line", "pd-quick-line-black"}};
        for (const auto& dot : kDots) {
            const std::string colour = dot.colour;
            PdQuickButtonSpec spec = plain(
                {}, QString::fromUtf8(dot.tooltip), QString::fromUtf8(dot.key),
                [&c, colour] { setSelectedPictureLineColour(c, colour); }, 26);
            // The dot is painted from the same hex string that a tap stores, so the two cannot
            // differ.
            spec.dot = colourOf(dot.colour);
            button(std::move(spec));
        }
    }

    separator();
    button(plain(QStringLiteral("contrast"), QStringLiteral("Opacity কমান"),
                 QStringLiteral("pd-quick-opacity-down"),
                 [&c] { stepSelectedPictureOpacity(c, -0.1); }));
    button(plain(QStringLiteral("light_mode"), QStringLiteral("Opacity বাড়ান"),
                 QStringLiteral("pd-quick-opacity-up"),
                 [&c] { stepSelectedPictureOpacity(c, 0.1); }));

    if (isPrimerPlotSet(*e)) {
        separator();
        // This button is kept in a member because its look changes later, with the controller's
        // plotNumberMoveId.
        move_ = button(plain(
            QStringLiteral("দাগ সরান"), QStringLiteral("দাগ নম্বর ধরে টেনে সরান"),
            QStringLiteral("pd-quick-identity-move"), [&c] { togglePlotIdentityMove(c); }, 66));
    }

    separator();
    PdQuickButtonSpec bin =
        plain(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("pd-quick-delete"),
              [&c] { deleteSelectedLayer(c); });
    bin.textColour = QColor(0xDC, 0x26, 0x26);
    button(std::move(bin));

    // The readout has no text and the move button no fill until this first call.
    refresh();
    // The lambda holds a bare `this`, so the subscription must not outlive the bar; its handle is
    // therefore a member.
    listener_ = controller.listen([this] { refresh(); });
}

void PdQuickBar::refresh() {
    const PdElement* e = controller_.document.elementById(elementId_);
    // When the element is gone the last reading simply stays.
    if (!e) return;
    if (angle_)
        angle_->setText(QString::fromStdString(toStringAsFixed(e->rotation(), 1)) +
                        QStringLiteral("°"));
    if (move_) {
        // The mode names one element by id, so the button lights up only when that element is this
        // bar's own.
        const bool on = controller_.plotNumberMoveId == elementId_;
        move_->setLook(on ? kBlue : kPaleGrey, on ? QColor(Qt::white) : QColor(0x0F, 0x17, 0x2A));
    }
}

// Asks for the row's full width, because a scroll area caps its own hint and the bar would request
// less than its buttons need. The extra 4 takes in the outer margins of 1 on each side.
QSize PdQuickBar::sizeHint() const {
    const QSize inner = content_ ? content_->sizeHint() : QSize(0, 0);
    return {inner.width() + 4, inner.height() + 4};
}

}  // namespace quillmark::printdesk
