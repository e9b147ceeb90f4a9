/*
 * Brings survey points into the drawing from a file or from typed values, lets plots be drawn
 * through them, and writes them out again as CSV. An import runs from the file picker through the
 * reader and the review sheet to the placement question, and ends on the current drawing or on a
 * fresh sheet. Each point carries its offsets in feet (x east, y north) and its drawn position
 * (px, py); the drawing's frame and its feetPerPixel link the two, so they must change together.
 * The same frame turns the offsets back into the file's coordinates. Steps that wait for a dialog
 * check that the workspace is still mounted before they go on.
 */
#include "easy_measure/workspace/easy_survey_points.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <regex>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/document/easy_export_actions.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "easy_measure/workspace/easy_survey_boundary_step.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/geodesy.h"
#include "shell/enums/enum_names.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/kit_style.h"
#include "shell/common/platform_feedback.h"
#include "survey_points/survey_review_sheet.h"

namespace quillmark::easy {

namespace {

// Feet in one metre, as the survey frame converts.
constexpr double kFrameFeetPerMetre = 3.280839895;
constexpr int kPlacementHintMs = 3800;

// Feet per degree northwards and eastwards on the sphere of the equator's radius, with which
// frames saved before the ellipsoid made their feet (east is 0 at a pole).
struct LegacySphereDegrees {
    double north = 0;
    double east = 0;
};

// Takes the latitude in degrees. A degree north is about 365,221 feet everywhere on the sphere; a
// degree east shrinks with the cosine, so at latitude 60 it is half of that, about 182,611 feet.
LegacySphereDegrees legacySphereDegrees(double latitude) {
    constexpr double kFeetPerLatitudeRadian = 6378137.0 * kFrameFeetPerMetre;
    const double perDegree = kFeetPerLatitudeRadian * std::numbers::pi / 180.0;
    const double c = std::cos(latitude * std::numbers::pi / 180.0);
    // The cosine of 90 degrees comes out as a tiny number rather than zero. Without the threshold
    // a caller would divide by it and get an enormous longitude; the exact 0 lets the caller
    // recognise the pole.
    return {perDegree, std::abs(c) < 1e-12 ? 0.0 : perDegree * c};
}
constexpr int kSurveyPlotHintMs = 3000;

// The same rule as typed coordinates use (only "foot" is feet), so that a frame whose unit text
// is neither name converts both ways with one factor.
double frameFeetPerUnit(const EasySurveyFrame& frame) {
    return frame.unit == "foot" ? 1.0 : kFrameFeetPerMetre;
}

// Tells where a frame keeps its reference values: in these layouts a0 is the northing and b0 the
// easting, in the other plane layouts it is the reverse. The "latLon" layout is dealt with by the
// callers before they ask.
bool northFirstLayout(const std::string& layout) {
    return layout == "pnezd" || layout == "nez";
}

// One choice of the placement question: an icon tile, the title over its line, a chevron.
class PlacementCard : public QWidget {
  public:
    // The choice string does double duty: it ends the keys of the card and its parts, and it is
    // the value with which the dialog closes.
    PlacementCard(const std::string& choice, const QString& sign, const QString& title,
                  const QString& line, QWidget* parent = nullptr)
        : QWidget(parent), choice_(choice) {
        framework::setKey(this,
                          QStringLiteral("easy-survey-place-") + QString::fromStdString(choice));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        // The icon tile: the choice's glyph of the icon font on a light blue ground.
        auto* tile = new QLabel(this);
        framework::setKey(
            tile, QStringLiteral("easy-survey-place-icon-") + QString::fromStdString(choice));
        showSign(tile, sign, 24, QColor(0x93, 0xC5, 0xFD));
        tile->setFixedSize(44, 44);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(
            QStringLiteral("background: rgba(59,130,246,40); border-radius: 10px;"));
        row->addWidget(tile);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* heading = kit::plainLabel(title, 14, 700, QColor(0xF1, 0xF5, 0xF9), this);
        framework::setKey(
            heading, QStringLiteral("easy-survey-place-title-") + QString::fromStdString(choice));
        texts->addWidget(heading);
        auto* body = kit::plainLabel(line, 11.5, 400, QColor(0x94, 0xA3, 0xB8), this);
        body->setWordWrap(true);
        texts->addWidget(body);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(this);
        framework::setKey(
            chevron, QStringLiteral("easy-survey-place-chevron-") + QString::fromStdString(choice));
        showSign(chevron, QStringLiteral("chevron_right"), 20, QColor(0x94, 0xA3, 0xB8));
        row->addWidget(chevron);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(QColor(255, 255, 255, 10));
        // Moved in by half a pixel so that the one-pixel outline lies wholly inside the widget and
        // is not cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A press that slides off the card before the release chooses nothing.
        if (rect().contains(event->position().toPoint())) framework::closeModal(this, choice_);
    }

  private:
    std::string choice_;
};

// Writes a fixed number of decimals with a point as the separator whatever the system's language,
// so a value cannot bring an extra comma into a CSV row.
std::string fixedText(double value, int decimals) {
    std::string text = QString::number(value, 'f', decimals).toStdString();
    // A value that rounds to zero is written without a sign.
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) {
        // With 4 decimals -0.00004 is first written "-0.0000" and becomes "0.0000", while -0.5 has
        // a digit other than zero and keeps its sign.
        text.erase(0, 1);
    }
    return text;
}

// Runs of quotes, commas, semicolons, tabs and line breaks become one space, runs of spaces
// one space, and the ends are trimmed: the field can stand in a CSV row unquoted.
std::string csvField(const std::string& text) {
    static const std::regex kBreakers("[\",;\t\r\n]+");
    static const std::regex kSpaces(" {2,}");
    // Separators are replaced before spaces are squeezed, because a replacement can land beside a
    // space: "BM, 1" becomes "BM" with two spaces and "1", then "BM 1".
    std::string out = std::regex_replace(text, kBreakers, " ");
    out = std::regex_replace(out, kSpaces, " ");
    const auto first = out.find_first_not_of(' ');
    // Text made of nothing but separators and spaces gives an empty field; going on would call
    // substr with a start past the end, which throws.
    if (first == std::string::npos) return {};
    const auto last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

}  // namespace

// ---- placement ----

EasySurveyFrame surveyFrameFor(const ParsedPointFile& file, EasyPoint origin,
                               const std::string& source) {
    EasySurveyFrame frame;
    // Layout and unit are kept as text, and later conversions compare that text with names such as
    // "latLon", "pnezd" and "foot". A renamed enum value would therefore change how a frame is
    // read.
    frame.layout = std::string(enumName(file.layout));
    frame.unit = std::string(enumName(file.unit));
    frame.source = source;
    // The first point's raw values become the reference from which coordinates are later rebuilt.
    // A file without points leaves a0 and b0 at their defaults.
    if (!file.points.empty()) {
        frame.a0 = file.points.front().sourceA;
        frame.b0 = file.points.front().sourceB;
    }
    frame.origin = origin;
    frame.rotDeg = 0;
    return frame;
}

// Turns feet into drawing pixels, rotates them about the frame's origin and moves them there. With
// origin (150, 250) and 2 feet per pixel, the point x 20, y 10 gives u 10 and v -5 and lands on
// (160, 245); with rotDeg 90 it lands on (155, 260). feetPerPixel must not be zero.
EasyPoint surveyPointToDrawing(const EasySurveyFrame& frame, double x, double y,
                               double feetPerPixel) {
    const double theta = frame.rotDeg * std::numbers::pi / 180.0;
    const double u = x / feetPerPixel;
    // North grows upwards but image rows grow downwards, hence the sign.
    const double v = -y / feetPerPixel;
    return {frame.origin.x + u * std::cos(theta) - v * std::sin(theta),
            frame.origin.y + u * std::sin(theta) + v * std::cos(theta)};
}

// Chooses a scale at which the longer side of the points takes 1500 pixels, with 150 pixels of
// margin all round. Points spanning x 0 to 3000 and y 0 to 1500 feet give 2 feet per pixel, origin
// (150, 900) and a sheet of 1800 by 1050 pixels.
SurveySheetFit fitPointsToSheet(const std::vector<ParsedPoint>& points) {
    SurveySheetFit fit;
    // Without points there is nothing to measure, and the limits below would stay infinite; a
    // square sheet with its origin in the middle is returned instead.
    if (points.empty()) {
        fit.origin = {150, 150};
        fit.width = 300;
        fit.height = 300;
        return fit;
    }
    double minX = std::numeric_limits<double>::infinity();
    double maxX = -minX;
    double minY = minX;
    double maxY = -minX;
    for (const ParsedPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double width = maxX - minX;
    const double height = maxY - minY;
    const double extent = std::max(width, height);
    // A single point, or points all in one place, has no extent to scale by and gets 1 foot per
    // pixel. The clamp bounds the rest: an extent of 1 foot would ask for 0.00067, is raised to
    // 0.001 and so covers 1000 pixels.
    fit.feetPerPixel = extent > 1e-6 ? std::clamp(extent / 1500.0, 0.001, 10000.0) : 1.0;
    // Solves surveyPointToDrawing, without rotation, for the origin that puts the westernmost
    // point at x 150 and the northernmost at y 150. The greatest y is used because the vertical
    // axis is flipped.
    fit.origin = {-minX / fit.feetPerPixel + 150, maxY / fit.feetPerPixel + 150};
    fit.width = width / fit.feetPerPixel + 300;
    fit.height = height / fit.feetPerPixel + 300;
    return fit;
}

// Copies the offsets in feet unchanged and derives only px and py. The drawing must keep the same
// frame and scale that are passed here, or the drawn positions stop matching them. The file's
// order is kept, and indexes into the points rely on it.
std::vector<EasySurveyPoint> surveyPointsThroughFrame(const ParsedPointFile& file,
                                                      const EasySurveyFrame& frame,
                                                      double feetPerPixel) {
    std::vector<EasySurveyPoint> out;
    out.reserve(file.points.size());
    for (const ParsedPoint& p : file.points) {
        EasySurveyPoint point;
        point.id = p.name;
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
        point.code = p.code;
        const EasyPoint at = surveyPointToDrawing(frame, p.x, p.y, feetPerPixel);
        point.px = at.x;
        point.py = at.y;
        out.push_back(std::move(point));
    }
    return out;
}

// Puts the file's points in the middle of what is shown, at the scale the drawing already has.
// Earlier survey points and their frame are replaced; plots and maps are left alone.
void placeSurveyPoints(EasyWorkspaceModel& model, const ParsedPointFile& file,
                       const std::string& source) {
    EasyDrawing& drawing = model.drawing();
    // A drawing whose scale is not set counts as 1 foot per pixel, which also keeps the divisions
    // below from dividing by zero.
    const double f = drawing.feetPerPixel > 0 ? drawing.feetPerPixel : 1.0;
    // The middle of the visible part, in image coordinates. A view that has not been laid out yet
    // has no middle, so the bounds of the content stand in for it.
    const ViewPoint centre = model.view.hasSize() ? model.view.viewToImage(model.view.centre())
                                                  : easyContentBounds(drawing, model.maps).centre();
    EasyPoint origin{centre.x, centre.y};
    if (!file.points.empty()) {
        double minX = std::numeric_limits<double>::infinity();
        double maxX = -minX;
        double minY = minX;
        double maxY = -minX;
        // The limits are taken in pixels with y flipped, as surveyPointToDrawing will draw the
        // points while the rotation is 0.
        for (const ParsedPoint& p : file.points) {
            minX = std::min(minX, p.x / f);
            maxX = std::max(maxX, p.x / f);
            minY = std::min(minY, -p.y / f);
            maxY = std::max(maxY, -p.y / f);
        }
        // Shifts the middle of the points onto the centre. With centre (500, 400) and points from
        // 0 to 200 across and -100 to 0 down, the origin is (400, 450) and the points cover 400 to
        // 600 and 350 to 450.
        origin = {centre.x - (minX + maxX) / 2, centre.y - (minY + maxY) / 2};
    }
    EasySurveyFrame frame = surveyFrameFor(file, origin, source);
    // The points are computed before the next line moves the frame away.
    drawing.surveyPoints = surveyPointsThroughFrame(file, frame, f);
    drawing.surveyFrame = std::move(frame);
    // The index belonged to the replaced list and could now mean another point or none.
    model.activeSurveyPoint = -1;
    model.commit("সার্ভে পয়েন্ট বসানো");
}

// Starts over with a sheet that holds nothing but the file's points, at a scale taken from their
// extent. Maps, drawing and history are dropped, so the caller must have the user's choice or an
// empty workspace first.
void placeOnBlankSheet(EasyWorkspaceModel& model, const ParsedPointFile& file,
                       const std::string& source) {
    const SurveySheetFit fit = fitPointsToSheet(file.points);
    // Called while the list of maps still stands; the next line empties it.
    model.closeMapSources();
    model.maps.clear();
    model.clearDrawing();
    // Lines and partitions still in the making belong to the old drawing and are not part of what
    // clearDrawing is asked to empty here, so each is reset by itself.
    model.activeLine.clear();
    model.activeLineRedo.clear();
    model.scaleLine.clear();
    model.manualPartition.reset();
    EasyDrawing& drawing = model.drawing();
    drawing.feetPerPixel = fit.feetPerPixel;
    EasySurveyFrame frame = surveyFrameFor(file, fit.origin, source);
    drawing.surveyPoints = surveyPointsThroughFrame(file, frame, fit.feetPerPixel);
    drawing.surveyFrame = std::move(frame);
    model.project.mapType = "image";
    // The export later derives the name of its CSV file from this.
    model.project.uploadedFileName = source;
    model.view.rotation = 0;
    // The history starts anew with the placed points as its first entry, so undo cannot lead back
    // to a drawing whose maps have been closed.
    model.history.clear();
    model.history.push(drawing, "টোটাল স্টেশন / RTK ইম্পোর্ট");
    // The history is filled directly here and not through commit, so the listener is told by hand;
    // it may be unset.
    if (model.onChanged) model.onChanged();
    model.setToolMode(toolmode::kPan);
    // Comes last, when the rotation is back to 0 and the points are in place, since the fit
    // depends on what the sheet holds.
    fitMapToView(model, kLoadFitTop);
}

// Answers "current" or "blank" from the tapped card, or none when the user cancels. The flags only
// change the wording: the first names a map or a sheet as the target, the second adds the warning
// that earlier points are replaced.
framework::Future<std::optional<std::string>> askSurveyPlacement(QWidget* context, bool hasMaps,
                                                                 bool hasSurveyPoints) {
    return showCompactDialog(
               context,
               [hasMaps, hasSurveyPoints](QWidget*) -> QWidget* {
                   // The cancel button is built before the body it has to close exists. Its
                   // callback therefore keeps this shared slot, which is filled once the body has
                   // been made.
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   CompactDialogOptions o;
                   o.icon = namedFontIcon("place", QColor(0x60, 0xA5, 0xFA), 18);
                   o.title = QStringLiteral("পয়েন্ট কোথায় বসাবেন?");
                   o.content.push_back(new PlacementCard(
                       "current", QStringLiteral("layers"),
                       hasMaps ? QStringLiteral("বর্তমান ম্যাপে বসান")
                               : QStringLiteral("বর্তমান শিটে বসান"),
                       hasMaps ? QStringLiteral("ম্যাপের স্কেলে বসবে। পরে আঙুলে টেনে ও ঘুরিয়ে ম্যাপের "
                                                "সাথে মিলিয়ে নিন।")
                               : QStringLiteral("এখনকার ড্রইংয়ের স্কেলে মাঝখানে বসবে।")));
                   o.content.push_back(new PlacementCard(
                       "blank", QStringLiteral("note_add"), QStringLiteral("নতুন খালি শিট"),
                       QStringLiteral("শুধু পয়েন্ট — স্কেল পয়েন্ট থেকে নিজেই ঠিক হবে। বর্তমান "
                                      "ম্যাপ ও ড্রইং বন্ধ হবে।")));
                   if (hasSurveyPoints) {
                       auto* warning = kit::plainLabel(
                           QStringLiteral("আগে বসানো সার্ভে পয়েন্টগুলো নতুন ফাইলের পয়েন্ট দিয়ে বদলে "
                                          "যাবে।"),
                           12, 600, QColor(0xFB, 0xBF, 0x24));
                       warning->setWordWrap(true);
                       framework::setKey(warning, QStringLiteral("easy-survey-place-warning"));
                       o.content.push_back(warning);
                   }
                   CompactDialogButtonOptions cancel;
                   cancel.label = QStringLiteral("বাতিল");
                   cancel.key = QStringLiteral("easy-survey-place-cancel");
                   // Closes without a value, which the last step reads as no choice.
                   cancel.onTap = [holder] { framework::closeModal(*holder); };
                   o.actions = {new CompactDialogButton(std::move(cancel))};
                   auto* body = new QWidget();
                   framework::setKey(body, QStringLiteral("easy-survey-place"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->addWidget(new CompactDialog(std::move(o), body));
                   *holder = body;
                   return body;
               },
               400)
        .then([](const std::any& value) -> std::optional<std::string> {
            if (const auto* choice = std::any_cast<std::string>(&value)) return *choice;
            return std::nullopt;
        });
}

namespace {

// The placement of a file the review sheet accepted.
framework::Future<void> placeReviewedSurveyPoints(EasyWorkspace& workspace, ParsedPointFile file,
                                                  const std::string& source) {
    // The review sheet may have been open for a long time, so the workspace is checked again
    // before its model is read.
    if (!workspace.mounted()) return framework::readyFuture();
    EasyWorkspaceModel& model = workspace.model();
    const bool hasMaps = !model.maps.empty();
    // The question is asked only when a map or a drawing is already there. On an empty workspace
    // "blank" is taken at once, in a ready future, so both ways run through the same continuation.
    framework::Future<std::optional<std::string>> choice =
        hasMaps || !model.drawing().isEmpty()
            ? askSurveyPlacement(workspace.screen(), hasMaps, !model.drawing().surveyPoints.empty())
            : framework::readyFuture(std::optional<std::string>("blank"));
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return choice.then([ws, alive, file = std::move(file),
                        source](const std::optional<std::string>& chosen) {
        // Nothing has been changed up to here, so cancelling the question leaves the workspace as
        // it was.
        if (!chosen || !alive()) return;
        ws->setState([ws] { ws->closeSidePanels(); });
        EasyWorkspaceModel& m = ws->model();
        const QString n = bengaliNumber(static_cast<long long>(file.points.size()));
        if (*chosen == "blank") {
            placeOnBlankSheet(m, file, source);
            // The offer to restore is withdrawn before the fresh sheet is saved; the placement on
            // the current drawing does neither at this point.
            ws->withdrawRestoreOffer();
            ws->autosave(true);
            ws->showHint(QStringLiteral("✓ ") + n +
                             QStringLiteral("টি পয়েন্ট বসানো হয়েছে — \"সার্ভে পয়েন্ট\" থেকে পয়েন্ট "
                                            "দিয়ে প্লট আঁকুন"),
                         kPlacementHintMs);
            // The points can close into the plot right away.
            (void)offerPlacedSurveyBoundary(*ws, file);
            return;
        }
        placeSurveyPoints(m, file, source);
        // On a map the points still have to be dragged and turned into place. This branch
        // therefore ends in the align tool and does not offer to close a plot yet.
        if (!m.maps.empty()) {
            ws->selectTool(toolmode::kSurveyAlign);
            ws->showHint(QStringLiteral("✓ ") + n +
                             QStringLiteral("টি পয়েন্ট বসেছে — আঙুলে টেনে ম্যাপের সাথে মিলিয়ে নিন"),
                         kPlacementHintMs);
            return;
        }
        ws->showHint(QStringLiteral("✓ ") + n + QStringLiteral("টি পয়েন্ট বসানো হয়েছে"));
        // Without a map to align them to, the points stand where they belong already.
        (void)offerPlacedSurveyBoundary(*ws, file);
    });
}

}  // namespace

// Reviews the read file and then places it. `source` is the name shown on the sheet, and it is
// stored in the frame of the placed points.
framework::Future<void> placeImportedSurveyPoints(EasyWorkspace& workspace, ParsedPointFile file,
                                                  const std::string& source) {
    if (!workspace.mounted()) return framework::readyFuture();
    // The read file is reviewed first (swap, unit); only what the review places counts.
    const MeasureViewSettings settings = workspace.model().settings();
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return survey::showEasySurveyImportSheet(
               workspace.screen(), std::move(file), QString::fromStdString(source),
               [settings](double feet) {
                   // Works on its own copy of the settings, so the sheet can ask for labels
                   // without reaching into the workspace. The lengths come in feet and are written
                   // in the way the view settings ask for.
                   return QString::fromStdString(easycanvas::formatLengthLabel(settings, feet));
               })
        .then([ws, alive,
               source](const std::optional<ParsedPointFile>& reviewed) -> framework::Future<void> {
            // A dismissed review ends the import without placing anything.
            if (!reviewed || !alive()) return framework::readyFuture();
            // Passes on the file as the review returned it, with the changes made there, and not
            // the one that was read.
            return placeReviewedSurveyPoints(*ws, *reviewed, source);
        });
}

// ---- import ----

const std::vector<std::string>& easySurveyPointFileTypes() {
    // The general binary type is listed because pickers often report it for text files whose
    // extension they do not know. The choice is wide on purpose of matching; what is not a point
    // file is refused when it is read.
    static const std::vector<std::string> kTypes{"text/*", "application/octet-stream", "text/csv",
                                                 "text/comma-separated-values"};
    return kTypes;
}

// Cuts at the first dot, not the last: "site.v2.csv" becomes "site". A name without a dot is
// returned whole, and one that starts with a dot becomes empty.
std::string surveyFileStem(const std::string& name) {
    const auto dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Shows the message above a short sample of a file that can be read. The future completes when the
// alert is closed, whatever closed it.
framework::Future<void> showEasySurveyFileError(QWidget* context, const QString& message) {
    return showCompactDialog(
               context,
               [message](QWidget*) -> QWidget* {
                   // Filled after the body is built, as in askSurveyPlacement, so that the
                   // button's callback can find what to close.
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   CompactDialogOptions o;
                   o.icon = namedFontIcon("error", QColor(0xEF, 0x44, 0x44), 48);
                   o.accent = QColor(0xEF, 0x44, 0x44);
                   o.title = QStringLiteral("ফাইলটি পড়া গেল না");
                   auto* text = kit::plainLabel(message, 13, 600, QColor(0xE2, 0xE8, 0xF0));
                   text->setWordWrap(true);
                   framework::setKey(text, QStringLiteral("easy-survey-error-text"));
                   o.content.push_back(text);
                   auto* example = new QWidget();
                   // The style rule names this object, so its border and ground are not inherited
                   // by the labels inside.
                   example->setObjectName(QStringLiteral("surveyExample"));
                   example->setAttribute(Qt::WA_StyledBackground);
                   example->setStyleSheet(QStringLiteral(
                       "#surveyExample{background: rgba(255,255,255,8); border: 1px solid "
                       "rgba(255,255,255,26); border-radius: 10px;}"));
                   auto* lines = new QVBoxLayout(example);
                   lines->setContentsMargins(10, 10, 10, 10);
                   lines->setSpacing(4);
                   lines->addWidget(kit::plainLabel(QStringLiteral("সঠিক ফাইলের উদাহরণ (PNEZD)"),
                                                    12, 700, QColor(0x93, 0xC5, 0xFD), example));
                   // The figures and the code stand apart: a line holding Bengali letters is
                   // set whole in a Bengali font, whose figures are not all of one width, and the
                   // columns of the two lines would not meet.
                   const std::pair<QString, QString> rows[] = {
                       {QStringLiteral("1, 2534120.250, 512880.400, 10.50, "),
                        QStringLiteral("BM")},
                       {QStringLiteral("2, 2534145.900, 512902.150, 10.42, "),
                        QStringLiteral("খুঁটি")}};
                   int number = 0;
                   for (const auto& [figures, code] : rows) {
                       // The row's key is extended for its parts, giving for example
                       // "easy-survey-example-1-figures" and "easy-survey-example-1-code".
                       const QString key =
                           QStringLiteral("easy-survey-example-") + QString::number(++number);
                       auto* line = new QWidget(example);
                       framework::setKey(line, key);
                       auto* parts = new QHBoxLayout(line);
                       parts->setContentsMargins(0, 0, 0, 0);
                       parts->setSpacing(0);
                       for (const auto& [text, part] :
                            {std::pair{figures, QStringLiteral("-figures")},
                             std::pair{code, QStringLiteral("-code")}}) {
                           auto* label =
                               kit::plainLabel(text, 12, 600, QColor(0xF1, 0xF5, 0xF9), line);
                           label->setWordWrap(false);
                           QFont font = label->font();
                           font.setStyleHint(QFont::Monospace);
                           font.setFamilies({QStringLiteral("monospace")});
                           label->setFont(font);
                           framework::setKey(label, key + part);
                           parts->addWidget(label);
                       }
                       // Takes up the spare width, so the code stands right behind its figures
                       // instead of being spread across the row.
                       parts->addStretch(1);
                       lines->addWidget(line);
                   }
                   auto* note = kit::plainLabel(
                       QStringLiteral("পয়েন্ট নং, নর্দিং, ইস্টিং, উচ্চতা, কোড — কমা, ট্যাব বা স্পেস দিয়ে "
                                      "আলাদা।"),
                       11, 400, QColor(0x94, 0xA3, 0xB8), example);
                   note->setWordWrap(true);
                   lines->addWidget(note);
                   o.content.push_back(example);
                   CompactDialogButtonOptions ok;
                   ok.label = QStringLiteral("ঠিক আছে");
                   ok.key = QStringLiteral("easy-survey-error-ok");
                   ok.variant = CompactButtonVariant::primary;
                   ok.onTap = [holder] { framework::closeModal(*holder); };
                   o.actions = {new CompactDialogButton(std::move(ok))};
                   auto* body = new QWidget();
                   framework::setKey(body, QStringLiteral("easy-survey-error"));
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->addWidget(new CompactDialog(std::move(o), body));
                   *holder = body;
                   return body;
               })
        .then([](const std::any&) {});
}

// Has three ends: a read file, none without a word when the user picked nothing, and none after an
// alert when the file could not be opened or understood. Callers need not report a failure
// themselves.
framework::Future<std::optional<PickedSurveyFile>> pickSurveyFile(EasyWorkspace& workspace) {
    using Answer = std::optional<PickedSurveyFile>;
    auto pick = resolvedMapLoadingOptions(workspace.options().maps).pickFile;
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    // Completes with none only after the alert has been closed, so whatever waits for the pick
    // does not run underneath it. If the workspace is gone there is no screen to show it on, and
    // the message is dropped.
    auto refuse = [ws, alive](const QString& message) -> framework::Future<Answer> {
        if (!alive()) return framework::readyFuture(Answer());
        return showEasySurveyFileError(ws->screen(), message).then([] { return Answer(); });
    };
    framework::Future<std::optional<storage::PickedFile>> picked = [&] {
        // The picker can throw before it returns a future. Turning that into a failed future sends
        // both kinds of failure through the one catchError below.
        try {
            return pick(easySurveyPointFileTypes());
        } catch (...) {
            return framework::Future<std::optional<storage::PickedFile>>::failed(
                std::current_exception());
        }
    }();
    // A failed choice (the file could not be opened) becomes an outcome of its own, so that the
    // alert can be shown in the same chain.
    struct Outcome {
        std::optional<storage::PickedFile> file;
        bool failed = false;
    };
    return picked
        .then([](const std::optional<storage::PickedFile>& file) {
            return Outcome{file, false};
        })
        .catchError([](std::exception_ptr) {
            // Stands between the pick and the reading, so it takes failures of the pick alone;
            // errors in the file's content are caught where the bytes are read.
            return Outcome{std::nullopt, true};
        })
        .then([alive, refuse](const Outcome& outcome) -> framework::Future<Answer> {
            if (!alive()) return framework::readyFuture(Answer());
            if (outcome.failed) return refuse(QString::fromUtf8(kSurveyFileOpenFailed));
            // The picker was closed without a file, which is no error and shows nothing.
            if (!outcome.file) return framework::readyFuture(Answer());
            try {
                PickedSurveyFile read{surveyFileStem(outcome.file->name),
                                      survey::readSurveyPointBytes(outcome.file->bytes)};
                return framework::readyFuture(Answer(std::move(read)));
            } catch (const survey::NotSurveyFileError& refused) {
                // This error carries details from which its text is made. It is caught ahead of
                // std::exception because handlers are tried in order; other exceptions get the
                // general message.
                return refuse(QString::fromStdString(survey::notSurveyFileText(refused)));
            } catch (const std::exception&) {
                return refuse(QString::fromUtf8(survey::kNotSurveyFileMessage));
            }
        });
}

// Joins the picking to the placing. The file's name without its extension becomes the source name
// for the review sheet and the frame.
framework::Future<void> importSurveyFile(EasyWorkspace& workspace) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return pickSurveyFile(workspace).then([ws, alive](const std::optional<PickedSurveyFile>& read)
                                              -> framework::Future<void> {
        if (!read || !alive()) return framework::readyFuture();
        return placeImportedSurveyPoints(*ws, read->parsed, read->name);
    });
}

// ---- plots from points ----

void startSurveyPlot(EasyWorkspace& workspace) {
    EasyWorkspaceModel& model = workspace.model();
    // Counts the placed points, not the corners: with fewer than three no plot could be closed
    // later.
    if (model.drawing().surveyPoints.size() < 3) {
        workspace.showHint(QStringLiteral("প্লট বানাতে অন্তত ৩টি পয়েন্ট দরকার"));
        return;
    }
    // Corners begun with another tool would be mixed with survey points in one outline, so that
    // plot has to be finished first. When the survey plot tool is already active its corners are
    // allowed to stand.
    if (!model.drawing().currentPoints.empty() && model.toolMode != toolmode::kSurveyPlot) {
        workspace.showHint(QStringLiteral("আগে চলমান প্লটটি \"শেষ করুন\" দিয়ে শেষ করুন"));
        return;
    }
    workspace.selectTool(toolmode::kSurveyPlot);
    workspace.showHint(QStringLiteral("প্লটের কোণার পয়েন্টগুলোতে পরপর ট্যাপ করুন"), kSurveyPlotHintMs);
}

// Finds the survey point nearest to the tap and decides what it means for the outline. It changes
// the model only in the `added` case; messages and the closing of the plot are left to
// surveyPlotTap.
EasySurveyPlotTap pickSurveyPointForPlot(EasyWorkspaceModel& model, EasyPoint point) {
    // The reach is 36 pixels on the screen, turned into drawing units: 18 at zoom 2 and 72 at zoom
    // 0.5. The lower limit keeps a zoom of 0 from dividing by zero.
    const double z = std::max(model.view.zoom, 0.0001);
    const int index = surveyPointIndexNear(model, point, 36.0 / z);
    if (index < 0) return EasySurveyPlotTap::miss;
    const EasySurveyPoint& hit = model.drawing().surveyPoints[static_cast<std::size_t>(index)];
    // The corner takes the survey point's own position, not the place of the finger, so plots
    // sharing a point share the exact corner and the comparison below can be this strict.
    const EasyPoint p{hit.px, hit.py};
    const auto& corners = model.drawing().currentPoints;
    auto near = [&p](const EasyPoint& q) { return std::hypot(q.x - p.x, q.y - p.y) < 1e-6; };
    // Must come before the duplicate test, which the first corner would also meet. After the taps
    // A, B, C another tap on A closes the plot; after A and B alone it counts as a duplicate.
    if (corners.size() >= 3 && near(corners.front())) return EasySurveyPlotTap::close;
    if (std::any_of(corners.begin(), corners.end(), near)) return EasySurveyPlotTap::duplicate;
    selectionClickFeedback();
    addPoint(model, p);
    return EasySurveyPlotTap::added;
}

framework::Future<void> surveyPlotTap(EasyWorkspace& workspace, EasyPoint point) {
    switch (pickSurveyPointForPlot(workspace.model(), point)) {
        case EasySurveyPlotTap::miss:
            workspace.showHint(QStringLiteral("একটি পয়েন্টের (+) উপর ট্যাপ করুন"));
            break;
        case EasySurveyPlotTap::duplicate:
            workspace.showHint(QStringLiteral("এই পয়েন্ট আগেই নেওয়া হয়েছে"));
            break;
        case EasySurveyPlotTap::close:
            // Returns the future of the finishing, so a caller can wait until it is done; the
            // other cases are complete at once.
            return workspace.finishPlot();
        case EasySurveyPlotTap::added:
            break;
    }
    return framework::readyFuture();
}

// ---- removing points ----

void deleteSurveyPoint(EasyWorkspaceModel& model, int index) {
    auto& points = model.drawing().surveyPoints;
    // An index outside the list is ignored and makes no history entry.
    if (index < 0 || index >= static_cast<int>(points.size())) return;
    points.erase(points.begin() + index);
    // The points behind the erased one move down by one, so an index kept from before could point
    // at a neighbour.
    model.activeSurveyPoint = -1;
    model.commit("পয়েন্ট মুছুন");
}

// Answers whether there was anything to remove; with no points it leaves the history untouched.
// The frame stays, so points added later use the same reference and origin.
bool clearSurveyPoints(EasyWorkspaceModel& model) {
    EasyDrawing& drawing = model.drawing();
    if (drawing.surveyPoints.empty()) return false;
    drawing.surveyPoints.clear();
    model.activeSurveyPoint = -1;
    // Corners placed with another tool were not taken through this one and are kept.
    if (model.toolMode == toolmode::kSurveyPlot) {
        // The corners of the plot being drawn were taken from the points just removed.
        drawing.currentPoints.clear();
        // Without this a redo could bring back a corner whose survey point is gone.
        model.pointRedo.clear();
    }
    model.commit("সব সার্ভে পয়েন্ট মুছুন");
    return true;
}

// ---- coordinates as in the file ----

SurveyFileCoordinates surveyFileCoordinates(const EasySurveyFrame& frame, std::optional<double> z,
                                            double x, double y) {
    SurveyFileCoordinates out;
    if (frame.layout == "latLon") {
        // Frames made with the older sphere must be converted back with that sphere; using the
        // ellipsoid for them would shift the coordinates they came from.
        if (frame.ellipsoid) {
            // The inverse of surveyOffsetFeet: the same ground grid about the frame's first point.
            const geodesy::LocalGrid::Position position =
                geodesy::LocalGrid(frame.a0, frame.b0)
                    .toLatLon(x / kFrameFeetPerMetre, y / kFrameFeetPerMetre);
            out.north = position.latitude;
            out.east = position.longitude;
        } else {
            const LegacySphereDegrees degrees = legacySphereDegrees(frame.a0);
            out.north = frame.a0 + y / degrees.north;
            // At a pole a step east has no longitude: the reference longitude stays.
            out.east = frame.b0 + (degrees.east == 0 ? 0.0 : x / degrees.east);
        }
        // Latitude and longitude have no unit of length, so heights in this layout are in metres
        // whatever the frame's unit says.
        if (z) out.z = *z / kFrameFeetPerMetre;
        return out;
    }
    const double u = frameFeetPerUnit(frame);
    if (northFirstLayout(frame.layout)) {
        out.north = frame.a0 + y / u;
        out.east = frame.b0 + x / u;
    } else {
        // In the remaining layouts the easting came first in the file, so the northing's reference
        // is b0. The offsets themselves are x east and y north in every layout.
        out.north = frame.b0 + y / u;
        out.east = frame.a0 + x / u;
    }
    // Heights are converted by unit alone; the frame holds no reference height to add.
    if (z) out.z = *z / u;
    return out;
}

// ---- points typed by hand ----

double surveyUnitFeet(const std::string& unit) {
    // Must stay the same rule as in frameFeetPerUnit: one is used on the way in and the other on
    // the way out, and a difference would change coordinates on a round trip.
    return unit == "foot" ? 1.0 : kFrameFeetPerMetre;
}

// Suggests the number after the largest numeric id. The ids "1", "7" and "BM" give "8"; "BM" and
// "T1" have no number, so the count decides and gives "3".
std::string nextSurveyPointNumber(const std::vector<EasySurveyPoint>& points) {
    long long largest = 0;
    bool any = false;
    for (const EasySurveyPoint& p : points) {
        // An id written in Bengali digits counts as a number too, so "৭" is followed by 8.
        const QString id = bengaliToAsciiDigits(QString::fromStdString(p.id).trimmed());
        bool ok = false;
        const long long n = id.toLongLong(&ok);
        // The flag lets the first number stand even when it is below zero; comparing with the
        // starting 0 alone would pass over it.
        if (ok && (!any || n > largest)) {
            largest = n;
            any = true;
        }
    }
    // When the largest number is 0 or negative, the count of points plus one is used, so the
    // suggestion is at least 1.
    const long long next =
        any && largest >= 1 ? largest + 1 : static_cast<long long>(points.size()) + 1;
    return std::to_string(next);
}

// Takes the northing or latitude first and the easting or longitude second, whatever the layout's
// own order, and returns feet with x east and y north.
EasyPoint surveyOffsetFeet(const EasySurveyFrame& frame, double first, double second) {
    if (frame.layout == "latLon") {
        if (!frame.ellipsoid) {
            const LegacySphereDegrees degrees = legacySphereDegrees(frame.a0);
            // A longitude is multiplied by the degree length at the reference latitude, the same
            // latitude that the way back uses.
            return {(second - frame.b0) * degrees.east, (first - frame.a0) * degrees.north};
        }
        // Ground feet on the WGS84 ellipsoid about the frame's first point, as the file reader
        // places the points of the file.
        const geodesy::LocalGrid::Offset offset =
            geodesy::LocalGrid(frame.a0, frame.b0).toMetres(first, second);
        return {offset.east * kFrameFeetPerMetre, offset.north * kFrameFeetPerMetre};
    }
    const double f = surveyUnitFeet(frame.unit);
    const bool northFirst = northFirstLayout(frame.layout);
    // The arguments have a fixed order, so the layout matters only for finding the references. In
    // a "nez" frame in metres with a0 1000 and b0 500, the pair 1010, 520 gives about (65.62,
    // 32.81) feet.
    const double n0 = northFirst ? frame.a0 : frame.b0;
    const double e0 = northFirst ? frame.b0 : frame.a0;
    return {(second - e0) * f, (first - n0) * f};
}

// Returns the frame inside the drawing, making one if there is none. The reference lasts as long
// as that frame does. A frame made here is stored without a history entry, which is left to the
// caller's commit.
EasySurveyFrame& surveyFrameOrDefault(EasyWorkspaceModel& model) {
    auto& frame = model.drawing().surveyFrame;
    if (!frame) {
        const ViewPoint centre = model.view.hasSize()
                                     ? model.view.viewToImage(model.view.centre())
                                     : easyContentBounds(model.drawing(), model.maps).centre();
        EasySurveyFrame made;
        // Typed points without an imported file are read as feet, northing first, about the middle
        // of the view; a0 and b0 keep their defaults.
        made.layout = "pnezd";
        made.unit = "foot";
        made.origin = {centre.x, centre.y};
        frame = made;
    }
    return *frame;
}

// Expects offsets in feet from the frame's reference, not coordinates as typed; surveyOffsetFeet
// makes the one from the other. Returns the point as it was stored, with its final id and drawn
// position.
EasySurveyPoint addSurveyPoint(EasyWorkspaceModel& model, const std::string& id,
                               const std::string& code, std::optional<double> elevation,
                               double east, double north) {
    // Making a missing frame before the point is added lets the single commit below cover both.
    const EasySurveyFrame frame = surveyFrameOrDefault(model);
    EasySurveyPoint point;
    const QString trimmed = QString::fromStdString(id).trimmed();
    // A blank id gets the next free number, worked out before the new point joins the list so that
    // it is not counted itself.
    point.id = trimmed.isEmpty() ? nextSurveyPointNumber(model.drawing().surveyPoints)
                                 : trimmed.toStdString();
    point.code = QString::fromStdString(code).trimmed().toStdString();
    point.x = east;
    point.y = north;
    point.z = elevation;
    const double fpp = model.drawing().feetPerPixel > 0 ? model.drawing().feetPerPixel : 1.0;
    const EasyPoint at = surveyPointToDrawing(frame, east, north, fpp);
    point.px = at.x;
    point.py = at.y;
    model.drawing().surveyPoints.push_back(point);
    model.commit("পয়েন্ট যোগ");
    return point;
}

// ---- CSV ----

std::string writeEasySurveyPointsCsv(const std::vector<EasySurveyPoint>& points,
                                     const std::optional<EasySurveyFrame>& frame) {
    const bool latLon = frame && frame->layout == "latLon";
    // A degree is long: nine decimals of it come to about a tenth of a millimetre on the ground,
    // while four decimals are enough for metres or feet.
    const int decimals = latLon ? 9 : 4;
    std::string out = latLon ? "Point,Latitude,Longitude,Elevation,Code"
                             : "Point,Northing,Easting,Elevation,Code";
    for (const EasySurveyPoint& p : points) {
        SurveyFileCoordinates c;
        if (frame) {
            c = surveyFileCoordinates(*frame, p.z, p.x, p.y);
        } else {
            // Without a frame there is no reference to add, so the offsets are written as they
            // are, in feet. The order here is north, east, height, hence y before x.
            c = {p.y, p.x, p.z};
        }
        // Each row begins with the line break, and one more follows the last row, so a list
        // without points still gives a complete heading line.
        out += "\r\n";
        // A point with elevation 10.5 and code BM ends in "10.500,BM". A missing elevation leaves
        // its field empty but keeps the comma, so the code stays in the fifth column.
        out += csvField(p.id) + "," + fixedText(c.north, decimals) + "," +
               fixedText(c.east, decimals) + "," + (c.z ? fixedText(*c.z, 3) : std::string()) +
               "," + csvField(p.code);
    }
    out += "\r\n";
    return out;
}

// Replaces characters that file systems refuse. A run of them becomes a single underscore:
// "a/b:?c" gives "a_b_c-points.csv". A blank name falls back to a fixed one.
std::string surveyPointsCsvFileName(const std::string& projectName) {
    QString name = QString::fromStdString(projectName).trimmed();
    if (name.isEmpty()) name = QStringLiteral("Primer Measure");
    static const QRegularExpression kUnsafe(QStringLiteral("[\\\\/:*?\"<>|]+"));
    name.replace(kUnsafe, QStringLiteral("_"));
    return name.toStdString() + "-points.csv";
}

framework::Future<void> exportSurveyPointsCsv(EasyWorkspaceModel& model, ReportSaver saver) {
    const EasyDrawing& drawing = model.drawing();
    // An empty list ends with a hint, and no file with headings alone is saved.
    if (drawing.surveyPoints.empty()) {
        model.showHint(QStringLiteral("কোনো সার্ভে পয়েন্ট নেই!"));
        return framework::readyFuture();
    }
    const std::string& uploaded = model.project.uploadedFileName;
    // A project without an uploaded file passes on an empty name, for which
    // surveyPointsCsvFileName puts its fixed one.
    const std::string projectName = uploaded.empty() ? std::string() : easyProjectNameFor(uploaded);
    // The byte-order mark, as on every other CSV the program writes: without it spreadsheet
    // programs read the UTF-8 of Bengali point names and codes as another encoding.
    const std::string text =
        "\xEF\xBB\xBF" + writeEasySurveyPointsCsv(drawing.surveyPoints, drawing.surveyFrame);
    // The text is handed over as bytes, mark included, so the letters are saved in the encoding in
    // which they were built.
    return saveEasyExport(model, ReportBytes(text.begin(), text.end()),
                          surveyPointsCsvFileName(projectName), "text/csv", std::move(saver));
}

}  // namespace quillmark::easy
