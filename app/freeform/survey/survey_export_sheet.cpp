/*
 * Shows the survey export sheet, where the user chooses file format, part of the land and
 * contents, and sees counts and a CSV sample before exporting. The sheet holds the state in
 * format_ and options_; a changed control goes through a setter, which stores the new value and
 * calls rebuild(). That throws away the old body and builds a new one from the current document,
 * so visible controls, counts and sample follow from the same state. The action row stays outside
 * the rebuilt body and reads the state through callbacks. The sheet is opened by a command of the
 * "survey" group, and only once a boundary has been solved.
 */
#include "freeform/survey/survey_export_sheet.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/export/export_geometry.h"
#include "freeform/export/survey_export_actions.h"
#include "freeform/export/survey_export_writers.h"
#include "freeform/panel/freeform_panel_controls.h"
#include "freeform/survey/survey_dialogs.h"
#include "freeform/survey/survey_hub_sheet.h"
#include "freeform/survey/survey_import.h"
#include "freeform/survey/survey_panels.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/settings_section.h"

namespace quillmark::survey {

namespace {

using freeform::ExportFormat;
using freeform::ExportOptions;
using freeform::ExportShapeKind;
using freeform::SurveyExportModel;
using freeform::survey::kIconCompass;
using freeform::survey::kIconTable;
using freeform::survey::makeSegmentedChoice;
using freeform::survey::NoticeBanner;

using freeform::survey::kSurveyAccent;
using freeform::survey::kSurveyInk;
using freeform::survey::kSurveySlate;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string exportSheetDigits(long long value) {
    return formatBengaliDigits(value);
}

}  // namespace

// Text other than "csv" and "dxf", the empty string included, selects acad. A command run without
// a usable argument therefore opens with that format.
ExportFormat surveyExportFormatOf(const std::string& text) {
    if (text == "csv") return ExportFormat::csv;
    if (text == "dxf") return ExportFormat::dxf;
    return ExportFormat::acad;
}

// The inverse of surveyExportFormatOf for the three formats: the selector in the sheet uses these
// names as its values, and both functions must change together when a format is added.
std::string surveyExportFormatName(ExportFormat format) {
    switch (format) {
        case ExportFormat::csv:
            return "csv";
        case ExportFormat::dxf:
            return "dxf";
        // Leaves the switch for the return below, which also gives the function a value for an
        // enum number outside the list.
        case ExportFormat::acad:
            break;
    }
    return "acad";
}

std::string exportSummaryLine(long long corners, long long plots, long long roads,
                              long long points) {
    return "সীমানা " + exportSheetDigits(corners) + " কোণ · " + exportSheetDigits(plots) +
           "টি প্লট · " + exportSheetDigits(roads) + "টি রাস্তা · মোট " + exportSheetDigits(points) +
           "টি পয়েন্ট";
}

// Counts plots and roads by part, but takes corners from the first boundary part only. With
// boundaries of 5 and 4 corners, three plots and one road, the line gets 5, 3 and 1, followed by
// the model's total number of points.
std::string exportSummaryLineOf(const SurveyExportModel& model) {
    long long corners = 0, plots = 0, roads = 0;
    bool boundarySeen = false;
    for (const freeform::ExportPart& part : model.parts) {
        switch (part.kind) {
            case ExportShapeKind::boundary:
                // The flag, not a zero count, marks the first boundary, so a first boundary
                // without corners is not replaced by a later one.
                if (!boundarySeen) corners = static_cast<long long>(part.corners.size());
                boundarySeen = true;
                break;
            case ExportShapeKind::plot:
                ++plots;
                break;
            case ExportShapeKind::road:
                ++roads;
                break;
        }
    }
    return exportSummaryLine(corners, plots, roads, static_cast<long long>(model.points.size()));
}

// `position` counts from zero, and an unnamed part shows it plus one: the first unnamed part
// carries the number 1. The area is divided by the square feet in one shatak and shown with three
// decimals.
std::string exportPartEntry(const freeform::ExportPart& part, int position) {
    const std::string name =
        part.name.empty() ? "অংশ " + exportSheetDigits(position + 1) : part.name;
    return name + " · " +
           freeform::survey::formatFixedBengali(part.area / freeform::survey::kSquareFeetPerShatak,
                                                3) +
           " শতক";
}

std::string exportFormatDescription(ExportFormat format) {
    switch (format) {
        case ExportFormat::acad:
            return "পুরো নকশা AutoCAD, BricsCAD, ZWCAD, LibreCAD-এ খুলবে—মূল জমি, সব প্লট, রাস্তা, মাপ, "
                   "লেবেল, CAD লাইন ও লেখা। বাঁকা বাহু আসল বাঁক হিসেবে যায়, তাই ক্ষেত্রফল মিলবে। একক "
                   "ফুট।";
        case ExportFormat::dxf:
            return "পুরনো CAD ও টোটাল স্টেশন সফটওয়্যারের জন্য সাধারণ DXF। লেয়ার: BOUNDARY, PLOTS, "
                   "ROADS, LABELS, POINTS · একক ফুট।";
        // The CSV text stands after the switch, so it also serves as the result for an unlisted
        // value.
        case ExportFormat::csv:
            break;
    }
    return "টোটাল স্টেশন/RTK-এ stake-out বা Excel-এ দেখার জন্য: পয়েন্ট নং, নর্দিং (N), ইস্টিং (E), "
           "উচ্চতা (Z), কোড।";
}

// Runs the real CSV writer on a small model holding only the first points, so the sample gets its
// header, units and number format from the same code as a written file.
std::string exportCsvPreview(const SurveyExportModel& model, bool withHeader, bool inMetres) {
    SurveyExportModel first;
    // The smaller of the two counts bounds the copy: a model with fewer points than
    // kExportPreviewPoints is taken whole, and an empty one gives an empty range.
    first.points.assign(model.points.begin(),
                        model.points.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                   model.points.size(), kExportPreviewPoints)));
    std::string text = freeform::writeSurveyCsv(first, withHeader, inMetres);
    // Trailing line ends and blanks would show as an empty last line in the label, so they are
    // stripped; line breaks between rows stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

// Shortens the current entry to the room the style leaves for text inside the box, beside the
// arrow. Two pixels are held back, and the width is kept from going below zero when the box is
// very narrow.
QString SurveyPartChoice::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect room =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, std::max(0, room.width() - 2));
}

// Replaces the stock painting only to swap in the shortened text. initStyleOption has put the full
// entry into the option, so the replacement must come after it and before the label is drawn.
void SurveyPartChoice::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    // The frame and arrow are drawn first and the label second, because the label lies on top of
    // them.
    initStyleOption(&option);
    option.currentText = shownText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// Instrument coordinates can be offered only when the document has a survey frame and that frame
// is not in latitude and longitude.
bool hasUsableSurveyFrame(const FreeformWorkspace& workspace) {
    const auto frame = freeform::surveyFrameOf(workspace.document());
    return frame && !frame->latLon;
}

// Builds the fixed parts once: header, scroll area and action row. The initial options come from
// the document, and the first rebuild() then fills the body and corrects options that do not fit.
SurveyExportSheet::SurveyExportSheet(FreeformWorkspace& workspace, ExportFormat format,
                                     QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      ref_(workspace),
      format_(format),
      options_(ExportOptions::initialFor(workspace.document())) {
    framework::setKey(this, QStringLiteral("survey-export-sheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    {
        auto* mark = new QLabel(this);
        framework::setKey(mark, QStringLiteral("survey-export-icon"));
        showSign(mark, QStringLiteral("share"), 22, kSurveyAccent);
        header->addWidget(mark, 0, Qt::AlignTop);
    }
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(
        kit::plainLabel(QStringLiteral("CAD / যন্ত্রে পাঠান"), 16, 800, kSurveyInk, this));
    titles->addWidget(kit::plainLabel(QStringLiteral("সীমানা, প্লট ও রাস্তার কোণাগুলো ফাইলে নিন।"), 12,
                                      400, kSurveySlate, this));
    header->addLayout(titles, 1);
    auto* close = new QPushButton(this);
    framework::setKey(close, QStringLiteral("survey-export-close"));
    close->setFixedSize(32, 32);
    close->setIcon(namedFontIcon("close", kSurveyInk, 18));
    close->setIconSize(QSize(18, 18));
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    connect(close, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 4, 0);
    // An empty placeholder: rebuild() finds the holder and its layout through the current body_,
    // so one must already sit in the layout before the first call.
    body_ = new QWidget(holder);
    holderColumn->addWidget(body_);
    // The stretch takes up spare height below the body, keeping the controls at the top when the
    // sheet is taller than its content.
    holderColumn->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll, 1);

    // The action row receives functions instead of values. They read format_ and options_ when
    // called, so it sees the latest choice without being created again on a rebuild.
    actions_ = new freeform::SurveyExportActions(
        workspace_, [this] { return format_; }, [this] { return options_; }, this);
    outer->addWidget(actions_);
    rebuild();
}

// The options are kept when the format changes, so a switch hidden for one format has its earlier
// value when the user comes back.
void SurveyExportSheet::setFormat(ExportFormat format) {
    format_ = format;
    rebuild();
}

// No value stands for the whole land; otherwise it is a zero-based index into the parts of the
// model. An index out of step with the drawing is handled in rebuild().
void SurveyExportSheet::setPart(std::optional<int> partIndex) {
    options_.partIndex = partIndex;
    rebuild();
}

// Replaces the whole set at once. Controls therefore start from a copy of the current options and
// change one field, as the `change` helper in rebuild() does.
void SurveyExportSheet::setOptions(const ExportOptions& options) {
    options_ = options;
    rebuild();
}

// Recreates the body from the document and the current state. The order matters: options are
// corrected first, then the model is built, then the part is checked against it, and only then are
// the controls made, so they show corrected values.
void SurveyExportSheet::rebuild() {
    // Once the workspace is gone, workspace_ must not be used, so the sheet leaves its last body
    // standing.
    if (!ref_.get()) return;
    const bool usableFrame = hasUsableSurveyFrame(workspace_);
    // The choice of frame is hidden in this case, so the option is switched off here; otherwise a
    // true value would stay in force with no control to change it.
    if (!usableFrame) options_.useSurveyFrame = false;
    const SurveyExportModel whole = freeform::buildSurveyExportModel(workspace_, options_);
    // A part that is gone (the drawing lost sub-plots) falls back to the whole land.
    options_ = freeform::withValidPart(options_, whole);
    // Needs the part index checked just above. The list of parts is filled from `whole`, so the
    // user can still move to another part, while counts and sample come from `chosen`.
    const SurveyExportModel chosen = whole.forPart(options_.partIndex);
    const bool csv = format_ == ExportFormat::csv;
    const bool hasReferencePoints =
        !freeform::readSurveyReferencePoints(workspace_.document()).empty();

    // The old body may hold the control whose change got here; it goes once that event is over.
    QWidget* old = body_;
    // The new body takes the old one's place in the layout, ahead of the stretch, and shares its
    // parent. body_ already points to the new widget, so `old` is the only handle left for
    // removing the previous one.
    body_ = new QWidget(old->parentWidget());
    old->parentWidget()->layout()->replaceWidget(old, body_);
    // Hidden at once because deleteLater waits for the event loop; without this the old controls
    // could still be painted under the new ones until then.
    old->hide();
    old->deleteLater();
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QPointer<SurveyExportSheet> self(this);
    // Each control reports through the sheet, which may already be gone when a change arrives.
    const auto change = [self](auto edit) {
        if (!self) return;
        ExportOptions next = self->options_;
        edit(next);
        self->setOptions(next);
    };

    column->addWidget(freeform::panels::panelCaption(QStringLiteral("ফাইলের ধরন"), body_));
    column->addWidget(makeSegmentedChoice<std::string>(
        {"acad", "dxf", "csv"},
        {QStringLiteral("DXF (AutoCAD)"), QStringLiteral("DXF R12"), QStringLiteral("স্থানাঙ্ক CSV")},
        surveyExportFormatName(format_),
        [self](const std::string& value) {
            if (self) self->setFormat(surveyExportFormatOf(value));
        },
        QStringLiteral("survey-export-format"), body_));

    column->addWidget(freeform::panels::panelCaption(QStringLiteral("কোন অংশ"), body_));
    auto* parts = new SurveyPartChoice(body_);
    // Long part names are also cut with an ellipsis in the open list, matching the closed box.
    parts->view()->setTextElideMode(Qt::ElideRight);
    framework::setKey(parts, QStringLiteral("survey-export-part"));
    // The box asks for room for about twelve characters instead of its longest entry, so a long
    // part name cannot widen the sheet.
    parts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    parts->setMinimumContentsLength(12);
    parts->addItem(QStringLiteral("পুরো জমি (সব অংশ)"));
    for (std::size_t i = 0; i < whole.parts.size(); ++i)
        parts->addItem(qs(exportPartEntry(whole.parts[i], static_cast<int>(i))));
    // The first entry is the whole land, so parts are shifted by one: part index 2 selects entry
    // 3, and no part selects entry 0.
    parts->setCurrentIndex(options_.partIndex ? *options_.partIndex + 1 : 0);
    // `activated` reports only choices made by the user, so setting the index from code does not
    // start another rebuild.
    connect(parts, qOverload<int>(&QComboBox::activated), this, [self](int index) {
        if (!self) return;
        // Undoes the shift: entry 3 becomes part index 2, while entry 0 or a negative index means
        // the whole land.
        self->setPart(index <= 0 ? std::nullopt : std::optional<int>(index - 1));
    });
    column->addWidget(parts);

    auto* note = new NoticeBanner(qs(exportFormatDescription(format_)), false,
                                  csv ? kIconTable : kIconCompass, body_);
    framework::setKey(note, QStringLiteral("survey-export-note"));
    column->addWidget(note);

    // Counted from the chosen part's model, so the numbers change with the part and with the
    // content switches.
    auto* counts = new QLabel(qs(exportSummaryLineOf(chosen)), body_);
    framework::setKey(counts, QStringLiteral("survey-export-counts"));
    counts->setWordWrap(true);
    counts->setFont(kit::kitFont(13, 700));
    counts->setStyleSheet(
        QStringLiteral("background:white;border:1px solid #E0E3DE;"
                       "border-radius:12px;padding:10px;color:#0F1B2D;"));
    column->addWidget(counts);

    // Offered only with a usable frame; the hint under the selector is picked from the option as
    // it stands, which works because a change rebuilds the body.
    if (usableFrame) {
        column->addWidget(freeform::panels::panelCaption(QStringLiteral("স্থানাঙ্কের ভিত্তি"), body_));
        column->addWidget(makeSegmentedChoice<bool>(
            {true, false},
            {QStringLiteral("যন্ত্রের মূল স্থানাঙ্ক"), QStringLiteral("স্থানীয় (০,০ থেকে)")},
            options_.useSurveyFrame,
            [change](const bool& value) {
                change([value](ExportOptions& o) { o.useSurveyFrame = value; });
            },
            QStringLiteral("survey-export-frame"), body_));
        QWidget* hint = freeform::panels::panelHint(
            options_.useSurveyFrame
                ? QStringLiteral("আমদানি করা ফাইলের নর্দিং/ইস্টিং ফেরত দেওয়া হবে—যন্ত্রে সরাসরি মিলবে।")
                : QStringLiteral("নকশার দক্ষিণ-পশ্চিম কোণ = ০,০ ধরে ফুটে হিসাব।"),
            body_);
        framework::setKey(hint, QStringLiteral("survey-export-frame-hint"));
        column->addWidget(hint);
    }

    // Unit and header row affect the CSV writer's output, so these controls appear for that format
    // only; their values stay in the options for the other formats.
    if (csv) {
        column->addWidget(freeform::panels::panelCaption(QStringLiteral("CSV-এর একক"), body_));
        column->addWidget(makeSegmentedChoice<bool>(
            {false, true}, {QStringLiteral("ফুট"), QStringLiteral("মিটার")}, options_.csvInMeters,
            [change](const bool& value) {
                change([value](ExportOptions& o) { o.csvInMeters = value; });
            },
            QStringLiteral("survey-export-unit"), body_));
        column->addWidget(new SwitchRow(
            QStringLiteral("প্রথম সারিতে কলামের নাম (P,N,E,Z,D)"), options_.csvHeader,
            [change](bool value) { change([value](ExportOptions& o) { o.csvHeader = value; }); },
            false, QStringLiteral("survey-export-header"), body_));
    }

    column->addWidget(freeform::panels::panelCaption(QStringLiteral("কী কী যাবে"), body_));
    // Makes one switch for one bool field, named by a member pointer. The outer lambda may capture
    // by reference because it is used only inside this call; the callback outlives the call and
    // therefore holds its own copies of `change` and `field`.
    const auto addSwitch = [&](const QString& label, bool value, const QString& key,
                               bool ExportOptions::*field) {
        column->addWidget(new SwitchRow(
            label, value,
            [change, field](bool next) {
                change([next, field](ExportOptions& o) { o.*field = next; });
            },
            false, key, body_));
    };
    addSwitch(QStringLiteral("সব প্লট"), options_.includePlots,
              QStringLiteral("survey-export-plots"), &ExportOptions::includePlots);
    addSwitch(QStringLiteral("রাস্তা"), options_.includeRoads, QStringLiteral("survey-export-roads"),
              &ExportOptions::includeRoads);
    // The switch appears only when the document holds reference points, since it would otherwise
    // have nothing to act on.
    if (hasReferencePoints)
        addSwitch(QStringLiteral("রেফারেন্স পয়েন্ট"), options_.includePoints,
                  QStringLiteral("survey-export-refs"), &ExportOptions::includePoints);
    // Side lengths are drawn text, which a table of points has no place for.
    if (!csv)
        addSwitch(QStringLiteral("বাহুর দৈর্ঘ্য লেখা"), options_.sideLengths,
                  QStringLiteral("survey-export-sides"), &ExportOptions::sideLengths);
    // Two conditions apply: the acad format and the whole land. Choosing a single part hides the
    // switch but leaves the stored value as it was.
    if (format_ == ExportFormat::acad && !options_.partIndex)
        addSwitch(QStringLiteral("মাপ (ডাইমেনশন), CAD লাইন ও লেখা"), options_.annotations,
                  QStringLiteral("survey-export-annotations"), &ExportOptions::annotations);

    // The sample is left out for a selection without points, where the writer could give no more
    // than a header.
    if (csv && !chosen.points.empty()) {
        column->addWidget(
            freeform::panels::panelCaption(QStringLiteral("প্রথম কয়েকটি সারি"), body_));
        // Uses the same header and unit options as the controls above, so flipping either shows
        // its effect at once.
        auto* preview = new QLabel(
            qs(exportCsvPreview(chosen, options_.csvHeader, options_.csvInMeters)), body_);
        framework::setKey(preview, QStringLiteral("survey-export-preview"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        preview->setFont(mono);
        // Plain text keeps Qt from guessing at markup, so codes and names from the drawing show
        // exactly as they are written.
        preview->setTextFormat(Qt::PlainText);
        preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
        preview->setStyleSheet(
            QStringLiteral("background:#F4F6F2;border-radius:10px;padding:8px;"
                           "color:#0F1B2D;"));
        column->addWidget(preview);
    }
}

framework::Future<void> openSurveyExport(QWidget* context, FreeformWorkspace& workspace,
                                         const std::string& format) {
    // The hub disables its buttons while nothing is measured; the check is made again here.
    if (!freeform::survey::hasSolvedBoundary(workspace)) {
        workspace.showError(kExportNeedsMeasureMessage);
        return framework::readyFuture();
    }
    // The sheet is created by the builder from this pointer, so the workspace must still exist
    // when the dialog asks for its content.
    FreeformWorkspace* ws = &workspace;
    const ExportFormat chosen = surveyExportFormatOf(format);
    return freeform::survey::showTallWorkspaceDialog(
               context, workspace,
               [ws, chosen](QWidget*) -> QWidget* { return new SurveyExportSheet(*ws, chosen); })
        .then([](const std::any&) {});
}

void installSurveyExportCommand(const freeform::CommandGroupList& groups) {
    const std::shared_ptr<freeform::FeatureGroup> group =
        freeform::featureGroupNamed(groups, "survey");
    if (!group) return;
    group->addCommand(kSurveyExportCommand,
                      [](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
                          std::string format;
                          // A std::any made from a string literal holds const char*, not
                          // std::string, so both forms are tried. For another type, or no
                          // argument, `format` stays empty and the sheet opens with acad.
                          if (const auto* text = std::any_cast<std::string>(&argument)) {
                              format = *text;
                          } else if (const auto* chars = std::any_cast<const char*>(&argument)) {
                              // A null character pointer is passed over, because building a
                              // std::string from it is not allowed.
                              if (*chars) format = *chars;
                          }
                          return openSurveyExport(context, workspace, format);
                      });
}

}  // namespace quillmark::survey
