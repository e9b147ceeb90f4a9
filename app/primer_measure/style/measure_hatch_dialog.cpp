/*
 * Runs the hatch command as a modal dialog whose widgets write into one shared HatchDialogState.
 * editHatchOfSelection gathers the selected items and their starting values, opens the dialog over
 * them and attaches a continuation that reads the closing answer, a string inside a std::any.
 * hatchDialogContent keeps the widgets in step through a single refresh function that redraws from
 * the shared state. The drawing is changed only after the dialog has closed, through
 * applyHatchChoice.
 */
#include "primer_measure/style/measure_hatch_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <string>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "primer_measure/cadedit/cad_edit_fields.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/hatch_sheet.h"
#include "shell/kits/kit_label.h"

namespace quillmark::primer {

namespace {

// The continuation in editHatchOfSelection reads the answer with any_cast<std::string>, which
// matches that exact type only. A plain literal would be held as const char* and be ignored, so
// both answers are std::string constants.
const std::string kAnswerApply = "apply";
const std::string kAnswerRemove = "remove";

QString angleHintFor(const std::string& pattern) {
    const geometry::HatchPattern entry = geometry::hatchPatternCatalog(pattern);
    if (entry.lineAngles.empty()) return {};
    return QString::fromStdString(trimNumberText(entry.lineAngles.front(), 0));
}

}  // namespace

QWidget* hatchDialogContent(const std::shared_ptr<HatchDialogState>& dialog,
                            const HatchDialogStart& start) {
    std::vector<QWidget*> content;

    // The chooser reports each change into the dialog state; `refresh` then shows the rows the
    // chosen pattern needs.
    auto refresh = std::make_shared<std::function<void()>>();
    // The callbacks hold a pointer to a function that is still empty; its body is assigned further
    // down, once the fields it works on exist. Calling it before then would throw
    // std::bad_function_call.
    auto* chooser = new kit::HatchSheet(
        dialog->pattern, dialog->colour, dialog->opacity,
        [dialog, refresh](const std::string& pattern) {
            dialog->pattern = pattern;
            (*refresh)();
        },
        [dialog, refresh](const std::string& colour) {
            dialog->colour = colour;
            (*refresh)();
        },
        [dialog, refresh](double opacity) {
            dialog->opacity = opacity;
            (*refresh)();
        });
    content.push_back(chooser);

    framework::TextField* spacing = nullptr;
    framework::TextField* angle = nullptr;
    QWidget* spacingBox =
        labelledField(QString::fromUtf8("ব্যবধান"), {}, QString::fromUtf8("ফুট"),
                      QStringLiteral("hatch-spacing"), dialog->spacingText, &spacing);
    QWidget* angleBox = labelledField(QString::fromUtf8("কোণ"), {}, QStringLiteral("°"),
                                      QStringLiteral("hatch-angle"), dialog->angleText, &angle);
    auto* fields = new SpacedRow({spacingBox, angleBox});
    content.push_back(fields);
    auto* error = new NoteBox(dialog->error.value_or(QString()), true);
    framework::setKey(error, "hatch-error");
    content.push_back(error);

    // The refresh function lives as long as some callback holds it, so it watches the widgets
    // through QPointer, which turns null when a widget is deleted.
    QPointer<QWidget> fieldRow = fields;
    QPointer<QWidget> angleRow = angleBox;
    QPointer<framework::TextField> angleField = angle;
    QPointer<NoteBox> errorLine = error;
    QPointer<kit::HatchSheet> sheet = chooser;
    *refresh = [dialog, fieldRow, angleRow, angleField, errorLine, sheet] {
        if (sheet) sheet->setValues(dialog->pattern, dialog->colour, dialog->opacity);
        const bool lines = dialog->pattern != "solid";
        const QString hint = angleHintFor(dialog->pattern);
        if (fieldRow) fieldRow->setVisible(lines);
        if (angleRow) angleRow->setVisible(lines && !hint.isEmpty());
        // The pattern's first line angle is only a placeholder: a field left blank still gives a
        // result without an angle.
        if (angleField) angleField->setPlaceholderText(hint);
        if (errorLine) {
            errorLine->setVisible(dialog->error.has_value());
            if (dialog->error) errorLine->textLabel()->setText(*dialog->error);
        }
    };
    const auto show = [refresh] { (*refresh)(); };

    // Number keyboards where the platform has them; Bengali digits and the danda stay allowed.
    spacing->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    angle->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The raw text is stored at each change and parsed only on Apply, so half-typed input raises
    // no error while the user is still typing.
    QObject::connect(spacing, &QLineEdit::textChanged,
                     [dialog](const QString& text) { dialog->spacingText = text; });
    QObject::connect(angle, &QLineEdit::textChanged,
                     [dialog](const QString& text) { dialog->angleText = text; });

    std::vector<QWidget*> actions;
    auto* cancel = dialogButton(QString::fromUtf8("বাতিল"));
    framework::setKey(cancel, "hatch-cancel");
    // The empty answer makes the any_cast in the continuation return null, so cancelling leaves
    // the drawing as it was.
    QObject::connect(cancel, &QPushButton::clicked,
                     [cancel] { framework::closeModal(cancel, {}); });
    actions.push_back(cancel);
    if (start.offerRemove) {
        auto* remove = dialogButton(QString::fromUtf8("হ্যাচ সরান"));
        framework::setKey(remove, "hatch-remove");
        QObject::connect(remove, &QPushButton::clicked,
                         [remove] { framework::closeModal(remove, kAnswerRemove); });
        actions.push_back(remove);
    }
    auto* apply = dialogButton(QString::fromUtf8("প্রয়োগ"), DialogButtonKind::filled);
    framework::setKey(apply, "hatch-apply");
    // A failed check leaves its message in the shared state, so a refresh is enough to show it,
    // and the dialog stays open with the typed text intact.
    QObject::connect(apply, &QPushButton::clicked, [dialog, apply, show] {
        if (validateHatchDialog(*dialog)) {
            framework::closeModal(apply, kAnswerApply);
        } else {
            show();
        }
    });
    actions.push_back(apply);

    auto* frame = new DialogFrame({QString::fromUtf8("হ্যাচ"), start.subtitle,
                                   namedFontIcon("texture", QColor(0x4F, 0x46, 0xE5), 36), content,
                                   actions, 380});
    framework::setKey(frame, "measure-hatch-dialog");
    // Sets the first visibility of the rows and the error line. It runs after the frame has been
    // built from the content, because in Qt setVisible(true) on a widget without a parent shows it
    // as a window of its own.
    show();
    return frame;
}

framework::Future<void> editHatchOfSelection(MeasureEditorState& state) {
    const std::vector<std::size_t> items = selectedAreaItems(state);
    if (items.empty()) {
        state.toast(QString::fromUtf8(kHatchNothingSelected), true);
        return framework::readyFuture();
    }
    const HatchDialogStart start = hatchDialogStart(state, items);
    auto dialog = std::make_shared<HatchDialogState>(hatchDialogState(start));
    std::weak_ptr<MeasureEditor> weakEditor = state.editorPtr();
    MeasureEditorState* statePtr = &state;
    return showEditorDialog(state,
                            [dialog, start](QWidget*) { return hatchDialogContent(dialog, start); })
        .then([weakEditor, statePtr, dialog, start, items](const std::any& answer) {
            // The editor may go away while the dialog is open. The raw state pointer is used only
            // after the weak pointer locks and the editor reports itself mounted, so the order of
            // these tests matters.
            const auto editor = weakEditor.lock();
            if (!editor || !editor->mounted() || statePtr->disposed()) return;
            const std::string* choice = std::any_cast<std::string>(&answer);
            if (!choice) return;
            if (*choice == kAnswerRemove) {
                applyHatchChoice(*statePtr, items, std::nullopt);
            } else if (*choice == kAnswerApply) {
                applyHatchChoice(*statePtr, items, hatchDialogResult(*dialog, start));
            }
        });
}

}  // namespace quillmark::primer
