#pragma once
// The review sheet a point file passes before its points are placed on the easy workspace: what
// was read (count, layout, unit, skipped lines, extent), a small drawing of the points and the
// list of all of them. The user can exchange the two coordinate columns when the drawing looks
// mirrored and read a total-station file in feet instead of metres; both re-read the file as it
// was opened. The sheet answers with the reading to place, or with nothing.

#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "survey_points/survey_point_file.h"

namespace quillmark::survey {

// Writes a length in feet in the workspace's length units.
using SurveyLengthFormatter = std::function<QString(double feet)>;

// The sheet's state: the reading the sheet was opened with, the one shown now, and the two
// choices that lead from the first to the second.
class EasySurveyImportState {
  public:
    explicit EasySurveyImportState(ParsedPointFile file);

    const ParsedPointFile& opened() const { return opened_; }
    const ParsedPointFile& current() const { return current_; }
    bool swapped() const { return swapped_; }
    SurveyUnit unit() const { return unit_; }
    const std::optional<std::string>& error() const { return error_; }

    // Reads the opened file again with the coordinates exchanged (`swap`) and in `unit`; a choice
    // left out keeps its present value. No swap in the opened unit gives the opened reading back
    // unparsed. A refused text only sets the error; the reading and both choices stay.
    void reread(std::optional<bool> swap = std::nullopt,
                std::optional<SurveyUnit> unit = std::nullopt);

  private:
    ParsedPointFile opened_;
    ParsedPointFile current_;
    bool swapped_ = false;
    SurveyUnit unit_;
    std::optional<std::string> error_;
};

// One information chip; `warning` ones are drawn in red.
struct SurveyInfoChip {
    QString text;
    bool warning = false;
    // The icon before the text, named as in the icon font.
    const char* icon = "info";
};
// The chips in order: count, layout, unit (or "RTK (GPS)"), skipped lines when any, extent.
std::vector<SurveyInfoChip> surveyInfoChips(const ParsedPointFile& file,
                                            const SurveyLengthFormatter& formatLength);

// One chip ("easy-survey-chip"): its icon and text in one colour, red for a warning, on a faint
// fill.
QWidget* surveyInfoChip(const SurveyInfoChip& chip, QWidget* parent);
// The unit chooser ("easy-survey-unit"): the caption ("একক: RTK — মিটার" for latitude and
// longitude, else "ফাইলের একক") over one chip per unit ("easy-survey-unit-" + the unit's name),
// the chosen one filled; a tap calls `choose` with its unit. For latitude and longitude no chip
// reacts and the whole box is drawn at 45 % opacity.
QWidget* surveyUnitChooser(const ParsedPointFile& file, SurveyUnit chosen,
                           const std::function<void(SurveyUnit)>& choose, QWidget* parent);

// The list's two coordinate captions for a layout, in the order the file holds them.
std::pair<QString, QString> surveyCoordinateLabels(SurveyLayout layout);
// The list's header row: "ID", the two coordinate captions, "Z", "কোড".
QStringList surveyPointListHeader(SurveyLayout layout);
// The five cells of point `index`: name, the two coordinates as read (7 decimals for latitude
// and longitude, else 3), the elevation in the file's own unit (2 decimals) and the code, with
// Bengali digits; "—" for a missing elevation or code.
QStringList surveyPointListCells(const ParsedPointFile& file, std::size_t index);
inline constexpr int kSurveyListRowHeight = 34;
// The list box shows at most eight rows; the rest scrolls.
int surveyPointListHeight(std::size_t count);
// The point list: its header row ("easy-survey-points-header") over the rows of every point
// ("easy-survey-points", surveyPointListHeight high, only the rows in view painted).
QWidget* surveyPointList(const ParsedPointFile& file, QWidget* parent);

// Where each point lands in a preview box of `width` × `height`: fitted with an 18-pixel margin,
// north up, centred; coinciding points land at the centre. Empty without points or size.
std::vector<QPointF> surveyPreviewPositions(const std::vector<ParsedPoint>& points, double width,
                                            double height);
// Up to this many points the preview joins them by a line in file order.
inline constexpr std::size_t kSurveyPreviewLineLimit = 400;

// Paints points into the preview box of `size`: a faint grid every 22 pixels, the points joined
// in file order (up to kSurveyPreviewLineLimit of them), each as a dot on a faint disc, the first
// in amber ringed white, and a north arrow with "উ" near the top right corner. Nothing without
// points or without a size.
class SurveyPointPreviewPainter {
  public:
    explicit SurveyPointPreviewPainter(std::vector<ParsedPoint> points);
    void paint(QPainter& painter, QSizeF size) const;
    const std::vector<ParsedPoint>& points() const { return points_; }

  private:
    std::vector<ParsedPoint> points_;
};

// The sheet's content ("easy-survey-import"). Choices re-read at once; "পয়েন্ট বসান"
// ("easy-survey-place") closes the sheet with the current reading, "বাতিল" and the close button
// with nothing.
class EasySurveyImportSheet : public QWidget {
  public:
    EasySurveyImportSheet(ParsedPointFile file, QString sourceName,
                          SurveyLengthFormatter formatLength, QWidget* parent = nullptr);

    const EasySurveyImportState& state() const { return state_; }
    void reread(std::optional<bool> swap = std::nullopt,
                std::optional<SurveyUnit> unit = std::nullopt);

  private:
    void rebuildBody();

    EasySurveyImportState state_;
    QString sourceName_;
    SurveyLengthFormatter formatLength_;
    QWidget* body_ = nullptr;
};

// Shows the sheet over `context`: the reading to place, none when the user backs out.
framework::Future<std::optional<ParsedPointFile>> showEasySurveyImportSheet(
    QWidget* context, ParsedPointFile file, const QString& sourceName,
    SurveyLengthFormatter formatLength);

}  // namespace quillmark::survey
