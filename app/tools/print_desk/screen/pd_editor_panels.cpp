/*
 * Resolves the controller's selected id to the element an operation may work on, answers small
 * questions about elements, and builds the settings panel of narrow windows. The selection lookups
 * build on each other: handleTarget asks selectedObject, which asks selectedElement, so a null at
 * the bottom passes through to the top. The panel is a fixed frame made once in the constructor;
 * setContent then swaps the chips and the settings inside it.
 */
#include "tools/print_desk/screen/pd_editor_panels.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "tools/print_desk/screen/pd_hit_test.h"
#include "tools/print_desk/screen/pd_layout_stage.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

PdElement* selectedElement(PdController& controller) {
    // The selection is kept as an id and looked up anew on each call, so callers must test the
    // result for null.
    if (!controller.selectedId) return nullptr;
    return controller.document.elementById(*controller.selectedId);
}

PdElement* selectedObject(PdController& controller) {
    PdElement* element = selectedElement(controller);
    if (!element || !element->isInBody() || !isDrawingOrImage(*element)) return nullptr;
    return element;
}

PdElement* handleTarget(PdController& controller) {
    // A running alignment takes the handles away while the selection itself stays.
    if (!controller.editMode || controller.layerAlignment) return nullptr;
    PdElement* element = selectedObject(controller);
    if (!element || element->isLocked() || !element->isVisible()) return nullptr;
    return element;
}

PdElement* selectedBodyAnnotation(PdController& controller) {
    PdElement* element = selectedElement(controller);
    if (!element || !element->isInBody() || element->type() != "text" ||
        !element->flag("bodyAnnotation")) {
        return nullptr;
    }
    return element;
}

void selectElement(PdController& controller, std::optional<std::string> id) {
    // The id is stored without a lookup; an empty optional clears the selection.
    controller.selectedId = std::move(id);
    controller.commit(std::nullopt, false);
}

bool isFreeformVectorElement(const PdElement& element) {
    return element.text("sourceTool") == "freeform_divider" && element.payloadIsVector();
}

std::vector<PdElement*> drawingLayers(PdDocument& document) {
    std::vector<PdElement*> layers;
    // The result points at the entries of document.elements themselves, so use it before elements
    // are added or removed.
    for (PdElement& e : document.elements) {
        if (e.isInBody() && isDrawingOrImage(e)) layers.push_back(&e);
    }
    // With "z" values 5, missing, 20 and 10 in list order, the result is 20, missing, 10, 5: the
    // missing one counts as 10 and stays ahead of its equal because the sort is stable.
    std::stable_sort(layers.begin(), layers.end(), [](const PdElement* a, const PdElement* b) {
        return looseDoubleNonZeroOr(a->at("z"), 10) > looseDoubleNonZeroOr(b->at("z"), 10);
    });
    return layers;
}

int stepForZone(const PdElement& element) {
    const std::string zone = element.zone();
    if (zone == "header") return 2;
    if (zone == "footer") return 3;
    return 1;
}

bool opensPropertiesSheet(const PdElement& element) {
    return element.isInBody() && element.type() != "box";
}

std::optional<std::string> presetKeyOf(const PdElement& element) {
    if (element.type() != "text") return std::nullopt;
    const PdJson& key = element.at("presetKey");
    if (!key.is_string()) return std::nullopt;
    return key.get<std::string>();
}

bool isQrSpecEmpty(const PdQrSpec& spec) {
    // The mode is not looked at here; placeQrFromDialog tests it separately.
    return !spec.payloadText() && !spec.imageDataUrl();
}

// ---- narrow settings panel --------------------------------------------------------------------

PdNarrowSettingsPanel::PdNarrowSettingsPanel(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
    framework::setKey(this, QStringLiteral("pd-narrow-panel"));
    // The sheet is in no layout, so its place comes from placeSheet alone, on every resize.
    sheet_ = new QFrame(this);
    sheet_->setObjectName(QStringLiteral("pd-narrow-sheet"));
    // The rule names the object so that the background and round corners do not spread to the
    // widgets inside the sheet.
    sheet_->setStyleSheet(
        QStringLiteral("QFrame#pd-narrow-sheet{background:white; border-top-left-radius:22px;"
                       " border-top-right-radius:22px;}"));
    auto* column = new QVBoxLayout(sheet_);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(16, 4, 12, 4);
    auto* title = new QLabel(QStringLiteral("সেটিংস"), sheet_);
    title->setFont(printDeskFont(16, true));
    header->addWidget(title, 1);
    // The label after the icon font's downward arrow: the panel goes down when it closes.
    auto* close = new QPushButton(QStringLiteral("বন্ধ করুন"), sheet_);
    close->setFont(printDeskFont(13, true));
    close->setIcon(namedFontIcon("keyboard_arrow_down", QColor(0x0F, 0x1B, 0x2D), 18));
    close->setIconSize(QSize(18, 18));
    close->setProperty("iconName", QStringLiteral("keyboard_arrow_down"));
    framework::setKey(close, QStringLiteral("pd-narrow-close"));
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    header->addWidget(close);
    column->addLayout(header);
    // The chips sit outside the scroll area and stay in view while the settings scroll.
    chipsHolder_ = new QWidget(sheet_);
    auto* chipsLayout = new QVBoxLayout(chipsHolder_);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(chipsHolder_);
    scroll_ = new QScrollArea(sheet_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll_, 1);
}

void PdNarrowSettingsPanel::setContent(QWidget* chips, QWidget* content) {
    QLayout* chipsLayout = chipsHolder_->layout();
    // A layout does not own the widgets of its items, so widget and item are deleted separately.
    // Pointers to the old chips are dead after this call.
    while (QLayoutItem* item = chipsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (chips) chipsLayout->addWidget(chips);
    // Read before the old content goes, because the bar's range changes with the content.
    const int kept = scroll_->verticalScrollBar()->value();
    // takeWidget hands ownership back, hence the delete; on the first call it gives null, which
    // delete ignores.
    delete scroll_->takeWidget();
    if (content) scroll_->setWidget(content);
    // The bar clamps the value to its current range.
    scroll_->verticalScrollBar()->setValue(kept);
}

void PdNarrowSettingsPanel::placeSheet() {
    // At a height of 701 the product 546.78 is cut to 546 and the top lands at 155, so the sheet
    // still ends exactly at the bottom edge.
    const int h = static_cast<int>(height() * 0.78);
    sheet_->setGeometry(0, height() - h, width(), h);
}

void PdNarrowSettingsPanel::resizeEvent(QResizeEvent*) {
    placeSheet();
}

void PdNarrowSettingsPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(15, 23, 42, 96));
}

void PdNarrowSettingsPanel::mousePressEvent(QMouseEvent* event) {
    // Presses on the sheet stay there; this one landed on the backdrop.
    if (!sheet_->geometry().contains(event->position().toPoint())) {
        event->accept();
        if (onClose_) onClose_();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace quillmark::printdesk
