/*
 * Turns clicks on a row of buttons into changes to the one selected side held in the editor state.
 * The row stores no side of its own: each click and each sync looks the side up again, so what is
 * shown follows the state. The style buttons call sync themselves after their change, while the
 * other clicks do not. sync finds buttons by the keys the constructor gave them, so both places
 * must use the same keys.
 */
#include "primer_measure/style/measure_side_commands.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "framework/keys.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/style/measure_item_styles.h"

namespace quillmark::primer {

namespace {

struct StyleButton {
    const char* key;
    const char* text;
    const char* hint;
    const char* style;
};

const StyleButton kStyleButtons[] = {
    {"side-style-normal", "সলিড", "বাহু: সলিড", "normal"},
    {"side-style-dashed", "ড্যাশ", "বাহু: ড্যাশ", "dashed"},
    {"side-style-dotted", "ডট", "বাহু: ডট", "dotted"},
};

}  // namespace

void bendSelectedSide(MeasureEditorState& state) {
    const std::optional<MeasureSideRef> side = validSelectedSide(state);
    if (!side) return;
    // Read before the switch, which overwrites state.tool.
    const MeasureEditorTool before = state.tool;
    selectMeasureTool(state, MeasureEditorTool::bend);
    // A refused switch leaves another tool active, and then no bend target may be set.
    if (state.tool != MeasureEditorTool::bend) return;
    // Written after the switch from the copy taken before it, so the side holds even if changing
    // tools clears either field.
    state.bendTarget = side;
    state.selectedSide = side;
    // With bend already active, storing it would make the tool return to itself, so the earlier
    // return tool is kept.
    if (before != MeasureEditorTool::bend) state.bendReturnTool = before;
    state.update();
}

void selectWholeItem(MeasureEditorState& state) {
    state.selectedSide.reset();
    state.update();
}

SideCommandRow::SideCommandRow(MeasureEditorState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    framework::setKey(this, "measure-side-commands");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    MeasureEditorState* s = &state_;
    const auto button = [this, row](const char* key, const char* text, const char* hint) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        framework::setKey(b, key);
        if (hint) b->setToolTip(QString::fromUtf8(hint));
        row->addWidget(b);
        return b;
    };
    for (const StyleButton& entry : kStyleButtons) {
        QPushButton* b = button(entry.key, entry.text, entry.hint);
        // A click on a checkable button flips its own mark, even on the style already in use; the
        // sync after the change sets the marks from the state again.
        b->setCheckable(true);
        const std::string style = entry.style;
        QObject::connect(b, &QPushButton::clicked, this, [this, s, style] {
            setSideLineStyle(*s, style);
            sync();
        });
    }
    QObject::connect(button("side-style-item", "প্লটের মতো", nullptr), &QPushButton::clicked, this,
                     [this, s] {
                         setSideLineStyle(*s, std::nullopt);
                         sync();
                     });
    QObject::connect(button("side-bend", "বাঁকান", "বাহু বাঁকান"), &QPushButton::clicked, this,
                     [s] { bendSelectedSide(*s); });
    QObject::connect(button("side-straighten", "সোজা", "বাহু সোজা"), &QPushButton::clicked, this,
                     [s] { straightenSide(*s); });
    QObject::connect(button("side-arrows", "তীর", nullptr), &QPushButton::clicked, this,
                     [s] { cycleLineArrows(*s); });
    QObject::connect(button("side-whole-item", "পুরো প্লট", nullptr), &QPushButton::clicked, this,
                     [s] { selectWholeItem(*s); });
    row->addStretch(1);
    sync();
}

void SideCommandRow::sync() {
    const std::optional<MeasureSideRef> side = validSelectedSide(state_);
    setVisible(side.has_value());
    if (!side) return;
    const std::string current = sideLineStyle(state_, *side);
    for (const StyleButton& entry : kStyleButtons) {
        // Exact comparison with the table's style names: "dashed" checks the second button and
        // clears the other two, and a name outside the table clears all three.
        if (auto* b = framework::findByKey<QPushButton>(this, QString::fromLatin1(entry.key)))
            b->setChecked(current == entry.style);
    }
    if (auto* arrows = framework::findByKey<QPushButton>(this, QStringLiteral("side-arrows")))
        arrows->setVisible(!selectedLines(state_).empty());
}

}  // namespace quillmark::primer
