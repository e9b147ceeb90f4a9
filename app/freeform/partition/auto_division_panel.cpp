/*
 * Builds the panel that sets up an automatic division of a main plot or sub-plot, and opens it as
 * a dialog. The build methods create the controls once. Option edits then go through
 * changeOptions(), except a typed share name: it stores the new options in the shared panel state,
 * fits the share table to them and has rebuild() write the state back into the controls. The state
 * is held by shared pointer, so a pick can close the panel without losing what was entered.
 * generate() hands over to runAutoDivision() and closes the panel on success.
 */
#include "freeform/partition/auto_division_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/choice/check_row.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/auto_division_run.h"
#include "freeform/partition/auto_pick.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/partition/partition_region.h"
#include "freeform/partition/pattern_generator.h"
#include "freeform/partition/pattern_preview.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/kits/fit_scroll_area.h"
#include "shell/kits/kit_style.h"

namespace quillmark::freeform {

namespace {

// Passed to showWorkspaceDialog() as the height limit; content taller than that scrolls inside the
// panel's FitScrollArea while the header and the generate button stay in place.
constexpr double kPanelHeightShare = 0.94;

const QColor kEmptyLineGreen(0x15, 0x80, 0x3D);
const QColor kMessageRed(0xDC, 0x26, 0x26);
const QColor kBetaTint(0xB4, 0x53, 0x09);
const QColor kScopeTint(0x10, 0x3D, 0x32);

// The text must be UTF-8, which is what fromStdString() decodes; the Bengali strings of this panel
// depend on it.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* textLabel(const QString& text, double size, int weight, const QColor& colour,
                  QWidget* parent, const QString& key = {}) {
    return partitionLabel(text, size, weight, colour, parent, key, true);
}

// A short bold text on a tinted ground of its own colour.
QLabel* panelBadge(const QString& text, const QColor& colour, const QString& key, QWidget* parent) {
    auto* badge = new QLabel(text, parent);
    framework::setKey(badge, key);
    badge->setFont(kit::kitFont(10, 700));
    // The ground is the text colour at 14 percent opacity, so one colour argument sets both and
    // they cannot drift apart.
    badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px;"
                       " padding: 2px 6px; }")
            .arg(kit::cssColor(colour), kit::cssColor(kit::withOpacity(colour, 0.14))));
    return badge;
}

// A rounded card painted by itself (a style sheet on it would restyle every control inside).
class RoundedCard : public QFrame {
  public:
    // Without a border the card is drawn with no pen at all, as the area card is; the section
    // cards pass a line colour.
    RoundedCard(const QColor& fill, std::optional<QColor> border, QWidget* parent = nullptr)
        : QFrame(parent), fill_(fill), border_(border) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(border_ ? QPen(*border_, 1) : QPen(Qt::NoPen));
        painter.setBrush(fill_);
        // The half-pixel inset centres the 1-wide pen on pixel centres and keeps the whole stroke
        // inside the widget; on the bare rect half of the line would fall outside and be clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

  private:
    QColor fill_;
    std::optional<QColor> border_;
};

// A section card: a bold title with an optional control at its right, the content below.
QFrame* panelSection(const QString& key, const QString& title, QWidget* trailing, QWidget* content,
                     QWidget* parent) {
    // The card takes over `trailing` and `content` by reparenting them, so callers may create both
    // without a parent. The card itself may also start without one: the section builders pass
    // nullptr and the column layout of buildContents() adopts it.
    auto* card = new RoundedCard(Qt::white, panel_colors::kLine, parent);
    framework::setKey(card, key);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    auto* head = new QHBoxLayout();
    head->addWidget(textLabel(title, 14, 700, panel_colors::kInk, card), 1);
    if (trailing) {
        trailing->setParent(card);
        head->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    layout->addLayout(head);
    if (content) {
        content->setParent(card);
        layout->addWidget(content);
    }
    return card;
}

QToolButton* stepButton(const QString& key, const QString& text, const QString& tooltip,
                        QWidget* parent) {
    auto* button = new QToolButton(parent);
    framework::setKey(button, key);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setFont(kit::kitFont(16, 700));
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Used for numbers people read, so callers add 1 to their zero-based index first: share 0 is shown
// as ১.
std::string bengaliNumber(long long value) {
    return formatBengaliDigits(value);
}

// The typed share count: Bengali digits read as ASCII ones, a whole number, 2 when unreadable;
// a number too long to hold becomes the largest count.
int typedShareCount(const QString& text) {
    // Examples: "১২" becomes "12" and gives 12; "12a" stops before the end and gives 2;
    // "99999999999" does not fit an int and gives 50, while the same with a minus gives 2. A small
    // negative such as "-5" is returned as it is, so this function sets no lower bound.
    const std::string ascii = bengaliToAsciiDigits(text.trimmed().toStdString());
    int value = 0;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // Tested before the range error, so a long number followed by other characters counts as
    // unreadable and gives 2, not 50.
    if (ascii.empty() || ptr != end) return 2;
    if (error == std::errc::result_out_of_range) return ascii.front() == '-' ? 2 : 50;
    if (error != std::errc()) return 2;
    return value;
}

// The order is also the row order of the unit combo box: buildAreaCard() turns a row into a unit
// by index and rebuild() turns the unit back into a row, so both must go through this list.
const std::vector<AreaUnit>& divisionUnits() {
    static const std::vector<AreaUnit> units{AreaUnit::decimal, AreaUnit::sqft, AreaUnit::katha,
                                             AreaUnit::bigha, AreaUnit::acre};
    return units;
}

// `value` is what the options store and what the widget keys are built from, so changing one
// changes both; `label` is just the text shown.
struct NamedValue {
    const char* value;
    const char* label;
};

// The shapes every piece may prefer, and the shapes of the special share (in its own order).
const NamedValue kShapeChoices[] = {{"auto", "অটোমেটিক best shape"},
                                    {"square", "বর্গাকার"},
                                    {"rectangle", "আয়তাকার"},
                                    {"quadrilateral", "অনিয়মিত চতুর্ভুজ"},
                                    {"polygon", "বহুভুজ"}};
// The first entry is also the row shown when the stored special shape matches none of these,
// because rebuild() falls back to row 0.
const NamedValue kSpecialShapes[] = {{"square", "বর্গাকার"},
                                     {"rectangle", "আয়তাকার"},
                                     {"quadrilateral", "চতুর্ভুজ"},
                                     {"polygon", "বহুভুজ"},
                                     {"auto", "অটো"}};
// gridChips_ is filled in this order and rebuild() looks a chip's kind up here by position. The
// chip callback in buildPrioritySection() compares against the same three words.
const NamedValue kGridKinds[] = {
    {"single", "Single"}, {"double", "Double"}, {"multiple", "Multiple"}};
// Must stay in the order of the two AutoAllocationMode arrays, in buildShareSection() and in
// rebuild(): chips, names and modes are matched by position alone.
const NamedValue kModes[] = {
    {"equal", "সমানভাবে"}, {"amount", "পরিমাণ দিয়ে"}, {"percent", "পার্সেন্ট দিয়ে"}};

bool hasKind(const std::vector<std::string>& kinds, const char* kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The angle of the reference line from its first to its second point, one decimal, Bengali
// digits; never negative.
std::string lineAngleText(const std::vector<PlanePoint>& line) {
    // The line needs at least two points; rebuild() checks that before calling. The result runs
    // from 0 to 180 degrees: (0,0) to (10,-10) gives -45 from atan2 and is shown as ৪৫.০, and a
    // line drawn straight to the left gives ১৮০.০.
    const double dx = line[1].x - line[0].x;
    const double dy = line[1].y - line[0].y;
    const double degrees = std::abs(std::atan2(dy, dx)) * 180.0 / M_PI;
    return formatBengaliDigits(toStringAsFixed(degrees, 1));
}

}  // namespace

// The workspace and phase state are kept by reference and must outlive the panel. The order of the
// three calls matters: share rows go into the grid that buildContents() makes, and rebuild()
// writes to controls and rows that must exist by then.
AutoDivisionPanel::AutoDivisionPanel(FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
                                     std::shared_ptr<PartitionPanelState> state, QWidget* parent)
    : QWidget(parent), workspace_(workspace), phaseState_(phaseState), state_(std::move(state)) {
    framework::setKey(this, QStringLiteral("auto-panel"));
    buildContents();
    syncShareFields();
    rebuild();
}

AutoDivisionPanel::~AutoDivisionPanel() = default;

// Many labels are created empty here because rebuild() supplies their text at the end of the
// constructor. The section builders may read the options for a starting value but must not call
// changeOptions(), since controls of later sections do not exist yet.
void AutoDivisionPanel::buildContents() {
    const PartitionOptions& o = state_->options;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);

    // Header: title, subtitle and the close button.
    auto* head = new QHBoxLayout();
    auto* headTexts = new QVBoxLayout();
    headTexts->setSpacing(2);
    title_ = textLabel({}, 17, 700, panel_colors::kInk, this, QStringLiteral("auto-title"));
    subtitle_ = textLabel({}, 12, 400, panel_colors::kMuted, this, QStringLiteral("auto-subtitle"));
    headTexts->addWidget(title_);
    headTexts->addWidget(subtitle_);
    head->addLayout(headTexts, 1);
    head->addWidget(new BarCloseButton([this] { emit closeRequested(); },
                                       QStringLiteral("auto-panel-close"), this),
                    0, Qt::AlignTop);
    layout->addLayout(head);

    // Created without a parent; the scroll area below is handed the body, and the sections are
    // adopted as they enter its column.
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);
    column->addWidget(buildAreaCard());
    column->addWidget(buildStartSection());
    column->addWidget(buildShareSection());
    column->addWidget(buildPrioritySection());
    keepOrder_ = new CheckRow(
        o.keepNameOrder, QStringLiteral("নামের serial ঠিক রাখুন"),
        [this](bool ticked) {
            // The change object names just the option being edited, and copyWith() applies it to
            // the options as they are at the click, not as they were when the control was built.
            // The other callbacks follow the same pattern.
            PartitionOptionsChange change;
            change.keepNameOrder = ticked;
            changeOptions(state_->options.copyWith(change));
        },
        body);
    framework::setKey(keepOrder_, QStringLiteral("auto-keep-order"));
    column->addWidget(keepOrder_);
    // An empty layout that reserves the place of the pattern preview below the options;
    // refreshPreview() fills and empties it.
    previewHolder_ = new QVBoxLayout();
    column->addLayout(previewHolder_);
    column->addStretch(1);
    // The dialog grows with its sections up to its height limit and scrolls only beyond it.
    auto* scroll = new kit::FitScrollArea(body, this);
    framework::setKey(scroll, QStringLiteral("auto-scroll"));
    layout->addWidget(scroll, 1);

    generate_ = new FilledActionButton(
        QStringLiteral("auto-generate"), QStringLiteral("অটো ভাগবন্টন তৈরি করুন"),
        [this] { generate(); }, {}, std::nullopt, 44, this);
    layout->addWidget(generate_);
}

QWidget* AutoDivisionPanel::buildAreaCard() {
    auto* card = new RoundedCard(QColor(0xEE, 0xF5, 0xF0), std::nullopt);
    framework::setKey(card, QStringLiteral("auto-area-card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(6);
    auto* top = new QHBoxLayout();
    areaCaption_ =
        textLabel({}, 12, 600, panel_colors::kMuted, card, QStringLiteral("auto-area-caption"));
    top->addWidget(areaCaption_, 1);
    top->addWidget(
        panelBadge(QStringLiteral("BETA"), kBetaTint, QStringLiteral("auto-badge-beta"), card));
    scopeBadge_ = panelBadge({}, kScopeTint, QStringLiteral("auto-badge-scope"), card);
    top->addWidget(scopeBadge_);
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout();
    total_ = textLabel({}, 20, 800, panel_colors::kInk, card, QStringLiteral("auto-total"));
    bottom->addWidget(total_, 1);
    unit_ = new QComboBox(card);
    framework::setKey(unit_, QStringLiteral("auto-unit"));
    for (AreaUnit unit : divisionUnits()) {
        unit_->addItem(q(std::string(areaUnitLabel(unit))), q(std::string(areaUnitKey(unit))));
    }
    // Connected after the items are added on purpose: adding the first item to an empty combo box
    // moves its index from -1 to 0 and emits this signal, which would overwrite the stored unit
    // and run rebuild() before the panel is complete.
    connect(unit_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(divisionUnits().size())) return;
        PartitionOptionsChange change;
        change.areaUnit = divisionUnits()[std::size_t(index)];
        changeOptions(state_->options.copyWith(change));
    });
    bottom->addWidget(unit_);
    layout->addLayout(bottom);
    return card;
}

QWidget* AutoDivisionPanel::buildStartSection() {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* buttons = new QHBoxLayout();
    // The caption is left empty because it depends on the state: rebuild() sets it to "choose a
    // side" or "change".
    pickStart_ = new OutlineActionButton(
        QStringLiteral("auto-pick-start"), {}, [this] { startPick(AutoPickPurpose::start); }, {},
        38, false, content);
    buttons->addWidget(pickStart_, 1);
    buttons->addWidget(textLabel(QStringLiteral("অথবা"), 12, 500, panel_colors::kMuted, content));
    buttons->addWidget(
        new OutlineActionButton(
            QStringLiteral("auto-pick-line"), QStringLiteral("দুই পয়েন্টে reference line আঁকুন"),
            [this] { startPick(AutoPickPurpose::line); }, {}, 38, false, content),
        1);
    layout->addLayout(buttons);
    startStatus_ =
        textLabel({}, 12, 600, panel_colors::kInk, content, QStringLiteral("auto-start-status"));
    lineStatus_ =
        textLabel({}, 11.5, 400, panel_colors::kMuted, content, QStringLiteral("auto-line-status"));
    layout->addWidget(startStatus_);
    layout->addWidget(lineStatus_);
    return panelSection(QStringLiteral("auto-section-start"), QStringLiteral("১. বন্টন শুরুর দিক *"),
                        nullptr, content, nullptr);
}

QWidget* AutoDivisionPanel::buildShareSection() {
    // The count stepper in the title row.
    auto* stepper = new QWidget();
    auto* stepLayout = new QHBoxLayout(stepper);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(4);
    auto* minus = stepButton(QStringLiteral("auto-share-minus"), QStringLiteral("−"),
                             QStringLiteral("সংখ্যা কমান"), stepper);
    // The step goes through setShareCount() without a range test here; the field then shows the
    // count the options ended up with.
    connect(minus, &QToolButton::clicked, this,
            [this] { setShareCount(state_->options.shareCount - 1); });
    countField_ = new QLineEdit(stepper);
    framework::setKey(countField_, QStringLiteral("auto-share-count"));
    countField_->setInputMethodHints(Qt::ImhDigitsOnly);
    countField_->setAlignment(Qt::AlignCenter);
    countField_->setFixedWidth(56);
    countField_->setText(QString::number(state_->options.shareCount));
    // textEdited is emitted for the user's input and not for setText(), so the writes made in
    // setShareCount() and below do not call this handler again.
    connect(countField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An emptied field is being retyped: the count follows, the text is left alone until
        // editing ends.
        const bool retyping = text.trimmed().isEmpty();
        // Taken before setShareCount(), which overwrites the field. Clearing the field asks for 2
        // shares and writes that count into it; putting the empty text back lets the user type "7"
        // instead of ending up with "27".
        const QString kept = countField_->text();
        setShareCount(typedShareCount(text));
        if (retyping) countField_->setText(kept);
    });
    // Runs on Enter or when the field loses focus, and replaces an empty text or Bengali digits
    // with the count actually stored.
    connect(countField_, &QLineEdit::editingFinished, this,
            [this] { countField_->setText(QString::number(state_->options.shareCount)); });
    auto* plus = stepButton(QStringLiteral("auto-share-plus"), QStringLiteral("+"),
                            QStringLiteral("সংখ্যা বাড়ান"), stepper);
    connect(plus, &QToolButton::clicked, this,
            [this] { setShareCount(state_->options.shareCount + 1); });
    stepLayout->addWidget(minus);
    stepLayout->addWidget(countField_);
    stepLayout->addWidget(plus);

    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        textLabel(QStringLiteral("কিভাবে ভাগ করবেন?"), 12.5, 600, panel_colors::kInk, content));
    auto* modes = new QHBoxLayout();
    modes->setSpacing(6);
    // Same order as kModes, which supplies the key and label for position i, and as the array in
    // rebuild() that decides which chip is selected.
    const AutoAllocationMode modeValues[] = {AutoAllocationMode::equal, AutoAllocationMode::amount,
                                             AutoAllocationMode::percent};
    for (std::size_t i = 0; i < 3; ++i) {
        const AutoAllocationMode mode = modeValues[i];
        auto* chip = new BarChip(
            QStringLiteral("auto-mode-") + QString::fromLatin1(kModes[i].value),
            QString::fromUtf8(kModes[i].label),
            [this, mode] {
                PartitionOptionsChange change;
                change.allocationMode = mode;
                changeOptions(state_->options.copyWith(change));
            },
            false, std::nullopt, {}, false, content);
        modeChips_.push_back(chip);
        modes->addWidget(chip);
    }
    modes->addStretch(1);
    layout->addLayout(modes);

    auto* table = new QWidget(content);
    framework::setKey(table, QStringLiteral("auto-share-rows"));
    // Row 0 holds the headings, so share i sits in row i + 1. appendShareRow() relies on this
    // offset and finds the table widget again through this grid's parentWidget().
    shareGrid_ = new QGridLayout(table);
    shareGrid_->setContentsMargins(0, 0, 0, 0);
    shareGrid_->setHorizontalSpacing(8);
    shareGrid_->setVerticalSpacing(6);
    shareGrid_->setColumnStretch(1, 3);
    shareGrid_->setColumnStretch(2, 2);
    shareGrid_->addWidget(textLabel(QStringLiteral("নং"), 11.5, 700, panel_colors::kMuted, table),
                          0, 0);
    shareGrid_->addWidget(
        textLabel(QStringLiteral("নাম / প্লট নং"), 11.5, 700, panel_colors::kMuted, table), 0, 1);
    valueHead_ =
        textLabel({}, 11.5, 700, panel_colors::kMuted, table, QStringLiteral("auto-value-head"));
    shareGrid_->addWidget(valueHead_, 0, 2);
    layout->addWidget(table);

    summary_ =
        textLabel({}, 11.5, 600, panel_colors::kInk, content, QStringLiteral("auto-summary"));
    emptyLine_ =
        textLabel({}, 11.5, 600, kEmptyLineGreen, content, QStringLiteral("auto-empty-line"));
    message_ = textLabel({}, 11.5, 600, kMessageRed, content, QStringLiteral("auto-message"));
    layout->addWidget(summary_);
    layout->addWidget(emptyLine_);
    layout->addWidget(message_);
    return panelSection(QStringLiteral("auto-section-shares"), QStringLiteral("কত ভাগ হবে?"),
                        stepper, content, nullptr);
}

QWidget* AutoDivisionPanel::buildPrioritySection() {
    const PartitionOptions& o = state_->options;
    // Created without a parent, like the body below; panelSection() places it in the title row and
    // the body under it.
    prioritiesToggle_ = new QToolButton();
    framework::setKey(prioritiesToggle_, QStringLiteral("auto-options-toggle"));
    prioritiesToggle_->setCheckable(true);
    prioritiesToggle_->setAutoRaise(true);
    prioritiesToggle_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    prioritiesToggle_->setArrowType(Qt::DownArrow);

    prioritiesBody_ = new QWidget();
    framework::setKey(prioritiesBody_, QStringLiteral("auto-options-body"));
    auto* layout = new QVBoxLayout(prioritiesBody_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(textLabel(QStringLiteral("সবার আকৃতি priority"), 12.5, 600, panel_colors::kInk,
                                prioritiesBody_));
    // Three chips on the first row, two on the second.
    auto* shapes = new QVBoxLayout();
    shapes->setSpacing(6);
    QHBoxLayout* shapeRow = nullptr;
    int position = 0;
    for (const NamedValue& shape : kShapeChoices) {
        // Copied into a string so that the callback owns the value it stores in the options.
        const std::string value = shape.value;
        auto* chip = new BarChip(
            QStringLiteral("auto-shape-") + QString::fromLatin1(shape.value),
            QString::fromUtf8(shape.label),
            [this, value] {
                PartitionOptionsChange change;
                change.shapePriority = value;
                changeOptions(state_->options.copyWith(change));
            },
            false, std::nullopt, {}, false, prioritiesBody_);
        shapeChips_.push_back(chip);
        // With the five shapes, positions 0 and 3 open a row. Opening one first closes the row
        // before it with a stretch that keeps its chips to the left; the last row gets its stretch
        // after the loop, where shapeRow is set because the list is not empty.
        if (position % 3 == 0) {
            if (shapeRow) shapeRow->addStretch(1);
            shapeRow = new QHBoxLayout();
            shapeRow->setSpacing(6);
            shapes->addLayout(shapeRow);
        }
        shapeRow->addWidget(chip);
        ++position;
    }
    shapeRow->addStretch(1);
    layout->addLayout(shapes);

    layout->addWidget(textLabel(QStringLiteral("Plot grid priority (কিছু না নিলে Auto best-shape)"),
                                12.5, 600, panel_colors::kInk, prioritiesBody_));
    auto* grids = new QHBoxLayout();
    grids->setSpacing(6);
    for (const NamedValue& kind : kGridKinds) {
        const std::string name = kind.value;
        auto* chip = new BarChip(
            QStringLiteral("auto-grid-") + QString::fromLatin1(kind.value),
            QString::fromLatin1(kind.label),
            [this, name] {
                // `ticked` refers into the options that changeOptions() is about to replace, so
                // the three flags are read out first. One flag is then flipped and the set passed
                // on whole: with single and double ticked, a click on double leaves single alone,
                // and a click on single then leaves none.
                const auto& ticked = state_->options.gridPriority;
                bool single = hasKind(ticked, "single");
                bool doubleRows = hasKind(ticked, "double");
                bool multiple = hasKind(ticked, "multiple");
                if (name == "single") single = !single;
                if (name == "double") doubleRows = !doubleRows;
                if (name == "multiple") multiple = !multiple;
                changeOptions(state_->options.withGridPriority(single, doubleRows, multiple));
            },
            false, std::nullopt, chipTickBoxIcon(false), false, prioritiesBody_);
        gridChips_.push_back(chip);
        grids->addWidget(chip);
    }
    grids->addStretch(1);
    layout->addLayout(grids);

    special_ = new CheckRow(
        o.specialShapeEnabled, QStringLiteral("নির্দিষ্ট ভাগের special shape priority"),
        [this](bool ticked) {
            PartitionOptionsChange change;
            change.specialShapeEnabled = ticked;
            changeOptions(state_->options.copyWith(change));
        },
        prioritiesBody_);
    framework::setKey(special_, QStringLiteral("auto-special"));
    layout->addWidget(special_);
    specialChoices_ = new QWidget(prioritiesBody_);
    auto* choices = new QHBoxLayout(specialChoices_);
    choices->setContentsMargins(0, 0, 0, 0);
    specialShape_ = new QComboBox(specialChoices_);
    framework::setKey(specialShape_, QStringLiteral("auto-special-shape"));
    for (const NamedValue& shape : kSpecialShapes) {
        specialShape_->addItem(QString::fromUtf8(shape.label), QString::fromLatin1(shape.value));
    }
    // Connected after the items for the same reason as the unit box: the first addItem() would
    // otherwise store row 0 over the saved special shape.
    connect(specialShape_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        PartitionOptionsChange change;
        // Read from the item's data, not its label, so the options receive "square" and not the
        // Bengali text.
        change.specialShape = specialShape_->itemData(index).toString().toStdString();
        changeOptions(state_->options.copyWith(change));
    });
    specialShare_ = new QComboBox(specialChoices_);
    framework::setKey(specialShare_, QStringLiteral("auto-special-share"));
    // The list is still empty here; rebuild() fills it with the share names under a signal
    // blocker. A row is the index of the share, so the rows must keep the order of the shares.
    connect(specialShare_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        PartitionOptionsChange change;
        change.specialShareIndex = index;
        changeOptions(state_->options.copyWith(change));
    });
    choices->addWidget(specialShape_, 1);
    choices->addWidget(specialShare_, 1);
    layout->addWidget(specialChoices_);

    auto* frontage = new QHBoxLayout();
    frontage->addWidget(textLabel(QStringLiteral("কোন বাহুতে সবাই সমান frontage পাবেন?"), 12.5, 600,
                                  panel_colors::kInk, prioritiesBody_),
                        1);
    frontage->addWidget(new OutlineActionButton(
        QStringLiteral("auto-pick-frontage"), QStringLiteral("নির্বাচন"),
        [this] { startPick(AutoPickPurpose::frontage); }, {}, 34, false, prioritiesBody_));
    layout->addLayout(frontage);
    frontageStatus_ = textLabel({}, 11.5, 500, panel_colors::kMuted, prioritiesBody_,
                                QStringLiteral("auto-frontage-status"));
    layout->addWidget(frontageStatus_);

    // Open from the start when something in it is already set, so a reopened panel shows it.
    const bool anySet = o.shapePriority != "auto" || !o.gridPriority.empty() ||
                        o.specialShapeEnabled || !o.frontageSides.empty();
    prioritiesToggle_->setChecked(anySet);
    prioritiesBody_->setVisible(anySet);
    // Whether the section is open lives in the button alone and not in the options, so rebuild()
    // leaves it as the user set it.
    connect(prioritiesToggle_, &QToolButton::toggled, this, [this](bool open) {
        prioritiesBody_->setVisible(open);
        prioritiesToggle_->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    });
    // Set by hand because the setChecked() above ran before the connection was made, so the
    // handler did not turn the arrow.
    prioritiesToggle_->setArrowType(anySet ? Qt::UpArrow : Qt::DownArrow);
    return panelSection(QStringLiteral("auto-section-priority"),
                        QStringLiteral("২. আকৃতি, grid ও special priority (ঐচ্ছিক)"),
                        prioritiesToggle_, prioritiesBody_, nullptr);
}

// Adds the row for share `index`, which must equal the current number of rows. The callbacks keep
// that index for good, which holds because rows are added and removed at the end of the table. The
// name is written into its field here and not again by rebuild(), so code that changes a name
// elsewhere has to update the field too.
void AutoDivisionPanel::appendShareRow(int index) {
    const ShareEntry& share = state_->options.shares[std::size_t(index)];
    QWidget* table = shareGrid_->parentWidget();
    auto* number = textLabel(q(bengaliNumber(index + 1)), 12, 600, panel_colors::kInk, table,
                             QStringLiteral("auto-share-no-%1").arg(index));
    auto* name = new QLineEdit(q(share.name), table);
    framework::setKey(name, QStringLiteral("auto-share-name-%1").arg(index));
    connect(name, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        // Only the options change: the panel is not rebuilt under the typing.
        state_->options = state_->options.setShareField(index, "name", text.toStdString());
    });
    auto* value = new QLineEdit(q(share.valueText), table);
    framework::setKey(value, QStringLiteral("auto-share-value-%1").arg(index));
    value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Digits are stored as ASCII while the field keeps what was typed: "২৫" is stored as "25".
    // This edit does run rebuild(), as the allocation summary depends on the value, and the
    // comparison there keeps the field from being rewritten under the caret.
    connect(value, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        changeOptions(state_->options.setShareField(index, "value",
                                                    bengaliToAsciiDigits(text.toStdString())));
    });
    const int row = index + 1;
    shareGrid_->addWidget(number, row, 0);
    shareGrid_->addWidget(name, row, 1);
    shareGrid_->addWidget(value, row, 2);
    numberLabels_.push_back(number);
    nameFields_.push_back(name);
    valueFields_.push_back(value);
}

// Needs at least one row, which the loop in syncShareFields() guarantees. The widgets leave the
// grid and the screen at once but are freed later from the event loop, since the call usually
// comes from inside a signal handler. The lists are shortened after the loop, which still reads
// their last entries.
void AutoDivisionPanel::removeLastShareRow() {
    for (QWidget* widget : std::initializer_list<QWidget*>{numberLabels_.back(), nameFields_.back(),
                                                           valueFields_.back()}) {
        shareGrid_->removeWidget(widget);
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    numberLabels_.pop_back();
    nameFields_.pop_back();
    valueFields_.pop_back();
}

// The length of nameFields_ stands for the number of rows, so the three row lists must grow and
// shrink together. Existing rows are kept: going from 3 shares to 5 adds rows 3 and 4, and going
// back removes 4 and then 3.
void AutoDivisionPanel::syncShareFields() {
    const int shares = static_cast<int>(state_->options.shares.size());
    while (static_cast<int>(nameFields_.size()) < shares) {
        appendShareRow(static_cast<int>(nameFields_.size()));
    }
    while (static_cast<int>(nameFields_.size()) > shares) removeLastShareRow();
}

// The rows are matched before rebuild() runs, so that it finds a value field for each share in the
// new options.
void AutoDivisionPanel::changeOptions(const PartitionOptions& options) {
    state_->options = options;
    syncShareFields();
    rebuild();
}

void AutoDivisionPanel::setShareCount(int n) {
    changeOptions(state_->options.withShareCount(n));
    // Written from the options and not from `n`, so the field shows the count that
    // withShareCount() settled on. It is written even while the field has focus, a case rebuild()
    // leaves alone.
    countField_->setText(QString::number(state_->options.shareCount));
}

// The pick is prepared in the shared state before the panel closes and the pick tool starts. A
// frontage pick begins with the sides already chosen, so they can be added to or removed; a start
// or line pick begins with no sides. Picked points are cleared in each case.
void AutoDivisionPanel::startPick(AutoPickPurpose mode) {
    state_->pickMode = mode;
    state_->pickedSides =
        mode == AutoPickPurpose::frontage ? state_->options.frontageSides : std::vector<int>{};
    state_->pickedPoints.clear();
    emit closeRequested();
    workspace_.setToolMode(std::string(kAutoPickTool));
}

void AutoDivisionPanel::generate() {
    // The run works on the workspace and may lead to this panel being destroyed, so the pointer is
    // taken first and tested before any member is used. When the run returns false the panel stays
    // open as it is.
    const QPointer<AutoDivisionPanel> self(this);
    if (!runAutoDivision(workspace_, phaseState_)) return;
    if (!self) return;
    // The run may have chosen the start side: shown while the panel closes.
    rebuild();
    emit closeRequested();
}

// Writes the state into the controls and stores no options. It runs after every change, including
// each keystroke in a value field, so it must not trigger the handlers that call changeOptions():
// the combo boxes are blocked while set, and the text fields listen to textEdited, which setText()
// does not emit.
void AutoDivisionPanel::rebuild() {
    const PartitionOptions& o = state_->options;
    const bool subplot = o.scope == kScopeSubplot;
    const AreaUnit unit = o.areaUnit;
    const std::string unitLabel(areaUnitLabel(unit));
    // The region only changes with the document (the scope and target are fixed for the panel's
    // state), so typing in the share table does not sample the outline again.
    if (areaRevision_ != workspace_.revision()) {
        totalArea_ = regionArea(subPlotShape(workspace_, *state_));
        areaRevision_ = workspace_.revision();
    }

    title_->setText(subplot ? QStringLiteral("সাবপ্লট অটো ভাগবণ্টন ")
                            : QStringLiteral("অটো ভাগবন্টন"));
    subtitle_->setText(
        subplot ? q(o.targetPlotLabel) +
                      QStringLiteral("-এর ভেতরে নতুন ভাগ তৈরি হবে; অন্য প্লট অপরিবর্তিত থাকবে")
                : QStringLiteral("মূল প্লট পুনরায় বণ্টন—বর্তমান সাবপ্লটের পরিবর্তে নতুন pattern হবে"));

    // Area card.
    areaCaption_->setText(subplot ? QStringLiteral("নির্বাচিত সাবপ্লটের ক্ষেত্রফল")
                                  : QStringLiteral("মোট জমি"));
    scopeBadge_->setText(subplot ? QStringLiteral("SUBPLOT") : QStringLiteral("MAIN PLOT"));
    total_->setText(q(formatAreaNumber(totalArea_, unit) + " " + unitLabel));
    {
        // Without the blocker, setCurrentIndex() would report a change and start another
        // changeOptions() and rebuild() from inside this one. The braces end the block right after
        // the box is set.
        const QSignalBlocker block(unit_);
        const auto& units = divisionUnits();
        const auto found = std::find(units.begin(), units.end(), unit);
        unit_->setCurrentIndex(found == units.end() ? 0 : static_cast<int>(found - units.begin()));
    }

    // Start side and reference line.
    const bool noStartSide = !o.startSide || o.startKind == std::optional<std::string>("line");
    pickStart_->setText(noStartSide ? QStringLiteral("বাহু নির্বাচন") : QStringLiteral("পরিবর্তন"));
    pickStart_->update();
    startStatus_->setText(noStartSide
                              ? QStringLiteral("এখনও কোনো বাহু নির্বাচন হয়নি")
                              : q("বাহু " + bengaliNumber(*o.startSide + 1) + " থেকে বন্টন শুরু হবে"));
    // The size test protects lineAngleText(), which reads the first two points without checking.
    if (o.referenceLine && o.referenceLine->size() >= 2) {
        lineStatus_->setText(q("Reference line দেওয়া আছে (" + lineAngleText(*o.referenceLine) +
                               "°) — প্লটের অভ্যন্তরীণ বাহু এই দিকে সমান্তরাল হবে"));
    } else {
        lineStatus_->setText(
            QStringLiteral("Line দিলে কাছাকাছি সমান্তরাল boundary থেকে বন্টন শুরু হবে"));
    }

    // Shares. The count field is left alone while it is being typed in (setShareCount writes it).
    if (!countField_->hasFocus() && countField_->text() != QString::number(o.shareCount)) {
        countField_->setText(QString::number(o.shareCount));
    }
    const AutoAllocationMode modes[] = {AutoAllocationMode::equal, AutoAllocationMode::amount,
                                        AutoAllocationMode::percent};
    for (std::size_t i = 0; i < modeChips_.size(); ++i) {
        modeChips_[i]->setSelected(o.allocationMode == modes[i]);
    }
    const bool equal = o.allocationMode == AutoAllocationMode::equal;
    valueHead_->setText(
        o.allocationMode == AutoAllocationMode::percent ? QStringLiteral("শতাংশ (%)")
        : o.allocationMode == AutoAllocationMode::amount ? q("পরিমাণ (" + unitLabel + ")")
                                                         : QStringLiteral("সমান ভাগ"));
    // At least 1, so an empty share list does not divide by zero. With 1000 sq ft and 4 shares the
    // hint is 250 sq ft, written in the chosen unit.
    const int shareCount = std::max<int>(1, static_cast<int>(o.shares.size()));
    const QString equalHint = q(formatAreaNumber(totalArea_ / shareCount, unit));
    for (std::size_t i = 0; i < valueFields_.size() && i < o.shares.size(); ++i) {
        QLineEdit* field = valueFields_[i];
        if (equal) {
            // The typed value stays in the options; the field shows the equal share instead.
            if (!field->text().isEmpty()) field->setText({});
            field->setPlaceholderText(equalHint);
            field->setEnabled(false);
        } else {
            field->setEnabled(true);
            field->setPlaceholderText({});
            const QString typed = q(o.shares[i].valueText);
            // Compared in ASCII digits, so a field showing "২৫" matches the stored "25" and is
            // left untouched. Rewriting it would turn the digits into ASCII and move the caret to
            // the end while the user types.
            if (q(bengaliToAsciiDigits(field->text().toStdString())) != typed) {
                field->setText(typed);
            }
        }
    }
    // Worked out afresh on each rebuild from the options and the area, so the summary, the line
    // for unassigned land and the message follow the typing.
    const ShareAllocation allocation = allocateShares(o, totalArea_);
    const AllocationSummary lines = summariseAllocation(allocation, unit);
    summary_->setText(q(lines.summaryLine));
    emptyLine_->setText(q(lines.emptyLine));
    emptyLine_->setVisible(!lines.emptyLine.empty());
    message_->setText(q(lines.message));
    message_->setVisible(!lines.message.empty());

    // Shape, grid and special priorities, and the equal frontage.
    for (std::size_t i = 0; i < shapeChips_.size(); ++i) {
        shapeChips_[i]->setSelected(o.shapePriority == kShapeChoices[i].value);
    }
    for (std::size_t i = 0; i < gridChips_.size(); ++i) {
        // Check chips: several grid kinds may be ticked at once.
        const bool ticked = hasKind(o.gridPriority, kGridKinds[i].value);
        gridChips_[i]->setSelected(ticked);
        gridChips_[i]->setIcon(chipTickBoxIcon(ticked));
    }
    special_->setTicked(o.specialShapeEnabled);
    specialChoices_->setVisible(o.specialShapeEnabled);
    {
        // Both blockers last to the end of this block. Refilling the share list without one would
        // emit index changes: the first addItem() selects row 0, and the handler would store that
        // over the saved special share.
        const QSignalBlocker blockShape(specialShape_);
        const int shapeIndex = specialShape_->findData(q(o.specialShape));
        // findData() gives -1 for a value not in the list; the box then shows row 0 while the
        // options keep their value.
        specialShape_->setCurrentIndex(std::max(shapeIndex, 0));
        const QSignalBlocker blockShare(specialShare_);
        specialShare_->clear();
        for (const ShareEntry& share : o.shares) specialShare_->addItem(q(share.name));
        // An index left over from a longer list is shown as the last share: 5 with 3 shares gives
        // row 2. The inner max keeps the upper bound at 0 or more, as clamp() requires, when there
        // are no shares.
        specialShare_->setCurrentIndex(
            std::clamp(o.specialShareIndex, 0, std::max(0, static_cast<int>(o.shares.size()) - 1)));
    }
    if (o.frontageSides.empty()) {
        frontageStatus_->setText(QStringLiteral("ঐচ্ছিক—shape খারাপ হতে পারে"));
    } else {
        // Sides are stored from 0 and shown from 1, so {0, 2} reads "১, ৩".
        std::string sides;
        for (std::size_t i = 0; i < o.frontageSides.size(); ++i) {
            if (i > 0) sides += ", ";
            sides += bengaliNumber(o.frontageSides[i] + 1);
        }
        frontageStatus_->setText(q("সমান frontage: বাহু " + sides));
    }
    keepOrder_->setTicked(o.keepNameOrder);
    refreshPreview();
}

// Keeps a preview in place exactly while the state holds patterns. One that already exists is left
// as it is, not built again.
void AutoDivisionPanel::refreshPreview() {
    const bool wanted = !state_->patterns.empty();
    if (wanted && !preview_) {
        // The preview's close callback holds a guarded pointer, so a call after the panel is gone
        // does nothing.
        const QPointer<AutoDivisionPanel> self(this);
        preview_ = new PatternPreviewPanel(
            workspace_, phaseState_, state_, true,
            [self] {
                if (self) emit self->closeRequested();
            },
            previewHolder_->parentWidget());
        previewHolder_->addWidget(preview_);
    } else if (!wanted && preview_) {
        // Hidden and detached at once, freed later from the event loop, so this also works when
        // the call comes from one of the preview's own handlers. Clearing preview_ lets later
        // patterns create a new one.
        preview_->hide();
        preview_->setParent(nullptr);
        preview_->deleteLater();
        preview_ = nullptr;
    }
}

framework::Future<void> openAutoPartitionPanel(QWidget* context, FreeformWorkspace& workspace,
                                               PartitionPhaseState& phaseState) {
    // An existing panel state is used again, so a panel reopened after a pick shows the earlier
    // entries and the picked result; otherwise one is made for the current workspace.
    const std::shared_ptr<PartitionPanelState> state =
        phaseState.panelState ? phaseState.panelState
                              : partitionPanelStateFor(workspace, phaseState);
    // Set before refreshSelection(), so that whatever the refresh updates already sees the panel
    // as open. Closing keeps the same order with false.
    state->panelOpen = true;
    workspace.refreshSelection();
    const WorkspaceRef ref(workspace);
    // A plain pointer, used in the builder only after `ref` has yielded a live workspace; the
    // phase state must therefore live at least as long as the workspace.
    PartitionPhaseState* phase = &phaseState;
    auto shown = showWorkspaceDialog(
        context,
        [ref, phase, state](QWidget* parent) -> QWidget* {
            FreeformWorkspace* live = ref.get();
            // The builder has to return a widget, so a workspace that is already gone gives an
            // empty one.
            if (!live) return new QWidget(parent);
            auto* panel = new AutoDivisionPanel(*live, *phase, state, parent);
            // The panel only asks to be closed; this connection does the closing for the close
            // button, a started pick, a finished run and the preview alike. With the panel as
            // context object it ends when the panel is destroyed.
            QObject::connect(panel, &AutoDivisionPanel::closeRequested, panel,
                             [panel] { framework::closeModal(panel); });
            return panel;
        },
        workspace, kPanelHeightShare);
    framework::Promise<void> closed;
    // Runs however the dialog was closed and ignores its result. The workspace may be gone by
    // then, so it is looked up again, while the state is kept alive by the captured pointer. The
    // returned future completes last, when panelOpen is already false and the selection refreshed.
    shown.onComplete([state, ref, closed](const framework::Future<std::any>&) {
        state->panelOpen = false;
        if (FreeformWorkspace* live = ref.get()) live->refreshSelection();
        closed.complete();
    });
    return closed.future();
}

}  // namespace quillmark::freeform
