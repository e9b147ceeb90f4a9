/*
 * Connects the boundary step of the storage library to the workspace and asks how a plot is to be
 * made from placed survey points. An adapter, kept in a slot of the workspace, turns the step's
 * calls into calls on the workspace, its model and its dialogs. A file's points are split into
 * codes, names and positions; proposals are computed in the background, and the answer comes back
 * as a choice that may carry an order of point indexes. The background run and the dialogs end
 * later, so their callbacks test a guard before they open anything further.
 */
#include "easy_measure/workspace/easy_survey_boundary_step.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "easy_measure/tools/easy_style_sheet.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "framework/background.h"
#include "framework/keys.h"
#include "shell/kits/app_dialogs.h"
#include "survey_points/auto_plot_preview.h"
#include "survey_points/survey_ordering.h"

namespace quillmark::easy {

namespace {

using primer_store::BoundaryChoice;
using primer_store::PlanePoint;

// Holds the workspace by plain pointer next to a probe that tells whether it is still mounted.
// Apart from view(), the methods use the pointer without asking the probe, so a caller that has
// waited for anything must ask mounted() first.
class WorkspaceBoundaryScreen : public primer_store::EasyBoundaryScreen {
  public:
    explicit WorkspaceBoundaryScreen(EasyWorkspace& workspace)
        : workspace_(&workspace), alive_(mountedProbe(workspace)) {}

    bool mounted() const override { return alive_ && alive_(); }
    // The probe is asked before the pointer is used, so after the workspace is gone this gives
    // null without touching it.
    QWidget* view() const override { return mounted() ? workspace_->screen() : nullptr; }
    std::size_t placedSurveyPointCount() const override {
        return workspace_->model().drawing().surveyPoints.size();
    }
    // Gives the drawn position (px, py), not the survey offsets in feet. at() throws for an index
    // that is not below placedSurveyPointCount().
    PlanePoint placedSurveyPointPosition(std::size_t index) const override {
        const auto& point = workspace_->model().drawing().surveyPoints.at(index);
        return {point.px, point.py};
    }
    std::size_t drawingPointCount() const override {
        return workspace_->model().drawing().currentPoints.size();
    }
    bool hasPlot() const override { return !workspace_->model().drawing().plots.empty(); }
    // The free function is named with its namespace, since inside the class the plain name would
    // find this member and not the function. The same holds for startSurveyPlot and namePlot.
    void addPoint(PlanePoint point) override {
        easy::addPoint(workspace_->model(), EasyPoint{point.first, point.second});
    }
    void startSurveyPlot() override { easy::startSurveyPlot(*workspace_); }
    // The dag dialog starts empty for a new outline: no name waits here.
    void clearPendingPlotName() override { workspace_->model().previewPoint.reset(); }
    framework::Future<void> namePlot() override {
        return easy::namePlot(workspace_->screen(), workspace_->sharedModel());
    }
    void showHint(const QString& text, std::chrono::milliseconds duration) override {
        workspace_->showHint(text, static_cast<int>(duration.count()));
    }
    void openDrawStyleSheet(const QString& hint, std::chrono::milliseconds duration) override {
        // The sheet covers the screen's bubble: its hint moves onto the sheet.
        workspace_->clearHint();
        // The interface returns nothing here, so a failure of the sheet has no caller to reach and
        // ends in this handler.
        openDisplayStyleSheet(*workspace_, hint, static_cast<int>(duration.count()))
            .catchError([](std::exception_ptr) {});
    }

  private:
    EasyWorkspace* workspace_;
    std::function<bool()> alive_;
};

// The answer button for "auto" exists only when there are proposals; without them the user can
// answer "manual" or dismiss the question.
QWidget* autoPlotQuestion(bool hasCandidates, int pointCount) {
    auto* body = new QWidget();
    framework::setKey(body, QStringLiteral("autoplot-ask"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(12);
    column->addWidget(dialogTitle(QStringLiteral("প্লট কীভাবে তৈরি করবেন?")));
    QWidget* message = dialogText(survey::autoPlotQuestionText(hasCandidates, pointCount));
    framework::setKey(message, QStringLiteral("autoplot-message"));
    column->addWidget(message);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    // The answers are std::string values because chooseSurveyBoundary casts the dialog's result to
    // exactly that type; another type would count as a dismissal.
    QPushButton* manual = dialogAnswerButton(QStringLiteral("নিজে প্লট তৈরি"), std::string("manual"),
                                             DialogButtonKind::outlined);
    framework::setKey(manual, QStringLiteral("autoplot-manual"));
    buttons->addWidget(manual);
    if (hasCandidates) {
        QPushButton* automatic = dialogAnswerButton(QStringLiteral("অটো প্লট তৈরি"),
                                                    std::string("auto"), DialogButtonKind::filled);
        framework::setKey(automatic, QStringLiteral("autoplot-auto"));
        buttons->addWidget(automatic);
    }
    column->addLayout(buttons);
    return body;
}

}  // namespace

std::shared_ptr<primer_store::EasyBoundaryScreen> easyBoundaryScreen(EasyWorkspace& workspace) {
    // The steps hold the screen weakly: the workspace keeps it for as long as it is shown.
    std::shared_ptr<primer_store::EasyBoundaryScreen>& kept = workspace.boundaryScreenSlot();
    // Built on the first call; later calls for the same workspace hand out the same object.
    if (!kept) kept = std::make_shared<WorkspaceBoundaryScreen>(workspace);
    return kept;
}

// The three lists run in parallel: index i means the same point in each, and the order in the
// returned choice is made of such indexes.
framework::Future<std::optional<BoundaryChoice>> chooseSurveyBoundary(
    QWidget* context, const std::vector<std::string>& codes, const std::vector<std::string>& names,
    const std::vector<PlanePoint>& positions) {
    using Answer = std::optional<BoundaryChoice>;
    survey::PointList points;
    for (const PlanePoint& p : positions) points.push_back({p.first, p.second});
    struct CandidateInput {
        survey::PointList points;
        std::vector<std::string> codes;
    };
    // Becomes null when the widget is destroyed, which can happen during the background run or
    // while a dialog is open.
    QPointer<QWidget> guard(context);
    // The proposals compare points pairwise; a large file is worked through off the UI thread.
    return framework::runInBackground(
               CandidateInput{points, codes},
               [](CandidateInput& in) {
                   // Fewer than three points cannot enclose an area, so the search is skipped;
                   // with 2 points the list is empty and the question offers drawing by hand
                   // alone.
                   return in.points.size() >= 3 ? survey::autoPlotCandidates(in.points, in.codes)
                                                : std::vector<survey::AutoPlotCandidate>();
               })
        .then([guard, points, names](const std::vector<survey::AutoPlotCandidate>& found)
                  -> framework::Future<Answer> {
            if (!guard) return framework::readyFuture(Answer());
            // Shared, so that the callback after the dialog can read the proposals without another
            // copy of them.
            auto candidates = std::make_shared<std::vector<survey::AutoPlotCandidate>>(found);
            const int count = static_cast<int>(points.size());
            return showLightThemedDialog(guard,
                                         [has = !candidates->empty(), count](QWidget*) {
                                             return autoPlotQuestion(has, count);
                                         })
                .then([guard, candidates, points,
                       names](const std::any& value) -> framework::Future<Answer> {
                    // The pointer form of any_cast gives null for an empty or differently typed
                    // value instead of throwing, so a dismissed dialog becomes an answer of none.
                    const auto* answer = std::any_cast<std::string>(&value);
                    if (!answer || !guard) return framework::readyFuture(Answer());
                    if (*answer != "auto" || candidates->empty()) {
                        return framework::readyFuture(Answer(BoundaryChoice{}));
                    }
                    return survey::openAutoPlotPreview(guard, points, names, *candidates)
                        .then([](const std::optional<survey::IndexList>& order) {
                            // Leaving the proposals page without an order counts as drawing by
                            // hand, not as dismissing the whole question.
                            if (!order || order->empty()) return Answer(BoundaryChoice{});
                            return Answer(BoundaryChoice{*order});
                        });
                });
        });
}

framework::Future<bool> offerPlacedSurveyBoundary(EasyWorkspace& workspace,
                                                  const survey::ParsedPointFile& file) {
    // The points go over in the file's order, the same order in which they were placed, so an
    // index from the chosen order fits both lists.
    primer_store::EasySurvey survey;
    for (const survey::ParsedPoint& point : file.points) {
        survey.points.push_back({point.code, point.name, {point.x, point.y}});
    }
    // If the screen is destroyed before the step asks, this passes on null, and
    // chooseSurveyBoundary then answers none without opening a dialog.
    QPointer<QWidget> context(workspace.screen());
    primer_store::EasyBoundaryServices services;
    services.chooseBoundary = [context](const std::vector<std::string>& codes,
                                        const std::vector<std::string>& names,
                                        const std::vector<PlanePoint>& positions) {
        return chooseSurveyBoundary(context, codes, names, positions);
    };
    return primer_store::offerEasySurveyBoundary(easyBoundaryScreen(workspace), survey, services);
}

}  // namespace quillmark::easy
