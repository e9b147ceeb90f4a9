/*
 * Builds the scrolling panel where the plot's measurements are typed and keeps it in step with the
 * document. The panel listens to the state's changes and compares a signature of its layout: a new
 * signature rebuilds the widgets, an equal one just refreshes the field texts. Typing runs the
 * other way, from the field through the document, which normalises and stores the text, to the
 * field's controller and a change notice that reaches the same listener. Controllers belong to the
 * state and are found by measurement key, so they survive a rebuild. The widgets refer to the
 * state and must not outlive it.
 */
#include "tools/land_measurement/lm_input_step.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "framework/text_field.h"
#include "shell/icons/font_icon.h"
#include "tools/land_measurement/lm_curve_input.h"
#include "tools/land_measurement/lm_method_step.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

// This prefix ties two places together: buildMeasurementField names each input with it plus the
// key, and syncFieldTexts strips it to get the key back. Row and label names begin with it too,
// but those widgets are not text fields and so are not found by that search.
const QString kFieldPrefix = QStringLiteral("lm-field-");

// One colour set for each kind of measurement: the background and text colours go to the label,
// the border colour to the frame of the whole row.
const FieldLabelColours kStraightSide{QColor(0xF1, 0xF5, 0xF9), QColor(0x33, 0x41, 0x55),
                                      QColor(0xCB, 0xD5, 0xE1)};
const FieldLabelColours kBentSide{QColor(0xDB, 0xEA, 0xFE), QColor(0x1D, 0x4E, 0xD8),
                                  QColor(0x93, 0xC5, 0xFD)};
const FieldLabelColours kCurveHeight{QColor(0xFE, 0xE2, 0xE2), QColor(0xB9, 0x1C, 0x1C),
                                     QColor(0xFC, 0xA5, 0xA5)};
const FieldLabelColours kAngle{QColor(0xED, 0xE9, 0xFE), QColor(0x5B, 0x21, 0xB6),
                               QColor(0xC4, 0xB5, 0xFD)};
const FieldLabelColours kTieLine{QColor(0xFE, 0xF3, 0xC7), QColor(0x92, 0x40, 0x0E),
                                 QColor(0xFC, 0xD3, 0x4D)};
const FieldLabelColours kDiagonal{QColor(0xE0, 0xE7, 0xFF), QColor(0x37, 0x30, 0xA3),
                                  QColor(0xA5, 0xB4, 0xFC)};

// A side can have a curve entry and still be straight: with a sagitta of exactly 0 it gets the
// plain colours and no curve panel.
bool bentSide(const LandMeasureDocument& d, int side) {
    const auto curve = d.curves.find(side);
    return curve != d.curves.end() && curve->second.sagitta != 0;  // NaN counts as bent
}

QLabel* sectionTitle(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: 800; color: #1E293B; margin-top: 6px;"));
    return label;
}

const QColor kIssueRed(0xB9, 0x1C, 0x1C);

// An icon-font glyph as a `size` picture in `colour`.
QLabel* glyphLabel(const char* name, const QColor& colour, int size, const QString& key = {}) {
    auto* label = new QLabel();
    label->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QLabel* plainText(const std::string& text, const QString& style = {}) {
    auto* label = new QLabel(q(text));
    label->setWordWrap(true);
    label->setStyleSheet(
        style.isEmpty() ? QStringLiteral("color: #334155; background: transparent;") : style);
    return label;
}

// What a user types into a field, step by step: one undo step per focus visit, the text and
// value stored, the field brought to the normalised text with the cursor kept in place.
void typed(LandMeasureState& state, framework::TextField* field, const std::string& key,
           const QString& text) {
    // insert() reports true just for the first edit after the field gained focus, as gaining focus
    // erases the key. Typing "125" is three edits but one undo step. The step is pushed before the
    // document takes the text, so undo returns to the value from before the visit.
    if (state.editedSinceFocus().insert(key).second) state.pushUndo();
    const std::string typedText = text.toStdString();
    const QString normalised = q(state.document().setInputText(key, typedText));
    TextController& controller = state.fieldController(key);
    // Replacing the field's text would drop a selection, so with a range selected the field is
    // left alone and the controller takes the text as typed.
    if (normalised != text && !field->hasSelectedText()) {
        // The cursor is first held inside the typed text, then mapped to the matching place in the
        // normalised text, and held once more inside that text's length, which may be shorter. For
        // a three-character text a reported position of 5 becomes 3 before the mapping.
        const int cursor = std::clamp(field->cursorPosition(), 0, static_cast<int>(text.size()));
        const int position = normalisedCursorPosition(typedText, cursor);
        controller.setValue(normalised);
        field->setText(normalised);
        field->setCursorPosition(std::min(position, static_cast<int>(normalised.size())));
    } else {
        controller.setValue(text);
    }
    // The notice goes out last, when document, controller and field have all been brought up to
    // date; the panel's listener compares them and would otherwise work on half-changed values.
    state.markChanged();
}

// Everything the panel's layout depends on apart from the typed texts: when it is unchanged the
// fields stay (with their focus and cursor) and only their texts follow the document.
std::string layoutSignature(const LandMeasureState& state) {
    // Whatever decides which widgets fill() creates, or how they look, has to appear here. A
    // property left out would change without a rebuild, and the old rows would stay on screen.
    // Putting a typed text in would do the opposite: each keystroke would replace the field being
    // typed into.
    const LandMeasureDocument& d = state.document();
    std::string s =
        std::to_string(d.cornerCount()) + "|" + std::string(dataOf(d.strategy).key) + "|" +
        (d.entry ? std::to_string(static_cast<int>(*d.entry)) : "-") + "|" +
        std::to_string(d.triangulationIndex) + "/" + std::to_string(d.triangulations.size()) + "|" +
        std::to_string(d.anglePatternIndex) + "/" + std::to_string(d.anglePatterns.size()) + "|" +
        (d.methodHelpOpen ? "h" : "") + (state.calculating() ? "c" : "") + "|";
    for (const auto& id : d.manualIds) s += id + ",";
    s += "|";
    // Just the kind of curve and whether it bends count, not by how much: a bent arc on side 1 and
    // a flat parabolic curve on side 3 give "1ab3ps". A sagitta going from 2 to 3 thus leaves the
    // fields in place, while one going from 0 to 2 rebuilds them. NaN compares unequal to 0 and is
    // written as bent.
    for (const auto& [side, curve] : d.curves)
        s += std::to_string(side) + (curve.isArc ? "a" : "p") + (curve.sagitta != 0 ? "b" : "s");
    s += "|";
    for (const int side : d.curveHelpSides) s += std::to_string(side) + ",";
    s += "|";
    for (const auto& field : d.inputFields()) s += field.key + ",";
    if (const auto& issue = state.issue()) s += "|" + issue->message;
    return s;
}

QWidget* issueBox(const LandCalculationIssue& issue) {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("lm-error"));
    // The style is bound to the object name, so the border and background stay on the frame and
    // are not passed down to the labels inside it.
    box->setStyleSheet(
        QStringLiteral("#lm-error { background: #FEF2F2; border: 1px solid #FECACA; "
                       "border-radius: 12px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    const QString red = QStringLiteral("color: #B91C1C; background: transparent;");
    // An issue without geometry details is one message beside the icon. With them the box shows a
    // title, the lines with their lengths and a suggested solution instead, and the plain message
    // is not used.
    if (!issue.geometryIssue) {
        auto* row = new QHBoxLayout();
        row->addWidget(glyphLabel("warning", kIssueRed, 18, QStringLiteral("lm-error-icon")), 0,
                       Qt::AlignTop);
        auto* message = plainText(issue.message, red);
        message->setObjectName(QStringLiteral("lm-error-message"));
        row->addWidget(message, 1);
        column->addLayout(row);
        return box;
    }
    const LandGeometryIssue& geometry = *issue.geometryIssue;
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(glyphLabel("warning", kIssueRed, 18, QStringLiteral("lm-error-icon")), 0,
                        Qt::AlignTop);
    auto* title = plainText(geometry.title(), QStringLiteral("color: #B91C1C; font-weight: 800; "
                                                             "background: transparent;"));
    title->setObjectName(QStringLiteral("lm-error-title"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);
    column->addWidget(plainText("পরিমাপগুলো জ্যামিতিকভাবে সঠিক নয়।", red));
    for (const auto& [line, length] : geometry.rows()) {
        auto* row = new QHBoxLayout();
        row->addWidget(plainText(line), 1);
        row->addWidget(
            plainText(length, QStringLiteral("font-weight: 700; background: transparent;")));
        column->addLayout(row);
    }
    auto* solution = plainText("সম্ভাব্য সমাধান: " + geometry.solution(),
                               QStringLiteral("color: #065F46; background: #ECFDF5; border: 1px "
                                              "solid #A7F3D0; border-radius: 8px; padding: 6px;"));
    solution->setObjectName(QStringLiteral("lm-error-solution"));
    column->addWidget(solution);
    return box;
}

// The angle or tie-line measurements of the current pattern in their framed box.
QWidget* anglePatternBox(LandMeasureState& state, const std::vector<LandInputField>& fields) {
    const LandMeasureDocument& d = state.document();
    const bool angles = d.strategy == LandStrategy::angle;
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("lm-angle-box"));
    box->setStyleSheet(angles ? QStringLiteral("#lm-angle-box { background: #F5F3FF; border: 1px "
                                               "solid #DDD6FE; border-radius: 14px; }")
                              : QStringLiteral("#lm-angle-box { background: #FFFBEB; border: 1px "
                                               "solid #FDE68A; border-radius: 14px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    // The stored index counts from zero and the label from one: index 0 of 3 patterns reads as 1/3
    // in Bengali digits.
    const std::string label = std::string(angles ? "কোণের" : "Tie-line") + " প্যাটার্ন " +
                              toBengaliDigits(d.anglePatternIndex + 1) + "/" +
                              toBengaliDigits(static_cast<int>(d.anglePatterns.size()));
    // Stepping changes the document's pattern index, which is part of the layout signature, so the
    // next refresh rebuilds the panel around the new corners. The callback goes through the state
    // and does not hold the document reference used for drawing the box.
    column->addWidget(buildPatternCycler(QStringLiteral("lm-angle-cycle"), q(label),
                                         d.anglePatterns.size() > 1, [&state](int step) {
                                             state.applyEdit([step](LandMeasureDocument& document) {
                                                 document.stepAnglePattern(step);
                                                 return std::optional<std::string>();
                                             });
                                         }));

    const std::vector<int> pattern = d.currentAnglePattern();
    std::string letters;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        letters += (i ? ", " : "") + cornerLetter(pattern[i]);
    column->addWidget(plainText("চিত্রের " + letters + " point ব্যবহার করুন।"));

    if (angles) {
        for (const LandInputField& field : fields) {
            if (field.kind == LandInputKind::angle)
                column->addWidget(buildMeasurementField(state, field, kAngle, 150));
        }
        return box;
    }
    // Tie-line fields are grouped by corner in the pattern's order: for each corner the full list
    // is searched for the three tie kinds with that corner's index. A field whose corner is not in
    // the current pattern gets no row.
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        const int corner = pattern[k];
        column->addWidget(plainText("Tie-line " + toBengaliDigits(static_cast<int>(k) + 1) + " · " +
                                        cornerLetter(corner) + " point",
                                    QStringLiteral("font-weight: 800; color: #92400E; "
                                                   "background: transparent;")));
        column->addWidget(
            plainText("কোণা থেকে দুই বাহু বরাবর দুটি চিহ্ন এবং চিহ্ন দুটির মধ্যকার Tie-line মাপুন।",
                      QStringLiteral("color: #78350F; font-size: 12px; background: transparent;")));
        for (const LandInputField& field : fields) {
            const bool tie = field.kind == LandInputKind::tiePrev ||
                             field.kind == LandInputKind::tieNext ||
                             field.kind == LandInputKind::tieLine;
            if (tie && field.index == corner)
                column->addWidget(buildMeasurementField(state, field, kTieLine));
        }
    }
    return box;
}

// The input step's scroll area. Its content widget is disposable and replaced whole on a layout
// change, while the scroll area, the signature of what is shown and the listener stay for the
// panel's life.
class LandInputPanel : public QScrollArea {
  public:
    explicit LandInputPanel(LandMeasureState& state) : state_(state) {
        setObjectName(QStringLiteral("lm-panel-input"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The first build comes before listening, so a change notice finds a signature that
        // matches the content already on screen.
        rebuild();
        changes_ = state_.changes().listen([this] { refresh(); });
    }

  private:
    void refresh() {
        // Outside the input phase changes are ignored. backToDrawing, for one, switches the phase
        // before it reports the change, so the panel does not rebuild for a step being left.
        if (state_.document().phase != LandPhase::input) return;
        if (layoutSignature(state_) != signature_) {
            rebuild();
            return;
        }
        syncFieldTexts();
    }

    void rebuild() {
        signature_ = layoutSignature(state_);
        // Replacing the content resets the scroll position, so it is read before and put back
        // after; the scroll bar itself limits the value if the new content is shorter.
        const int scroll = verticalScrollBar()->value();
        auto* content = new QWidget();
        content->setObjectName(QStringLiteral("lm-panel-input-content"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(14, 4, 14, 28);
        column->setSpacing(8);
        fill(column);
        column->addStretch(1);
        // A rebuild can start inside a signal from a widget of the old content, such as a click on
        // the pattern cycler. setWidget would delete that content at once, so it is taken out
        // first and deleted when control is back in the event loop.
        if (QWidget* old = takeWidget()) old->deleteLater();
        setWidget(content);
        verticalScrollBar()->setValue(scroll);
        syncFieldTexts();
    }

    void fill(QVBoxLayout* column) {
        // The button handlers capture this reference, which stands for the state itself, so they
        // remain valid after fill() returns and do not depend on the panel.
        LandMeasureState& state = state_;
        const LandMeasureDocument& d = state.document();

        auto* header = new QHBoxLayout();
        header->addWidget(
            glyphLabel("keyboard", QColor(0x0F, 0x17, 0x2A), 20, QStringLiteral("lm-input-icon")));
        header->addWidget(
            plainText("পরিমাপ ইনপুট দিন", QStringLiteral("font-size: 16px; font-weight: 800; color: "
                                                        "#0F172A; background: transparent;")),
            1);
        auto* editShape = new QPushButton(namedFontIcon("edit", QColor(0x4F, 0x46, 0xE5), 16),
                                          QStringLiteral("আকৃতি পরিবর্তন"));
        editShape->setObjectName(QStringLiteral("lm-edit-shape"));
        // The button is also the context object of its own connection, so the handler goes away
        // with the button when a rebuild discards it.
        QObject::connect(editShape, &QPushButton::clicked, editShape,
                         [&state] { state.backToDrawing(); });
        header->addWidget(editShape);
        column->addLayout(header);

        column->addWidget(buildMethodBlock(state));

        const std::vector<LandInputField> fields = d.inputFields();
        column->addWidget(sectionTitle(QStringLiteral("বাহুর পরিমাপ (Edges)")));
        // Sides and curve heights share one loop, so the rows keep the order inputFields() gives
        // them; a height stands under its side because of that order, not because of a lookup
        // here.
        for (const LandInputField& field : fields) {
            if (field.kind == LandInputKind::side) {
                const bool bent = bentSide(d, field.index);
                column->addWidget(
                    buildMeasurementField(state, field, bent ? kBentSide : kStraightSide));
                if (bent && d.curves.contains(field.index))
                    column->addWidget(buildCurvedSidePanel(state, field.index));
            } else if (field.kind == LandInputKind::curve) {
                auto* indented = new QWidget();
                auto* layout = new QVBoxLayout(indented);
                layout->setContentsMargins(16, 0, 0, 0);
                layout->addWidget(buildMeasurementField(state, field, kCurveHeight));
                column->addWidget(indented);
            }
        }

        const bool anglesOrTies = std::ranges::any_of(fields, [](const LandInputField& field) {
            return field.kind == LandInputKind::angle || field.kind == LandInputKind::tiePrev ||
                   field.kind == LandInputKind::tieNext || field.kind == LandInputKind::tieLine;
        });
        if (anglesOrTies) column->addWidget(anglePatternBox(state, fields));

        const bool diagonals = std::ranges::any_of(fields, [](const LandInputField& field) {
            return field.kind == LandInputKind::diagonal;
        });
        if (diagonals) {
            column->addWidget(sectionTitle(QStringLiteral("কর্ণের পরিমাপ (Diagonals)")));
            for (const LandInputField& field : fields) {
                if (field.kind == LandInputKind::diagonal)
                    column->addWidget(buildMeasurementField(state, field, kDiagonal));
            }
        }

        if (const auto& issue = state.issue()) column->addWidget(issueBox(*issue));

        // While a calculation runs the button is disabled and shows another text, so a second
        // click cannot start one more. The calculating flag is in the layout signature, which is
        // how the button gets rebuilt when it changes.
        auto* calculate = new QPushButton(state.calculating() ? QStringLiteral("হিসাব হচ্ছে...")
                                                              : QStringLiteral("ফলাফল হিসাব করুন"));
        calculate->setObjectName(QStringLiteral("lm-calculate"));
        calculate->setIcon(namedFontIcon("calculate", Qt::white, 20));
        calculate->setIconSize(QSize(20, 20));
        calculate->setEnabled(!state.calculating());
        calculate->setMinimumHeight(50);
        calculate->setStyleSheet(QStringLiteral(
            "QPushButton { background: #4F46E5; color: white; font-weight: 800; border: none; "
            "border-radius: 14px; } QPushButton:disabled { background: #94A3B8; }"));
        QObject::connect(calculate, &QPushButton::clicked, calculate,
                         [&state] { state.calculate(); });
        column->addWidget(calculate);
    }

    // Each field follows the document's display text unless it already shows it or the user
    // has a range selected; a replaced text puts the cursor at its end.
    void syncFieldTexts() {
        if (!widget()) return;
        // The search goes through all levels of the content, so it also reaches fields inside the
        // angle box and the indented curve rows. Text fields without the prefix are passed over.
        for (auto* field : widget()->findChildren<framework::TextField*>()) {
            if (!field->objectName().startsWith(kFieldPrefix)) continue;
            const std::string key = field->objectName().mid(kFieldPrefix.size()).toStdString();
            const QString display = q(measurementDisplayText(state_.document(), key));
            TextController& controller = state_.fieldController(key);
            if (controller.value() == display || field->hasSelectedText()) continue;
            controller.setValue(display);
            // The controller can be behind while the field already shows the right text; then just
            // the controller is corrected and the cursor stays where the user left it.
            if (field->text() != display) {
                field->setText(display);
                field->setCursorPosition(static_cast<int>(display.size()));
            }
        }
    }

    LandMeasureState& state_;
    std::string signature_;
    framework::ListenerHandle changes_;
};

}  // namespace

QWidget* buildMeasurementField(LandMeasureState& state, const LandInputField& field,
                               const FieldLabelColours& colours, std::optional<int> labelWidth) {
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("lm-field-row-") + q(field.key));
    // The key goes into both the object name and the style selector; if the two were built
    // differently the row would lose its border and background.
    row->setStyleSheet(QStringLiteral("#lm-field-row-%1 { background: white; border: 1px solid %2; "
                                      "border-radius: 12px; }")
                           .arg(q(field.key), colours.border.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* label = new QLabel(q(field.label));
    label->setObjectName(QStringLiteral("lm-field-label-") + q(field.key));
    label->setWordWrap(true);
    label->setFixedWidth(labelWidth.value_or(104));
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-weight: 700; "
                                        "padding: 8px; border-top-left-radius: 12px; "
                                        "border-bottom-left-radius: 12px; }")
                             .arg(colours.background.name(), colours.text.name()));
    layout->addWidget(label);

    // The handlers below run long after this call, when `field` may be gone, so they capture their
    // own copy of the key.
    const std::string key = field.key;
    TextController& controller = state.fieldController(key);
    auto* input = new framework::TextField();
    input->setObjectName(kFieldPrefix + q(key));
    input->setPlaceholderText(q(field.hint));
    input->setFrame(false);
    input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    input->setStyleSheet(QStringLiteral("background: white; border: none; padding: 8px;"));
    // The opening text is set before the edit signal is connected, so it cannot be taken for
    // typing and push an undo step.
    input->setText(controller.value());
    layout->addWidget(input, 1);

    QObject::connect(input, &framework::TextField::edited, input,
                     [&state, input, key](const QString& text) { typed(state, input, key, text); });
    // Gaining focus opens a new undo visit for the key. Losing it clears the focused key just if
    // it is still this one: when the user moves from one field to another and the new field
    // reports first, the old field's late report must not wipe out the new key.
    QObject::connect(input, &framework::TextField::focusChanged, input,
                     [&state, key](bool hasFocus) {
                         if (hasFocus) {
                             state.editedSinceFocus().erase(key);
                             state.setFocusedKey(key);
                         } else if (state.focusedKey() == key) {
                             state.setFocusedKey(std::nullopt);
                         }
                     });
    return row;
}

// The panel is returned without a parent, so the caller has to place it in a layout or give it one
// for it to be deleted.
QWidget* buildInputPanel(LandMeasureState& state) {
    return new LandInputPanel(state);
}

QWidget* buildLandInputStep(LandMeasureState& state) {
    return buildInputPanel(state);
}

// A controller is made on first request, starting with the document's display text; later requests
// return the same object without refreshing it, which is left to syncFieldTexts. Each is held by
// pointer, so a reference handed out stays valid while others are added.
TextController& LandMeasureState::fieldController(const std::string& key) {
    auto& slot = fieldControllers_[key];
    if (!slot) slot = std::make_unique<TextController>(q(measurementDisplayText(document_, key)));
    return *slot;
}

void LandMeasureState::backToDrawing() {
    // The undo step is taken first, so undoing returns to the input phase with its view and tool.
    // The typed measurements are left untouched; the issue and the selected part are cleared
    // because they belong to the step being left.
    pushUndo();
    document_.phase = LandPhase::drawing;
    document_.exactView = false;
    document_.tool = LandTool::draw;
    setIssue(std::nullopt);
    setSelectedPart(std::nullopt);
    markChanged();
}

}  // namespace quillmark::landmeasure
