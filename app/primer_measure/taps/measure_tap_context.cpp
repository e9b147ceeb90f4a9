/*
 * Keeps one MeasureTapContext per editor state in a process-wide table keyed by the state's
 * address, and fills new ones with the app's own dialogs and vibrations. Because an address can be
 * used again, an entry counts only while its weakly held editor is alive and is still the state's
 * editor. The default questions look for a mounted editor at the moment they are asked and answer
 * as if dismissed when there is none. Two helpers at the end turn screen pixels into drawing
 * units.
 */
#include "primer_measure/taps/measure_tap_context.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "embedding/encodable_value.h"
#include "primer_measure/document/store_names.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/kits/app_dialogs.h"
#include "shell/common/platform_feedback.h"
#include "storage/files/native_method.h"
#include "storage/primer_store/project_name_prompt.h"

namespace quillmark::primer {

namespace {

struct ContextEntry {
    // The editor the context was made for: a later state at the same address has another one.
    std::weak_ptr<MeasureEditor> editor;
    std::unique_ptr<MeasureTapContext> context;
};

// The keys are compared but never dereferenced, so an entry can stay here after its state has
// ended.
std::map<const MeasureEditorState*, ContextEntry>& contexts() {
    static std::map<const MeasureEditorState*, ContextEntry> table;
    return table;
}

// The expired check is needed beside the comparison: an entry whose editor is gone locks to null
// and would equal a state that has no editor.
bool belongsTo(const ContextEntry& entry, const MeasureEditorState& state) {
    return !entry.editor.expired() && entry.editor.lock() == state.editorPtr();
}

QWidget* dialogHost(const std::weak_ptr<MeasureEditor>& editor) {
    auto live = editor.lock();
    return live && live->mounted() ? live->view() : nullptr;
}

// The lambdas capture a weak pointer, so a stored context does not keep its editor alive.
// cadModel, cadEntityAt and cadTextAt stay empty here; calling an empty std::function throws, so
// test them before use.
std::unique_ptr<MeasureTapContext> defaultContext(const MeasureEditorState& state) {
    auto context = std::make_unique<MeasureTapContext>();
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();

    context->askText = [editor](const QString& title, const QString& initial) {
        QWidget* host = dialogHost(editor);
        if (!host) return framework::readyFuture(std::optional<QString>());
        return showProjectNamePrompt(host, title, initial);
    };
    context->askNumber = [editor](const QString& title, double initial) {
        QWidget* host = dialogHost(editor);
        if (!host) return framework::readyFuture(std::optional<double>());
        // The number travels as text: 3.14159 is offered as 3.14, and accepting that unchanged
        // answers 3.14.
        return showProjectNamePrompt(host, title,
                                     QString::fromStdString(toStringAsFixed(initial, 2)))
            .then([](const std::optional<QString>& answer) -> std::optional<double> {
                if (!answer) return std::nullopt;
                return parseBengaliDecimal(answer->toStdString());
            });
    };
    context->confirmPointDelete = [editor]() {
        QWidget* host = dialogHost(editor);
        if (!host) return framework::readyFuture(false);
        // Closing the dialog without an answer gives no value, which the continuation turns into
        // false.
        return showLightThemedDialogFor<bool>(
                   host,
                   [](QWidget* parent) -> QWidget* {
                       auto* body = new QWidget(parent);
                       body->setObjectName(QStringLiteral("point-delete-dialog"));
                       auto* column = new QVBoxLayout(body);
                       column->addWidget(dialogTitle(QString::fromUtf8("পয়েন্ট মুছবেন?")));
                       column->addWidget(dialogText(
                           QString::fromUtf8("পয়েন্ট সরাতে চাইলে টেনে অন্য জায়গায় রাখুন।")));
                       auto* buttons = new QHBoxLayout();
                       buttons->addStretch(1);
                       QWidget* keep = dialogAnswerButton(QString::fromUtf8("রাখুন"), false);
                       keep->setObjectName(QStringLiteral("point-delete-keep"));
                       QWidget* remove = dialogAnswerButton(QString::fromUtf8("পয়েন্ট মুছুন"), true,
                                                            DialogButtonKind::filled);
                       remove->setObjectName(QStringLiteral("point-delete-confirm"));
                       buttons->addWidget(keep);
                       buttons->addWidget(remove);
                       column->addLayout(buttons);
                       return body;
                   })
            .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
    };
    context->surveyHaptic = [](int durationMs) {
        using embedding::EncodableMap;
        using embedding::EncodableValue;
        EncodableMap arguments{{EncodableValue("duration"), EncodableValue(durationMs)}};
        // Not awaited: the vibration never holds up the drawing.
        storage::invokeNativeMethod("quillmark/native_files", "surveyHaptic",
                                    EncodableValue(std::move(arguments)))
            .onComplete([durationMs](const framework::Future<EncodableValue>& done) {
                if (!done.hasError()) return;
                // The platform's own feedback: one click for a short pulse, two for a long one.
                selectionClickFeedback();
                // With the header's constants, 120 gives two clicks, while 25 is not above
                // kLinePulseMs and gives one.
                if (durationMs > kLinePulseMs) selectionClickFeedback();
            });
    };
    context->haptic = [] { selectionClickFeedback(); };
    return context;
}

}  // namespace

MeasureTapContext& measureTapContext(MeasureEditorState& state) {
    ContextEntry& entry = contexts()[&state];
    // On first use this meets the empty entry that operator[] has just inserted. A renewed entry
    // starts from the defaults again, so replaced members must be set anew, and references to the
    // former context end here.
    if (!entry.context || !belongsTo(entry, state)) {
        entry.editor = state.editorPtr();
        entry.context = defaultContext(state);
    }
    return *entry.context;
}

// Neither inserts nor renews: a stale entry reads as null and stays in the table.
const MeasureTapContext* findMeasureTapContext(const MeasureEditorState& state) {
    auto it = contexts().find(&state);
    if (it == contexts().end() || !it->second.context || !belongsTo(it->second, state)) {
        return nullptr;
    }
    return it->second.context.get();
}

void releaseMeasureTapContext(const MeasureEditorState& state) {
    contexts().erase(&state);
}

double measureViewScale(const MeasureEditorState& state) {
    const QTransform& t = state.viewTransform();
    // In a turned view the zoom is spread over both terms: m11 = 0 and m12 = 2 still give 2, so 10
    // screen pixels are 5 drawing units. The lower bound keeps screenToDrawing from dividing by
    // zero.
    return std::max(std::hypot(t.m11(), t.m12()), 1e-7);
}

double screenToDrawing(const MeasureEditorState& state, double screenPixels) {
    return screenPixels / measureViewScale(state);
}

}  // namespace quillmark::primer
