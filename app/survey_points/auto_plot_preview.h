#pragma once
// The full-screen page on which the user picks one of the proposed boundaries of a point file,
// corrects it by tapping points, sees the area at once and accepts it or chooses to draw by hand.
// Control keys: "autoplot-preview", "autoplot-back", "autoplot-candidate-<i>", "autoplot-canvas",
// "autoplot-summary", "autoplot-reject", "autoplot-accept".

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "survey_points/survey_ordering.h"

class QLabel;
class QPushButton;

namespace quillmark::survey {

class SurveyPointDrawing;

class AutoPlotPreview : public QWidget {
    Q_OBJECT
  public:
    // The answer: the selection (accept), an empty list (reject) or none (back).
    using Close = std::function<void(std::optional<IndexList>)>;

    AutoPlotPreview(PointList points, std::vector<std::string> names,
                    std::vector<AutoPlotCandidate> candidates, Close close,
                    QWidget* parent = nullptr);

    void toggle(int index);
    void selectCandidate(int index);

    const IndexList& selection() const { return selection_; }
    int selectedCandidate() const { return selected_; }
    bool valid() const;
    double area() const;
    QString summaryText() const;

  private:
    void rebuild();

    PointList points_;
    std::vector<std::string> names_;
    std::vector<AutoPlotCandidate> candidates_;
    Close close_;
    int selected_ = 0;
    IndexList selection_;
    std::vector<QPushButton*> chips_;
    SurveyPointDrawing* drawing_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* accept_ = nullptr;
};

// The message of the question asked before the page: whether the program should propose the
// plot itself (with candidates) or the user draws it from the points.
QString autoPlotQuestionText(bool hasCandidates, int pointCount);

// Pushes the page over the navigator of `context`; completes with its answer.
framework::Future<std::optional<IndexList>> openAutoPlotPreview(
    QWidget* context, PointList points, std::vector<std::string> names,
    std::vector<AutoPlotCandidate> candidates);

}  // namespace quillmark::survey
