/*
 * Builds the measure editor's start panel and the frame that shows either that panel or the
 * workspace. A refresh, a show or a resize leads to sync(), which compares a small snapshot of the
 * editor's state with the one last shown and rebuilds the body only when they differ in more than
 * the list height. The frame chains itself into the editor's onRefresh and puts the former
 * callback back when it is destroyed. The panel's own callbacks hold the editor weakly, so they do
 * not keep it alive.
 */
#include "storage/primer_store/measure_editor_frame.h"

#include <QEvent>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/map_quality_choice.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/start_panel_grid.h"
#include "storage/primer_store/measure_restore.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/saved_projects_page.h"
#include "storage/saved_projects/start_panel.h"

namespace quillmark::primer_store {

namespace {

using WeakEditor = std::weak_ptr<MeasureEditor>;

QWidget* startCard(const char* key, const QString& title, const QString& subtitle,
                   std::function<void()> onTap, const QString& badge = QString(),
                   bool primary = false) {
    auto* card = new StartPanelAction(glyphIcon(KitGlyph::document, QColor("#1F5F3A")), title,
                                      subtitle, std::move(onTap), badge, primary);
    framework::setKey(card, key);
    return card;
}

}  // namespace

// The callback compares the given uri with the open document's and ignores the rest: with "a"
// open, a call for "b" changes nothing. An editor without a stored document has an empty
// documentUri, which equals no string. The uri and the name from the last save are cleared
// together because they describe the same stored document.
std::shared_ptr<SavedProjectSource> measureProjectsOf(const MeasureEditorPtr& editor) {
    WeakEditor weak = editor;
    return std::make_shared<MeasureProjectDocumentSource>([weak](const std::string& uri) {
        auto e = weak.lock();
        if (!e || e->documentUri != uri) return;
        e->documentUri.reset();
        e->nameAtLastDocumentSave.reset();
    });
}

QWidget* buildMeasureStartPanel(const MeasureEditorPtr& editor,
                                const MeasureStartPanelActions& actions, int windowHeight,
                                QWidget* parent) {
    WeakEditor weak = editor;
    std::vector<QWidget*> children;

    StartPanelConfig saved;
    saved.storage = actions.projects ? actions.projects : measureProjectsOf(editor);
    saved.onOpen = actions.openSavedProject;
    // The fallback copies the services into the lambda, since `actions` is only a reference and
    // the panel outlives this call.
    if (!saved.onOpen) {
        saved.onOpen = [weak, services = actions.services](const SavedProjectItem& item) {
            if (auto e = weak.lock()) {
                openMeasureSavedProject(e, item.identifier.toStdString(), services);
            }
        };
    }
    saved.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
    saved.emptyText = QString::fromUtf8(kSavedProjectsEmptyText);
    saved.listHeight = measureSavedProjectsListHeight(windowHeight);
    saved.revision = editor->projectsRevision;
    // The card is built only if a candidate waits at this moment. It appears or goes later because
    // the frame compares restoreCandidate in its snapshot and builds a new panel.
    if (editor->restoreCandidate) {
        auto* restore = new StartPanelRecentItem(
            namedFontIcon("restore", QColor(0x1F, 0x5F, 0x3A), 24),
            QStringLiteral("আগের কাজ পাওয়া গেছে"),
            QStringLiteral("যেখানে রেখেছিলেন সেখান থেকে চালিয়ে যান"), QStringLiteral("পুনরুদ্ধার"),
            [weak, load = actions.services.loadProjectMap] {
                if (auto e = weak.lock()) restoreMeasureAutosave(e, load);
            });
        framework::setKey(restore, "measure-restore-card");
        saved.leadingRows.push_back(restore);
    }
    auto* panel = new StartPanel(std::move(saved));
    framework::setKey(panel, "measure-saved-projects");
    children.push_back(panel);

    const QString mapFormats = QStringLiteral("JPG · PDF · TIFF");
    children.push_back(
        new StartPanelSection(QStringLiteral("Insert · মৌজা নকশা"), QStringLiteral("নতুন কাজ"),
                              {startCard("measure-start-device", QStringLiteral("Device থেকে"),
                                         mapFormats, actions.addMapFromFile, QString(), true),
                               startCard("measure-start-cloud", QStringLiteral("Cloud থেকে"),
                                         mapFormats, actions.addMapFromCloud)}));

    // Beside the maps: the quality new maps open with.
    children.push_back(new StartPanelBox(new MapQualityChoice));

    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    children.push_back(separator);

    // A local copy for the two cards below, whose taps come long after `actions` may be gone.
    const MeasureStartServices services = actions.services;
    children.push_back(new StartPanelSection(
        QStringLiteral("Import · ফাইল"), QStringLiteral("CAD / জরিপ / সংরক্ষিত প্রজেক্ট"),
        {startCard("measure-start-dxf", QStringLiteral("DXF ফাইল"),
                   QStringLiteral("পুরো এডিট · DWG হলে আগে AutoCAD-এ DXF করে নিন"),
                   actions.openDxfFile),
         startCard("measure-start-survey", QStringLiteral("CSV / TXT / PTS"),
                   QStringLiteral("টোটাল স্টেশন / RTK · কলাম ও একক বেছে আমদানি"),
                   actions.importSurvey, QStringLiteral("অটো প্লট")),
         startCard("measure-start-new-dxf", QStringLiteral("নতুন DXF"),
                   QStringLiteral("ফাঁকা পাতায় আঁকুন · DXF হিসেবে সেভ"),
                   [weak, services] {
                       if (auto e = weak.lock()) startNewDxfDrawing(e, services);
                   }),
         startCard("measure-start-import", QStringLiteral("Import Project"),
                   QStringLiteral("QMK / পুরনো QME / ZIP খুলুন"), [weak, services] {
                       if (auto e = weak.lock()) importMeasureProject(e, services);
                   })}));

    // The error is read once, while building; a changed text reaches the screen through a rebuild
    // of the whole panel.
    if (editor->startError) {
        auto* error = new QLabel(*editor->startError);
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral(
            "QLabel { background: #FDECEC; color: #B42318; border: 1px solid #F5C2C0;"
            " border-radius: 12px; padding: 10px 12px; }"));
        framework::setKey(error, "measure-start-error");
        children.push_back(error);
    }

    auto* page = new StartPanelGrid(std::move(children), false, 620, parent);
    framework::setKey(page, "measure-start-panel");
    return page;
}

// The order matters: the body host and the veil must exist before sync() runs, because sync()
// fills the one and shows or hides the other.
MeasureEditorFrame::MeasureEditorFrame(MeasureEditorPtr editor, MeasureEditorFrameParts parts,
                                       QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)), parts_(std::move(parts)) {
    framework::setKey(this, "measure-editor-frame");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The bars are stacked in this order. A missing builder, or one that returns null, adds
    // nothing to the layout.
    for (const auto& part : {parts_.appBar, parts_.toolbar, parts_.projectTabs}) {
        if (!part) continue;
        if (QWidget* built = part(this)) layout_->addWidget(built);
    }
    bodyHost_ = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(bodyHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the body the height that the bars above leave over.
    layout_->addWidget(bodyHost_, 1);

    // The veil is a child of the body host but is not in its layout, so it can lie over the body.
    // Its geometry must therefore be set by hand, and the bars above stay uncovered.
    veil_ = new QWidget(bodyHost_);
    framework::setKey(veil_, "measure-busy");
    veil_->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the veil itself, so the translucent background does not spread to the
    // ring and the label inside it.
    veil_->setStyleSheet(QStringLiteral("#measure-busy { background: rgba(255, 255, 255, 190); }"));
    auto* veilLayout = new QVBoxLayout(veil_);
    veilLayout->setAlignment(Qt::AlignCenter);
    auto* ring = new ProgressRing(veil_, 28);
    framework::setKey(ring, "measure-busy-ring");
    veilText_ = new QLabel(veil_);
    veilText_->setAlignment(Qt::AlignCenter);
    framework::setKey(veilText_, "measure-busy-text");
    veilLayout->addWidget(ring, 0, Qt::AlignHCenter);
    veilLayout->addWidget(veilText_, 0, Qt::AlignHCenter);
    veil_->hide();
    // The host's resizes are watched because no layout moves the veil along with it.
    bodyHost_->installEventFilter(this);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works while the focus is on the frame or on a widget inside it, and leaves other
    // parts of the window alone.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (parts_.cancelAction) parts_.cancelAction();
    });

    // The earlier callback is kept twice: the member holds it for the destructor, and the lambda
    // calls its own copy. It runs first and might destroy the frame, so `self` is tested only
    // after it returns.
    previousRefresh_ = std::move(editor_->onRefresh);
    QPointer<MeasureEditorFrame> self(this);
    editor_->onRefresh = [self, previous = previousRefresh_] {
        if (previous) previous();
        if (self) self->sync();
    };
    pauseWatch_ = watchMeasureAppPause(editor_);
    // No body has been shown yet, so this first call always builds one.
    sync();
}

MeasureEditorFrame::~MeasureEditorFrame() {
    if (editor_) editor_->onRefresh = std::move(previousRefresh_);
}

// While a document is open the start panel's fields keep their defaults, so changes to them do not
// rebuild the workspace. If projectsRevision goes from 3 to 4 then, both snapshots hold 0 and the
// workspace stays. Once the document closes, the differing documentOpen forces a fresh panel.
MeasureEditorFrame::BodyState MeasureEditorFrame::currentBodyState() const {
    BodyState state;
    state.documentOpen = editor_->documentOpen;
    if (!state.documentOpen) {
        state.restoreCandidate = editor_->restoreCandidate.has_value();
        state.startError = editor_->startError;
        state.projectsRevision = editor_->projectsRevision;
        const QWidget* top = window();
        state.listHeight = measureSavedProjectsListHeight(top ? top->height() : height());
    }
    return state;
}

void MeasureEditorFrame::sync() {
    const BodyState state = currentBodyState();
    if (!shownBody_ || !sameBody(*shownBody_, state)) {
        // Stored before the rebuild, because rebuildBody() takes the list height from shownBody_.
        shownBody_ = state;
        rebuildBody();
    } else if (shownBody_->listHeight != state.listHeight) {
        // Only the window changed: the list takes its new height without loading again.
        shownBody_ = state;
        if (auto* saved = framework::findByKey<StartPanel>(body_, "measure-saved-projects")) {
            StartPanelConfig config = saved->config();
            config.listHeight = state.listHeight;
            saved->setConfig(std::move(config));
        }
    }
    veil_->setVisible(editor_->busy);
    veilText_->setText(editor_->busyText);
    if (editor_->busy) {
        // The veil is fitted and raised on each busy refresh, so it covers the body at its present
        // size.
        placeVeil();
        veil_->raise();
    }
}

void MeasureEditorFrame::rebuildBody() {
    if (body_ != nullptr) {
        // The old body may be running the very tap that changed the state: take it out of the
        // frame now and let it go once that has returned.
        body_->hide();
        body_->setParent(nullptr);
        body_->deleteLater();
        body_ = nullptr;
    }
    if (editor_->documentOpen) {
        // Without a workspace builder an empty widget stands in, so body_ is never left null for
        // want of one.
        body_ = parts_.workspace ? parts_.workspace(bodyHost_) : new QWidget(bodyHost_);
    } else {
        body_ = buildMeasureStartPanel(editor_, parts_.start, shownBody_->listHeight, bodyHost_);
    }
    body_->setParent(bodyHost_);
    // A body that already has an object name keeps it, as the start panel does with
    // "measure-start-panel"; only an unnamed one gets the general key.
    if (body_->objectName().isEmpty()) framework::setKey(body_, "measure-editor-body");
    bodyHost_->layout()->addWidget(body_);
    // A widget added to a parent that is already visible stays hidden until it is shown. It also
    // lands on top of its siblings, so the veil has to be raised again afterwards.
    body_->show();
    veil_->raise();
}

void MeasureEditorFrame::placeVeil() {
    veil_->setGeometry(bodyHost_->rect());
}

// The event is only observed: the base class result is returned, so the host still handles its own
// resize.
bool MeasureEditorFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bodyHost_ && event->type() == QEvent::Resize) placeVeil();
    return QWidget::eventFilter(watched, event);
}

// Called on each show, because the frame may not sit under a route yet when it is built. Until a
// route is found nothing is registered and the next show tries again; an active guard makes
// further calls return at once.
void MeasureEditorFrame::guardBackAction() {
    if (popGuard_.active()) return;
    framework::Route* route = framework::Route::of(this);
    if (route == nullptr) return;
    WeakEditor weak = editor_;
    // True lets the route close: when no document is open, or when the editor itself is gone.
    // Otherwise the pop is refused and the leave handler below runs.
    popGuard_ = route->addPopGuard([weak] {
        auto e = weak.lock();
        return !e || !e->documentOpen;
    });
    popRefused_ = route->onPopRefused([this] {
        if (parts_.leaveHandler) parts_.leaveHandler();
    });
}

void MeasureEditorFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    guardBackAction();
    sync();
}

void MeasureEditorFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPointer<MeasureEditorFrame> self(this);
    // The list height follows the window; rebuild once the resize has settled.
    QTimer::singleShot(0, this, [self] {
        if (self) self->sync();
    });
}

MeasureEditorFrame* buildMeasureEditorFrame(const MeasureEditorPtr& editor,
                                            MeasureEditorFrameParts parts, QWidget* parent) {
    return new MeasureEditorFrame(editor, std::move(parts), parent);
}

}  // namespace quillmark::primer_store
