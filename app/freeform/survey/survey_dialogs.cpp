/*
 * Builds the contents of the survey dialogs and turns their answers into typed futures. Answer
 * buttons close the modal with a value held in std::any, and the function that opened the dialog
 * casts that value back, so the type stored by a button and the type asked for after closing must
 * match exactly. A dialog closed without such a value yields the neutral answer: no mode, or no
 * retry. The text style, the tall dialog and the file picker's type list for the survey screens
 * are kept here as well.
 */
#include "freeform/survey/survey_dialogs.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/survey/survey_point_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/panel_controls.h"
#include "survey_points/auto_plot_preview.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::freeform::survey {
namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// The answer buttons are the divider's own filled and outlined buttons: the workspace's dialog
// card carries none of the kit dialogs' button looks, so kit answer buttons showed as plain ones.
void keepWholeLabel(QPushButton* button) {
    // Only the horizontal policy changes. Minimum makes the size hint the smallest width the
    // layout may give, so the label is not squeezed, while the button can still grow to share the
    // row.
    QSizePolicy policy = button->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    button->setSizePolicy(policy);
}

// The button is built with an empty callback and gets its real one afterwards, because the
// callback needs the pointer to the finished button to find the modal it should close.
QPushButton* filledAnswer(const char* key, const QString& label, std::any answer,
                          const QIcon& icon = {}) {
    auto* button = new kit::FilledActionButton(QString::fromLatin1(key), label, {}, icon);
    // Each answer keeps its label on one line: never narrower than the label in the card's font.
    keepWholeLabel(button);
    button->setOnPressed(
        [button, answer = std::move(answer)] { framework::closeModal(button, answer); });
    return button;
}

// Same contract as filledAnswer: `answer` is moved into the callback and becomes the result of the
// dialog.
QPushButton* outlinedAnswer(const char* key, const QString& label, std::any answer) {
    auto* button = new kit::OutlineActionButton(QString::fromLatin1(key), label, {});
    keepWholeLabel(button);
    button->setOnPressed(
        [button, answer = std::move(answer)] { framework::closeModal(button, answer); });
    return button;
}

QWidget* questionBody(bool hasCandidates, int pointCount) {
    auto* body = new QWidget();
    framework::setKey(body, QStringLiteral("autoplot-ask"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(dialogTitle(u("প্লট কীভাবে তৈরি করবেন?")));
    auto* message = dialogText(autoPlotQuestionText(hasCandidates, pointCount));
    framework::setKey(message, QStringLiteral("autoplot-message"));
    column->addWidget(message);
    auto* buttons = new QHBoxLayout();
    // The answer is wrapped as std::string on purpose. A bare literal would be stored as const
    // char*, the cast in askAutoPlotMode would miss it, and the press would count as a dismissal.
    buttons->addWidget(
        outlinedAnswer("autoplot-manual", u("নিজে প্লট তৈরি"), std::string("manual")), 1);
    // Without candidates the row holds the manual button alone, which then takes the full width
    // through its stretch of 1.
    if (hasCandidates) {
        buttons->addWidget(filledAnswer("autoplot-auto", u("অটো প্লট তৈরি"), std::string("auto")), 1);
    }
    column->addLayout(buttons);
    return body;
}

QWidget* wrongFileBody(const std::string& fileName, const std::string& detail) {
    auto* body = new QWidget();
    framework::setKey(body, QStringLiteral("survey-wrong-file-dialog"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);

    auto* icon = new QLabel(body);
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 48 pixel size, which turns the square label into a circle.
    icon->setStyleSheet(QStringLiteral("background: #FEE2E2; border-radius: 24px;"));
    framework::setKey(icon, QStringLiteral("survey-wrong-icon"));
    icon->setPixmap(namedFontIcon("description", QColor(0xDC, 0x26, 0x26), 24).pixmap(24, 24));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = dialogTitle(u("এটি সঠিক ফাইল নয়"));
    framework::setKey(title, QStringLiteral("survey-wrong-title"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    // The name row is left out entirely for a file without a name, so no empty gap appears under
    // the title.
    if (!fileName.empty()) {
        auto* name = new QLabel(body);
        framework::setKey(name, QStringLiteral("survey-wrong-name"));
        name->setToolTip(QString::fromStdString(fileName));
        name->setStyleSheet(QStringLiteral("color: #475569; font-size: 12px;"));
        // One line, cut with an ellipsis to the card's width.
        name->setText(QFontMetrics(name->font())
                          .elidedText(QString::fromStdString(fileName), Qt::ElideRight, 320));
        // The label's own text may be shortened, so the whole name stays readable from the widget
        // through this property, next to the tooltip.
        name->setProperty("fullText", QString::fromStdString(fileName));
        column->addWidget(name, 0, Qt::AlignHCenter);
    }

    auto* message = dialogText(u(kNotSurveyFileMessage));
    framework::setKey(message, QStringLiteral("survey-wrong-message"));
    column->addWidget(message);
    // The reason is filled in only when the reader refused the file with an explanation; other
    // failures arrive here as an empty string.
    if (!detail.empty()) {
        auto* why = dialogText(QString::fromStdString(detail));
        framework::setKey(why, QStringLiteral("survey-wrong-detail"));
        why->setStyleSheet(QStringLiteral("color: #B91C1C;"));
        column->addWidget(why);
    }

    auto* hint = new QLabel(
        u("সাধারণত টোটাল স্টেশন/RTK-এর “Export → CSV (PNEZD)” থেকে পাওয়া ফাইল দিন। উদাহরণ:\n"
          "1, 5000.000, 3000.000, 10.5, BND"),
        body);
    hint->setWordWrap(true);
    framework::setKey(hint, QStringLiteral("survey-wrong-hint"));
    hint->setStyleSheet(
        QStringLiteral("background: #F1F5F9; border-radius: 10px; padding: 10px; color: #334155; "
                       "font-size: 12px;"));
    column->addWidget(hint);

    auto* buttons = new QHBoxLayout();
    // The answers are plain bool values, matching the bool cast in showWrongSurveyFileDialog: true
    // asks for another file, false ends the import.
    buttons->addWidget(filledAnswer("survey-wrong-retry", u("অন্য ফাইল বাছুন"), true,
                                    namedFontIcon("folder_open", Qt::white, 18)),
                       1);
    buttons->addWidget(outlinedAnswer("survey-wrong-close", u("বন্ধ করুন"), false), 1);
    column->addLayout(buttons);
    return body;
}

}  // namespace

// Writes family, pixel size, weight and colour only; lineHeight is not part of the string, so a
// caller that needs it must apply it separately. The font must have been given a pixel size, since
// Qt reports -1 for one set in points. The colour is written as #rrggbb, without its alpha.
QString PanelTextStyle::styleSheet() const {
    return QStringLiteral("font-family: '%1'; font-size: %2px; font-weight: %3; color: %4;")
        .arg(font.family())
        .arg(font.pixelSize())
        .arg(font.weight())
        .arg(colour.name());
}

PanelTextStyle freeformPanelTextStyle(double size, double lineHeight, QColor colour, int weight) {
    PanelTextStyle style;
    style.font.setFamily(QStringLiteral("SolaimanLipi"));
    // The fraction is cut off, not rounded: 13.5 becomes 13. The size must be at least 1, because
    // Qt does not accept a pixel size of zero or less.
    style.font.setPixelSize(static_cast<int>(size));
    style.font.setWeight(static_cast<QFont::Weight>(weight));
    style.colour = colour;
    style.lineHeight = lineHeight;
    return style;
}

framework::Future<std::any> showTallWorkspaceDialog(QWidget* context, FreeformWorkspace& workspace,
                                                    framework::ContentBuilder builder) {
    return showWorkspaceDialog(context, std::move(builder), workspace, 0.94);
}

const std::vector<std::string>& surveyPointFileTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<std::string> kTypes{"text/*",
                                                 "text/csv",
                                                 "text/plain",
                                                 "application/csv",
                                                 "application/vnd.ms-excel",
                                                 "application/octet-stream"};
    return kTypes;
}

framework::Future<std::optional<storage::PickedFile>> pickSurveyPointFile() {
    return storage::pickSingleFile(surveyPointFileTypes());
}

// Dismissal needs no case of its own: whatever does not hold a std::string becomes an empty
// optional, and continueSurveyImport ends the flow on that.
framework::Future<std::optional<std::string>> askAutoPlotMode(QWidget* context,
                                                              FreeformWorkspace& workspace,
                                                              bool hasCandidates, int pointCount) {
    return showCompactWorkspaceDialog(
               context,
               [hasCandidates, pointCount](QWidget*) {
                   return questionBody(hasCandidates, pointCount);
               },
               workspace, 380)
        .then([](const std::any& answer) -> std::optional<std::string> {
            if (const auto* text = std::any_cast<std::string>(&answer)) return *text;
            return std::nullopt;
        });
}

// File name and detail are captured by value, so building the body does not depend on the caller's
// strings still being there.
framework::Future<bool> showWrongSurveyFileDialog(QWidget* context, FreeformWorkspace& workspace,
                                                  const std::string& fileName,
                                                  const std::string& detail) {
    return showCompactWorkspaceDialog(
               context, [fileName, detail](QWidget*) { return wrongFileBody(fileName, detail); },
               workspace, 380)
        .then([](const std::any& answer) {
            const bool* retry = std::any_cast<bool>(&answer);
            // Both parts are needed: a dismissed dialog gives a null pointer, and the close button
            // gives a pointer to false. Either one means no retry.
            return retry != nullptr && *retry;
        });
}

}  // namespace quillmark::freeform::survey
