/*
 * Builds the screen on which the points of a survey file are put in boundary order, and hands one
 * result to the caller through a close callback. The state is the parsed file, the set of included
 * point indexes, the list of manual picks and the order mode; each control changes one of these
 * and then lets refresh() bring the widgets up to date from it. The order and its problem are not
 * stored but worked out again on every request, so the canvas, table, statistics and create button
 * follow the same state. A change of axis order or unit replaces the parsed file as a whole. The
 * screen reads the workspace's document and clock and can show an error there, but leaves
 * installing the result to whoever receives it.
 */
#include "freeform/survey/survey_boundary_preview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/survey/survey_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"
#include "shell/enums/enum_names.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/settings_section.h"
#include "survey_points/point_reread.h"

namespace quillmark::freeform::survey {
namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

QString bengaliDigitText(long long value) {
    return QString::fromStdString(formatBengaliDigits(value));
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(freeformPanelTextStyle(14).styleSheet());
    return label;
}

// True for the layouts that put east before north. The swap switch has no state of its own: its
// position is this answer for the current layout, so a file that was already parsed east first
// opens with the switch on.
bool isEastFirst(SurveyLayout layout) {
    return layout == SurveyLayout::penzd || layout == SurveyLayout::enz;
}

// Strips spaces, tabs, carriage returns and line feeds from both ends, and gives an empty string
// for text made only of these. For " A 1" followed by a tab, begin is 1 and end is 3, so 3
// characters remain: "A 1".
std::string trimmedText(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// Only the last dot counts: "plot.v2.csv" gives "plot.v2", and ".csv" gives an empty string.
std::string surveyNameFromFileName(const std::string& fileName) {
    // Everything from the last "." on is the extension; a name without one stays whole. A name
    // that is all extension leaves nothing, and the plot is then called by its default name.
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Differs from surveyNameFromFileName in two cases: ".csv" stays ".csv", and "plot 7 .csv" gives
// "plot 7" without the space before the dot.
std::string surveyPreviewNameFromFileName(const std::string& fileName) {
    // A leading dot starts a hidden file's name rather than an extension, so such a name stays
    // whole; the field then holds the name without its surrounding spaces.
    const std::size_t dot = fileName.rfind('.');
    return trimmedText(dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

// The initializers run in the order the members are declared in the header, so source_ is filled
// first, file_ is copied from it and shown_ from file_. Moving those declarations around would
// make the copies read members that do not exist yet. source_ keeps its bytes for later rereads,
// while file_ is the working copy that rereads replace.
SurveyBoundaryPreview::SurveyBoundaryPreview(FreeformWorkspace& workspace, SurveyImportFile source,
                                             bool manualStart, Close close, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      source_(std::move(source)),
      file_(source_.file),
      shown_(std::make_shared<const ParsedPointFile>(file_)),
      mode_(manualStart ? SurveyOrderMode::manual : SurveyOrderMode::file),
      close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("survey-preview-sheet"));
    // Every point starts as part of the boundary, identified by its index in file_.points. These
    // indexes only have meaning for the current file_, which is why rereadFile() resets them when
    // the number of points changes.
    for (std::size_t i = 0; i < file_.points.size(); ++i) included_.insert(static_cast<int>(i));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 14, 16, 12);
    outer->setSpacing(8);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel(this);
    framework::setKey(icon, QStringLiteral("survey-preview-icon"));
    icon->setPixmap(namedFontIcon("satellite_alt", kSurveyAccent, 24).pixmap(24, 24));
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->addWidget(dialogTitle(u("ফাইলের পয়েন্ট দেখুন")));
    auto* subtitle = new QLabel(u("ঠিক থাকলে ক্রম মিলিয়ে নিচের সবুজ বাটনে চাপুন।"), this);
    subtitle->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);

    summary_ = new SurveyFileSummaryCard(QString::fromStdString(source_.name), file_, body);
    column->addWidget(summary_);

    // Several panels are built with empty values here; the refresh() at the end of the constructor
    // gives them their text and visibility, so it has to stay after the last widget is made.
    skipped_ = new NoticeBanner({}, true, {}, body);
    framework::setKey(skipped_, QStringLiteral("survey-skipped-note"));
    column->addWidget(skipped_);

    projectedControls_ = new QWidget(body);
    auto* projected = new QVBoxLayout(projectedControls_);
    projected->setContentsMargins(0, 0, 0, 0);
    auto* swapRow = new QHBoxLayout();
    auto* swapTexts = new QVBoxLayout();
    swapTexts->addWidget(sectionTitle(u("N/E অদলবদল"), projectedControls_));
    auto* swapHint = new QLabel(u("নকশা উল্টো/কাত দেখালে চালু করুন"), projectedControls_);
    swapHint->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    swapTexts->addWidget(swapHint);
    swapRow->addLayout(swapTexts, 1);
    // A switch beside its title, which names it.
    swap_ = new kit::ToggleSwitch(false, kSurveyAccent, projectedControls_);
    framework::setKey(swap_, QStringLiteral("survey-swap-ne"));
    swap_->setAccessibleName(u("N/E অদলবদল"));
    swap_->setOnToggle([this](bool on) { setSwapped(on); });
    swapRow->addWidget(swap_);
    projected->addLayout(swapRow);
    projected->addWidget(sectionTitle(u("ফাইলের একক"), projectedControls_));
    unitChoice_ = makeSegmentedChoice<SurveyUnit>(
        {SurveyUnit::meter, SurveyUnit::foot}, {u("মিটার"), u("ফুট")}, file_.unit,
        [this](const SurveyUnit& unit) { setUnit(unit); }, QStringLiteral("survey-unit"),
        projectedControls_);
    projected->addWidget(unitChoice_);
    column->addWidget(projectedControls_);

    latLonNote_ =
        new NoticeBanner(u("RTK (অক্ষাংশ-দ্রাঘিমাংশ) ফাইল—একক ও দিক স্বয়ংক্রিয়ভাবে ঠিক করা হয়েছে।"),
                         false, kIconGps, body);
    framework::setKey(latLonNote_, QStringLiteral("survey-latlon-note"));
    column->addWidget(latLonNote_);

    canvas_ = new SurveyPreviewCanvas(
        shown_, order(), included_, mode_ == SurveyOrderMode::manual,
        [this](int index) { tapPoint(index); }, body);
    column->addWidget(canvas_);

    column->addWidget(sectionTitle(u("সীমানার ক্রম"), body));
    auto* chips = new QHBoxLayout();
    // The chips are stored in enumValues order, and refresh() pairs chip i with mode i of the same
    // list. A chip added or left out here would shift that pairing.
    for (SurveyOrderMode mode : enumValues<SurveyOrderMode>()) {
        auto* chip =
            new QPushButton(QString::fromUtf8(dataOf(mode).label.data(),
                                              static_cast<qsizetype>(dataOf(mode).label.size())),
                            body);
        chip->setCheckable(true);
        framework::setKey(chip,
                          QStringLiteral("survey-order-") +
                              QString::fromLatin1(enumName(mode).data(),
                                                  static_cast<qsizetype>(enumName(mode).size())));
        connect(chip, &QPushButton::clicked, this, [this, mode] { chooseMode(mode); });
        chips->addWidget(chip);
        modeChips_.push_back(chip);
    }
    column->addLayout(chips);

    tip_ = new NoticeBanner({}, false, {}, body);
    framework::setKey(tip_, QStringLiteral("survey-order-tip"));
    column->addWidget(tip_);

    manualButtons_ = new QWidget(body);
    auto* manualRow = new QHBoxLayout(manualButtons_);
    manualRow->setContentsMargins(0, 0, 0, 0);
    QPushButton* undo =
        dialogButton(u("শেষটি বাদ"), DialogButtonKind::outlined, [this] { undoLastPick(); });
    framework::setKey(undo, QStringLiteral("survey-manual-undo"));
    QPushButton* clear =
        dialogButton(u("সব মুছুন"), DialogButtonKind::outlined, [this] { clearPicks(); });
    framework::setKey(clear, QStringLiteral("survey-manual-clear"));
    manualRow->addWidget(undo);
    manualRow->addWidget(clear);
    manualRow->addStretch(1);
    column->addWidget(manualButtons_);

    stats_ = new BoundaryStatsPanel({}, {}, {}, body);
    framework::setKey(stats_, QStringLiteral("survey-boundary-stats"));
    column->addWidget(stats_);

    column->addWidget(sectionTitle(u("জমি / প্লটের নাম"), body));
    // Filled once and not touched by refresh(), so a name the user has typed survives swapping the
    // axes, changing the unit or tapping points.
    name_ = new QLineEdit(QString::fromStdString(surveyPreviewNameFromFileName(source_.name)), body);
    framework::setKey(name_, QStringLiteral("survey-name"));
    column->addWidget(name_);

    keep_ = new SwitchRow(
        u("সব পয়েন্ট নকশায় রেফারেন্স হিসেবে রাখুন (+ চিহ্ন ও নম্বর)"), keepReferencePoints_,
        [this](bool keep) { keepReferencePoints(keep); }, true, QStringLiteral("survey-keep-refs"),
        body);
    column->addWidget(keep_);

    auto* newTab = new NoticeBanner(u(kNewTabNote), false, {}, body);
    framework::setKey(newTab, QStringLiteral("survey-newtab-note"));
    column->addWidget(newTab);

    column->addWidget(sectionTitle(u("পয়েন্টের তালিকা"), body));
    // The column titles depend on the layout, so refresh() passes them again after a swap.
    const auto columns = surveyCoordinateTitles(file_.layout);
    table_ = new SurveyPointTable(
        shown_, order(), included_, mode_ == SurveyOrderMode::manual, columns.first, columns.second,
        kPreviewTableRows, [this](int index) { tapPoint(index); }, body);
    framework::setKey(table_, QStringLiteral("survey-point-table"));
    column->addWidget(table_);
    more_ = new QLabel(body);
    framework::setKey(more_, QStringLiteral("survey-more-points"));
    column->addWidget(more_);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // This banner and the buttons belong to the outer layout and not to the scroll area, so the
    // reason for a disabled create button stays in view however far the body is scrolled.
    problem_ = new NoticeBanner({}, true, {}, this);
    framework::setKey(problem_, QStringLiteral("survey-preview-problem"));
    outer->addWidget(problem_);
    auto* buttons = new QHBoxLayout();
    QPushButton* refsOnly = dialogButton(u("শুধু পয়েন্ট দেখান"), DialogButtonKind::outlined,
                                         [this] { showReferencePointsOnly(); });
    framework::setKey(refsOnly, QStringLiteral("survey-refs-only"));
    create_ =
        dialogButton(u("সীমানা তৈরি করুন"), DialogButtonKind::filled, [this] { createBoundary(); });
    framework::setKey(create_, QStringLiteral("survey-create-boundary"));
    // The green filled button the subtitle points to, beside the outlined one; the sheet is
    // not inside a white dialog, whose style would fill it.
    refsOnly->setStyleSheet(
        QStringLiteral("QPushButton{background:white;color:#103D32;border:1.5px solid #103D32;"
                       "border-radius:10px;}"));
    create_->setStyleSheet(
        QStringLiteral("QPushButton{background:#103D32;color:white;border:none;border-radius:10px;}"
                       "QPushButton:disabled{background:#CBD5E1;color:#64748B;}"));
    buttons->addWidget(refsOnly, 2);
    buttons->addWidget(create_, 3);
    outer->addLayout(buttons);
    refresh();
}

// The set is sorted and free of duplicates, so the list comes out in ascending index order, which
// is the order of the points in file_, whatever order they were tapped in.
IndexList SurveyBoundaryPreview::includedList() const {
    return IndexList(included_.begin(), included_.end());
}

// Passes both the included points and the manual picks along with the mode. The two are kept
// apart, so picking points by hand does not disturb the selection made for the other modes.
IndexList SurveyBoundaryPreview::order() const {
    return previewOrder(file_, mode_, includedList(), picks_);
}

// The checks run from the most basic to the most specific and the first that fails decides the
// message: fewer than three points, then crossing sides, then no usable area. Three points on one
// line pass the count but enclose an area of 0, so they end at the last message.
std::string SurveyBoundaryPreview::problem() const {
    const IndexList ordered = order();
    if (ordered.size() < 3) return kTooFewPointsProblem;
    const BoundaryCheck check = checkBoundary(pointsAt(planePointsOf(file_), ordered));
    if (check.crossing) return kCrossingProblem;
    // Written as a negated "greater than" so that an area that is not a number is refused too;
    // "area <= 1e-6" would let it through.
    if (!(check.area > 1e-6)) return kCollinearProblem;
    return {};
}

// The canvas and the table both call this. In manual mode a tap edits the picks, in the other
// modes the included set; an index outside the file is ignored.
void SurveyBoundaryPreview::tapPoint(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= file_.points.size()) return;
    if (mode_ == SurveyOrderMode::manual) {
        // A point can be picked once at most. With picks 4, 7, 2, tapping 7 leaves 4, 2, and
        // tapping it again gives 4, 2, 7: it returns at the end, not at its old place.
        const auto it = std::find(picks_.begin(), picks_.end(), index);
        if (it != picks_.end()) {
            picks_.erase(it);
        } else {
            picks_.push_back(index);
        }
    } else if (included_.count(index) != 0) {
        included_.erase(index);
    } else {
        included_.insert(index);
    }
    refresh();
}

// Picks are dropped only on entering manual mode from another one, so pressing the manual chip
// again does not lose them. The refresh is needed even when the mode stays the same, because a
// click on a checkable button flips its check mark and refresh() puts it back.
void SurveyBoundaryPreview::chooseMode(SurveyOrderMode mode) {
    if (mode == SurveyOrderMode::manual && mode_ != SurveyOrderMode::manual) picks_.clear();
    mode_ = mode;
    refresh();
}

void SurveyBoundaryPreview::undoLastPick() {
    if (!picks_.empty()) picks_.pop_back();
    refresh();
}

void SurveyBoundaryPreview::clearPicks() {
    picks_.clear();
    refresh();
}

void SurveyBoundaryPreview::setSwapped(bool swapped) {
    // Latitude/longitude files have no axis order to swap. The second test makes a request for the
    // state already in force do nothing; without it, such a call would flip the layout the wrong
    // way.
    if (file_.layout == SurveyLayout::latLon || isEastFirst(file_.layout) == swapped) return;
    rereadFile(quillmark::survey::swappedSurveyLayout(file_.layout), file_.unit);
}

void SurveyBoundaryPreview::setUnit(SurveyUnit unit) {
    if (file_.layout == SurveyLayout::latLon || unit == file_.unit) {
        // Nothing is reread, but the refresh sets the segmented choice back to the unit the file
        // really has.
        refresh();
        return;
    }
    rereadFile(file_.layout, unit);
}

// No refresh is needed, since this flag affects neither the order nor the problem;
// createBoundary() reads it when building. Setting the row's value keeps it in step when the call
// does not come from the row itself.
void SurveyBoundaryPreview::keepReferencePoints(bool keep) {
    keepReferencePoints_ = keep;
    if (keep_) keep_->setValue(keep);
}

// Makes a new file_ for the given layout and unit. The original bytes are parsed again when the
// source has them; when it has none, or parsing throws, the points already held are recomputed
// instead.
void SurveyBoundaryPreview::rereadFile(SurveyLayout layout, SurveyUnit unit) {
    std::optional<ParsedPointFile> next;
    if (source_.bytes) {
        try {
            next = readSurveyPointBytes(*source_.bytes, layout, unit);
        } catch (...) {
            // The recomputed points below serve instead; the user sees no message.
            next.reset();
        }
    }
    if (!next) next = reprojectPointFile(file_, layout, unit);
    // The same number of points is taken to mean the same points, so the included set and the
    // picks are kept. With a different number the old indexes could name other points or lie past
    // the end, so all points are included again and the picks are emptied.
    if (next->points.size() != file_.points.size()) {
        included_.clear();
        for (std::size_t i = 0; i < next->points.size(); ++i) included_.insert(static_cast<int>(i));
        picks_.clear();
    }
    // file_ is replaced only now because the recomputation above reads from it. shown_ must follow
    // before refresh(), which hands it to the canvas and table together with indexes into file_.
    file_ = std::move(*next);
    shown_ = std::make_shared<const ParsedPointFile>(file_);
    refresh();
}

// Sends the whole file, including points left out of the boundary, and does not ask problem(), so
// it works even when no boundary can be built. The open document is only read, to place the points
// in its frame.
void SurveyBoundaryPreview::showReferencePointsOnly() {
    SurveyPreviewResult result;
    result.kind = SurveyPreviewResult::Kind::referencePoints;
    result.referencePoints = referencePointsInDocumentFrame(workspace_.document(), file_);
    if (close_) close_(std::move(result));
}

// The order and the name are read at the moment of the press. If the build gives no document, the
// error is shown and close_ is not called, so the sheet stays open with its choices intact.
void SurveyBoundaryPreview::createBoundary() {
    const std::string title = trimmedText(name_->text().toStdString());
    HandoffImport built = buildSurveyHandoffProject(workspace_.now(), order(), source_.name, file_,
                                                    title, keepReferencePoints_);
    if (!built.document) {
        // A build that fails without a message of its own falls back to the text about too few
        // points, so the user does not see an empty error.
        workspace_.showError(built.message.empty() ? kTooFewPointsProblem : built.message);
        return;
    }
    SurveyPreviewResult result;
    result.kind = SurveyPreviewResult::Kind::import;
    result.import = std::move(built);
    if (close_) close_(std::move(result));
}

// The one place where state becomes visible. It goes through all state-dependent panels instead of
// tracking what changed, so an action has only to change its members and call this.
void SurveyBoundaryPreview::refresh() {
    const bool latLon = file_.layout == SurveyLayout::latLon;
    const bool manual = mode_ == SurveyOrderMode::manual;
    summary_->setValues(QString::fromStdString(source_.name), file_);

    skipped_->setVisible(file_.skippedRows > 0);
    skipped_->setValues(
        bengaliDigitText(file_.skippedRows) + u("টি লাইন পড়া যায়নি—সেগুলো বাদ দেওয়া হয়েছে।"), true);

    projectedControls_->setVisible(!latLon);
    latLonNote_->setVisible(latLon);
    { swap_->setOn(isEastFirst(file_.layout)); }
    unitChoice_->setSelected(file_.unit == SurveyUnit::meter ? 0 : 1);

    const IndexList ordered = order();
    // No state changes between the two calls, so this problem belongs to the same order that is
    // drawn, listed and measured below.
    const std::string trouble = problem();
    canvas_->setValues(shown_, ordered, included_, manual);

    const auto modes = enumValues<SurveyOrderMode>();
    for (std::size_t i = 0; i < modeChips_.size(); ++i)
        modeChips_[i]->setChecked(modes[i] == mode_);
    tip_->setValues(manual
                        ? u("পয়েন্টে ট্যাপ করে জমির চারপাশ ঘুরে ক্রমে বাছুন। আবার ট্যাপ করলে বাদ যাবে।")
                        : u("কোনো পয়েন্ট সীমানায় না চাইলে সেটিতে ট্যাপ করে বাদ দিন।"),
                    false);
    manualButtons_->setVisible(manual && !picks_.empty());

    // The statistics of the boundary as ordered, its sides named by the ordered points.
    std::vector<std::string> labels;
    // Labels are collected in boundary order, not file order, so that label i belongs to corner i
    // of the polygon being measured.
    labels.reserve(ordered.size());
    for (int index : ordered) labels.push_back(file_.points[static_cast<std::size_t>(index)].name);
    stats_->setValues(checkBoundary(pointsAt(planePointsOf(file_), ordered)), labels,
                      [](double value, int digits) { return formatFixedBengali(value, digits); });

    const auto titles = surveyCoordinateTitles(file_.layout);
    table_->setValues(shown_, ordered, included_, manual, titles.first, titles.second);
    // The size is made signed before the subtraction; unsigned, a file shorter than the table
    // limit would wrap round to a huge count. A file with 5 points more than the limit gives 5,
    // one with 5 fewer gives -5, which hides the label and is raised to 0 in its text.
    const auto beyond = static_cast<long long>(file_.points.size()) - kPreviewTableRows;
    more_->setVisible(beyond > 0);
    more_->setText(u("আরও ") + bengaliDigitText(std::max(beyond, 0LL)) +
                   u("টি পয়েন্ট (প্রিভিউতে দেখানো হয়েছে)"));

    problem_->setVisible(!trouble.empty());
    problem_->setValues(QString::fromStdString(trouble), true);
    // The button is enabled exactly when problem() is empty, so the banner is showing whenever it
    // is disabled.
    create_->setEnabled(trouble.empty());
}

framework::Future<std::optional<SurveyPreviewResult>> openSurveyBoundaryPreview(
    QWidget* context, FreeformWorkspace& workspace, SurveyImportFile file, bool manualStart) {
    // The dialog's builder keeps this plain pointer, and the screen a reference to the same
    // object, so the workspace has to outlive the dialog.
    FreeformWorkspace* ws = &workspace;
    return showTallWorkspaceDialog(
               context, workspace,
               [ws, file = std::move(file), manualStart](QWidget*) -> QWidget* {
                   // The close callback needs the screen's address, but it must be passed to the
                   // constructor before that address exists. The shared holder breaks the circle:
                   // it is empty during construction and filled right after. Being a QPointer, it
                   // turns null when the screen is destroyed, and a late close then does nothing.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto* screen = new SurveyBoundaryPreview(
                       *ws, file, manualStart, [holder](SurveyPreviewResult result) {
                           if (*holder) framework::closeModal(*holder, std::move(result));
                       });
                   *holder = screen;
                   return screen;
               })
        .then([](const std::any& answer) -> std::optional<SurveyPreviewResult> {
            // The pointer form of any_cast gives null instead of throwing when the dialog's answer
            // is empty or of another type, so a dismissed dialog becomes an empty optional.
            if (const auto* result = std::any_cast<SurveyPreviewResult>(&answer)) return *result;
            return std::nullopt;
        });
}

}  // namespace quillmark::freeform::survey
