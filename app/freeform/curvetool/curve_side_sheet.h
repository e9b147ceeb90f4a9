#pragma once
// The curve side sheet of one side of the main boundary: the curve type (parabola or circular
// arc), the field chord and height, the segment-area summary, and flip, straighten and apply.
// While the chord or height field has the focus the canvas highlights that part of the side.
// `installCurveTool` adds the command "curves.openSettings" that opens the sheet.

#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "freeform/curvetool/curve_side_tool.h"
#include "freeform/workspace/command_group.h"

class QLabel;
class QPushButton;

namespace quillmark {
class FreeformWorkspace;
}
namespace quillmark::framework {
class TextField;
}

namespace quillmark::freeform {

class CurveDiagram;

class CurveSideSheet : public QWidget {
    Q_OBJECT
  public:
    // The document is read when the sheet is built; `edgeIndex` must name a boundary side.
    CurveSideSheet(FreeformWorkspace& workspace, int edgeIndex, QWidget* parent = nullptr);
    ~CurveSideSheet() override;

    const CurveSideState& state() const { return state_; }
    int edgeIndex() const { return edgeIndex_; }
    // Called when apply or straighten closes the sheet; closes the modal that holds it unless
    // replaced.
    void setCloseHandler(std::function<void()> close) { close_ = std::move(close); }

  private:
    QWidget* buildTypeCard(const char* type, const QString& title, const QString& subtitle,
                           const QString& key);
    void chooseType(const std::string& type);
    void refresh();
    void updateHighlight();
    void apply();
    void straighten();
    void close();

    FreeformWorkspace& workspace_;
    int edgeIndex_;
    CurveSideState state_;
    std::function<void()> close_;
    QWidget* parabolicCard_ = nullptr;
    QWidget* arcCard_ = nullptr;
    CurveDiagram* diagram_ = nullptr;
    QLabel* formulaNote_ = nullptr;
    framework::TextField* chord_ = nullptr;
    framework::TextField* height_ = nullptr;
    QLabel* summary_ = nullptr;
};

inline constexpr const char* kArcFormulaNote =
    "বৃত্তাংশ (exact): R = (b × b) / (8h) + h/2; কোণ = 4 × atan(2h/b); A = (1/2) × R × R × (কোণ - "
    "sin কোণ)। একই radius-এর গভীর গোল বাঁকের জন্য।";
inline constexpr const char* kParabolaFormulaNote =
    "পরাবৃত্ত: A = (2/3) × b × h। সামান্য/প্রাকৃতিক বাঁকের জন্য; b হলো দুই প্রান্তের সরল জ্যা এবং h "
    "হলো জ্যার মধ্যবিন্দু থেকে ৯০° offset।";

// The feature module of the curved side tool: the command "curves.openSettings" (argument: an
// edge index as an integer or its text) opens the sheet 520 wide when the index names a side of
// the boundary; anything else opens nothing.
class CurveToolGroup : public CommandGroup {
  public:
    std::vector<std::pair<std::string, CommandHandler>> commands() override;
};

// The edge index the command's argument names (int, long long, double with no fraction,
// std::string, const char* or QString read as an integer); none otherwise.
std::optional<int> curveCommandEdgeIndex(const std::any& argument);

// Opens the curve side sheet of side i in the workspace's dialog, 520 wide, over the given
// context, when 0 <= i < the number of boundary points; otherwise nothing happens.
framework::Future<void> openCurveSettings(QWidget* context, FreeformWorkspace& workspace, int side);

std::shared_ptr<CommandGroup> makeCurveToolGroup();

}  // namespace quillmark::freeform
