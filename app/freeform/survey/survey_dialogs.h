#pragma once
// The small dialogs of the survey import: the tall workspace dialog the survey screens live in,
// the question whether the program should propose the plot itself, and the answer to a file that
// is not a point file. Control keys: "autoplot-ask", "autoplot-manual", "autoplot-auto";
// "survey-wrong-file-dialog", "survey-wrong-retry", "survey-wrong-close".

#include <QColor>
#include <QFont>
#include <QString>
#include <any>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/modal_route.h"
#include "storage/files/file_picking.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform::survey {

// The text style of the workspace panels and the survey dialogs: the "SolaimanLipi" family with a
// line height (1.35 unless given), a dark slate colour and weight 600 unless given.
struct PanelTextStyle {
    QFont font;
    QColor colour;
    double lineHeight = 1.35;
    // The same as a style sheet for a label.
    QString styleSheet() const;
};
PanelTextStyle freeformPanelTextStyle(double size, double lineHeight = 1.35,
                                      QColor colour = QColor(0x1E, 0x29, 0x3B), int weight = 600);

// The workspace dialog 0.94 of the window high.
framework::Future<std::any> showTallWorkspaceDialog(QWidget* context, FreeformWorkspace& workspace,
                                                    framework::ContentBuilder builder);

// The MIME types a point file is picked with, in the order the picker is given them.
const std::vector<std::string>& surveyPointFileTypes();
framework::Future<std::optional<storage::PickedFile>> pickSurveyPointFile();

// "auto", "manual", or none when dismissed. Without candidates only "manual" is offered.
framework::Future<std::optional<std::string>> askAutoPlotMode(QWidget* context,
                                                              FreeformWorkspace& workspace,
                                                              bool hasCandidates, int pointCount);

// True when the user wants to choose another file. `detail` (the reader's reason, with its line)
// stands under the message when it is not empty.
framework::Future<bool> showWrongSurveyFileDialog(QWidget* context, FreeformWorkspace& workspace,
                                                  const std::string& fileName,
                                                  const std::string& detail = {});

}  // namespace quillmark::freeform::survey
