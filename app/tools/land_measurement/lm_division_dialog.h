#pragma once
// The proportional division dialog over the land measurement tool: choose the side the division
// lines run parallel to, how shares are given and how many co-sharers there are; enter each
// co-sharer's name and share; see the pieces and save a one-page division report as a JPEG.
// Nothing of it is saved: closing the dialog discards its state.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "shell/enums/land_measurement_enums.h"
#include "tools/land_measurement/lm_geometry.h"

class QPainter;
class QWidget;
class QVBoxLayout;
class QLabel;

namespace quillmark::landmeasure {

using DivisionStep = DivisionReportStage;

inline constexpr const char* kDivisionDialogTitle = "আনুপাতিক বন্টন";
inline constexpr const char* kDivisionSaveFailed = "রিপোর্ট সেভ করা যায়নি।";
inline constexpr const char* kDefaultCoSharerCount = "২";
inline constexpr int kDivisionReportJpegQuality = 92;

// The engine's share mode of a division mode.
ShareMode shareModeOf(LmPropMetric metric);

// The count field's text reduced to digits (Bengali digits read as ASCII, everything else
// dropped), written in Bengali digits.
std::string normaliseCountText(std::string_view text);
// The number of co-sharers a count text asks for: trimmed, Bengali digits read, a whole number;
// 2 when it cannot be read (the engine clamps to 2 … 20).
int readCountText(std::string_view text);
// A share as its value field shows it: no decimals when whole, else the shortest decimal form,
// in Bengali digits.
std::string shareFieldText(double share);
// A side length in feet as the division report writes it: whole feet, "' ", inches rounded and
// an inch mark, Bengali digits (12.99 -> ১৩' ০"); "-" in front of a negative length that does not
// round to 0' 0".
std::string feetInchesText(double feet);
// The drop-down entry of side i of an n-cornered plot, e.g. "C-D বাহু".
std::string divisionSideLabel(int side, int cornerCount);
// The fields step's badge: the sum of the shares and the target with two decimals and the unit.
std::string divisionShareBadge(const std::vector<CoSharerShare>& rows, ShareMode mode,
                               double polygonShatak);
// The target the shares should reach: 100 for percentages and equal shares, else the plot's own
// area in shatak.
double divisionShareTarget(ShareMode mode, double polygonShatak);
// "Partition_Report_<ms>.jpg".
std::string divisionReportFileName(std::int64_t epochMs);

// The one-page division report, 1240 x 1754 pixels; `dateText` is the day it was made as
// day/month/year.
void paintDivisionReportPage(QPainter& painter, const std::vector<DivisionPiece>& pieces,
                             const std::string& dateText, const std::string& webAddress);
// The report page as JPEG bytes at quality 92; throws when it cannot be made.
QByteArray renderDivisionReportJpeg(const std::vector<DivisionPiece>& pieces,
                                    const std::string& dateText, const std::string& webAddress);
// Today's local date as day/month/year without leading zeros.
std::string divisionReportDate();

class LandDivisionState : public framework::ScreenState {
  public:
    LandDivisionState(std::vector<LandPoint> points, std::optional<double> totalShatak);
    ~LandDivisionState() override;

    const std::vector<LandPoint>& points() const { return points_; }
    const std::optional<double>& totalShatak() const { return totalShatak_; }
    DivisionStep step() const { return step_; }
    int sideIndex() const { return sideIndex_; }
    LmPropMetric mode() const { return mode_; }
    const std::string& countText() const { return countText_; }
    const std::vector<CoSharerShare>& rows() const { return rows_; }
    const std::vector<DivisionPiece>& pieces() const { return pieces_; }
    const std::optional<std::string>& saveError() const { return saveError_; }
    // The plot's own area in shatak.
    double polygonShatak() const;

    // The setup step.
    void setSideIndex(int side);
    void setMode(LmPropMetric mode);
    // Stores the count text in its normalised form.
    void setCountText(const std::string& text);
    // Rebuilds the rows from scratch for the count and mode, and goes to the fields step.
    void generateRows();
    // The fields step.
    void setRowName(int row, const std::string& name);
    // Stores the share read from the (normalised) text; an unreadable share counts as 0.
    void setRowValueText(int row, const std::string& text);
    void cycleRowColour(int row);
    void backToSetup();
    void execute();
    // The result step.
    void again();
    // Saves the report picture; nothing when there are no pieces. A failure shows in the dialog.
    framework::Future<void> downloadReport();
    void close();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void changed(bool structure);
    void buildStep();
    void refreshLive();
    QWidget* buildSetup();
    QWidget* buildFields();
    QWidget* buildResult();
    QWidget* buttonRow(QWidget* left, QWidget* right);

    std::vector<LandPoint> points_;
    std::optional<double> totalShatak_;
    DivisionStep step_ = DivisionStep::setup;
    int sideIndex_ = 0;
    LmPropMetric mode_ = LmPropMetric::pct;
    std::string countText_ = kDefaultCoSharerCount;
    std::vector<CoSharerShare> rows_;
    std::vector<DivisionPiece> pieces_;
    std::optional<std::string> saveError_;
    int structureRevision_ = 0;
    int shownStructure_ = -1;

    QWidget* root_ = nullptr;
    QVBoxLayout* contentHolder_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* errorBox_ = nullptr;
    std::vector<std::function<void()>> liveRefreshers_;
};

class LandDivisionScreen : public framework::Screen {
    Q_OBJECT
  public:
    LandDivisionScreen(std::vector<LandPoint> points, std::optional<double> totalShatak,
                       QWidget* parent = nullptr);
    LandDivisionState* pageState() const { return stateAs<LandDivisionState>(); }
    // The dialog fills the window whatever its content's height.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
};

// Opens the dialog over the whole window; completes when it closes.
framework::Future<void> showLandDivisionDialog(QWidget* context, std::vector<LandPoint> points,
                                               std::optional<double> totalShatak);

}  // namespace quillmark::landmeasure
