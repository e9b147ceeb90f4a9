#pragma once
// The tie-line card: where a corner's angle cannot be measured directly, the surveyor marks a
// point on each side next to the corner and measures the straight line between the marks. The
// three distances fix the corner's inner angle (law of cosines, mirrored at a reflex corner).
// The card checks them, stores them with the derived angle as one undoable change and reports
// the angle.

#include <QWidget>
#include <optional>
#include <string>

#include "shell/enums/freeform_enums.h"

class QLabel;

namespace quillmark {
class FreeformWorkspace;
namespace framework {
class TextField;
}
}  // namespace quillmark

namespace quillmark::freeform {

class MeasurementPlan;

// What keeps three tie-line distances from being stored.
using TieLineIssue = TieLineError;

// The message shown for an issue.
std::string tieLineIssueMessage(TieLineIssue issue);

// p = mark on the previous side, q = mark on the next side, l = the tie-line, for corner k.
// Marks must lie strictly inside a side whose length is known; an unmeasured side does not
// limit them.
std::optional<TieLineIssue> checkTieLineCard(const MeasurementPlan& plan, int k, double p, double q,
                                             double l);

// The three texts as typed.
struct TieLineCardState {
    int corner = 0;
    std::string previousMark;
    std::string nextMark;
    std::string tieLine;
};

// Checks and stores the card's values with the derived angle; an issue becomes an error toast
// and nothing is stored. Answers whether the values were stored.
bool saveTieLineCard(FreeformWorkspace& workspace, const TieLineCardState& state);

class TieLineCard : public QWidget {
    Q_OBJECT
  public:
    // `position` is the 1-based place of `corner` among the `count` tie-line corners.
    TieLineCard(FreeformWorkspace& workspace, int corner, int position, int count,
                QWidget* parent = nullptr);

    int corner() const { return corner_; }
    TieLineCardState state() const;
    framework::TextField* previousField() const { return previous_; }
    framework::TextField* nextField() const { return next_; }
    framework::TextField* lineField() const { return line_; }

  private:
    FreeformWorkspace& workspace_;
    int corner_;
    framework::TextField* previous_ = nullptr;
    framework::TextField* next_ = nullptr;
    framework::TextField* line_ = nullptr;
};

}  // namespace quillmark::freeform
