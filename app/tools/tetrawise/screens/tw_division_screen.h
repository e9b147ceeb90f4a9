#pragma once
// The division panel of the guided quadrilateral page: how many owners, how the plot is cut,
// what rule the shares follow, who the owners are and what each gets, the road; and the results
// card with the status, the divided figure, the table of every owner's land, the sides of every
// part and the report buttons. The panel keeps no division of its own: every control changes the
// division settings and runs the division again at once.
//
// The text fields outlive the panel's rebuilds, so typing in one is never interrupted; their
// texts follow the settings except the field being typed in.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_solver.h"

class QVBoxLayout;

namespace quillmark::framework {
class TextField;
}

namespace quillmark::tetrawise {

// ---- numbers and texts of the panel ----

// The result's total less its road pieces; the plot area without a result.
double usableDivisionArea(const TwSolver& solver);
// The part's area as a percentage of the result's usable area; 0 when that is not above 0.
double ownerSharePercent(const TwDivisionResult& result, const TwResultPart& part);
// The result's part of owner j (by the part's own index), or null.
const TwResultPart* twResultPartOf(const TwDivisionResult& result, std::size_t owner);
// Default shares for a new share mode or unit (nothing changes in the equal mode).
void fillDefaultShares(TwDivisionSpec& spec, double usableSqft);
// The rest box of the last owner in the percent and area modes.
std::string twDivisionRestText(const TwDivisionSpec& spec, const TwDivisionResult* result,
                               std::size_t owner);
// A part's length along the fixed rail as feet and inches; "—" without a four-cornered part.
std::string twFixedRailLengthText(const TwDivisionSpec& spec, const TwResultPart* part);
// The lengths of a part's sides, corner k to k + 1 and the last back to the first, as feet and
// inches joined by " · ".
std::string twPartSidesText(const TwResultPart& part);
// True when the frontage field of the owners is shown: the frontage cut without a road.
bool twShowsLengthFields(const TwDivisionSpec& spec);

enum class TwStatusTone { prompt, error, balanced, mismatch };
struct TwDivisionStatus {
    TwStatusTone tone = TwStatusTone::prompt;
    std::string text;
    std::optional<std::string> note;
};
TwDivisionStatus twDivisionStatus(const std::optional<TwDivisionResult>& result);

// A typed number: Bengali digits read, the leading number taken; 0 for no number or 0.
double twReadPanelNumber(const std::string& text);

// One change of the division settings, to be run inside the page's recorded edit: the change,
// the settings' normalisation, the direction marked as chosen, and the division run; a refused
// division undoes the change and leaves its reason as the toast (changeTwDivision).
// True when the change stays.
bool editTwDivisionSpecOn(TwSolver& solver, const std::function<void(TwDivisionSpec&)>& change);

// ---- the field set ----

// The texts of the panel's fields; entry j of the three owner lists belongs to owner j.
struct TwShareFields {
    std::vector<QString> names;
    std::vector<QString> shares;
    std::vector<QString> lengths;
    QString road;
    QString angle;
};
// Brings the field texts in step with the settings (made when missing), leaving the field of
// `skip` ("name-0", "share-1", "len-2", "road", "angle") alone.
void syncShareFields(TwSolver& solver, TwShareFields& fields,
                     const std::optional<std::string>& skip = std::nullopt);

// ---- the panel ----

struct TwDivisionPanelActions {
    // Runs a change of the solver as one recorded edit, merged by key when given.
    std::function<void(const std::function<void(TwSolver&)>&, const std::optional<std::string>&)>
        applyEdit;
    std::function<void(int)> openPartEditor;
    std::function<void(const std::string&)> output;
    std::function<void()> next;
};

// The divided figure of the results card: the plot drawn to fit, without the canvas's zoom, pan
// or tap targets. It holds the solver and the page's revision and repaints when the revision
// changes.
class TwFitFigurePainter : public QWidget {
  public:
    TwFitFigurePainter(const TwSolver& solver, int revision, QWidget* parent = nullptr);

    int revision() const { return revision_; }
    void setRevision(int revision);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TwSolver& solver_;
    int revision_ = 0;
};

class TwDivisionPanel : public QWidget {
  public:
    TwDivisionPanel(TwSolver& solver, TwDivisionPanelActions actions, QWidget* parent = nullptr);

    // Builds the cards again for the current settings and result. A page revision other than the
    // one last seen brings every field in step with the settings.
    void refresh(int revision);
    // One change of the settings through the page's edit, then the fields synced except `key`.
    void editSpec(const std::function<void(TwDivisionSpec&)>& change,
                  const std::optional<std::string>& key = std::nullopt);
    // A field's edit, already filtered when it is a number: stored and applied to the division.
    void takeFieldEdit(const std::string& key, const QString& text);

    const TwShareFields& fields() const { return fields_; }
    // The field widget of a key, while it is shown.
    framework::TextField* fieldWidget(const std::string& key) const;
    // The lasting field of a key (made on first use) for the cards being built; typing in it
    // changes the settings under the key as merge key.
    framework::TextField* pooledField(const std::string& key, const QString& hint,
                                      const QString& suffix, bool number);

  private:
    void rebuildCards();
    QString fieldText(const std::string& key) const;
    void setFieldText(const std::string& key, const QString& text);
    void pushFieldTexts();
    QWidget* buildInputsCard();
    QWidget* buildOwnerRow(std::size_t j);
    QWidget* buildResultsCard();

    TwSolver& solver_;
    TwDivisionPanelActions actions_;
    TwShareFields fields_;
    std::optional<int> syncedRevision_;
    std::string shownDocument_;
    std::optional<std::string> editingKey_;
    int revision_ = 0;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    QPointer<TwFitFigurePainter> figure_;
    std::map<std::string, framework::TextField*> pool_;
};

// ---- the division step ----

struct TwDivisionStepActions {
    TwDivisionPanelActions panel;
    std::function<void()> toggleDetails;
};

// The content of step 4: the panel, and once parts exist the switch and the card of per-part
// details (sides, diagonals, coordinates).
class TwDivisionStepView : public QWidget {
  public:
    TwDivisionStepView(TwSolver& solver, TwDivisionStepActions actions, QWidget* parent = nullptr);
    void refresh(int revision, bool showDetails);
    TwDivisionPanel* panel() const { return panel_; }

  private:
    TwSolver& solver_;
    TwDivisionStepActions actions_;
    TwDivisionPanel* panel_ = nullptr;
    QVBoxLayout* tail_ = nullptr;
    QWidget* tailContent_ = nullptr;
    std::string shownTail_;
};

// The per-part details card: sub-cards with name, plot badge, area strip, side table and
// coordinate table.
QWidget* buildTwDivisionDetailsCard(const TwWorkState& state);

}  // namespace quillmark::tetrawise
