#pragma once
// The panels the survey preview sheet, the survey export sheet and the survey hub are built
// from: a segmented choice, a notice banner, the file summary card, the boundary statistics, the
// preview canvas with its tap selection, and the point table (the switch row is the kits' own
// SwitchRow). None keeps state of its own: each shows the values it is given (again through
// setValues after a change) and hands every user action back through its callback.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "freeform/survey/survey_point_names.h"
#include "survey_points/survey_ordering.h"
#include "survey_points/survey_point_file.h"

class QLabel;
class QPainter;
class QVBoxLayout;

namespace quillmark::kit {
class WrapLayout;
}

namespace quillmark::freeform::survey {

// Colours that carry meaning in the panels.
inline const QColor kSurveyAccent{0x10, 0x3D, 0x32};      // selected, active, order numbers
inline const QColor kSurveyAccentTint{0xE4, 0xF0, 0xEA};  // positive notes, the summary card
inline const QColor kSurveyAmber{0xB4, 0x53, 0x09};       // problems
inline const QColor kSurveyAmberTint{0xFF, 0xF7, 0xE6};
inline const QColor kSurveyMuted{0x8B, 0x98, 0xAC};  // points left out
inline const QColor kSurveyInk{0x0F, 0x1B, 0x2D};
inline const QColor kSurveySlate{0x4A, 0x5A, 0x70};
inline const QColor kSurveyNorthOchre{0xB7, 0x79, 0x1F};

inline constexpr double kSquareFeetPerShatak = 435.6;
inline constexpr int kSurveyTableRowLimit = 300;
inline constexpr int kSurveySideChipLimit = 60;
inline constexpr int kSurveyCanvasHeight = 250;
inline constexpr double kSurveyCanvasMargin = 28;
inline constexpr double kSurveyTapReach = 26;
// More points than this and the canvas draws plain dots without order discs or names.
inline constexpr std::size_t kSurveyDenseCount = 120;

// The icon-font glyphs of the icons the panels name by role (the program's fonts carry no
// pictographs to write them as text), drawn with showSign.
inline const QString kIconWarning = QStringLiteral("warning");
inline const QString kIconBulb = QStringLiteral("lightbulb");
inline const QString kIconGps = QStringLiteral("gps_fixed");
inline const QString kIconFile = QStringLiteral("description");
inline const QString kIconRuler = QStringLiteral("straighten");
inline const QString kIconTable = QStringLiteral("table_chart");
inline const QString kIconCompass = QStringLiteral("architecture");
inline const QString kIconPoints = QStringLiteral("scatter_plot");
inline const QString kIconHeight = QStringLiteral("terrain");
inline const QString kIconSatellite = QStringLiteral("satellite_alt");
inline const QString kIconShare = QStringLiteral("share");
inline const QString kIconIncluded = QStringLiteral("radio_button_unchecked");
inline const QString kIconLeftOut = QStringLiteral("block");

// --- Segmented choice ---------------------------------------------------------------------------

// One segment: 40 high, its label centred in at most two lines; "selected" property while it is
// the chosen one.
class SurveySegment : public QAbstractButton {
    Q_OBJECT
  public:
    SurveySegment(const QString& label, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool selected_ = false;
};

// A rounded box of equal segments, one per label, keyed "survey-seg-" + label. A tap on any
// segment, the selected one included, reports that segment's position.
class SurveySegmentedChoice : public QFrame {
    Q_OBJECT
  public:
    SurveySegmentedChoice(const QStringList& labels, int selected,
                          std::function<void(int)> onChange, const QString& key = QString(),
                          QWidget* parent = nullptr);

    // Shows another selection (-1: none).
    void setSelected(int selected);
    int selected() const { return selected_; }
    int count() const { return static_cast<int>(segments_.size()); }
    SurveySegment* segment(int index) const;

  private:
    std::vector<SurveySegment*> segments_;
    std::function<void(int)> onChange_;
    int selected_ = -1;
};

// The segmented choice of any value type: the segment whose option equals `selected` is marked,
// and a tap reports that segment's option. Options and labels pair up to the shorter list.
template <class T>
SurveySegmentedChoice* makeSegmentedChoice(const std::vector<T>& options, const QStringList& labels,
                                           const T& selected,
                                           std::function<void(const T&)> onChange,
                                           const QString& key = QString(),
                                           QWidget* parent = nullptr) {
    const std::size_t n = std::min(options.size(), static_cast<std::size_t>(labels.size()));
    QStringList shown = labels.mid(0, static_cast<qsizetype>(n));
    int chosen = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (options[i] == selected) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    std::vector<T> kept(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(n));
    return new SurveySegmentedChoice(
        shown, chosen,
        [kept = std::move(kept), onChange = std::move(onChange)](int index) {
            if (onChange && index >= 0 && static_cast<std::size_t>(index) < kept.size())
                onChange(kept[static_cast<std::size_t>(index)]);
        },
        key, parent);
}

// --- Notice banner ------------------------------------------------------------------------------

// A rounded note: amber for a warning, accent tint otherwise, an 18-pixel icon (the given one,
// else a warning triangle or a light bulb) and the text beside it.
class NoticeBanner : public QFrame {
    Q_OBJECT
  public:
    NoticeBanner(const QString& text, bool warning, const QString& icon = QString(),
                 QWidget* parent = nullptr);

    void setValues(const QString& text, bool warning, const QString& icon = QString());
    QString text() const;
    bool isWarning() const { return warning_; }
    QString iconGlyph() const;

  private:
    QString glyph_;  // the icon-font glyph shown
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
    bool warning_ = false;
};

// --- File summary card --------------------------------------------------------------------------

struct SurveyFileFact {
    QString icon;
    QString text;
    QString key;
};

// The chips of the summary card: the count in Bengali digits, the layout's label, the unit's
// label (or "RTK (GPS)" for a latitude and longitude file) and, when some point has an
// elevation, "উচ্চতা (Z) আছে".
std::vector<SurveyFileFact> surveyFileFacts(const ParsedPointFile& file);

// The card "survey-summary": the file name (or "সার্ভে ফাইল"), the one-line description and the
// fact chips.
class SurveyFileSummaryCard : public QFrame {
    Q_OBJECT
  public:
    SurveyFileSummaryCard(const QString& fileName, const ParsedPointFile& file,
                          QWidget* parent = nullptr);
    void setValues(const QString& fileName, const ParsedPointFile& file);

  private:
    QLabel* name_ = nullptr;
    QLabel* line_ = nullptr;
    QWidget* chips_ = nullptr;
    ::quillmark::kit::WrapLayout* chipLayout_ = nullptr;
};

// --- Boundary statistics ------------------------------------------------------------------------

// The area (square feet), the side lengths (n sides for n >= 3 points, none for fewer) and
// whether two sides cross, of the ordered points.
using BoundaryStats = BoundaryCheck;

// The value with `decimals` decimals in Bengali digits.
std::string formatFixedBengali(double value, int decimals = 3);

// (value, fraction digits) → the text in Bengali digits.
using SurveyNumberFormatter = std::function<std::string(double, int)>;

// Whole feet and an apostrophe, with "-", the inches and a double quote when the rounded inches
// are not zero (12 rounded inches carry into the next foot).
std::string sideLengthFeetInches(double feet);
// "from→to" + two blanks + the length in feet and inches.
std::string sideChipText(const std::string& from, const std::string& to, double feet);

struct StatTileValues {
    std::string value;
    std::string caption;
};
// The three tiles (area, perimeter, corners) as the panel writes them.
std::vector<StatTileValues> boundaryStatTiles(const BoundaryStats& stats,
                                              const SurveyNumberFormatter& format);

// Three tiles ("survey-stat-area", "survey-stat-perimeter", "survey-stat-corners", each with a
// "-value" and a "-caption" text) and, from three sides, the side chips ("survey-side-" + i).
class BoundaryStatsPanel : public QWidget {
    Q_OBJECT
  public:
    BoundaryStatsPanel(const BoundaryStats& stats, const std::vector<std::string>& labels,
                       SurveyNumberFormatter format = {}, QWidget* parent = nullptr);
    void setValues(const BoundaryStats& stats, const std::vector<std::string>& labels,
                   SurveyNumberFormatter format = {});

  private:
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
};

// --- Preview canvas -----------------------------------------------------------------------------

// Each point's place on a w × h canvas: north up, centred, 28 free on every side.
std::vector<QPointF> projectSurveyPreview(const ParsedPointFile& file, double width, double height);
// The point nearest `tap` within 26 pixels; an equal distance goes to the later point.
std::optional<int> nearestPreviewPoint(const std::vector<QPointF>& positions, QPointF tap);
// Whether a point takes part: in manual order when it stands in the order, else when included.
bool surveyPointTakesPart(int index, const IndexList& order, const std::set<int>& included,
                          bool manualOrder);

struct SurveyPreviewPainter {
    std::shared_ptr<const ParsedPointFile> file;
    IndexList order;
    std::set<int> included;
    bool manualOrder = false;
    std::vector<QPointF> projection;

    void paint(QPainter& painter, QSizeF size) const;
    // Only a new file object, another order, another number of included points or another
    // manual flag calls for a new drawing.
    bool shouldRepaint(const SurveyPreviewPainter& old) const;
};

class SurveyPreviewCanvas : public QWidget {
    Q_OBJECT
  public:
    SurveyPreviewCanvas(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                        std::set<int> included, bool manualOrder, std::function<void(int)> onTap,
                        QWidget* parent = nullptr);
    void setValues(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                   std::set<int> included, bool manualOrder);

    // The projection for the canvas's current size.
    std::vector<QPointF> positions() const;
    const SurveyPreviewPainter& painter() const { return painter_; }
    int repaintRequests() const { return repaints_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    SurveyPreviewPainter painter_;
    std::function<void(int)> onTap_;
    int repaints_ = 0;
};

// --- Point table --------------------------------------------------------------------------------

// The two coordinate column titles of a layout.
std::pair<QString, QString> surveyCoordinateTitles(SurveyLayout layout);

struct SurveyTableCells {
    QString first;
    QString second;
    QString elevation;
    QString code;
};
// The coordinate, elevation and code cells of a point as the table writes them.
SurveyTableCells surveyTableCells(const ParsedPoint& point, const ParsedPointFile& file);

// One data row ("survey-row-" + index); property "takesPart"; a tap reports the index.
class SurveyPointRow : public QWidget {
    Q_OBJECT
  public:
    SurveyPointRow(int index, std::function<void(int)> onTap, QWidget* parent = nullptr);
    int index() const { return index_; }
    // The texts of the six cells, left to right (the order cell's number or glyph first).
    QStringList cellTexts() const;
    QLabel* cell(int column) const;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    friend class SurveyPointTable;
    int index_;
    std::function<void(int)> onTap_;
    std::vector<QLabel*> cells_;
};

class SurveyPointTable : public QFrame {
    Q_OBJECT
  public:
    SurveyPointTable(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                     std::set<int> included, bool manualOrder, const QString& firstTitle,
                     const QString& secondTitle, int rowLimit, std::function<void(int)> onTap,
                     QWidget* parent = nullptr);
    void setValues(std::shared_ptr<const ParsedPointFile> file, IndexList order,
                   std::set<int> included, bool manualOrder, const QString& firstTitle,
                   const QString& secondTitle);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    SurveyPointRow* row(int index) const;
    QStringList columnTitles() const;

  private:
    void rebuildRows();
    void showOrder();

    std::shared_ptr<const ParsedPointFile> file_;
    IndexList order_;
    std::set<int> included_;
    bool manualOrder_ = false;
    int rowLimit_;
    std::function<void(int)> onTap_;
    std::vector<QLabel*> headers_;
    QWidget* content_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<SurveyPointRow*> rows_;
};

}  // namespace quillmark::freeform::survey
