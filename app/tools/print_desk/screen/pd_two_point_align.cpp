/*
 * Carries a two-point alignment from the choice of layers to the moved layer. The dialog hands two
 * layer ids to startAlignment, which stores them with an empty point list in the controller's
 * session. Presses then go through pickAlignmentPoint, which appends them in a fixed order, two on
 * the base layer and then two on the moving one. The fourth press runs applyTwoPointAlignment,
 * which rewrites the moving layer's box and rotation and ends the session. Progress is kept
 * nowhere but in the length of the point list, and the banner reads its prompt from that length
 * when it is built.
 */
#include "tools/print_desk/screen/pd_two_point_align.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "export/print_page/model/pd_scale.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/pd_json.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_label_drag.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// Least distance within a pair, in page units; exactly 2 still passes. It keeps the division by
// the moving pair's length away from zero and limits how far a pointing error turns the layer: 1
// unit off sideways is about 27° across a pair of 2, but about 0.3° across a pair of 200.
constexpr double kShortestPair = 2;

double zOf(const PdElement& element) {
    return looseDoubleNonZeroOr(element.at("z"), 10);
}

// The session's layer ids.
std::string sessionText(const PdController& controller, const char* key) {
    // Without a session this gives an empty string, so callers need no check of their own.
    return controller.layerAlignment ? jsonText(*controller.layerAlignment, key) : std::string();
}

}  // namespace

// The pointers lead into the document's own elements, so use them before that list changes; the
// dialog copies ids and labels out at once.
std::vector<PdElement*> alignmentCandidates(PdDocument& document) {
    std::vector<PdElement*> out;
    for (PdElement& e : document.elements) {
        const std::string type = e.type();
        if (e.isInBody() && e.isVisible() && (type == "drawing" || type == "image")) {
            out.push_back(&e);
        }
    }
    // Stable, so layers of equal "z" stay in document order and the dialog's default pair and
    // numbered names do not shuffle between openings.
    std::stable_sort(out.begin(), out.end(),
                     [](const PdElement* a, const PdElement* b) { return zOf(*a) > zOf(*b); });
    return out;
}

// The fallback number counts named layers too: an unnamed layer at position 2 is "Drawing layer 3"
// even when the two before it show file names.
std::string alignmentLayerLabel(const PdElement& element, int position) {
    std::string name = element.text("fileName");
    if (!name.empty()) return name;
    name = element.text("layerKind");
    if (!name.empty()) return name;
    return "Drawing layer " + std::to_string(position + 1);
}

// The count is of points already taken: 0 and 1 ask for the base layer, 2 and 3 for the moving
// one. pickAlignmentPoint splits at the same place (n < 2), so the two must change together.
std::string alignmentPrompt(std::size_t points) {
    switch (points) {
        case 0:
            return "Base layer-এর প্রথম reference point নিন";
        case 1:
            return "Base layer-এর দ্বিতীয় reference point নিন";
        case 2:
            return "Moving layer-এর matching প্রথম point নিন";
        case 3:
            return "Moving layer-এর matching দ্বিতীয় point নিন";
        default:
            return "Align হচ্ছে…";
    }
}

std::optional<std::string> startAlignment(PdController& controller, const std::string& baseId,
                                          const std::string& movingId) {
    // Checked before anything is written, so a refusal leaves an open session as it was. Two empty
    // ids count as equal and are refused too.
    if (baseId == movingId) {
        controller.flashStatus(std::string("দুইটি ভিন্ন layer নির্বাচন করুন"));
        return std::nullopt;
    }
    PdJson session = PdJson::object();
    session["baseId"] = baseId;
    session["movingId"] = movingId;
    session["points"] = PdJson::array();
    controller.layerAlignment = std::move(session);
    // The screen rebuilds after a commit, which is what brings up the banner with the first
    // prompt.
    controller.commit(std::nullopt, false, false);
    return alignmentPrompt(0);
}

void pickAlignmentPoint(PdController& controller, const std::optional<std::string>& layerId,
                        PdPoint point) {
    if (!controller.layerAlignment) return;
    // The count before this press decides both which layer must be hit and, further down, whether
    // this is the fourth point.
    const std::size_t n = alignmentPoints(controller).size();
    const std::string expected = sessionText(controller, n < 2 ? "baseId" : "movingId");
    // A press beside all layers arrives without an id and is refused like one on the wrong layer.
    // No point is added, so the same prompt stands and the user can press again.
    if (!layerId || *layerId != expected) {
        controller.flashStatus(std::string(n < 2 ? "Base layer-এর উপর point নিন"
                                                 : "Moving layer-এর উপর matching point নিন"));
        return;
    }
    PdJson& points = (*controller.layerAlignment)["points"];
    // Anything but an array is replaced by an empty one, so there is a list to append to.
    if (!points.is_array()) points = PdJson::array();
    PdJson p = PdJson::object();
    p["x"] = point.x;
    p["y"] = point.y;
    points.push_back(std::move(p));
    // With three points before this press, the fourth completes both pairs. The apply step ends
    // the session and shows its own message whether it succeeds or not, so its answer is dropped
    // and no commit is made here; earlier points commit to refresh the prompt.
    if (n + 1 >= 4) {
        (void)applyTwoPointAlignment(controller);
    } else {
        controller.commit(std::nullopt, false, false);
    }
}

bool applyTwoPointAlignment(PdController& controller) {
    const std::vector<PdPoint> points = alignmentPoints(controller);
    const std::string movingId = sessionText(controller, "movingId");
    // With fewer than four points the element stays null, and the test of it below then stops
    // before any point is read by index.
    PdElement* e = points.size() >= 4 ? controller.document.elementById(movingId) : nullptr;
    const auto length = [](PdPoint a, PdPoint b) { return std::hypot(b.x - a.x, b.y - a.y); };
    if (!e || length(points[0], points[1]) < kShortestPair ||
        length(points[2], points[3]) < kShortestPair) {
        controller.flashStatus(std::string("Reference point দুইটি আরও দূরে নিন"));
        cancelAlignment(controller, false);
        return false;
    }
    // P is the base pair and Q the moving pair, in the order they were pressed. Q1 goes to P1 and
    // Q2 to P2, so pressing one pair in reverse order adds a half turn.
    const PdPoint P1 = points[0], P2 = points[1], Q1 = points[2], Q2 = points[3];
    // The turn still to be added, in radians: the points are page points, so the layer's present
    // rotation is already in them. The difference is not wrapped; 170° less -170° gives 340°, the
    // same turn as -20°.
    const double theta =
        std::atan2(P2.y - P1.y, P2.x - P1.x) - std::atan2(Q2.y - Q1.y, Q2.x - Q1.x);
    // One factor for both sides keeps the proportions. Base points (100,100) and (100,300) with
    // moving points (0,0) and (100,0) give a turn of 90° and a scale of 200 / 100 = 2.
    const double s = length(P1, P2) / length(Q1, Q2);
    const double x = looseDoubleOr(e->at("x"), 0), y = looseDoubleOr(e->at("y"), 0);
    const double w = looseDoubleOr(e->at("w"), 0), h = looseDoubleOr(e->at("h"), 0);
    // Turn and scale are taken about the box's centre, which leaves one plain shift to find
    // afterwards.
    const PdPoint c{x + w / 2, y + h / 2};
    // Where Q1 goes under the turn and scale about the centre; the shift then brings it onto P1
    // (and Q2 onto P2 with it).
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double dx = Q1.x - c.x, dy = Q1.y - c.y;
    // Continuing the example with a box at (0,0) of 100 by 50: the centre is (50,25), Q1 lies at
    // (-50,-25) from it and lands on (100,-75), so the shift to P1 is (0,175).
    const PdPoint turned{c.x + s * (cosT * dx - sinT * dy), c.y + s * (sinT * dx + cosT * dy)};
    const PdPoint t{P1.x - turned.x, P1.y - turned.y};
    const double nw = w * s, nh = h * s;
    e->set("w", nw);
    e->set("h", nh);
    // The stored position is the corner of the unturned box, so half the new size is taken off the
    // shifted centre. In the example the centre becomes (50,200), the size 200 by 100 and the
    // corner (-50,150).
    e->set("x", c.x + t.x - nw / 2);
    e->set("y", c.y + t.y - nh / 2);
    // Rotation is stored in degrees and the turn is added to what the layer already had.
    e->set("rotation", looseDoubleOr(e->at("rotation"), 0) + theta * 180 / std::numbers::pi);
    controller.selectedId = movingId;
    // Dropped before the commit, so the rebuild that follows finds no session and leaves the
    // banner out. The scale text is relinked before the commit as well, to fall into the same undo
    // step.
    controller.layerAlignment.reset();
    relinkScaleText(controller.document);
    controller.commit();
    controller.flashStatus(std::string("✓ দুই-পয়েন্ট alignment সম্পন্ন হয়েছে"));
    return true;
}

// ---- the layer dialog ---------------------------------------------------------------------------

PdAlignmentDialog::PdAlignmentDialog(PdController& controller, std::function<void()> close,
                                     QWidget* parent)
    : QWidget(parent), controller_(controller), close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("pd-align-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);

    auto* top = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("দুই-পয়েন্ট Auto Align"));
    title->setFont(printDeskFont(17, true));
    top->addWidget(title, 1);
    auto* closeButton = new QPushButton();
    closeButton->setFlat(true);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    showPdCloseIcon(closeButton);
    framework::setKey(closeButton, QStringLiteral("pd-align-close"));
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (close_) close_();
    });
    top->addWidget(closeButton);
    column->addLayout(top);
    column->addWidget(new PdNoteText(QStringLiteral(
        "স্থির layer-এর দুইটি point এবং একই ক্রমে সরানো layer-এর matching দুইটি point নিন। "
        "Rotation, proportional scale ও position স্বয়ংক্রিয়ভাবে মিলবে।")));

    // Both lists offer the same layers, so one layer can be chosen twice; startAlignment refuses
    // that pair.
    std::vector<std::pair<QString, QString>> items;
    int position = 0;
    for (const PdElement* e : alignmentCandidates(controller_.document)) {
        items.emplace_back(q(e->id()), q(alignmentLayerLabel(*e, position++)));
    }
    // The topmost layer is proposed as the base and the next one below as the one to move. These
    // must be set before the fields are built, which read them as their first value.
    if (items.size() >= 1) baseId_ = items[0].first.toStdString();
    if (items.size() >= 2) movingId_ = items[1].first.toStdString();

    // Each field writes its choice straight into the member passed as `chosen`; the callback holds
    // a reference to it, so it must be a member of the dialog and not a local.
    const auto field = [this, &items, column](const QString& label, const QString& key,
                                              std::string& chosen) {
        PdDropdownSpec spec;
        spec.label = label;
        spec.items = items;
        spec.value = q(chosen);
        spec.key = key;
        spec.onChanged = [&chosen](const QString& id) { chosen = id.toStdString(); };
        auto* dropdown = new PdDropdownField(std::move(spec), this);
        column->addWidget(dropdown);
        return dropdown;
    };
    base_ = field(QStringLiteral("স্থির/Base layer"), QStringLiteral("pd-align-base"), baseId_);
    moving_ = field(QStringLiteral("যে layer সরবে"), QStringLiteral("pd-align-moving"), movingId_);

    // Cancelling has nothing to undo, since the controller is not touched until the start button
    // is pressed.
    PdActionButtonSpec cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.key = QStringLiteral("pd-align-cancel");
    cancel.action = [this] {
        if (close_) close_();
    };
    PdActionButtonSpec go;
    go.label = QStringLiteral("Point নেওয়া শুরু");
    go.primary = true;
    go.key = QStringLiteral("pd-align-start");
    go.action = [this] { start(); };
    column->addWidget(new PdButtonRow(
        {new PdActionButton(std::move(cancel)), new PdActionButton(std::move(go))}, 8));
}

void PdAlignmentDialog::start() {
    // When the pair is refused the answer is empty and `close_` is not reached, so the dialog
    // stays up for another choice. The prompt itself is not used here; the banner makes its own.
    if (startAlignment(controller_, baseId_, movingId_) && close_) close_();
}

void openAlignmentDialog(QWidget* context, PdController& controller) {
    if (alignmentCandidates(controller.document).size() < 2) {
        controller.flashStatus(std::string("Align করতে অন্তত দুইটি দৃশ্যমান layer প্রয়োজন"));
        return;
    }
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-align-dialog-surface");
    (void)framework::showAppDialog(
        context,
        [&controller](QWidget* parent) -> QWidget* {
            // The close callback has to exist before the dialog it closes, so it shares this
            // holder, which is filled once the dialog is built.
            auto guard = std::make_shared<QPointer<QWidget>>();
            // Closed on the next turn, after the button's own handling, and only while open.
            auto* dialog = new PdAlignmentDialog(
                controller,
                [guard] {
                    QTimer::singleShot(0, [guard] {
                        if (*guard) framework::closeModal(*guard);
                    });
                },
                parent);
            *guard = dialog;
            return dialog;
        },
        options);
}

// ---- the banner ---------------------------------------------------------------------------------

PdAlignmentBanner::PdAlignmentBanner(PdController& controller, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pd-align-banner"));
    framework::setKey(this, QStringLiteral("pd-align-banner"));
    // Tied to the object name because QLabel is a QFrame too: a rule for plain QFrame would also
    // paint the labels inside.
    setStyleSheet(QStringLiteral("QFrame#pd-align-banner{background:#1E3A8A;}"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    // A pointer icon before the prompt.
    auto* icon = new QLabel();
    framework::setKey(icon, QStringLiteral("pd-align-banner-icon"));
    showSign(icon, QStringLiteral("touch_app"), 22, QColor(Qt::white));
    row->addWidget(icon);
    // Read once: the banner does not follow the session. The screen builds a new banner at each
    // rebuild while a session is open, and that brings the next prompt.
    auto* prompt = new QLabel(q(alignmentPrompt(alignmentPoints(controller).size())));
    prompt->setFont(printDeskFont(14, true));
    prompt->setStyleSheet(QStringLiteral("color:white;"));
    prompt->setWordWrap(true);
    framework::setKey(prompt, QStringLiteral("pd-align-prompt"));
    row->addWidget(prompt, 1);
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"));
    cancel->setIcon(namedFontIcon("close", QColor(Qt::white), 18));
    cancel->setIconSize(QSize(18, 18));
    cancel->setFont(printDeskFont(13, true));
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton{color:white; background:transparent; border:1px solid rgba(255,255,255,0.6);"
        " border-radius:8px; padding:4px 10px;}"));
    framework::setKey(cancel, QStringLiteral("pd-align-banner-cancel"));
    // The click handler refers to the controller itself, not to this constructor's local name, so
    // the controller must outlive the banner.
    PdController& c = controller;
    connect(cancel, &QPushButton::clicked, this, [&c] { cancelAlignment(c, true); });
    row->addWidget(cancel);
}

}  // namespace quillmark::printdesk
