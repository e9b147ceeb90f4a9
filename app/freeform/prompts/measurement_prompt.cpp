/*
 * Asks for one measurement in a text dialog, stores the answer in the project document, and
 * decides which measurement or step comes next. promptMeasurement does the asking: it prefills the
 * field, adds extras and a validator, and saves through applyChange after the dialog closes.
 * advanceMeasurement and promptNextMissingMeasurement choose a key from the gate or plan and pass
 * it on, and the commands make the prompts callable by name. Optional panels come from a
 * process-wide set of services, which has to be installed before a prompt opens to take effect in
 * it.
 */
#include "freeform/prompts/measurement_prompt.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <limits>
#include <memory>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/choice/curve_type_chooser.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/entry/measurement_entry.h"
#include "freeform/entry/measurement_field.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/prompts/calculation_hand_over.h"
#include "freeform/prompts/measurement_prompt_texts.h"
#include "freeform/prompts/workspace_text_prompt.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

// One shared instance, made on first use, behind both the installer and the getter; until
// something is installed its callbacks are checked for being empty before use.
MeasurementPromptServices& installedServices() {
    static MeasurementPromptServices services;
    return services;
}

// The view borrows the array's bytes. A temporary may be passed only when the view is used up
// within the same full expression, as in the call to parseLocalNumber.
std::string_view viewOf(const QByteArray& utf8) {
    return {utf8.constData(), static_cast<std::size_t>(utf8.size())};
}

// Curves are stored under the side's number as text, so side 3 is looked up as "3". The result
// points into the document and must not be kept across a change to its curves; null means the side
// has no entry.
const CurveSpec* curveEntry(const ProjectDocument& document, int edge) {
    const std::string name = std::to_string(edge);
    for (const auto& entry : document.curves) {
        if (entry.first == name) return &entry.second;
    }
    return nullptr;
}

// A missing value is NaN rather than 0. Every "greater than 0" test on it is then false, and a
// comparison with any typed number finds a difference, so a first entry counts as a change.
double storedInput(const ProjectDocument& document, const std::string& key) {
    const auto found = document.numericInputs.find(key);
    return found == document.numericInputs.end() ? std::numeric_limits<double>::quiet_NaN()
                                                 : found->second;
}

// The curve type chooser of a curved side's height, reporting the type picked.
QWidget* curveTypeChooser(CurveType current, std::function<void(CurveType)> onChoose) {
    // Any name other than "arc" is reported as parabolic.
    return new CurveTypeChooser(std::string(enumName(current)),
                                [onChoose = std::move(onChoose)](const std::string& type) {
                                    onChoose(type == "arc" ? CurveType::arc : CurveType::parabolic);
                                });
}

// What the dialog's controls share with the code that runs after it closes.
struct PromptState {
    // Becomes null when the dialog's widgets are deleted, so each use after opening has to test
    // it.
    QPointer<MeasurementExtras> extras;
    // Set when the user leaves for the curve settings; acted upon only after the dialog has closed
    // without an answer.
    std::optional<int> curveSettingsSide;
    // Another measurement to ask for once this dialog has closed, with its entry's text.
    std::optional<std::pair<std::string, QString>> followUp;
    // Where the dialog was shown, for the follow-up when the opener has gone meanwhile.
    QPointer<QWidget> navigator;
};

}  // namespace

// Replaces the whole set at once: a callback left empty in the new set removes the one installed
// before.
void installMeasurementPromptServices(MeasurementPromptServices services) {
    installedServices() = std::move(services);
}

const MeasurementPromptServices& measurementPromptServices() {
    return installedServices();
}

// Opens the dialog for one key and completes with true only if the document was changed. An
// unreadable key, a dismissal, a disposed workspace and an unchanged answer all give false. The
// work is in two halves: the first reads the document to fill the prompt, the second runs after
// closing and reads the document afresh, since it may have changed while the dialog was open.
framework::Future<bool> promptMeasurement(QWidget* context, FreeformWorkspace& workspace,
                                          const std::string& keyText,
                                          std::optional<QString> initialText) {
    const std::optional<MeasurementInputKey> parsed = parseMeasurementKey(keyText);
    if (!parsed) return framework::readyFuture(false);
    const MeasurementInputKey key = *parsed;
    const ProjectDocument& document = workspace.document();
    const LengthInputUnit unit = documentLengthUnit(document);
    const double current = storedInput(document, key.text());
    const bool isAngle = key.kind == InputKind::angle;

    const MeasurementPromptTexts texts = measurementPromptTexts(document, key);
    WorkspaceTextPrompt prompt;
    prompt.title = QString::fromStdString(texts.title);
    prompt.message = QString::fromStdString(texts.message);
    prompt.inputMode = measurementInputMode(key.kind, unit);
    // A given initial text, such as one handed over by a follow-up, takes precedence over the
    // stored value.
    if (initialText) {
        prompt.initialText = *initialText;
    } else {
        prompt.initialText = QString::fromStdString(storedValueEntryText(key.kind, unit, current));
    }
    // The feet-and-inches field is prefilled from a number besides the text. A missing value is
    // NaN, which fails the test and becomes 0.
    if (prompt.inputMode == LengthInputMode::ftIn) {
        if (initialText) {
            prompt.initialFeet = parseLocalNumber(viewOf(initialText->toUtf8()));
        } else {
            prompt.initialFeet = current > 0 ? current : 0.0;
        }
    }
    prompt.unitSuffix = QString::fromStdString(measurementUnitSuffix(key.kind, unit));
    prompt.confirmLabel = QString::fromUtf8("সেভ করুন");
    prompt.keyPrefix = QStringLiteral("measure");

    // Shared, because the closures in the dialog and the code after it both need it, and either
    // may be the last to use it.
    auto state = std::make_shared<PromptState>();
    FreeformWorkspace* ws = &workspace;
    // Copied now, so installing other services does not affect a dialog already open.
    const MeasurementPromptServices services = installedServices();
    const bool canOpenCurveSettings = workspace.hasCommand("curves.openSettings");
    // Fixed at opening: the value asked for must be present as well as the rest of the
    // measurements, so a first entry never starts out as complete.
    const bool complete = current > 0 && workspaceMeasurementsComplete(workspace);

    prompt.extras = [ws, key, keyText, unit, state, services, canOpenCurveSettings,
                     complete](LengthInputField* entry) -> QWidget* {
        MeasurementExtrasHooks hooks;
        hooks.curveTypeChooser = curveTypeChooser;
        hooks.canOpenCurveSettings = canOpenCurveSettings;
        // Only notes the wish and closes the dialog. The settings open from the continuation
        // below, so the two dialogs are not stacked.
        hooks.openCurveSettings = [state](int side) {
            state->curveSettingsSide = side;
            if (state->extras) framework::closeModal(state->extras);
        };
        hooks.measurementsComplete = complete;
        if (services.changePreview) {
            hooks.changePreview =
                [ws, keyText, preview = services.changePreview](std::function<double()> typed) {
                    return preview(*ws, keyText, std::move(typed));
                };
        }
        if (services.areaTargetPanel) {
            // The second callback lets the panel send the user to another measurement: it records
            // key and text, then closes this dialog so the continuation can open the next one.
            hooks.areaTargetPanel = [ws, keyText, state, panel = services.areaTargetPanel](
                                        std::function<void(double)> onValue) {
                return panel(*ws, keyText, std::move(onValue),
                             [state](const std::string& other, const std::string& text) {
                                 state->followUp.emplace(other, QString::fromStdString(text));
                                 if (!state->extras) return;
                                 // The navigator is looked up before closing, while the extras are
                                 // still inside it.
                                 state->navigator =
                                     framework::modalNavigatorFor(state->extras, false);
                                 framework::closeModal(state->extras);
                             });
            };
        }
        auto* extras =
            new MeasurementExtras(ws->document(), key, entry, unit, std::move(hooks),
                                  [ws](const std::string& text) { ws->showToast(text); });
        // The hooks above read this pointer only when a control is used, which is why it can be
        // filled in after they were built.
        state->extras = extras;
        return extras;
    };
    prompt.validator = [ws, key, unit](const LengthInputField& entry) {
        // Converts the field's content with the same kind and unit that label the dialog, and
        // checks it against the document as it stands at that moment.
        return validateMeasurementValue(key, measurementValue(entry, key.kind, unit),
                                        ws->document());
    };
    if (key.kind == InputKind::curve) {
        // Carries the chosen curve type along with the number. An empty std::any means there is no
        // choice to report, and the cast after closing then yields null.
        prompt.extraValue = [state]() -> std::any {
            if (!state->extras) return {};
            return state->extras->currentCurveType();
        };
    }

    const LengthInputMode mode = prompt.inputMode;
    QPointer<QWidget> opener = context;
    return promptWorkspaceText(context, workspace, std::move(prompt))
        .then([ws, key, unit, mode, isAngle, state,
               opener](const std::optional<WorkspaceTextAnswer>& answer) -> bool {
            // The workspace may have been disposed of while the dialog was open, so this comes
            // before any use of the document or commands.
            if (ws->isDisposed()) return false;
            if (!answer) {
                if (state->curveSettingsSide) {
                    ws->runCommand("curves.openSettings", opener.data(),
                                   std::any(*state->curveSettingsSide));
                }
                // The future completes with false without waiting for the follow-up, whose own
                // result is dropped. The opener is preferred as its context, with the navigator
                // standing in if the opener has been deleted.
                if (state->followUp) {
                    QWidget* context = opener ? opener.data() : state->navigator.data();
                    promptMeasurement(context, *ws, state->followUp->first,
                                      state->followUp->second);
                }
                return false;
            }
            double t = answer->value;
            // A single-field length is in the display unit and has to be scaled before storing:
            // with a factor of 0.5, a typed 10 is stored as 5. Angles have no length unit, and a
            // feet-and-inches answer is already in the stored unit, so both stay as they are.
            if (!isAngle && mode == LengthInputMode::single) t *= lengthUnitFactor(unit);
            const double stored = storedInput(ws->document(), key.text());

            std::optional<CurveType> chosen;
            bool typeChanged = false;
            if (key.kind == InputKind::curve) {
                if (const auto* type = std::any_cast<CurveType>(&answer->extra)) {
                    chosen = *type;
                    const CurveSpec* entry = curveEntry(ws->document(), key.index);
                    typeChanged = entry == nullptr || entry->type != enumName(*type);
                }
            }
            const bool valueChanged = t > 0 && t != stored;
            // With 12.5 stored, typing 12.5 again and keeping the curve type ends here, so no
            // change is applied to the document. A value of 0 or less never counts as changed.
            if (!valueChanged && !typeChanged) return false;
            const bool hasEntry = curveEntry(ws->document(), key.index) != nullptr;
            ws->applyChange([&](ProjectDocument& document) {
                // An unchanged value is written again only beside a changed curve type.
                applyMeasurementSave(document, key, t,
                                     typeChanged && hasEntry ? chosen : std::nullopt);
            });
            return true;
        });
}

// Goes on from the current state: a complete set starts the calculation, otherwise the gate's
// status picks between confirming diagonals, a hint and a prompt for the first missing value. It
// asks for one measurement per call; the caller has to call again to get to the next.
framework::Future<void> advanceMeasurement(QWidget* context, FreeformWorkspace& workspace) {
    if (workspaceMeasurementsComplete(workspace)) return runCalculationStep(workspace);
    const MeasurementGate gate = workspaceMeasurementGate(workspace);
    switch (gate.status) {
        case GateStatus::manualDraft:
            confirmDrawnDiagonals(workspace);
            return framework::readyFuture();
        case GateStatus::sections:
            workspace.showToast("আগে প্যাটার্ন সিলেক্ট করুন; প্রয়োজন হলে নিজে কর্ণ/লাইন দিন।");
            return framework::readyFuture();
        case GateStatus::boundaryMissing:
        case GateStatus::inputsMissing: {
            if (gate.message) workspace.showToast(*gate.message);
            // A missing boundary value also brings up the number of keys still open, after the
            // gate's own message.
            if (gate.status == GateStatus::boundaryMissing) {
                workspace.showToast(
                    remainingMeasurementsMessage(static_cast<int>(gate.missingKeys.size())));
            }
            const std::optional<std::string>& first = gate.firstMissingKey;
            // Tie-line distances are typed into the tie-line card, not into this dialog.
            if (!first || first->starts_with("tie_")) return framework::readyFuture();
            // Angles are asked for here only while the plan measures by angle; under another
            // method the messages above are all the user gets.
            if (first->starts_with("angle_") &&
                workspaceMeasurementPlan(workspace).method() != MeasurementMethod::angle) {
                return framework::readyFuture();
            }
            return promptMeasurement(context, workspace, *first).then([](bool) {});
        }
        default:
            // Every other obstacle, and ready, only say what blocks the way.
            if (gate.message) workspace.showError(*gate.message);
            return framework::readyFuture();
    }
}

framework::Future<void> promptNextMissingMeasurement(QWidget* context,
                                                     FreeformWorkspace& workspace) {
    const std::vector<MissingMeasurement> missing =
        workspaceMeasurementPlan(workspace).missingMeasurements();
    const MissingMeasurement* first = nullptr;
    // Takes the first entry in the plan's order that is not a tie-line distance, as those are not
    // typed into this dialog. If only tie lines are missing, nothing is shown, not even the toast.
    for (const MissingMeasurement& m : missing) {
        if (!m.key.starts_with("tie_")) {
            first = &m;
            break;
        }
    }
    if (first == nullptr) return framework::readyFuture();
    const std::string key = first->key;
    // The number covers the whole list, tie lines included: with three missing, one of them a tie
    // line, it is given 3.
    workspace.showToast(remainingMeasurementsMessage(static_cast<int>(missing.size())));
    return promptMeasurement(context, workspace, key).then([](bool) {});
}

// Returns name and handler pairs for the caller to register; the handlers keep no state and work
// on the workspace passed with each call.
std::vector<std::pair<std::string, CommandHandler>> measurementPromptCommands() {
    std::vector<std::pair<std::string, CommandHandler>> commands;
    commands.emplace_back("measurement.openInput",
                          [](QWidget* context, FreeformWorkspace& workspace,
                             const std::any& argument) -> framework::Future<void> {
                              std::string key;
                              // The argument may hold a std::string or a QString. The cast needs
                              // the exact type, so a string literal stored as const char* matches
                              // neither and the command completes without a dialog.
                              if (const auto* text = std::any_cast<std::string>(&argument)) {
                                  key = *text;
                              } else if (const auto* qtext = std::any_cast<QString>(&argument)) {
                                  key = qtext->toStdString();
                              } else {
                                  return framework::readyFuture();
                              }
                              return promptMeasurement(context, workspace, key).then([](bool) {});
                          });
    commands.emplace_back("measurement.openNextMissing",
                          [](QWidget* context, FreeformWorkspace& workspace,
                             const std::any&) -> framework::Future<void> {
                              return promptNextMissingMeasurement(context, workspace);
                          });
    return commands;
}

}  // namespace quillmark::freeform
