/*
 * Lets the user set the type, measures and direction of one side's curve in a modal sheet, and
 * registers the command that opens it. Input from the cards, the fields and the flip button ends
 * in refresh(), which copies the field texts into state_ and redraws the cards, diagram, note and
 * summary from it. Nothing is sent to the workspace as a curve until apply() or straighten() runs,
 * and each then closes the sheet. Focus changes take a separate path through updateHighlight() to
 * the process-wide highlight.
 */
#include "freeform/curvetool/curve_side_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "freeform/choice/curve_diagram.h"
#include "freeform/choice/tap_frame.h"
#include "freeform/curvetool/curve_markers.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {
namespace {

const QColor kViolet(0x7C, 0x3A, 0xED);
constexpr int kRadioSize = 18;

// The length is passed explicitly because a string_view need not end in a zero byte.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stored curves are keyed by the side index as decimal text, so the index is converted once and
// compared as a string.
bool hasStoredCurve(const ProjectDocument& document, int edgeIndex) {
    const std::string key = std::to_string(edgeIndex);
    for (const auto& entry : document.curves) {
        if (entry.first == key) return true;
    }
    return false;
}

// Accepts a whole decimal integer and nothing around it: "12" gives 12, while "12a", " 12", "+12"
// and the empty text give none, as does a number too large for int. A minus sign is accepted, so
// callers must check the range.
std::optional<int> integerText(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// A type card whose frame is painted rather than styled: the chosen card's violet border is
// 1.5 wide, a width a style sheet would round.
class TypeCard : public TapFrame {
  public:
    using TapFrame::TapFrame;

  protected:
    void paintEvent(QPaintEvent*) override {
        // The chosen state is a dynamic property written by refresh(); before it is first set it
        // reads as false.
        const bool selected = property("selected").toBool();
        const double width = selected ? 1.5 : 1.0;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(selected ? kViolet : QColor(0xCB, 0xD5, 0xE1), width));
        painter.setBrush(selected ? QColor(0xF5, 0xF3, 0xFF) : QColor(Qt::white));
        // A stroke is centred on its path, so the rectangle shrinks by half the pen width, 0.75
        // for a chosen card and 0.5 otherwise. Without this the outer half of the border would be
        // clipped.
        const double inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
    }
};

}  // namespace

// The sheet keeps a reference to the workspace and still asks it in the destructor whether it is
// disposed, so the workspace object must outlive the sheet. The starting type, texts and direction
// come from the document as it is now; later document changes do not reach an open sheet.
CurveSideSheet::CurveSideSheet(FreeformWorkspace& workspace, int edgeIndex, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      edgeIndex_(edgeIndex),
      state_(initialCurveSideState(workspace.document(), edgeIndex)) {
    framework::setKey(this, QStringLiteral("curve-side-sheet"));
    close_ = [this] { framework::closeModal(this); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("কার্ভ বাহু সেটিংস"), this);
    framework::setKey(title, QStringLiteral("curve-sheet-title"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 17px;"));
    auto* subtitle =
        new QLabel(QStringLiteral("পাতলা লাইনে ট্যাপ নয়—এখান থেকেই ধরন ও মাপ দিন"), this);
    subtitle->setStyleSheet(QStringLiteral("color: #64748b;"));
    // The header: a freehand curve beside the title and its line.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* icon = new QLabel(this);
    framework::setKey(icon, QStringLiteral("curve-sheet-icon"));
    icon->setPixmap(namedFontIcon("gesture", kViolet, 26).pixmap(26, 26));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: #f5f3ff; border-radius: 10px;"));
    auto* headerTexts = new QVBoxLayout();
    headerTexts->setSpacing(2);
    headerTexts->addWidget(title);
    headerTexts->addWidget(subtitle);
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(headerTexts, 1);
    column->addLayout(header);

    auto* cards = new QHBoxLayout();
    parabolicCard_ =
        buildTypeCard("parabolic", QStringLiteral("পরাবৃত্ত"), QStringLiteral("হালকা ও প্রাকৃতিক বাঁক"),
                      QStringLiteral("curve-model-parabolic"));
    arcCard_ =
        buildTypeCard("arc", QStringLiteral("বৃত্তাংশ"), QStringLiteral("গভীর ও একই ব্যাসার্ধের বাঁক"),
                      QStringLiteral("curve-model-arc"));
    cards->addWidget(parabolicCard_);
    cards->addWidget(arcCard_);
    column->addLayout(cards);

    auto* diagramBox = new QWidget(this);
    diagramBox->setAttribute(Qt::WA_StyledBackground);
    framework::setKey(diagramBox, QStringLiteral("curve-diagram"));
    diagramBox->setStyleSheet(QStringLiteral("background: #f1f5f9; border-radius: 10px;"));
    auto* diagramColumn = new QVBoxLayout(diagramBox);
    diagram_ = new CurveDiagram(state_.curveType == "arc", std::nullopt, 96, true, diagramBox);
    formulaNote_ = new QLabel(diagramBox);
    framework::setKey(formulaNote_, QStringLiteral("curve-formula-note"));
    formulaNote_->setWordWrap(true);
    diagramColumn->addWidget(diagram_, 0, Qt::AlignHCenter);
    diagramColumn->addWidget(formulaNote_);
    column->addWidget(diagramBox);

    auto* fields = new QHBoxLayout();
    // Builds a captioned number field, adds it to the row and returns it, so both measures get the
    // same signal wiring.
    auto addField = [&](const QString& label, const QString& key, const std::string& text) {
        auto* box = new QVBoxLayout();
        auto* caption = new QLabel(label, this);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* field = new framework::TextField(this);
        framework::setKey(field, key);
        field->setPlaceholderText(QStringLiteral("0"));
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        field->setText(q(text));
        // Connected after setText on purpose: refresh() reads both fields and writes the summary,
        // and while the chord field is being filled neither the height field nor the summary
        // exists yet.
        connect(field, &QLineEdit::textChanged, this, [this] { refresh(); });
        connect(field, &framework::TextField::focusChanged, this, [this] { updateHighlight(); });
        box->addWidget(caption);
        box->addWidget(field);
        fields->addLayout(box);
        return field;
    };
    chord_ = addField(QStringLiteral("জ্যা / ভিত্তি (ফুট)"), QStringLiteral("curve-chord"),
                      state_.chordText);
    // Both fields hold free text; they are parsed when the summary is refreshed and again on
    // apply.
    height_ = addField(QStringLiteral("উচ্চতা / Offset h (ফুট)"), QStringLiteral("curve-height"),
                       state_.heightText);
    column->addLayout(fields);

    summary_ = new QLabel(this);
    framework::setKey(summary_, QStringLiteral("curve-summary"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);

    auto* actions = new QHBoxLayout();
    actions->addWidget(new OutlineActionButton(
        QStringLiteral("curve-flip"), QStringLiteral("দিক উল্টান"),
        [this] {
            // Flipping toggles a flag and leaves the stored bulge sign alone, so two presses
            // restore the starting direction.
            state_.flipped = !state_.flipped;
            refresh();
        },
        namedFontIcon("swap_vert", panel_colors::kMuted, 18), 38, false, this));
    // Decided once, while the sheet is built: a side that is already straight gets no button for
    // straightening.
    if (hasStoredCurve(workspace.document(), edgeIndex)) {
        actions->addWidget(new OutlineActionButton(
            QStringLiteral("curve-remove"), QStringLiteral("সোজা করুন"), [this] { straighten(); },
            namedFontIcon("horizontal_rule", panel_colors::kDanger, 18), 38, true, this));
    }
    column->addLayout(actions);
    column->addWidget(new FilledActionButton(
        QStringLiteral("curve-apply"), QStringLiteral("কার্ভ প্রয়োগ করুন"), [this] { apply(); },
        namedFontIcon("check", Qt::white, 18), kViolet, 40, this));
    // The first refresh must come last, since it touches the cards, diagram, note, fields and
    // summary. It also gives the radio labels their first icon.
    refresh();
}

// Runs while the child widgets still exist; QWidget's own destructor deletes them later, when this
// class's members are already gone.
CurveSideSheet::~CurveSideSheet() {
    // The fields' focus changes while the children go must not reach the sheet any more.
    if (chord_) chord_->disconnect(this);
    if (height_) height_->disconnect(this);
    // A sheet closed while a field had the focus leaves no highlight behind.
    if (sideCurveFocus() && sideCurveFocus()->edgeIndex == edgeIndex_ &&
        !workspace_.isDisposed()) {
        // The index test above leaves alone a highlight that belongs to another side.
        setSideCurveFocus(workspace_, std::nullopt, std::nullopt);
    }
}

// Makes one selectable card: a radio mark, a small diagram of the type and two lines of text. The
// card starts unselected with an empty mark, and refresh() fills in both.
QWidget* CurveSideSheet::buildTypeCard(const char* type, const QString& title,
                                       const QString& subtitle, const QString& key) {
    // The type is copied into a string so that the tap callback owns its text and does not rely on
    // the caller's pointer.
    const std::string typeText = type;
    auto* card = new TypeCard([this, typeText] { chooseType(typeText); }, this);
    framework::setKey(card, key);
    auto* row = new QHBoxLayout(card);
    auto* radio = new QLabel(card);
    // refresh() finds this label again by its object name, so the two spellings must stay the
    // same.
    radio->setObjectName(QStringLiteral("radio"));
    radio->setFixedSize(kRadioSize, kRadioSize);
    row->addWidget(radio);
    // Beside the radio mark the small diagram stands 30 high (the measurement input's kind
    // buttons keep 28).
    row->addWidget(new CurveDiagram(typeText == "arc", std::nullopt, 30, false, card));
    auto* texts = new QVBoxLayout();
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    texts->addWidget(titleLabel);
    texts->addWidget(new QLabel(subtitle, card));
    row->addLayout(texts, 1);
    return card;
}

// Changes the type and keeps the typed measures, so the user can compare both results for the same
// chord and height.
void CurveSideSheet::chooseType(const std::string& type) {
    state_.curveType = type;
    refresh();
}

// Brings the whole sheet in line with state_ and the fields. It sets no field text, so being
// called from textChanged cannot start a loop.
void CurveSideSheet::refresh() {
    const bool arc = state_.curveType == "arc";
    state_.chordText = chord_->text().toStdString();
    state_.heightText = height_->text().toStdString();
    for (QWidget* card : {parabolicCard_, arcCard_}) {
        // Any type other than "arc" selects the parabolic card. With "arc" chosen, the arc card
        // compares true with true and is selected, while the other compares false with true and is
        // not.
        const bool selected = (card == arcCard_) == arc;
        card->setProperty("selected", selected);
        // Changing a dynamic property does not repaint the widget by itself, so the painted border
        // needs this call.
        card->update();
        if (auto* radio = card->findChild<QLabel*>(QStringLiteral("radio"))) {
            radio->setPixmap(
                namedFontIcon(selected ? "radio_button_checked" : "radio_button_unchecked",
                              selected ? kViolet : QColor(0x94, 0xA3, 0xB8), kRadioSize)
                    .pixmap(kRadioSize, kRadioSize));
        }
    }
    diagram_->setArc(arc);
    formulaNote_->setText(QString::fromUtf8(arc ? kArcFormulaNote : kParabolaFormulaNote));
    // The unit is read from the settings on each refresh, so the summary follows the setting as it
    // stands then.
    const LengthInputUnit unit = lengthUnitFromKey(workspace_.settings().displayLengthUnit);
    summary_->setText(q(curvedSideArea(state_.curveType, state_.chordText, state_.heightText,
                                       state_.flipped, unit)));
    // Both measures must be above zero, the same condition apply() checks, so the green summary
    // matches what can be applied.
    const bool ready =
        parseLocalNumber(state_.chordText) > 0 && parseLocalNumber(state_.heightText) > 0;
    summary_->setProperty("ready", ready);
    summary_->setStyleSheet(
        ready ? QStringLiteral("font-weight: bold; background: #dcfce7; "
                               "color: #166534; padding: 10px; border-radius: 8px;")
              : QStringLiteral("font-weight: bold; background: #fef3c7; "
                               "color: #92400e; padding: 10px; border-radius: 8px;"));
}

// Asks the fields for their present focus and does not rely on which one sent the signal. Moving
// from chord to height therefore ends on the height, whether the loss or the gain is reported
// first.
void CurveSideSheet::updateHighlight() {
    // The sheet can still be open when its workspace is disposed, and focus signals may arrive
    // after that.
    if (workspace_.isDisposed()) return;
    // The canvas and the sheet's own diagram both pick out the measure being typed.
    if (chord_->hasFocus()) {
        setSideCurveFocus(workspace_, edgeIndex_, "chord");
        diagram_->setHighlight(CurveDiagramPart::chord);
    } else if (height_->hasFocus()) {
        setSideCurveFocus(workspace_, edgeIndex_, "height");
        diagram_->setHighlight(CurveDiagramPart::height);
    } else {
        // Reached when neither field has the focus, for example after a click on a button that
        // takes it.
        setSideCurveFocus(workspace_, std::nullopt, std::nullopt);
        diagram_->setHighlight(std::nullopt);
    }
}

// Parses the fields directly, so the values applied are the ones on screen. On a bad measure it
// shows an error and leaves the sheet open with the texts kept for correction.
void CurveSideSheet::apply() {
    const double c = parseLocalNumber(chord_->text().toStdString());
    const double h = parseLocalNumber(height_->text().toStdString());
    // Written as negations so that NaN is refused as well as zero and negative numbers.
    if (!(c > 0) || !(h > 0)) {
        workspace_.showError(std::string(kCurveNeedsMeasuresError));
        return;
    }
    // With a stored sign of 1, an unflipped sheet applies 1 and a flipped one applies -1.
    const int sign = state_.flipped ? -state_.bulgeSign : state_.bulgeSign;
    applyCurveToEdge(workspace_, edgeIndex_, state_.curveType, c, h, sign);
    // This is the sheet's own close(), which hides QWidget::close() and ends the modal route
    // through close_.
    close();
}

// Takes no account of the fields: the curve is removed even when the texts are empty or invalid.
void CurveSideSheet::straighten() {
    removeEdgeCurve(workspace_, edgeIndex_);
    close();
}

void CurveSideSheet::close() {
    if (close_) close_();
}

// A command argument arrives untyped, and any_cast matches the exact type only, so each accepted
// integer and text type needs its own branch. An empty argument or another type gives none.
std::optional<int> curveCommandEdgeIndex(const std::any& argument) {
    if (const int* v = std::any_cast<int>(&argument)) return *v;
    if (const long long* v = std::any_cast<long long>(&argument)) {
        // Without the range test a wide value would be cut down to some other index: 5000000000
        // would become 705032704 in a 32-bit int.
        if (*v >= INT_MIN && *v <= INT_MAX) return static_cast<int>(*v);
        return std::nullopt;
    }
    if (const long* v = std::any_cast<long>(&argument)) {
        if (*v >= INT_MIN && *v <= INT_MAX) return static_cast<int>(*v);
        return std::nullopt;
    }
    if (const std::string* v = std::any_cast<std::string>(&argument)) return integerText(*v);
    if (const char* const* v = std::any_cast<const char*>(&argument)) {
        // The pointer is tested first because building a string_view from null is undefined.
        return *v == nullptr ? std::nullopt : integerText(*v);
    }
    if (const QString* v = std::any_cast<QString>(&argument)) {
        return integerText(v->toStdString());
    }
    return std::nullopt;
}

// Opens the sheet for one side and returns a future that completes when the dialog does. The
// dialog's result is dropped, as the sheet makes its changes in the workspace itself. A refused
// call returns a future that is already complete, so callers need no special case.
framework::Future<void> openCurveSettings(QWidget* context, FreeformWorkspace& workspace,
                                          int side) {
    // The context is resolved before the null test below, so that test judges the widget the
    // dialog will really use.
    context = workspaceDialogContext(context, workspace);
    // A closed outline has as many sides as points: with four points the valid sides are 0 to 3.
    const int count = static_cast<int>(workspace.document().points.size());
    if (side < 0 || side >= count || context == nullptr) return framework::readyFuture();
    FreeformWorkspace* target = &workspace;
    // The workspace's standard dialog, as wide as the sheet needs.
    return showWorkspaceDialog(
               context,
               [target, side](QWidget* parent) -> QWidget* {
                   // The builder may run after this function has returned, so it captures a
                   // pointer to the workspace and the index by value; the workspace must still
                   // exist then.
                   return new CurveSideSheet(*target, side, parent);
               },
               workspace, 0.88, 520)
        .then([](const std::any&) {});
}

std::vector<std::pair<std::string, CommandHandler>> CurveToolGroup::commands() {
    // The handler captures nothing and gets its workspace with each call, so it does not depend on
    // the group's lifetime.
    CommandHandler open = [](QWidget* context, FreeformWorkspace& workspace,
                             const std::any& argument) -> framework::Future<void> {
        const auto index = curveCommandEdgeIndex(argument);
        // An argument that gives no index is ignored quietly; a negative or too large index passes
        // here and is refused by openCurveSettings.
        if (!index) return framework::readyFuture();
        return openCurveSettings(context, workspace, *index);
    };
    return {{"curves.openSettings", std::move(open)}};
}

std::shared_ptr<CommandGroup> makeCurveToolGroup() {
    return std::make_shared<CurveToolGroup>();
}

}  // namespace quillmark::freeform
