/*
 * Builds the survey hub: a fixed header over a scrolling column of import, export and
 * reference-point cards. The cards are thrown away and built again from the open document and the
 * workspace's stash each time the workspace reports a change, so callbacks edit the workspace and
 * leave the widgets alone. The reference-point edits all go through applyChange(), and removing
 * and restoring move points between the document and that stash. Import and export first close the
 * hub, then run over the screen it was opened from. The install function at the end must find the
 * "survey" group for the hub's commands to exist.
 */
#include "freeform/survey/survey_hub_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/export/export_geometry.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_export_sheet.h"
#include "freeform/survey/survey_import.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/kits/settings_section.h"

namespace quillmark::survey {

namespace {

using freeform::ProjectDocument;
using freeform::SurveyReferencePoint;

const QColor kInk{0x0F, 0x1B, 0x2D};
const QColor kSlate{0x4A, 0x5A, 0x70};
// The button style sheets below spell this colour out as #103D32, so a change here has to be made
// there as well.
const QColor kAccent{0x10, 0x3D, 0x32};

// QString::fromStdString reads the bytes as UTF-8, which the Bengali texts need.
QString hubText(const std::string& text) {
    return QString::fromStdString(text);
}

// One hub button: filled (accent), outlined, or outlined in red; `height` fixed.
QPushButton* hubButton(const QString& label, const QString& key, int height, const char* kind,
                       QWidget* parent, const char* icon = nullptr) {
    // The parent owns the button. Without an icon name the button carries its label alone.
    auto* button = new QPushButton(label, parent);
    if (icon) {
        // The icon font's glyph before the plain label, in the label's colour.
        const QColor ink = QString::fromLatin1(kind) == QLatin1String("filled") ? QColor(Qt::white)
                           : QString::fromLatin1(kind) == QLatin1String("danger")
                               ? QColor(0xDC, 0x26, 0x26)
                               : kAccent;
        button->setIcon(namedFontIcon(icon, ink, 18));
        button->setIconSize(QSize(18, 18));
    }
    framework::setKey(button, key);
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    // Any kind other than "filled" and "danger" falls through to the outlined look. That is also
    // the one style with a :disabled rule, so a button that can be disabled, like the two export
    // buttons, should be outlined to get the grey label.
    const QString style = QString::fromLatin1(kind) == QLatin1String("filled")
                              ? QStringLiteral(
                                    "QPushButton{background:#103D32;color:white;border:"
                                    "none;border-radius:10px;font-weight:700;}")
                          : QString::fromLatin1(kind) == QLatin1String("danger")
                              ? QStringLiteral(
                                    "QPushButton{background:white;color:#DC2626;border:"
                                    "1px solid #FECACA;border-radius:10px;font-weight:"
                                    "700;}")
                              : QStringLiteral(
                                    "QPushButton{background:white;color:#103D32;border:"
                                    "1px solid #E0E3DE;border-radius:10px;font-weight:"
                                    "700;} QPushButton:disabled{color:#8B98AC;}");
    button->setStyleSheet(style);
    return button;
}

// A card with an icon, a title and a subtitle in its header and `body` below.
QWidget* hubCard(const char* icon, const QString& title, const QString& subtitle,
                 const QString& key, QWidget* body, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(key);
    card->setAttribute(Qt::WA_StyledBackground);
    // The "#key" selector keeps the background and border on the card itself; a bare rule would be
    // inherited by the labels and buttons inside it. The key therefore has to be usable as a
    // style-sheet id and equal to the object name set above.
    card->setStyleSheet(QStringLiteral("#") + key +
                        QStringLiteral("{background:white;border:1px solid #E0E3DE;"
                                       "border-radius:14px;}"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    {
        auto* mark = new QLabel(card);
        framework::setKey(mark, key + QStringLiteral("-icon"));
        mark->setPixmap(namedFontIcon(icon, kAccent, 20).pixmap(20, 20));
        header->addWidget(mark, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(kit::plainLabel(title, 14, 800, kInk, card));
    auto* sub = kit::plainLabel(subtitle, 12, 400, kSlate, card);
    framework::setKey(sub, key + QStringLiteral("-subtitle"));
    texts->addWidget(sub);
    header->addLayout(texts, 1);
    column->addLayout(header);
    // The bodies arrive without a parent. From here the card owns them, so they are deleted with
    // the card at the next rebuild.
    body->setParent(card);
    column->addWidget(body);
    return card;
}

// The cards' scroller asks for the cards' whole height, so the sheet grows to show them all where
// the window has room and scrolls only where it has not.
class HubScroll : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    // Once the scroller has a width, the height is worked out for that width, because the
    // subtitles wrap. Only at width 0 does the page's own hint supply the height.
    QSize sizeHint() const override {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        const int height = width() > 0 ? heightForWidth(width()) : inner.height();
        return {inner.width(), height};
    }
    // A layout calls heightForWidth() only for an item that answers true here, so the two
    // overrides belong together.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Wrapped texts take as many lines as the width leaves them.
        const QWidget* inner = widget();
        if (!inner) return 0;
        // The frame is taken off the width before measuring and added to the height afterwards.
        // With a frame of 1 and a width of 300 the page is measured at 298, and a page height of
        // 400 gives 402. The max keeps a very small width from going negative.
        const int innerWidth = std::max(0, width - 2 * frameWidth());
        const int height = inner->hasHeightForWidth() ? inner->heightForWidth(innerWidth)
                                                      : inner->sizeHint().height();
        return height + 2 * frameWidth();
    }
    // This low floor lets the layout squeeze the scroller instead of the header when the window is
    // short; the width puts no limit on the sheet.
    QSize minimumSizeHint() const override { return {0, 120}; }
};

// Returns a list of the caller's own, so it stays usable while a later applyChange() rewrites the
// points in the document.
std::vector<SurveyReferencePoint> documentPoints(const FreeformWorkspace& workspace) {
    return freeform::readSurveyReferencePoints(workspace.document());
}

}  // namespace

// rebuild() calls this only for a count above zero and has a separate sentence for none.
std::string referencePointsSummary(std::size_t count) {
    return "ফাইলের " + formatBengaliDigits(static_cast<long long>(count)) +
           "টি পয়েন্ট নকশায় ক্রসচিহ্ন (+) ও নম্বরসহ দেখানো হচ্ছে।";
}

bool removeSurveyReferencePoints(FreeformWorkspace& workspace) {
    std::vector<SurveyReferencePoint> current = documentPoints(workspace);
    if (current.empty()) return false;
    // The stash is filled before the document is emptied, because the rebuild that follows the
    // change reads the stash to decide whether to offer the restore button. Whatever the stash
    // held is replaced: with 3 points stashed and 5 on the drawing, it holds the 5 afterwards.
    freeform::survey::surveyReferenceRestoreOf(workspace).points = std::move(current);
    workspace.applyChange(
        [](ProjectDocument& document) {
            freeform::survey::writeSurveyReferencePoints(document, {});
        },
        false);
    workspace.showToast("রেফারেন্স পয়েন্ট সরানো হয়েছে—চাইলে \"ফিরিয়ে আনুন\" চাপুন।");
    return true;
}

// With 2 points on the drawing and 5 in the stash, one call leaves 5 on the drawing and 2 in the
// stash. If the drawing had none, the stash ends up empty, the hub drops the restore button, and
// another call returns false.
bool restoreSurveyReferencePoints(FreeformWorkspace& workspace) {
    auto& stash = freeform::survey::surveyReferenceRestoreOf(workspace);
    if (stash.points.empty()) return false;
    // This has to be a copy, since `stash` refers to the workspace's own list and the next
    // assignment overwrites it. The lambda below holds the copy by reference, so it must run
    // before this function returns.
    const std::vector<SurveyReferencePoint> taken = stash.points;
    // The points on the drawing now take the stash's place, so a second press swaps back.
    stash.points = documentPoints(workspace);
    workspace.applyChange(
        [&taken](ProjectDocument& document) {
            freeform::survey::writeSurveyReferencePoints(document, taken);
        },
        false);
    workspace.showSuccess("রেফারেন্স পয়েন্ট ফিরে এসেছে।");
    return true;
}

// The document stores the opposite sense, hidden, so the value is negated: switching off passes
// true. The list of points is not written here, unlike in the remove and restore edits.
void setSurveyReferencePointsVisible(FreeformWorkspace& workspace, bool visible) {
    workspace.applyChange(
        [visible](ProjectDocument& document) {
            freeform::survey::setSurveyPointsHidden(document, !visible);
        },
        false);
}

// The header is built once here; only the cards under it are replaced later. `context` may be null
// or disappear while the hub is open, in which case liveContext() looks for a substitute.
SurveyHubSheet::SurveyHubSheet(FreeformWorkspace& workspace, QWidget* context, QWidget* parent)
    : QWidget(parent), workspace_(workspace), ref_(workspace), context_(context) {
    framework::setKey(this, QStringLiteral("survey-hub"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    {
        auto* mark = new QLabel(this);
        framework::setKey(mark, QStringLiteral("survey-hub-icon"));
        mark->setPixmap(namedFontIcon("satellite_alt", kAccent, 22).pixmap(22, 22));
        header->addWidget(mark, 0, Qt::AlignTop);
    }
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(
        kit::plainLabel(QStringLiteral("টোটাল স্টেশন / RTK ও CAD"), 16, 800, kInk, this));
    titles->addWidget(
        kit::plainLabel(QStringLiteral("মাঠের যন্ত্রের ফাইল আনুন, আর নকশা CAD বা যন্ত্রে ফেরত পাঠান।"),
                        12, 400, kSlate, this));
    header->addLayout(titles, 1);
    auto* close =
        hubButton(QString(), QStringLiteral("survey-hub-close"), 32, "outline", this, "close");
    close->setFixedWidth(32);
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    // The button shows an icon and no text, so screen readers need a name set by hand.
    close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    connect(close, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    // The cards scroll under the header where the window is too low for all of them, instead of
    // being pressed together until their texts and buttons are cut off.
    scroll_ = new HubScroll(this);
    framework::setKey(scroll_, QStringLiteral("survey-hub-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so long texts wrap instead of running past the edge;
    // with the horizontal bar switched off there would be no way to scroll to them.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;}"
        "QScrollBar:vertical{background:transparent;width:6px;margin:0;}"
        "QScrollBar::handle:vertical{background:#C9CFC6;border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    scroll_->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget();
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    // An empty placeholder. rebuild() reaches the page's layout through the current body's parent
    // and swaps the body there, so one must be in place before the first call.
    body_ = new QWidget(page);
    pageColumn->addWidget(body_);
    // Takes up spare height, so that in a tall window the cards stay at the top at their natural
    // height.
    pageColumn->addStretch(1);
    // QScrollArea::setWidget() turns on the page's automatic background fill, so switching it off
    // has to come after this call.
    scroll_->setWidget(page);
    // The sheet's own ground shows through.
    page->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);
    // The listener holds a guarded pointer, so a notification that arrives once the sheet is gone
    // does nothing.
    QPointer<SurveyHubSheet> self(this);
    listener_ = workspace_.addListener([self] {
        if (self) self->rebuild();
    });
    rebuild();
}

// The listener is taken off through ref_, which gives null when the workspace went first;
// workspace_ would then be a dangling reference.
SurveyHubSheet::~SurveyHubSheet() {
    if (FreeformWorkspace* workspace = ref_.get()) workspace->removeListener(listener_);
}

// Runs once from the constructor and again on each notification from the workspace. It replaces
// the whole body, so nothing may keep a pointer to a card or button across a call.
void SurveyHubSheet::rebuild() {
    if (!ref_.get()) return;
    // The old body may hold the button whose press got here; it goes once that event is over.
    QWidget* old = body_;
    body_ = new QWidget(old->parentWidget());
    old->parentWidget()->layout()->replaceWidget(old, body_);
    // Deletion waits for the event loop and the old body has already left the layout, so it is
    // hidden now to keep it from showing together with the new one.
    old->hide();
    old->deleteLater();
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // Import.
    auto* importBody = new QWidget();
    auto* importColumn = new QVBoxLayout(importBody);
    importColumn->setContentsMargins(0, 0, 0, 0);
    auto* pick = hubButton(QStringLiteral("ফাইল বাছুন"), QStringLiteral("survey-hub-import"), 40,
                           "filled", importBody, "folder");
    connect(pick, &QPushButton::clicked, this, [this] { startImport(); });
    importColumn->addWidget(pick);
    column->addWidget(hubCard(
        "file_download", QStringLiteral("টোটাল স্টেশন / RTK ফাইল আনুন"),
        QStringLiteral("CSV, TXT, PTS, XYZ — পয়েন্ট নং, নর্দিং (N), ইস্টিং (E), উচ্চতা (Z), কোড; "
                       "অথবা RTK অক্ষাংশ-দ্রাঘিমাংশ।"),
        QStringLiteral("survey-hub-import-card"), importBody, body_));

    // Export: disabled rather than failing while nothing is measured.
    {
        // One flag drives both the buttons and the subtitle, so a disabled pair comes with the
        // text that tells the surveyor to measure first.
        const bool measured = freeform::survey::hasSolvedBoundary(workspace_);
        auto* exportBody = new QWidget();
        auto* row = new QHBoxLayout(exportBody);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* csv = hubButton(QStringLiteral("স্থানাঙ্ক CSV"), QStringLiteral("survey-hub-csv"), 38,
                              "outline", exportBody, "table_chart");
        auto* dxf = hubButton(QStringLiteral("DXF (AutoCAD)"), QStringLiteral("survey-hub-dxf"), 38,
                              "outline", exportBody, "architecture");
        csv->setEnabled(measured);
        dxf->setEnabled(measured);
        connect(csv, &QPushButton::clicked, this, [this] { startExport("csv"); });
        // "acad" is neither "csv" nor "dxf", so surveyExportFormatOf() takes it as the AutoCAD
        // drawing. Passing "dxf" would select the sheet's other DXF type.
        connect(dxf, &QPushButton::clicked, this, [this] { startExport("acad"); });
        row->addWidget(csv, 1);
        row->addWidget(dxf, 1);
        column->addWidget(hubCard(
            "share", QStringLiteral("CAD / যন্ত্রে পাঠান"),
            measured ? QStringLiteral("সীমানা, সব প্লট ও রাস্তার কোণার স্থানাঙ্ক (PNEZD CSV) বা "
                                      "AutoCAD-এ খোলার DXF ফাইল।")
                     : QStringLiteral("আগে মাপ দিয়ে জমির ক্ষেত্রফল বের করুন—তারপর CSV/DXF নিন।"),
            QStringLiteral("survey-hub-export-card"), exportBody, body_));
    }

    // Reference points.
    const std::size_t count = documentPoints(workspace_).size();
    // The count and the stash are independent. After 5 points are removed the count is 0 and the
    // stash is full, so only the restore button appears; a new import on top of that brings the
    // switch and the remove button back beside it.
    const bool stashed = !freeform::survey::surveyReferenceRestoreOf(workspace_).points.empty();
    auto* refBody = new QWidget();
    auto* refColumn = new QVBoxLayout(refBody);
    refColumn->setContentsMargins(0, 0, 0, 0);
    refColumn->setSpacing(0);
    FreeformWorkspace* ws = &workspace_;
    if (count > 0) {
        // The switch starts from the document's flag, negated, so a rebuilt row shows the stored
        // state and not the last click.
        refColumn->addWidget(new SwitchRow(
            QStringLiteral("নকশায় দেখান"),
            !freeform::survey::surveyPointsHidden(workspace_.document()),
            [ws](bool visible) { setSurveyReferencePointsVisible(*ws, visible); }, false,
            QStringLiteral("survey-hub-ref-visible"), refBody));
        auto* remove = hubButton(QStringLiteral("রেফারেন্স পয়েন্ট সরান"),
                                 QStringLiteral("survey-hub-ref-remove"), 38, "danger", refBody,
                                 "delete_outline");
        connect(remove, &QPushButton::clicked, this, [ws] { removeSurveyReferencePoints(*ws); });
        refColumn->addWidget(remove);
    }
    if (stashed) {
        refColumn->addSpacing(8);
        auto* restore =
            hubButton(QStringLiteral("ফিরিয়ে আনুন"), QStringLiteral("survey-hub-ref-restore"), 38,
                      "outline", refBody, "restore");
        connect(restore, &QPushButton::clicked, this, [ws] { restoreSurveyReferencePoints(*ws); });
        refColumn->addWidget(restore);
    }
    // With no points and an empty stash the body has no rows, and the card consists of its header
    // alone.
    column->addWidget(hubCard(
        "add_location", QStringLiteral("রেফারেন্স পয়েন্ট"),
        count == 0 ? QStringLiteral("এই প্রজেক্টে কোনো রেফারেন্স পয়েন্ট নেই। ফাইল আনলে এখানে দেখাবে।")
                   : hubText(referencePointsSummary(count)),
        QStringLiteral("survey-hub-ref-card"), refBody, body_));
    // Shown now rather than on a later turn, so that the cards count in the height the sheet
    // takes: a body still hidden would leave the sheet at its header until something else laid
    // it out again.
    body_->show();
    // The sheet takes the new height of the cards.
    scroll_->updateGeometry();
}

QWidget* SurveyHubSheet::liveContext() const {
    // The hub may have been opened over a panel that closed as it opened (the project panel
    // does so); the workspace's own screen then stands in for it.
    if (context_) return context_.data();
    // Reached only when the original screen is gone or was never given. The workspace is again
    // asked for through ref_, because it may have closed as well.
    FreeformWorkspace* ws = ref_.get();
    return ws ? workspaceDialogHost(*ws) : nullptr;
}

// Everything needed later is copied into locals before closeModal(), since closing may destroy
// this sheet; no member may be used after that call. The screen is held by a guarded pointer and
// tested again, because it can go away during the close.
void SurveyHubSheet::startImport() {
    // The hub closes first; the import then runs over the screen the hub was opened from.
    QPointer<QWidget> context = liveContext();
    FreeformWorkspace* ws = ref_.get();
    framework::closeModal(this);
    if (context && ws) freeform::survey::importSurveyFile(context, *ws);
}

void SurveyHubSheet::startExport(const char* format) {
    QPointer<QWidget> context = liveContext();
    FreeformWorkspace* ws = ref_.get();
    // The command's argument is the format as a std::string, so the text is converted here and
    // does not travel as a bare character pointer.
    const std::string chosen = format;
    framework::closeModal(this);
    // The export sheet is reached by command name, which works because installSurveyHubCommands()
    // registers that command along with the hub's own.
    if (context && ws) ws->runCommand(kSurveyExportCommand, context, chosen);
}

framework::Future<void> showSurveyHub(QWidget* context, FreeformWorkspace& workspace) {
    framework::BottomSheetOptions sheet;
    sheet.key = QStringLiteral("survey-hub-sheet");
    sheet.fullHeight = true;
    sheet.maxWidth = 560;
    sheet.background = QColor(0xF4, 0xF6, 0xF2);
    // 0 stands for an unknown height, and the hub then gets no maximum.
    const int windowHeight = context && context->window() ? context->window()->height() : 0;
    FreeformWorkspace* ws = &workspace;
    // The builder below keeps this guarded pointer, so if the screen is gone by the time it runs,
    // the hub receives null and not a stale address.
    QPointer<QWidget> screen(context);
    // The hub is limited to 94 percent of the window in whole pixels: a height of 805 gives 756.
    // It is created without a parent and handed to the sheet. The closing then() discards the
    // sheet's result, which turns the future into the void one callers expect.
    return framework::showAppBottomSheet(
               context,
               [ws, windowHeight, screen](QWidget*) -> QWidget* {
                   auto* hub = new SurveyHubSheet(*ws, screen);
                   if (windowHeight > 0) hub->setMaximumHeight(windowHeight * 94 / 100);
                   return hub;
               },
               sheet)
        .then([](const std::any&) {});
}

void installSurveyHubCommands(const freeform::CommandGroupList& groups) {
    const std::shared_ptr<freeform::FeatureGroup> group =
        freeform::featureGroupNamed(groups, "survey");
    // Without a "survey" group nothing is registered, the export command included.
    if (!group) return;
    // The hub's export buttons hand over to the export sheet's command.
    installSurveyExportCommand(groups);
    group->addCommand(
        kSurveyOpenHubCommand, [](QWidget* context, FreeformWorkspace& workspace, const std::any&) {
            // Without a screen of its own the hub opens over the workspace's.
            return showSurveyHub(workspaceDialogContext(context, workspace), workspace);
        });
}

}  // namespace quillmark::survey
