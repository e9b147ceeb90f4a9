// Turning and resizing a sheet by hand in small fixed steps, and the tool panels under the canvas
// (size and rotation, the selected text, Move Point). A sheet placed by a free transform
// is first resolved into its nearest centre, rotation and scale, so a step always acts on plain
// placement values (any shear of an affine joint is dropped with it).
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "tools/map_splice/map_splice_canvas.h"
#include "tools/map_splice/map_splice_matching_card.h"
#include "tools/map_splice/map_splice_screen.h"
#include "tools/map_splice/map_splice_tool_panels.h"
#include "tools/sheet_common/map_splice_widgets.h"
#include "tools/sheet_common/resc_affine.h"
#include "tools/sheet_common/sheet_control_panel.h"
#include "tools/sheet_common/sheet_geometry.h"
#include "tools/sheet_common/sheet_qt_text.h"

namespace quillmark::sheets {

namespace {

// One percent larger, and its exact inverse.
constexpr double kGrowStep = 1.01;
// This is 1 / 1.01 written out, so a step up and a step down cancel apart from rounding. A plain
// 0.99 would not: 1.01 × 0.99 = 0.9999, and the sheet would shrink a little with each such pair.
constexpr double kShrinkStep = 0.9900990099009901;

}  // namespace

// Turns one sheet by a signed angle; the nudge panel passes negative values for left and positive
// ones for right. A sheet that is missing, has no source or is locked is refused before the undo
// snapshot, so a refused press leaves no empty undo step.
void SpliceWorkspace::rotateSheetBy(std::int64_t sheetId, double degrees) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet || !sheet->source || sheet->locked) return;
    // Taken before the placement is resolved, so that undo also brings back the free transform and
    // not just the old angle.
    pushUndoSnapshot();
    setState([&] {
        // The pointer above is read-only; this lookup gives the one that may be written through.
        // The checks above have already shown that the id exists.
        SpliceSheetLayer* turning = project_.findSheet(sheetId);
        // Must come before the rotation is read: while a free transform places the sheet, the
        // plain rotation value does not describe what is on the canvas.
        bakeAffinePlacement(*turning);
        // The sum is folded back to an equal angle, so repeated quarter turns do not pile up: 350
        // + 90 = 440 stands for the same direction as 80.
        turning->rotation = normaliseDegrees(turning->rotation + degrees);
    });
}

// Follows the same order as rotateSheetBy: check, snapshot, resolve the free transform, then
// change one value.
void SpliceWorkspace::resizeSheetStep(std::int64_t sheetId, bool larger) {
    const SpliceSheetLayer* sheet = project_.findSheet(sheetId);
    if (!sheet || !sheet->source || sheet->locked) return;
    pushUndoSnapshot();
    setState([&] {
        SpliceSheetLayer* resizing = project_.findSheet(sheetId);
        bakeAffinePlacement(*resizing);
        // The step is relative to the present size, so presses compound: a scale of 2.0 grows to
        // 2.02 and then to 2.0402, while 0.5 grows to 0.505.
        resizing->scale *= larger ? kGrowStep : kShrinkStep;
    });
}

// Clears just the flag and leaves the sheet selected, so shownToolPanel can go on to the text
// panel or to none.
void SpliceWorkspace::closeNudgePanel() {
    setState([&] { nudgePanelOpen_ = false; });
}

}  // namespace quillmark::sheets

// ---- the tool panels under the canvas ----

namespace quillmark::sheets {

namespace {

// A value with exactly `decimals` decimals in Bengali digits.
QString fixedBengali(double value, int decimals) {
    // snprintf cuts a longer number to the 63 characters that fit and still terminates it, so an
    // extreme value cannot run past the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string_view text(buffer);
    // A value that rounds to zero is shown without its sign.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string_view::npos) {
        // With two decimals -0.004 is printed as "-0.00" and loses its sign here, while -0.01
        // keeps it because the search finds the 1. The search starts at index 1 to skip the sign
        // itself.
        text.remove_prefix(1);
    }
    // The digits are converted last, because the zero test above looks for the ASCII characters
    // '0' and '.'.
    return QString::fromStdString(formatBengaliDigits(text));
}

// The panel's content in the sheet tools' raised card, in the card's own grey border.
QWidget* panelCard(QWidget* content, const QString& key) {
    // The key goes on the outer frame and not on the content, so a lookup by key finds the whole
    // card with its border.
    QWidget* frame = sheetToolCard(content);
    framework::setKey(frame, key);
    return frame;
}

// Shared base of the panel buttons. An empty tip sets no tooltip, for labels that explain
// themselves, and the minimum size keeps one-character labels such as "+" easy to hit.
QPushButton* stepButton(const QString& text, const QString& key, const QString& tip,
                        std::function<void()> onTap, bool enabled = true) {
    QPushButton* button = spliceKeyedButton(text, key, std::move(onTap));
    if (!tip.isEmpty()) button->setToolTip(tip);
    button->setEnabled(enabled);
    button->setMinimumSize(40, 32);
    return button;
}

// A square step button that shows the glyph `icon` in `colour`, its name as tooltip.
QPushButton* iconStep(const char* icon, const QColor& colour, const QString& key,
                      const QString& tip, std::function<void()> onTap) {
    // The button gets no text, since the glyph is its whole face.
    QPushButton* button = stepButton(QString(), key, tip, std::move(onTap));
    button->setIcon(namedFontIcon(icon, colour, 20));
    button->setIconSize(QSize(20, 20));
    // Without a text the button would have no name for a screen reader, so the tip is used for
    // that too.
    button->setAccessibleName(tip);
    // An icon cannot be asked which glyph it was drawn from, so the name is kept as a property on
    // the widget.
    button->setProperty("iconName", QString::fromLatin1(icon));
    return button;
}

}  // namespace

// Picks the panel by priority: a tool with its own panel wins, then the guide, the nudge panel and
// the selected text. It answers nudge or text after finding the sheet or annotation, and
// buildToolPanel depends on that when it dereferences the selected ids without a test.
SpliceWorkspace::ToolPanel SpliceWorkspace::shownToolPanel() const {
    // There is no default case, so a compiler can warn when a new tool is not listed. Move and
    // wizard leave the switch and go through the checks below.
    switch (tool_) {
        case SplTool::refine:
            return ToolPanel::movePoint;
        case SplTool::brush:
            return ToolPanel::eraser;
        case SplTool::pen:
            return ToolPanel::penErase;
        case SplTool::crop:
        case SplTool::select:
            return ToolPanel::area;
        case SplTool::sheetCrop:
            return ToolPanel::sheetCrop;
        case SplTool::exportCrop:
            return ToolPanel::exportCrop;
        case SplTool::arrow:
            return ToolPanel::arrow;
        case SplTool::legend:
            return ToolPanel::legend;
        case SplTool::move:
        case SplTool::wizard:
            break;
    }
    // The clean and rotate guide of a new sheet comes first while its sheet exists.
    if (guideMode_ && guideSheetId_ && project_.findSheet(*guideSheetId_)) return ToolPanel::guide;
    // The flag can stay set while no sheet is selected. The panel is then hidden, and it returns
    // for the next selected sheet that has a source.
    if (nudgePanelOpen_) {
        const SpliceSheetLayer* sheet =
            project_.selectedId ? project_.findSheet(*project_.selectedId) : nullptr;
        // A sheet without a source gets no panel, as rotateSheetBy and resizeSheetStep would
        // refuse each press.
        if (sheet && sheet->source) return ToolPanel::nudge;
    }
    // The id may belong to an annotation that is gone; the search then finds nothing and no panel
    // is shown.
    if (selectedAnnotationId_) {
        for (const SheetAnnotation& a : project_.annotations) {
            if (a.id == *selectedAnnotationId_) return ToolPanel::text;
        }
    }
    return ToolPanel::none;
}

// Brings the panel in line with the present state in one of three ways: keep it during a slider
// drag, keep it when its signature is unchanged, or retire it and build a new one. In the first
// two cases the slider texts are still refreshed.
void SpliceWorkspace::buildToolPanel() {
    // A guide slider under the finger is never replaced; only its value text follows.
    if (std::any_of(guideSliders_.begin(), guideSliders_.end(),
                    [](SheetSliderRow* slider) { return slider->held(); })) {
        for (SheetSliderRow* slider : guideSliders_) slider->updateText();
        // The stored signature is left alone here, so the first call after the release compares
        // against the panel that is really on screen.
        return;
    }
    const ToolPanel shown = shownToolPanel();
    // The panels of the other tools are kept while what they show stays the same.
    const std::string signature = restToolPanelSignature(shown);
    // An empty signature means that the panel cannot be reused. It is tested by itself because two
    // empty signatures would otherwise count as equal and keep an outdated panel.
    if (toolPanel_ && !signature.empty() && signature == toolPanelSignature_) {
        for (SheetSliderRow* slider : guideSliders_) slider->updateText();
        return;
    }
    toolPanelSignature_ = signature;
    // The list holds plain pointers, so it is emptied before the old panel is retired; otherwise
    // the next call would ask sliders of the old panel whether they are held.
    guideSliders_.clear();
    if (toolPanel_) {
        retireWidget(toolPanel_);
        // Cleared at once, because the none case returns without setting it and a builder may give
        // no panel; a later call would otherwise take the retired widget for a live one.
        toolPanel_ = nullptr;
    }
    switch (shown) {
        case ToolPanel::none:
            return;
        case ToolPanel::movePoint:
            toolPanel_ = buildMovePointPanel();
            break;
        case ToolPanel::text:
            for (const SheetAnnotation& a : project_.annotations) {
                if (a.id == *selectedAnnotationId_) toolPanel_ = buildTextPanel(a);
            }
            break;
        case ToolPanel::nudge:
            toolPanel_ = buildNudgePanel(*project_.findSheet(*project_.selectedId));
            break;
        // The guide, eraser, pen, area, crop, arrow and legend panels are built elsewhere; a null
        // result is caught below.
        default:
            toolPanel_ = buildRestToolPanel(shown);
            break;
    }
    if (!toolPanel_) return;
    // Qt hides a widget when its parent is set, so show() has to follow setParent().
    toolPanel_->setParent(canvas_);
    toolPanel_->show();
}

// Builds the rotation and size rows from the sheet's values at this moment. The buttons capture
// the id and not the sheet reference, since the sheet may be moved in memory or removed before a
// press; the step methods look it up again.
QWidget* SpliceWorkspace::buildNudgePanel(const SpliceSheetLayer& sheet) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    const std::int64_t id = sheet.id;
    const bool enabled = !sheet.locked;

    auto* head = new QHBoxLayout();
    auto* name = new QLabel(QString::fromStdString(sheet.name));
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(name);
    // A locked sheet still gets its panel with the values readable. The step buttons are disabled
    // and this label tells why, while the close button keeps working.
    if (sheet.locked) {
        auto* locked = new QLabel(u("লক আছে — আনলক করুন"));
        locked->setStyleSheet(QStringLiteral("color: #B45309;"));
        framework::setKey(locked, QStringLiteral("splice-nudge-locked"));
        head->addWidget(locked);
    }
    head->addStretch(1);
    head->addWidget(
        toolPanelClose(QStringLiteral("splice-nudge-close"), [this] { closeNudgePanel(); }));
    column->addLayout(head);

    auto* rotation = new QLabel(u("রোটেশন ") + fixedBengali(sheet.rotation, 2) + u("°"));
    framework::setKey(rotation, QStringLiteral("splice-nudge-rotation"));
    auto* turns = new QHBoxLayout();
    turns->addWidget(rotation, 1);
    // Negative degrees turn left. The entries with an empty tip get no tooltip, and 180° needs no
    // counterpart because both directions end at the same angle.
    const struct {
        const char* label;
        const char* key;
        const char* tip;
        double degrees;
    } steps[] = {
        {"−", "splice-nudge-left", "১° বামে", -1}, {"+", "splice-nudge-right", "১° ডানে", 1},
        {"−90°", "splice-nudge-minus90", "", -90}, {"+90°", "splice-nudge-plus90", "", 90},
        {"180°", "splice-nudge-180", "", 180},
    };
    for (const auto& step : steps) {
        // Copied into a local so that the press handler owns its number; the table is gone once
        // this method returns.
        const double degrees = step.degrees;
        turns->addWidget(stepButton(
            u(step.label), u(step.key), u(step.tip),
            [this, id, degrees] { rotateSheetBy(id, degrees); }, enabled));
    }
    column->addLayout(turns);

    // Three decimals make a single step visible on small scales: 0.25 grows to 0.2525, which two
    // decimals would show as 0.25 both times.
    auto* size = new QLabel(u("সাইজ ") + fixedBengali(sheet.scale, 3) + u("×"));
    framework::setKey(size, QStringLiteral("splice-nudge-size"));
    auto* sizes = new QHBoxLayout();
    sizes->addWidget(size, 1);
    sizes->addWidget(stepButton(
        u("−"), QStringLiteral("splice-nudge-smaller"), u("১% ছোট"),
        [this, id] { resizeSheetStep(id, false); }, enabled));
    sizes->addWidget(stepButton(
        u("+"), QStringLiteral("splice-nudge-larger"), u("১% বড়"),
        [this, id] { resizeSheetStep(id, true); }, enabled));
    column->addLayout(sizes);
    return panelCard(content, QStringLiteral("splice-nudge-panel"));
}

// Most buttons act on whichever text is selected when they are pressed; the edit button is tied to
// the id of the text the panel was built for.
QWidget* SpliceWorkspace::buildTextPanel(const SheetAnnotation& text) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->addWidget(stepButton(QStringLiteral("A−"), QStringLiteral("splice-text-smaller"), {},
                              [this] { resizeSelectedText(false); }));
    row->addWidget(stepButton(QStringLiteral("A+"), QStringLiteral("splice-text-larger"), {},
                              [this] { resizeSelectedText(true); }));
    row->addWidget(iconStep("rotate_left", QColor(0x33, 0x41, 0x55),
                            QStringLiteral("splice-text-rotate-left"), u("বামে ঘোরান"),
                            [this] { rotateSelectedText(-5); }));
    row->addWidget(iconStep("rotate_right", QColor(0x33, 0x41, 0x55),
                            QStringLiteral("splice-text-rotate-right"), u("ডানে ঘোরান"),
                            [this] { rotateSelectedText(5); }));
    // A filled circle in the text's own colour.
    row->addWidget(iconStep("circle", QColor::fromRgba(static_cast<QRgb>(text.color)),
                            QStringLiteral("splice-text-colour"), u("টেক্সট কালার"),
                            [this] { chooseSelectedTextColour(); }));
    // The id is copied because the reference to the annotation may no longer hold when the button
    // is pressed.
    const std::int64_t id = text.id;
    row->addWidget(iconStep("edit", QColor(0x33, 0x41, 0x55), QStringLiteral("splice-text-edit"),
                            u("টেক্সট Edit করুন"), [this, id] { editTextAnnotation(id); }));
    row->addWidget(iconStep("delete", QColor(0xDC, 0x26, 0x26),
                            QStringLiteral("splice-text-delete"), u("টেক্সট মুছুন"),
                            [this] { deleteSelectedText(); }));
    row->addWidget(
        toolPanelClose(QStringLiteral("splice-text-close"), [this] { closeTextPanel(); }));
    column->addLayout(row);
    auto* hint = new QLabel(u("টেক্সট ধরে সরান · Long press করলে সম্পূর্ণ Edit"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
    column->addWidget(hint);
    return panelCard(content, QStringLiteral("splice-text-panel"));
}

QWidget* SpliceWorkspace::buildMovePointPanel() {
    // The content goes into the sheet tools' raised card, bordered in the panel's green tint.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The sheet may be gone while the mode is still on; the title then shows an empty name instead
    // of failing.
    const SpliceSheetLayer* sheet = refineSheetId_ ? project_.findSheet(*refineSheetId_) : nullptr;
    auto* title = new QLabel(QString::fromStdString(sheet ? sheet->name : std::string()) +
                             u(" · Move Point"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #059669;"));
    framework::setKey(title, QStringLiteral("splice-move-point-title"));
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(toolPanelIcon("open_with", QColor(0x05, 0x96, 0x69)));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    auto* subtitle = new QLabel(u("যেকোনো পয়েন্ট ধরে সরান · মোড বন্ধ করলে সব পয়েন্ট লক হবে"));
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: #4A5A70;"));
    column->addWidget(subtitle);
    auto* row = new QHBoxLayout();
    // With an empty undo stack the button receives an empty function in place of a call to undo().
    row->addWidget(sheetToolActionButton(
        QStringLiteral("Undo"), QStringLiteral("splice-move-point-undo"),
        undoStack_.empty() ? std::function<void()>() : [this] { undo(); }, false, "undo"));
    if (refineSheetId_) {
        const std::int64_t id = *refineSheetId_;
        row->addWidget(sheetToolActionButton(
            u("মেলানোর ফল"), QStringLiteral("splice-move-point-result"),
            [this, id] { reviewJointResult(id); }, false, "analytics"));
    }
    row->addStretch(1);
    row->addWidget(sheetToolActionButton(
        u("শেষ করুন"), QStringLiteral("splice-move-point-finish"), [this] { finishMovePoint(); },
        true));
    column->addLayout(row);
    // The card is built directly and not through panelCard, which passes no border colour.
    QWidget* card = sheetToolCard(content, QStringLiteral("#A7F3D0"));
    framework::setKey(card, QStringLiteral("splice-move-point-panel"));
    return card;
}

}  // namespace quillmark::sheets
