#pragma once
// The area calculator by shape: the user picks the shape closest to the plot, types its lengths in
// feet and reads the area in শতাংশ and other land units with the steps of the calculation; in the
// unknown-side mode the user gives the area the plot should have, leaves one length empty and
// reads that length. Everything is recomputed on each rebuild; nothing is stored on disk.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "calculators/area/area_formulas.h"
#include "calculators/common/sample_values.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"

class QBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {
namespace framework {
template <class T>
class ImplicitValue;
}
class BadgedInputRow;
class CalculationStepsCard;
class KitText;
class NoticeBox;
class PressableCard;
class ResultCard;
class SegmentedChoice;
class SummaryTile;
class ToolPage;
}  // namespace quillmark

namespace quillmark::area {

struct AreaShape;
struct ShapeInput;
class ShapeIconView;
class ShapeTile;

class AreaCalculatorState : public framework::ScreenState {
  public:
    AreaCalculatorState();
    ~AreaCalculatorState() override;

    const AreaShape& selectedShape() const { return *shape_; }
    bool unknownSideMode() const { return unknownSideMode_; }
    bool moreUnitsShown() const { return moreUnits_; }
    const std::optional<QString>& activeKey() const { return activeKey_; }

    // The field of an input key, made on first use and kept for the life of the screen; shapes
    // that use the same key share it.
    TextController* fieldFor(const QString& key);
    bool hasField(const QString& key) const { return fields_.count(key) > 0; }
    QStringList fieldKeys() const;
    TextController& wantedAreaField() { return wantedArea_; }

    const SampleValueGuard& sampleSet() const { return samples_; }
    void setSampleSet(SampleValueGuard samples) { samples_ = std::move(samples); }

    // A shape tile's tap: the shape becomes the selected one, the active key is forgotten, every
    // field is emptied and the new shape's fields get their samples. Mode and wanted area stay.
    void selectShape(const QString& shapeId);
    void setUnknownSideMode(bool on);
    void toggleMoreUnits();
    // The turn of the more-units arrow as drawn now (0 closed, 0.5 open).
    double moreUnitsArrowTurn() const;
    // A tap into an input field: its key becomes active; the first one while samples show empties
    // all fields of the sample set.
    void tapField(const QString& key);

    // The texts of the selected shape's fields by key.
    std::map<QString, QString> fieldTexts() const;
    AreaEvaluation evaluate() const;

    void showHowTo();
    void showFieldHelp(const QString& shapeId, const ShapeInput& input);

    static QStringList howToLines();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void createWidgets();
    void buildInputRows();
    void updateResult(const AreaEvaluation& evaluation);
    void updateSteps(const QStringList& steps);
    void updateSummary(const AreaEvaluation& evaluation);
    void paintMoreArrow();

    const AreaShape* shape_;
    bool unknownSideMode_ = false;
    bool moreUnits_ = false;
    std::map<QString, std::unique_ptr<TextController>> fields_;
    TextController wantedArea_;
    std::optional<QString> activeKey_;
    SampleValueGuard samples_;

    ToolPage* page_ = nullptr;
    QScrollArea* strip_ = nullptr;
    std::vector<ShapeTile*> tiles_;
    ShapeIconView* preview_ = nullptr;
    SegmentedChoice* modeChoice_ = nullptr;
    QWidget* wantedSection_ = nullptr;
    NoticeBox* hint_ = nullptr;
    QWidget* inputCard_ = nullptr;
    QVBoxLayout* inputColumn_ = nullptr;
    std::vector<std::pair<QString, BadgedInputRow*>> rows_;
    QString rowsShapeId_;
    NoticeBox* shapeNote_ = nullptr;
    NoticeBox* errorBox_ = nullptr;
    QWidget* resultSection_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* solvedSection_ = nullptr;
    QVBoxLayout* solvedColumn_ = nullptr;
    std::vector<ResultCard*> solvedCards_;
    QStringList solvedNames_;
    ResultCard* totalCard_ = nullptr;
    QVBoxLayout* unitGridHolder_ = nullptr;
    PressableCard* moreToggle_ = nullptr;
    KitText* moreText_ = nullptr;
    QLabel* moreArrow_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> moreTurn_;
    framework::ListenerHandle moreTurnTick_;
    QWidget* moreGridSection_ = nullptr;
    QVBoxLayout* moreGridHolder_ = nullptr;
    QVBoxLayout* stepsHolder_ = nullptr;
    CalculationStepsCard* stepsCard_ = nullptr;
    SummaryTile* summary_ = nullptr;
};

class AreaCalculatorScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit AreaCalculatorScreen(QWidget* parent = nullptr);
    AreaCalculatorState* calculatorState() const { return stateAs<AreaCalculatorState>(); }
};

// Fills each input field of the selected shape with its sample (or empties it when the key has
// none) and records the set of those fields as showing samples.
void fillShapeSamples(AreaCalculatorState& state);

}  // namespace quillmark::area
