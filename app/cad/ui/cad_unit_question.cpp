#include "cad/ui/cad_unit_question.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/kits/app_dialogs.h"

namespace quillmark::cad {

const std::vector<CadUnitChoice>& routingCadUnitChoices() {
    static const std::vector<CadUnitChoice> choices = {
        {QStringLiteral("ফুট"), 1.0},
        {QStringLiteral("মিটার"), 3.280839895013123},
        {QStringLiteral("ইঞ্চি"), 0.08333333333333333},
        {QStringLiteral("গজ"), 3.0},
        {QStringLiteral("লিংক (০.৬৬ ফুট)"), 0.66},
    };
    return choices;
}

QWidget* cadUnitQuestion(const std::vector<CadUnitChoice>& choices, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(dialogTitle(QStringLiteral("CAD-এর প্রতি একক কী?")));
    column->addSpacing(8);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // An outlined row per unit, as the editor's other placement and unit questions show them;
        // a style sheet of its own would drop the dialog's button look for the platform's.
        QPushButton* row = dialogAnswerButton(choices[i].label, std::any(choices[i].feetPerUnit),
                                              DialogButtonKind::outlined);
        framework::setKey(row, QStringLiteral("dxf-open-unit-") + QString::number(i));
        column->addWidget(row);
    }
    return content;
}

framework::Future<std::optional<double>> askCadUnit(QWidget* context,
                                                    const std::vector<CadUnitChoice>& choices) {
    if (!context || !framework::Navigator::maybeOf(context)) {
        return framework::readyFuture(std::optional<double>());
    }
    const QPointer<QWidget> host(context);
    return framework::showAppDialogFor<double>(
        context,
        [choices, host](QWidget* parent) {
            QWidget* content = cadUnitQuestion(choices, parent);
            // The rows take the dialog button look of the program's light dialogs.
            applyLightDialogTheme(content, host ? host.data() : parent);
            return content;
        },
        whiteDialogOptions(QStringLiteral("dxf-open-unit")));
}

}  // namespace quillmark::cad
