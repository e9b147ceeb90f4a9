/*
 * Lets the user pick the unit in which sides are typed and writes the choice into the document.
 * The command reads the document's current unit, shows a sheet through a replaceable slot shared
 * by the whole process, and passes the answer to the step that stores the unit, clears the choices
 * made for the old entries and starts the inputting phase. The sheet itself never touches the
 * document; it only answers a unit key or none. Because the answer arrives later through a future,
 * the workspace is looked up again before anything is written. The other measurement commands are
 * taken over from the measurement prompt unchanged.
 */
#include "freeform/opening/measurement_command_group.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <any>
#include <chrono>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/prompts/measurement_prompt.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/panel_controls.h"

namespace quillmark::freeform {
namespace {

// The slot is a function-local static, built on first use, so installing a sheet works even during
// static initialisation of another source file. An empty slot means the built-in sheet.
MeasurementUnitSheet& sheetSlot() {
    static MeasurementUnitSheet sheet;
    return sheet;
}

// Compares the text exactly, case included: "ft" is known, "FT" and an empty string are not.
bool knownUnit(const std::string& unit) {
    for (const char* known : kMeasurementUnits) {
        if (unit == known) return true;
    }
    return false;
}

// Holds only pointers to string literals, so a copy is cheap and stays valid for as long as a
// button's handler keeps it. Each `unit` must also stand in kMeasurementUnits; otherwise a stored
// choice would be treated as unknown when the sheet is next opened and "ftin" would be preselected
// instead.
struct UnitOption {
    const char* unit;
    const char* title;
    const char* example;
};

// The offered units, in the sheet's order, with the example of how a value is typed in each.
constexpr UnitOption kUnitOptions[] = {
    {"ftin", "ফুট' ইঞ্চি", "যেমনঃ ১২' - ৬\""},
    {"ft", "দশমিক ফুট", "যেমনঃ ১২.৫"},
    {"link", "লিংক (Link)", "১ লিংক = ০.৬৬ ফুট"},
};

// The option's text: a radio mark, its title and, below, its example.
QString unitOptionText(const UnitOption& option, bool selected) {
    return QString::fromUtf8(selected ? "\u25C9  " : "\u25CB  ") + QString::fromUtf8(option.title) +
           QStringLiteral("\n     ") + QString::fromUtf8(option.example);
}

// The unit sheet: title, subtitle, one option per unit ("unit-" + key) with the current one
// selected, and "নিশ্চিত করুন" ("unit-confirm"), which closes it with the selected unit. A tap on
// an option only selects it.
framework::Future<std::optional<std::string>> defaultUnitSheet(QWidget* context,
                                                               FreeformWorkspace& workspace,
                                                               const std::string& current) {
    // `current` is captured by value, so the builder does not depend on the caller's string still
    // existing when the dialog runs it.
    auto builder = [current](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        framework::setKey(content, QStringLiteral("measurement-unit-sheet"));
        auto* layout = new QVBoxLayout(content);
        layout->setSpacing(10);
        // A ruler beside the title: the sheet is about how lengths are typed.
        auto* heading = new QHBoxLayout();
        heading->setSpacing(10);
        auto* ruler = new QLabel(content);
        framework::setKey(ruler, QStringLiteral("unit-icon"));
        ruler->setProperty("glyph", QStringLiteral("straighten"));
        ruler->setPixmap(namedFontIcon("straighten", QColor(0x10, 0x3D, 0x32), 22).pixmap(22, 22));
        ruler->setFixedSize(22, 22);
        heading->addWidget(ruler, 0, Qt::AlignVCenter);
        auto* title = new QLabel(QString::fromUtf8("পরিমাপের একক"), content);
        framework::setKey(title, QStringLiteral("unit-title"));
        QFont titleFont = title->font();
        titleFont.setPointSizeF(15);
        titleFont.setBold(true);
        title->setFont(titleFont);
        heading->addWidget(title, 1);
        layout->addLayout(heading);
        auto* subtitle =
            new QLabel(QString::fromUtf8("ইনপুটগুলো পরবর্তীতে অটোমেটিক কনভার্ট হয়ে যাবে।"), content);
        framework::setKey(subtitle, QStringLiteral("unit-subtitle"));
        subtitle->setWordWrap(true);
        subtitle->setStyleSheet(QStringLiteral("color: #5F6B7A;"));
        layout->addWidget(subtitle);

        auto* group = new QButtonGroup(content);
        // Exclusive checking makes a tap on one option uncheck the previous one. Both buttons then
        // emit toggled, so both radio marks are redrawn, and a tap on the checked option cannot
        // leave the sheet without a selection.
        group->setExclusive(true);
        for (const UnitOption& option : kUnitOptions) {
            // The starting mark is set here because the toggled handler is connected only after
            // setChecked below and so does not hear that first change.
            auto* button = new QPushButton(unitOptionText(option, current == option.unit), content);
            framework::setKey(button, QStringLiteral("unit-") + QLatin1String(option.unit));
            button->setProperty("unit", QString::fromLatin1(option.unit));
            button->setCheckable(true);
            button->setChecked(current == option.unit);
            // The selected option is marked and framed more strongly.
            button->setStyleSheet(QStringLiteral(
                "QPushButton { text-align: left; padding: 10px; border: 1px solid #D5DBD3;"
                " border-radius: 10px; background: white; }"
                "QPushButton:checked { border: 2px solid #103D32; background: #E4F0EA; }"));
            // `option` is copied into the handler, since the loop's reference ends with the loop.
            // The button is also the context object, so the connection ends with it.
            QObject::connect(button, &QPushButton::toggled, button, [button, option](bool on) {
                button->setText(unitOptionText(option, on));
            });
            group->addButton(button);
            layout->addWidget(button);
        }
        auto* confirm = new kit::FilledActionButton(
            QStringLiteral("unit-confirm"), QString::fromUtf8("নিশ্চিত করুন"),
            [content, group] {
                QAbstractButton* selected = group->checkedButton();
                // Nothing is checked when `current` matched none of the options and the user has
                // not tapped one; the sheet then stays open.
                if (!selected) return;
                // The answer must be a std::string: the reader below matches the exact type, so a
                // QString put in here would count as a dismissal.
                framework::closeModal(
                    content, std::any(selected->property("unit").toString().toStdString()));
            },
            {}, std::nullopt, 40, content);
        layout->addWidget(confirm);
        return content;
    };
    return showWorkspaceDialog(context, builder, workspace)
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The pointer form of any_cast gives null for an empty or differently typed answer
            // instead of throwing, which turns a sheet closed without confirming into "no unit".
            if (const auto* unit = std::any_cast<std::string>(&answer)) return *unit;
            return std::nullopt;
        });
}

}  // namespace

// Replaces the sheet for every workspace; passing an empty function brings the built-in one back.
void setMeasurementUnitSheet(MeasurementUnitSheet sheet) {
    sheetSlot() = std::move(sheet);
}

framework::Future<std::optional<std::string>> showMeasurementUnitSheet(QWidget* context,
                                                                       FreeformWorkspace& workspace,
                                                                       const std::string& current) {
    if (sheetSlot()) return sheetSlot()(context, workspace, current);
    return defaultUnitSheet(context, workspace, current);
}

// Stores the key as given, without checking it against the known units, so callers should pass one
// of kMeasurementUnits.
bool setInputUnit(FreeformWorkspace& workspace, const std::string& unit) {
    // Three points are the fewest that enclose an area. With two, the document, the editing state
    // and the phase all stay as they were.
    if (workspace.document().points.size() < 3) return false;
    // A new unit starts the measuring over: the choices made for the old entries are dropped.
    workspace.applyChange(
        [unit](ProjectDocument& document) {
            document.inputUnit = unit;
            // Only a missing method gets the default; one already chosen survives the change of
            // unit.
            if (!document.measurementMethod) document.measurementMethod = "diagonal";
            document.diagonalEntryMode.reset();
            document.manualDiagonalIds.clear();
            document.manualDiagonalConfirmed = false;
            // Both pattern choices go back to the first one, so an index picked for the old
            // entries does not carry over.
            document.currentTriangulationIndex = 0;
            document.currentAnglePatternIndex = 0;
            // This confirmation is kept among the document's unknown keys rather than in a field
            // of its own, so it has to be dropped by name.
            document.unknownKeys.erase("tieLinePatternConfirmed");
            document.polylineCommandActive = false;
        },
        false);
    workspace.setEditingShape(false);
    // Measuring starts over the whole drawing, also when the unit is changed mid-way.
    workspace.setPhase(FreeformWorkflow::inputting, true);
    return true;
}

MeasurementCommandGroup::MeasurementCommandGroup() = default;
MeasurementCommandGroup::~MeasurementCommandGroup() = default;

std::vector<std::pair<std::string, CommandHandler>> MeasurementCommandGroup::commands() {
    std::vector<std::pair<std::string, CommandHandler>> list = measurementPromptCommands();
    // The handler holds `this`, so the group must outlive the registered commands.
    list.emplace_back("measurement.openUnitSheet",
                      [this](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
                          return openUnitSheet(context, workspace);
                      });
    return list;
}

framework::Future<void> MeasurementCommandGroup::openUnitSheet(QWidget* context,
                                                               FreeformWorkspace& workspace) {
    std::string current = workspace.document().inputUnit.value_or("ftin");
    // A document may carry a unit the sheet does not offer. Falling back to "ftin" lets the
    // built-in sheet open with an option checked, so confirming works at once; the document keeps
    // its old value until then.
    if (!knownUnit(current)) current = "ftin";
    // The sheet may stay open longer than the workspace lives. The reference is asked again when
    // the answer comes, and a null result ends the flow.
    WorkspaceRef target(workspace);
    return showMeasurementUnitSheet(context, workspace, current)
        .then([target](const std::optional<std::string>& unit) {
            FreeformWorkspace* ws = target.get();
            if (!unit || !ws) return;
            setInputUnit(*ws, *unit);
            // A first unit choice is the moment to offer the canvas font size, unless the user
            // already settled it.
            offerLiveFontBar(*ws);
        });
}

}  // namespace quillmark::freeform
