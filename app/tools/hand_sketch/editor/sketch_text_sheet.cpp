/*
 * Builds the sheet for a text annotation and applies its result, either to an existing text or as
 * a new one. Both editText overloads fill a TextSheetState, let textSheetBody edit it, and touch
 * the document only when the sheet closes with true. Size and rotation stay as typed text until
 * then, when textSheetSize and textSheetRotation turn them into numbers. The state is shared by
 * the sheet and the closing handler, so it also carries the entries across a rebuild of the body.
 */
#include "tools/hand_sketch/editor/sketch_text_sheet.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/common/grouped_number_text.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

constexpr const char* kLockedRefusal = "Layer locked—আগে unlock করুন";

std::optional<double> typedNumber(const QString& typed) {
    const auto value = parseBengaliDecimal(typed.toStdString());
    // Infinity and NaN count as unreadable. A NaN would otherwise pass through the clamp in
    // textSheetSize unchanged.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// The sheet's body; it edits only the sheet's state.
QWidget* textSheetBody(SketchEditor& editor, QWidget* parent,
                       const std::shared_ptr<TextSheetState>& state, std::function<void()> rebuild,
                       std::function<void(std::any)> close) {
    // Each control takes its starting value from the state, so a rebuilt body shows what was
    // entered so far. The editor is held by reference and has to outlive the sheet.
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // Used by swatches, chips and switches, whose look changes with the choice. The typed fields
    // write to the state without a rebuild, which would replace the field under the cursor.
    auto set = [state, rebuild](std::function<void(TextSheetState&)> edit) {
        edit(*state);
        if (rebuild) rebuild();
    };

    QWidget* fieldBox = nullptr;
    auto* field = makeSketchTextArea(state->text, QStringLiteral("Enter দিয়ে নতুন লাইন দিন"), 4,
                                     QStringLiteral("hs-text-field"), &fieldBox, body);
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, state] {
        QString text = field->toPlainText();
        if (text.size() > kSketchTextMaxLength) {
            // Typing or pasting past the limit keeps the first characters.
            text.truncate(kSketchTextMaxLength);
            // setPlainText would emit textChanged again and re-enter this handler. The blocker
            // lasts to the end of this block, and the shortened text is stored after it.
            const QSignalBlocker quiet(field);
            field->setPlainText(text);
            // setPlainText puts the cursor back at the start, so it is moved for typing to go on
            // at the end.
            field->moveCursor(QTextCursor::End);
        }
        state->text = text;
    });
    column->addWidget(fieldBox);
    // A zero timer waits for the event loop, by which time the body can be placed in the sheet. A
    // rebuild may delete the field before that, hence the QPointer.
    QTimer::singleShot(0, field, [field = QPointer<QPlainTextEdit>(field)] {
        if (field) field->setFocus();
    });

    column->addWidget(makeSketchColorSwatches(
        QStringLiteral("রং"), state->color,
        [set](const std::string& color) { set([color](TextSheetState& s) { s.color = color; }); },
        {}, body));
    auto* numbers = new QWidget(body);
    auto* numberRow = new QHBoxLayout(numbers);
    numberRow->setContentsMargins(0, 0, 0, 0);
    SketchTextFieldOptions size;
    size.label = QStringLiteral("সাইজ");
    size.numeric = true;
    size.key = QStringLiteral("hs-text-size");
    // Kept exactly as typed, so a half-finished number is not corrected while the user is still
    // writing.
    size.onChanged = [state](const QString& text) { state->size = text; };
    numberRow->addWidget(makeSketchTextField(state->size, size, numbers), 1);
    SketchTextFieldOptions rotation;
    rotation.label = QStringLiteral("ঘোরান (ডিগ্রি)");
    rotation.numeric = true;
    rotation.signedNumber = true;
    rotation.key = QStringLiteral("hs-text-rotation");
    rotation.onChanged = [state](const QString& text) { state->rotation = text; };
    numberRow->addWidget(makeSketchTextField(state->rotation, rotation, numbers), 1);
    column->addWidget(numbers);
    column->addWidget(makeSketchOptionChips(
        QStringLiteral("Alignment"),
        {{"center", QStringLiteral("মাঝে")},
         {"left", QStringLiteral("বামে")},
         {"right", QStringLiteral("ডানে")}},
        state->align,
        [set](const std::string& align) { set([align](TextSheetState& s) { s.align = align; }); },
        body));
    column->addWidget(makeSketchColorSwatches(
        QStringLiteral("Background"), state->backgroundColor,
        [set](const std::string& color) {
            set([color](TextSheetState& s) { s.backgroundColor = color; });
        },
        {}, body));
    auto* switches = new QWidget(body);
    // Side by side, starting a new line when the sheet is too narrow for the four.
    auto* switchRow = new kit::WrapLayout(switches, 8, 6, Qt::AlignLeft);
    switchRow->setContentsMargins(0, 0, 0, 0);
    // Pairs a label with a pointer to the bool it controls, which lets one loop build all four
    // switches.
    struct Switch {
        const char* label;
        bool TextSheetState::*field;
    };
    for (const Switch& s :
         {Switch{"Bold", &TextSheetState::bold}, Switch{"Italic", &TextSheetState::italic},
          Switch{"Underline", &TextSheetState::underline},
          Switch{"Background", &TextSheetState::background}}) {
        switchRow->addWidget(makeSketchSwitchRow(
            QString::fromLatin1(s.label), (*state).*s.field,
            [set, s](bool on) { set([s, on](TextSheetState& t) { t.*s.field = on; }); }, true,
            switches));
    }
    column->addWidget(switches);
    column->addWidget(makeSheetPrimaryButton(
        QStringLiteral("সংরক্ষণ করুন"),
        [&editor, state, close] {
            // Text of only spaces or line breaks is refused and the sheet stays open. Both save
            // handlers trim the same way, so what they store is not empty.
            if (state->text.trimmed().isEmpty()) {
                editor.notify("লেখা দিন");
                return;
            }
            close(true);
        },
        QStringLiteral("hs-text-save"), false, body));
    column->addStretch(1);
    return body;
}

}  // namespace

TextSheetState textSheetStateFor(const SketchText* existing) {
    TextSheetState state;
    // A new text starts from the defaults of TextSheetState.
    if (!existing) return state;
    state.text = q(existing->text);
    state.size = q(formatTrimmedNumber(existing->size, 1));
    state.rotation = q(formatTrimmedNumber(existing->rotation, 1));
    state.color = existing->color;
    state.backgroundColor = existing->backgroundColor;
    state.align = existing->align;
    state.bold = existing->bold;
    state.italic = existing->italic;
    state.underline = existing->underline;
    state.background = existing->background;
    return state;
}

// Unreadable or empty input becomes 14, and the result is then held between the smallest and
// largest allowed size.
double textSheetSize(const QString& typed) {
    return std::clamp(typedNumber(typed).value_or(14), kSketchTextMinSize, kSketchTextMaxSize);
}

// Unreadable input means no rotation. The angle is not limited or wrapped, so 370 stays 370.
double textSheetRotation(const QString& typed) {
    return typedNumber(typed).value_or(0);
}

framework::Future<void> SketchEditor::editText(int index) {
    if (index < 0 || index >= static_cast<int>(document.texts.size()))
        return framework::readyFuture();
    if (document.texts[index].locked) {
        notify(kLockedRefusal);
        return framework::readyFuture();
    }
    // The id is kept instead of the index, which could point at another text if the list changes
    // while the sheet is open.
    const std::string id = document.texts[index].id;
    auto state = std::make_shared<TextSheetState>(textSheetStateFor(&document.texts[index]));
    return showSheet("লেখা / Annotation",
                     [this, state](QWidget* parent, std::function<void()> rebuild,
                                   std::function<void(std::any)> close) {
                         return textSheetBody(*this, parent, state, std::move(rebuild),
                                              std::move(close));
                     })
        .then(whileAlive([this, state, id](const std::any& result) {
            const auto* saved = std::any_cast<bool>(&result);
            if (!saved || !*saved) return;
            for (auto& text : document.texts) {
                if (text.id != id) continue;
                // The sheet has edited only its own state, so the document is still unchanged here
                // and needs no earlier snapshot. If the id is no longer found, no step is added
                // and nothing is saved.
                pushUndo();
                text.text = state->text.trimmed().toStdString();
                text.color = state->color;
                text.size = textSheetSize(state->size);
                text.rotation = textSheetRotation(state->rotation);
                text.align = state->align;
                text.bold = state->bold;
                text.italic = state->italic;
                text.underline = state->underline;
                text.background = state->background;
                text.backgroundColor = state->backgroundColor;
                scheduleAutosave();
                refresh();
                return;
            }
        }));
}

// Nothing is added to the drawing until the sheet is saved, so cancelling leaves neither a text
// nor an undo step.
framework::Future<void> SketchEditor::editText(Vec2 position, std::optional<Vec2> leader) {
    auto state = std::make_shared<TextSheetState>(textSheetStateFor(nullptr));
    return showSheet("লেখা / Annotation",
                     [this, state](QWidget* parent, std::function<void()> rebuild,
                                   std::function<void(std::any)> close) {
                         return textSheetBody(*this, parent, state, std::move(rebuild),
                                              std::move(close));
                     })
        .then(whileAlive([this, state, position, leader](const std::any& result) {
            const auto* saved = std::any_cast<bool>(&result);
            if (!saved || !*saved) return;
            pushUndo();
            SketchText text;
            // Numbered by the current count plus one: with 2 texts in the drawing, the new one
            // gets number 3.
            text.name = "Text " + sketchBengaliDigits(std::to_string(document.texts.size() + 1));
            text.x = position.x;
            text.y = position.y;
            text.text = state->text.trimmed().toStdString();
            text.color = state->color;
            text.align = state->align;
            text.bold = state->bold;
            text.italic = state->italic;
            text.underline = state->underline;
            text.background = state->background;
            text.backgroundColor = state->backgroundColor;
            text.rotation = textSheetRotation(state->rotation);
            text.size = textSheetSize(state->size);
            // Empty for a plain text; for the leader tool it is the first tapped point, the one
            // the note refers to.
            text.leader = leader;
            document.texts.push_back(std::move(text));
            scheduleAutosave();
            refresh();
        }));
}

}  // namespace quillmark::sketch
