/*
 * Runs the georeferencing tool as a small state machine: project list, loading page, the picture
 * step where image points are marked, and the map workspace, all pages of one stack chosen by
 * phase_. A map from a file, the archive, a stored project or a zip goes through openProjectMap,
 * which decodes its preview in the background and lets showProjectMap build screens from the map's
 * record. The screens work on copies of that record, so commitCurrentMapSettings has to run before
 * a screen whose edits matter is dropped. Answers that arrive after the user may have moved on are
 * checked against the phase, the project or a request number.
 */
#include "maps/georef/georef_tool_screen.h"

#include <QBuffer>
#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/background.h"
#include "framework/dialogs.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "maps/archive/archive_map_pick.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/georef/georef_guidance.h"
#include "maps/georef/georef_landing_page.h"
#include "maps/georef/georef_screen.h"
#include "maps/georef/map_image_pane.h"
#include "maps/sources/map_detail_source.h"
#include "shell/icons/font_icon.h"
#include "shell/images/image_decoding.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/progress_ring.h"
#include "storage/files/file_picking.h"
#include "storage/saved_projects/georef_project_source.h"

namespace quillmark::georef {

namespace {

// The image points a map's settings hold ("local": [x, y] pairs); anything else is skipped.
std::vector<PixelPoint> imagePointsOf(const nlohmann::ordered_json& settings) {
    std::vector<PixelPoint> points;
    // Looking up a key in a JSON value that is not an object gives end(), so a damaged record ends
    // as an empty list here and not as an exception.
    const auto local = settings.find("local");
    if (local == settings.end() || !local->is_array()) return points;
    for (const auto& pair : *local) {
        // Extra elements are tolerated: [10, 20, 5] gives the point (10, 20), while [10] and ["a",
        // 2] are skipped.
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) {
            continue;
        }
        const double x = pair[0].get<double>();
        const double y = pair[1].get<double>();
        if (std::isfinite(x) && std::isfinite(y)) points.push_back(PixelPoint{x, y});
    }
    return points;
}

}  // namespace

framework::Future<std::optional<PickedMapFile>> pickMapImageFile(QWidget*) {
    // The system's open-file dialog belongs to the native side, which also reads the file.
    return storage::pickSingleFile({"image/*", "application/pdf", "image/tiff"})
        .then([](const std::optional<storage::PickedFile>& file) -> std::optional<PickedMapFile> {
            // An empty answer is passed on as it is, so addMapFromDevice can tell a pick that gave
            // nothing, which it drops quietly, from an error, which it reports.
            if (!file) return std::nullopt;
            return PickedMapFile{ImageBytes(file->bytes.begin(), file->bytes.end()),
                                 QString::fromStdString(file->name)};
        });
}

namespace {

// A sheet of answer rows; each row closes the sheet with its answer.
framework::Future<std::optional<std::string>> showAnswerSheet(
    QWidget* context, const QString& key, bool fullHeight,
    std::function<void(QWidget* sheet, QVBoxLayout* rows)> fill) {
    framework::BottomSheetOptions options;
    options.key = key;
    options.fullHeight = fullHeight;
    return framework::showAppBottomSheet(
               context,
               [fill = std::move(fill)](QWidget* parent) -> QWidget* {
                   auto* sheet = new QWidget(parent);
                   auto* rows = new QVBoxLayout(sheet);
                   fill(sheet, rows);
                   return sheet;
               },
               options)
        .then([](const std::any& answer) -> std::optional<std::string> {
            // The pointer form of any_cast gives null instead of throwing when the sheet closed
            // with something other than a std::string, an empty value included. Such a close
            // counts as no answer.
            if (const auto* text = std::any_cast<std::string>(&answer)) return *text;
            return std::nullopt;
        });
}

// The answer is taken as std::string so that std::any stores exactly the type showAnswerSheet
// looks for. A bare string literal would be stored as const char* and read back as no answer.
QPushButton* answerRow(const QString& key, const QString& text, const std::string& answer,
                       QWidget* parent) {
    auto* row = new QPushButton(text, parent);
    row->setObjectName(key);
    row->setStyleSheet(QStringLiteral("text-align:left;padding:10px 14px;"));
    QObject::connect(row, &QPushButton::clicked, row,
                     [row, answer] { framework::closeModal(row, std::any(answer)); });
    return row;
}

// The answers are plain text that showMapList takes apart: "2" opens the map at index 2,
// "delete-2" asks to remove it and "add" starts adding one. The indices are used there as
// positions in the project's maps, so the rows must come in that order.
framework::Future<std::optional<std::string>> showGeorefMapSheet(QWidget* context,
                                                                 std::vector<GeorefMapRow> rows) {
    return showAnswerSheet(
        context, QStringLiteral("georef-map-list"), true,
        [rows = std::move(rows)](QWidget* sheet, QVBoxLayout* column) {
            auto* title = new QLabel(QString::fromUtf8(kMapListTitle), sheet);
            title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:bold;"));
            column->addWidget(title);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QString index = QString::number(i);
                auto* line = new QHBoxLayout();
                auto* row = answerRow(QStringLiteral("georef-map-row-") + index,
                                      rows[i].name + QStringLiteral("\n") + rows[i].status,
                                      std::to_string(i), sheet);
                row->setCheckable(true);
                // The checked state marks the map being worked on. A click would toggle it, but
                // the same click closes the sheet.
                row->setChecked(rows[i].current);
                line->addWidget(row, 1);
                auto* remove = new QToolButton(sheet);
                remove->setObjectName(QStringLiteral("georef-map-delete-") + index);
                remove->setIcon(namedFontIcon("delete_outline", QColor(0xB9, 0x1C, 0x1C), 22));
                remove->setIconSize(QSize(22, 22));
                remove->setAutoRaise(true);
                // The button shows just an icon, so it has no text for a screen reader; the
                // tooltip's text is given as its accessible name.
                remove->setAccessibleName(QString::fromUtf8(kRemoveMapTooltip));
                remove->setToolTip(QString::fromUtf8(kRemoveMapTooltip));
                QObject::connect(remove, &QToolButton::clicked, remove, [remove, i] {
                    framework::closeModal(remove, std::any("delete-" + std::to_string(i)));
                });
                line->addWidget(remove);
                column->addLayout(line);
            }
            column->addWidget(answerRow(QStringLiteral("georef-map-add"),
                                        QString::fromUtf8(kAddMoreMapsText), "add", sheet));
        });
}

// addMap compares the answer with exactly "device" and "cloud"; a new row here needs a branch
// there, or its answer merely ends the adding.
framework::Future<std::optional<std::string>> showMapSourceSheet(QWidget* context) {
    return showAnswerSheet(
        context, QStringLiteral("georef-map-source"), false,
        [](QWidget* sheet, QVBoxLayout* column) {
            column->addWidget(answerRow(QStringLiteral("georef-source-device"),
                                        QString::fromUtf8(kFromDeviceText), "device", sheet));
            column->addWidget(answerRow(QStringLiteral("georef-source-cloud"),
                                        QString::fromUtf8(kFromCloudText), "cloud", sheet));
        });
}

// A dialog closed without either button gives no value, which is read as "no", so a map is removed
// just on an explicit yes.
framework::Future<bool> confirmMapRemoval(QWidget* context) {
    return framework::showAppDialogFor<bool>(
               context,
               [](QWidget* parent) -> QWidget* {
                   auto* card = new QWidget(parent);
                   auto* column = new QVBoxLayout(card);
                   auto* title = new QLabel(QString::fromUtf8(kRemoveMapTitle), card);
                   title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:16px;"));
                   title->setWordWrap(true);
                   column->addWidget(title);
                   column->addWidget(new QLabel(QString::fromUtf8(kRemoveMapText), card));
                   auto* buttons = new QHBoxLayout();
                   buttons->addStretch(1);
                   auto* no = dialogAnswerButton(QStringLiteral("না"), std::any(false));
                   no->setObjectName(QStringLiteral("georef-remove-map-no"));
                   buttons->addWidget(no);
                   auto* yes = dialogAnswerButton(QStringLiteral("বাদ দিন"), std::any(true),
                                                  DialogButtonKind::filled);
                   yes->setObjectName(QStringLiteral("georef-remove-map-yes"));
                   buttons->addWidget(yes);
                   // The two answer buttons are created here without a parent. Adding their row to
                   // the card's layout makes the card their parent, so they are shown inside it
                   // and deleted with it.
                   column->addLayout(buttons);
                   return card;
               },
               whiteDialogOptions(QStringLiteral("georef-remove-map")))
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

}  // namespace

GeorefMapListHooks appGeorefMapListHooks(QWidget* context) {
    // The hooks may be called after the widget has gone. The QPointer then reads as null, and the
    // list, source and removal questions answer "nothing chosen" or "no" without opening a sheet
    // on a dead widget.
    QPointer<QWidget> owner(context);
    GeorefMapListHooks hooks;
    hooks.chooseFromMapList = [owner](std::vector<GeorefMapRow> rows) {
        if (!owner) return framework::readyFuture(std::optional<std::string>());
        return showGeorefMapSheet(owner, std::move(rows));
    };
    hooks.chooseMapSource = [owner] {
        if (!owner) return framework::readyFuture(std::optional<std::string>());
        return showMapSourceSheet(owner);
    };
    hooks.confirmRemoveMap = [owner] {
        if (!owner) return framework::readyFuture(false);
        return confirmMapRemoval(owner);
    };
    hooks.pickCloudMap = [owner] { return pickMapFromArchive(owner); };
    hooks.downloadCloudMap = [](const ArchivePick& pick) { return downloadArchivePick(pick); };
    hooks.sourcePreview = [](const ImageBytes& bytes, bool pdf) {
        return georefSourcePreview(bytes, pdf);
    };
    return hooks;
}

// Both arguments may be empty. Without a picker addMapFromDevice falls back to pickMapImageFile,
// and the base layers are handed on unchanged to each workspace.
GeorefToolScreenState::GeorefToolScreenState(MapFilePicker picker,
                                             maps::BaseMapLayersBuilder baseLayers)
    : picker_(std::move(picker)), baseLayers_(std::move(baseLayers)) {}

namespace {

// The control points a map's settings or a screen's record hold, as one text to compare.
std::string pointsSignature(const nlohmann::ordered_json& settings) {
    const auto empty = nlohmann::ordered_json::array();
    const auto local = settings.find("local");
    const auto geo = settings.find("geo");
    // Equal points give equal text, so comparing two signatures compares the points exactly,
    // without a tolerance. A missing list counts as an empty one: a record with just "local":
    // [[1.0, 2.0]] gives "[[1.0,2.0]]|[]".
    return (local != settings.end() ? *local : empty).dump() + "|" +
           (geo != settings.end() ? *geo : empty).dump();
}

}  // namespace

// Reads the live points from whichever screen the phase names. On the landing and loading pages it
// returns savedPoints_ itself, so the comparison in guardPoints finds nothing to lose there.
std::string GeorefToolScreenState::currentPoints() const {
    if (phase_ == georef::Phase::local && imageStep_) return pointsSignature(imageStepRecord());
    if (phase_ != georef::Phase::map || !georefScreen_) return savedPoints_;
    GeorefScreenState* georef = georefScreen_->georefState();
    return georef ? pointsSignature(georef->buildGeorefProjectRecord()) : savedPoints_;
}

void GeorefToolScreenState::dispose() {
    // The show watcher goes first, because a show event during the teardown would run guardBack
    // and put new guards on the route. Deleting through an empty QPointer does nothing, so it
    // doesn't matter which of these were made.
    delete backWatcher_.data();
    backGuard_.reset();
    backRefused_.reset();
    delete pointsGuard_.data();
}

void GeorefToolScreenState::initState() {
    // guardBack returns early while the screen has no route, so the points get their guard here in
    // either case. Once guardBack finds a route it has the guard made anew behind its own.
    guardPoints();
    guardBack();
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(screen());
    layout->addWidget(stack_);

    {
        GeorefLandingActions actions;
        actions.back = [this] {
            if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->maybePop();
        };
        actions.newProject = [this] { startNewProject(); };
        actions.load = [this] { importProjectZip(); };
        actions.open = [this](const GeorefProjectListing& entry) { openStoredProject(entry); };
        // The panels ask while they live, and they go before this state.
        actions.projectsFolder = [this]() -> framework::Future<std::string> {
            // A missing hook and a hook that answers without a folder end in the same error: the
            // first as a failed future, the second by throwing inside then().
            if (!hooks().appDataFolder) {
                return framework::Future<std::string>::failed(
                    std::make_exception_ptr(std::runtime_error("no app data folder")));
            }
            // The list makes the project folder when missing, but never the app data folder.
            return hooks().appDataFolder().then([](const std::optional<std::string>& app) {
                if (!app) throw std::runtime_error("no app data folder");
                return *app + "/" + kGeorefProjectsFolderName;
            });
        };
        landingPage_ = new GeorefLandingPage(std::move(actions), stack_);
        landing_ = landingPage_;
    }
    stack_->addWidget(landing_);

    // The loading page: a green ring turning over the loading message, both centred.
    loading_ = new QWidget(stack_);
    loading_->setObjectName(QStringLiteral("georef-loading"));
    {
        auto* column = new QVBoxLayout(loading_);
        column->addStretch(1);
        auto* ring = new ProgressRing(loading_, 54, QColor::fromRgb(kGuidanceAccent), 4);
        ring->setObjectName(QStringLiteral("georef-loading-ring"));
        column->addWidget(ring, 0, Qt::AlignHCenter);
        column->addSpacing(16);
        // The label starts empty; build() fills it from loadingMessage_ whenever the loading phase
        // is drawn, so setLoadingMessage can change the text while a load is running.
        loadingText_ = new QLabel(loading_);
        loadingText_->setObjectName(QStringLiteral("georef-loading-message"));
        loadingText_->setAlignment(Qt::AlignCenter);
        loadingText_->setWordWrap(true);
        loadingText_->setStyleSheet(
            QStringLiteral("font-family:SolaimanLipi;font-size:15px;color:#334155;"));
        column->addWidget(loadingText_);
        column->addStretch(1);
    }
    stack_->addWidget(loading_);
}

GeorefProjectSaveHooks& GeorefToolScreenState::hooks() {
    // The default hooks are made on first use. A set given through setProjectSaveHooks before that
    // keeps them from being built at all.
    if (!hooks_) hooks_ = appGeorefProjectSaveHooks(screen());
    return *hooks_;
}

void GeorefToolScreenState::setProjectSaveHooks(GeorefProjectSaveHooks hooks) {
    hooks_ = std::move(hooks);
    // The projects folder is found through the hooks, so new hooks may point at other projects and
    // the lists have to be read again.
    refreshProjectLists();
}

void GeorefToolScreenState::refreshProjectLists() {
    if (landingPage_) landingPage_->reloadProjects();
}

std::vector<GeorefProjectListing> GeorefToolScreenState::draftProjects() const {
    return landingPage_ ? landingPage_->projects(true) : std::vector<GeorefProjectListing>();
}

std::vector<GeorefProjectListing> GeorefToolScreenState::savedProjects() const {
    return landingPage_ ? landingPage_->projects(false) : std::vector<GeorefProjectListing>();
}

void GeorefToolScreenState::openStoredProject(const GeorefProjectListing& entry) {
    // The next step leaves the landing phase, so a second click while a project is loading is
    // ignored here. Without a folder hook the call does nothing.
    if (phase_ != georef::Phase::landing || !hooks().appDataFolder) return;
    setState([this] { phase_ = georef::Phase::loading; });
    const std::string key = entry.key;
    hooks()
        .appDataFolder()
        .then([key](const std::optional<std::string>& appFolder) {
            if (!appFolder) throw std::runtime_error("no app data folder");
            // The worker gets the folder and a copy of the key and doesn't capture this state, so
            // the files can be read off the UI thread while the state changes.
            return framework::runInBackground(*appFolder, [key](std::string& app) {
                return loadGeorefProjectMaps(georefProjectsFolder(app), key);
            });
        })
        .onComplete(guarded([this, entry](const framework::Future<std::vector<GeorefMapEntry>>& f) {
            // A project that can be read but holds no maps counts as unreadable, since there would
            // be no map 0 to open below.
            if (f.hasError() || f.value().empty()) {
                showMessageBar(QString::fromUtf8(kProjectUnreadableMessage));
                setState([this] { phase_ = georef::Phase::landing; });
                return;
            }
            // The new project is held by the open request alone until its first map is ready.
            // project_ is replaced in showProjectMap, so a preview that can't be decoded leaves
            // the earlier value in place.
            openProjectMap(
                std::make_shared<GeorefProject>(GeorefProject{entry.key, entry.name, f.value()}), 0,
                [this](bool shown) {
                    if (shown) return;
                    showMessageBar(QString::fromUtf8(kProjectUnreadableMessage));
                    setState([this] { phase_ = georef::Phase::landing; });
                });
        }));
}

void GeorefToolScreenState::importProjectZip() {
    if (phase_ != georef::Phase::landing || !hooks().pickProjectZip) return;
    setState([this] { phase_ = georef::Phase::loading; });
    hooks()
        .pickProjectZip()
        .then([](const std::optional<std::vector<std::uint8_t>>& bytes) {
            using Maps = std::optional<std::vector<GeorefMapEntry>>;
            // No bytes means that no zip was chosen. The empty optional keeps this apart from a
            // zip without maps: the first returns to the landing page silently, the second shows a
            // message.
            if (!bytes) return framework::readyFuture(Maps());
            return framework::runInBackground(*bytes, [](std::vector<std::uint8_t>& zip) {
                return Maps(readGeorefProjectZip(zip));
            });
        })
        .onComplete(
            guarded([this](const framework::Future<std::optional<std::vector<GeorefMapEntry>>>& f) {
                if (!f.hasError() && !f.value()) {
                    setState([this] { phase_ = georef::Phase::landing; });
                    return;
                }
                if (f.hasError() || f.value()->empty()) {
                    showMessageBar(QString::fromUtf8(kNotProjectZipMessage),
                                   QString::fromUtf8(kNotProjectZipKey));
                    setState([this] { phase_ = georef::Phase::landing; });
                    return;
                }
                // A new key, so a later save never overwrites the stored project it came from.
                auto project = std::make_shared<GeorefProject>();
                project->key = newGeorefProjectKey();
                project->maps = *f.value();
                // There is at least one map at this point, so front() is valid. The project's name
                // comes from the first map's record; when it is missing or not text, the name
                // keeps its default.
                const auto& first = project->maps.front().record;
                if (const auto n = first.find("projectName"); n != first.end() && n->is_string()) {
                    project->name = n->get<std::string>();
                }
                openProjectMap(std::move(project), 0, [this](bool shown) {
                    if (shown) return;
                    showMessageBar(QString::fromUtf8(kNotProjectZipMessage),
                                   QString::fromUtf8(kNotProjectZipKey));
                    setState([this] { phase_ = georef::Phase::landing; });
                });
            }));
}

namespace {

// Runs `shown` each time the watched widget is shown.
class ShowWatcher : public QObject {
  public:
    // The watcher is a child of the widget it watches, so it is deleted with that widget unless
    // dispose() removes it earlier.
    ShowWatcher(QWidget* watched, std::function<void()> shown)
        : QObject(watched), shown_(std::move(shown)) {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && shown_) shown_();
        // Returning false lets the event go on to the widget; the filter just listens. Returning
        // true would swallow events of every kind.
        return false;
    }

  private:
    std::function<void()> shown_;
};

}  // namespace

void GeorefToolScreenState::guardPoints() {
    // The old guard is removed before the new one is made, so that leaving doesn't ask the same
    // question twice. The comparison runs when the guard asks, so it sees the points and
    // savedPoints_ as they are at that moment.
    delete pointsGuard_.data();
    UnsavedWork work;
    work.lostOnLeave = [this] { return currentPoints() != savedPoints_; };
    pointsGuard_ = new UnsavedWorkGuard(screen(), std::move(work));
}

// The screen may not be on a route yet when initState runs. The watcher therefore repeats this
// call each time the screen is shown, and it returns early once a guard is active, so showing the
// screen again doesn't stack up guards.
void GeorefToolScreenState::guardBack() {
    if (!backWatcher_) backWatcher_ = new ShowWatcher(screen(), [this] { guardBack(); });
    if (backGuard_.active()) return;
    framework::Route* route = framework::Route::of(screen());
    if (!route) return;
    backGuard_ = route->addPopGuard([this] {
        // A close the points' question let go (its "close anyway") is a close too.
        const bool allowed = toolCloseInProgress() || phase_ == georef::Phase::landing ||
                             (pointsGuard_ && pointsGuard_->leaving());
        // The refusal callback below can also be reached when another guard on the route refused.
        // This flag notes that the refusal came from here, so that someone else's refusal doesn't
        // lead to leaveMap.
        backRefusedHere_ = !allowed;
        return allowed;
    });
    backRefused_ = route->onPopRefused([this] {
        if (!backRefusedHere_) return;
        backRefusedHere_ = false;
        // During loading the back is refused too, but onMap() is false then, so nothing further
        // happens and the load goes on.
        if (onMap()) leaveMap();
    });
    // The points' guard goes on the route after this one, so that a back on a map leaves the
    // map (which asks about its points itself) rather than asking whether to close the tool.
    guardPoints();
}

// Phase and screen are both needed. The picture step stays alive behind the workspace, and while a
// map is being added the old screens still exist under the loading page.
bool GeorefToolScreenState::onMap() const {
    return (phase_ == georef::Phase::map && georefScreen_) ||
           (phase_ == georef::Phase::local && imageStep_);
}

void GeorefToolScreenState::leaveMap() {
    if (!onMap()) return;
    // With no maps, or no way to ask, there is no decision to make and the landing page opens
    // directly. removeMap relies on this after it has cleared the last map.
    if (!project_ || project_->maps.empty() || !hooks().askLeave) {
        resetToLanding();
        return;
    }
    hooks().askLeave().onComplete(
        guarded([this](const framework::Future<std::optional<std::string>>& f) {
            // A failed or dismissed question means "stay". The map may have been left while the
            // question was open, so onMap() is asked again before acting on the answer.
            if (f.hasError() || !f.value() || !onMap()) return;
            // "save" goes on below to store a draft and leaves after that; "leave" drops the
            // unsaved changes; any other answer keeps the map open.
            if (*f.value() != "save") {
                if (*f.value() == "leave") resetToLanding();
                return;
            }
            nlohmann::ordered_json record = currentMapRecord();
            record["draft"] = true;
            saveProject(std::move(record))
                .onComplete(guarded([this](const framework::Future<void>& saved) {
                    // The save takes time, and the user may have left the map by other means
                    // meanwhile. The landing page opens just after a save that succeeded, so a
                    // failed one keeps the work on screen.
                    if (!onMap()) return;
                    if (saved.hasError()) {
                        const QString failed = QStringLiteral("প্রজেক্ট সেভ করা যায়নি");
                        // The workspace shows messages in its own floating bar; the picture step
                        // has none and uses the message host.
                        if (georefScreen_) {
                            georefScreen_->georefState()->showMessage(failed);
                        } else {
                            showMessageBar(failed);
                        }
                        return;
                    }
                    resetToLanding();
                }));
        }));
}

void GeorefToolScreenState::showMessageBar(const QString& text, const QString& key) {
    // The text is recorded before the host is looked up, so it is kept in messages_ even when
    // there is no host to show it.
    messages_.push_back(text);
    framework::MessageHost* host = framework::MessageHost::maybeOf(screen());
    if (!host) return;
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = std::chrono::milliseconds(4000);
    bar.fontFamily = QStringLiteral("SolaimanLipi");
    bar.key = key;
    host->showSnackBar(std::move(bar));
}

framework::Future<void> GeorefToolScreenState::saveProject(nlohmann::ordered_json layerSettings) {
    if (!project_ || project_->maps.empty()) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::logic_error("no project is open")));
    }
    // The name and the TIFF flag come from the stored record, because the settings passed in need
    // not hold them: imageStepRecord, for one, carries just the two point lists.
    const std::string mapName = project_->maps[mapIndex_].record.value("name", std::string());
    const bool sourceTiff = project_->maps[mapIndex_].record.value("sourceTiff", false) == true;
    // The signature has to be taken before layerSettings is moved into the save. Points changed
    // while the save runs differ from it and so still count as unsaved afterwards.
    const std::string saving = pointsSignature(layerSettings);
    const int generation = mapGeneration_;
    return saveGeorefProject(project_, mapIndex_, std::move(layerSettings), mapName, sourceTiff,
                             hooks())
        .then(guarded([this, saving, generation] {
            // mapGeneration_ rises each time a map is shown. A save that ends after another map
            // was opened therefore doesn't overwrite that map's baseline with the points of the
            // old one.
            if (generation == mapGeneration_) savedPoints_ = saving;
        }))
        .whenComplete(guarded([this] { refreshProjectLists(); }));
}

void GeorefToolScreenState::build() {
    if (phase_ == georef::Phase::landing) stack_->setCurrentWidget(landing_);
    if (phase_ == georef::Phase::loading) {
        loadingText_->setText(loadingMessage_);
        stack_->setCurrentWidget(loading_);
    }
    // The screens are created before setState moves the phase to them. If one is missing, the
    // stack keeps its present page instead of being given a null widget.
    if (phase_ == georef::Phase::map && georefScreen_) stack_->setCurrentWidget(georefScreen_);
    if (phase_ == georef::Phase::local && imageStep_) stack_->setCurrentWidget(imageStep_);
}

void GeorefToolScreenState::startNewProject() {
    if (phase_ != georef::Phase::landing) return;
    // project_ stays set after a return to the landing page. If adding_ were still true,
    // showLoadedMap would put the new map into that old project instead of starting one.
    adding_ = false;
    addMap();
}

GeorefMapListHooks& GeorefToolScreenState::mapListHooks() {
    if (!mapListHooks_) mapListHooks_ = appGeorefMapListHooks(screen());
    return *mapListHooks_;
}

void GeorefToolScreenState::setMapListHooks(GeorefMapListHooks hooks) {
    mapListHooks_ = std::move(hooks);
}

void GeorefToolScreenState::setLoadingMessage(const QString& text) {
    setState([this, text] { loadingMessage_ = text; });
}

// Writes the live settings of the open screen into the project's entry in memory; nothing is
// stored on disk until saveProject runs.
void GeorefToolScreenState::commitCurrentMapSettings() {
    if (!project_ || mapIndex_ >= project_->maps.size()) return;
    // With no screen up, currentMapRecord would build its record from the cleared stepPoints_, and
    // committing that would replace the stored image points with an empty list.
    if (!georefScreen_ && !imageStep_) return;
    GeorefMapEntry& current = project_->maps[mapIndex_];
    recordLayerSettings(current, currentMapRecord(), current.record.value("name", std::string()),
                        current.record.value("sourceTiff", false) == true);
}

std::vector<maps::MapGroundOverlay> GeorefToolScreenState::otherMapOverlays() const {
    if (!project_) return {};
    return otherGeorefMapOverlays(project_->maps, mapIndex_);
}

void GeorefToolScreenState::showMapList() {
    if (!project_) return;
    // Committed before the sheet opens, so that the rows are made from the settings now on screen
    // and openMap or removeMap can drop the screens without losing them.
    commitCurrentMapSettings();
    if (!mapListHooks().chooseFromMapList) return;
    mapListHooks()
        .chooseFromMapList(georefMapRows(project_->maps, mapIndex_))
        .onComplete(guarded([this](const framework::Future<std::optional<std::string>>& f) {
            if (f.hasError() || !f.value() || !project_) return;
            const std::string& answer = *f.value();
            if (answer == "add") {
                // Asked here so that nobody picks a file in vain; showLoadedMap tests the limit
                // again when the map is about to join.
                if (project_->maps.size() >= kMaxGeorefProjectMaps) {
                    showMessageBar(QString::fromUtf8(kTooManyMapsMessage));
                    return;
                }
                adding_ = true;
                addMap();
                return;
            }
            const bool remove = answer.rfind("delete-", 0) == 0;
            // "delete-" has seven characters, so "delete-12" leaves "12".
            const std::string digits = remove ? answer.substr(7) : answer;
            // std::stoul throws on empty or oversized input and accepts signs and leading spaces.
            // Three digits at most and nothing but digits rule these out: "-1" and "1234" are both
            // dropped here.
            if (digits.empty() || digits.size() > 3 ||
                digits.find_first_not_of("0123456789") != std::string::npos) {
                return;
            }
            const std::size_t index = std::stoul(digits);
            if (index >= project_->maps.size()) return;
            if (!remove) {
                openMap(index);
                return;
            }
            if (!mapListHooks().confirmRemoveMap) return;
            mapListHooks().confirmRemoveMap().onComplete(
                guarded([this, index](const framework::Future<bool>& confirmed) {
                    if (confirmed.hasError() || !confirmed.value()) return;
                    removeMap(index);
                }));
        }));
}

void GeorefToolScreenState::removeMap(std::size_t index) {
    if (!project_ || index >= project_->maps.size()) return;
    if (project_->maps.size() == 1) {
        project_->maps.clear();
        // Nothing is left to save, so leaving asks nothing.
        leaveMap();
        return;
    }
    // Map 0 of what is left opens; the map goes from the project as it does.
    std::shared_ptr<GeorefProject> project = project_;
    // The index counts from before the removal. Taking map 0 out of A, B, C opens B, which is at 1
    // now and at 0 afterwards; taking out C opens A at 0. Either way the map shown ends at 0,
    // which is what the preparer answers.
    const std::size_t next = index == 0 ? 1 : 0;
    // Once only, whether the next map shows or not.
    auto erased = std::make_shared<bool>(false);
    // Both the preparer and a failed `done` call this. Without the shared flag a second call would
    // remove the map that has moved into the same index. The project is held by its own pointer,
    // so the removal hits the right one even if project_ has changed.
    const auto erase = [project, index, erased] {
        if (*erased || index >= project->maps.size()) return;
        *erased = true;
        project->maps.erase(project->maps.begin() + static_cast<std::ptrdiff_t>(index));
    };
    openProjectMap(
        project, project->maps[next].preview,
        [erase] {
            erase();
            return std::optional<std::size_t>(0);
        },
        [this, erase](bool shown) {
            if (shown) return;
            erase();
            showMessageBar(QString::fromUtf8(kMapUnopenableMessage));
        });
}

void GeorefToolScreenState::openMap(std::size_t index) {
    if (!project_ || index >= project_->maps.size()) return;
    // The present screens are dropped in showProjectMap, after the decode has succeeded, so a map
    // that can't be opened leaves the current one on screen with a message over it.
    openProjectMap(project_, index, [this](bool shown) {
        if (!shown) showMessageBar(QString::fromUtf8(kMapUnopenableMessage));
    });
}

void GeorefToolScreenState::addMap() {
    if (!mapListHooks().chooseMapSource) {
        adding_ = false;
        return;
    }
    mapListHooks().chooseMapSource().onComplete(
        guarded([this](const framework::Future<std::optional<std::string>>& f) {
            // Each way ends the adding itself, when the map is shown or the attempt has ended,
            // so that a late answer never clears a later attempt's flag.
            if (!f.hasError() && f.value() == std::optional<std::string>("device")) {
                addMapFromDevice();
            } else if (!f.hasError() && f.value() == std::optional<std::string>("cloud")) {
                addMapFromCloud();
            } else {
                // A dismissed sheet, an error or an unknown answer ends the attempt. There is
                // nothing to undo on screen, because the loading page appears later, in
                // loadMapSource.
                adding_ = false;
            }
        }));
}

framework::Future<void> GeorefToolScreenState::addMapFromDevice() {
    auto picked = picker_ ? picker_() : pickMapImageFile(screen());
    framework::Promise<void> done;
    picked.onComplete(
        guarded([this, done](const framework::Future<std::optional<PickedMapFile>>& f) {
            if (f.hasError() || !f.value()) {
                adding_ = false;
                if (f.hasError()) showMessageBar(QString::fromUtf8(kMapUnopenableMessage));
                // The returned future tells when the attempt is over, not whether it succeeded.
                // Errors go to the user as messages, so `done` completes plainly here.
                done.complete();
                return;
            }
            PickedMapFile file = *f.value();
            // The bytes are already in memory, so this loader answers at once. Going through
            // loadMapSource gives device files the same loading page, preview and failure handling
            // as archive maps.
            done.completeFrom(
                loadMapSource([file = std::move(file)] { return framework::readyFuture(file); }));
        }));
    return done.future();
}

framework::Future<void> GeorefToolScreenState::addMapFromCloud() {
    if (!mapListHooks().pickCloudMap || !mapListHooks().downloadCloudMap) {
        adding_ = false;
        return framework::readyFuture();
    }
    framework::Promise<void> done;
    mapListHooks().pickCloudMap().onComplete(
        guarded([this, done](const framework::Future<std::optional<ArchivePick>>& f) {
            // A closed archive picker and a failed one end the same way here, with the flag
            // cleared and no message.
            if (f.hasError() || !f.value()) {
                adding_ = false;
                done.complete();
                return;
            }
            const ArchivePick pick = *f.value();
            auto download = mapListHooks().downloadCloudMap;
            // The loader runs at once, inside loadMapSource, while this state is alive.
            done.completeFrom(loadMapSource([this, pick, download] {
                // The text is set inside the loader because loadMapSource writes its own loading
                // text just before calling it; set any earlier, this one would be overwritten.
                setLoadingMessage(QString::fromUtf8(kMapDownloadingText));
                return download(pick).then([pick](const ImageBytes& bytes) {
                    return PickedMapFile{bytes, QString::fromStdString(pick.name)};
                });
            }));
        }));
    return done.future();
}

// Takes a map through three stages: the loader brings the file, its kind decides whether a preview
// must be made, and showLoadedMap opens it. An error in the first two goes to failMapLoading, and
// the returned future then completes without an error.
framework::Future<void> GeorefToolScreenState::loadMapSource(MapLoader loader) {
    // While a map is being added the current one is still open. Its edits must be in the record
    // first, because showProjectMap will drop its screens and a failure opens it again from that
    // record.
    if (adding_) commitCurrentMapSettings();
    setState([this] {
        phase_ = georef::Phase::loading;
        loadingMessage_ = QString::fromUtf8(kMapLoadingText);
    });
    framework::Future<PickedMapFile> loaded;
    // A loader may throw before it has a future to return. Turning that into a failed future sends
    // it to failMapLoading like a late error; otherwise the loading page would stay up.
    try {
        loaded = loader ? loader()
                        : framework::Future<PickedMapFile>::failed(
                              std::make_exception_ptr(std::logic_error("no map loader")));
    } catch (...) {
        loaded = framework::Future<PickedMapFile>::failed(std::current_exception());
    }
    framework::Promise<void> done;
    loaded.onComplete(guarded([this, done](const framework::Future<PickedMapFile>& f) {
        if (f.hasError()) {
            failMapLoading(f.error());
            done.complete();
            return;
        }
        setLoadingMessage(QString::fromUtf8(kPictureMakingText));
        const PickedMapFile file = f.value();
        const GeorefMapKind kind = georefMapKindOf(file.name.toStdString(), file.bytes);
        // An image file is its own preview. A PDF or TIFF needs a picture made from it, and
        // without a preview service the load fails.
        framework::Future<ImageBytes> preview = framework::readyFuture(file.bytes);
        if (kind != GeorefMapKind::image) {
            preview = mapListHooks().sourcePreview
                          ? mapListHooks().sourcePreview(file.bytes, kind == GeorefMapKind::pdf)
                          : framework::Future<ImageBytes>::failed(
                                std::make_exception_ptr(std::logic_error("no preview service")));
        }
        preview.onComplete(
            guarded([this, done, file, kind](const framework::Future<ImageBytes>& png) {
                if (png.hasError()) {
                    failMapLoading(png.error());
                    done.complete();
                } else {
                    showLoadedMap(file, kind, png.value(), [done] { done.complete(); });
                }
            }));
    }));
    return done.future();
}

void GeorefToolScreenState::showLoadedMap(const PickedMapFile& file, GeorefMapKind kind,
                                          const ImageBytes& preview,
                                          std::function<void()> finished) {
    GeorefMapEntry map;
    map.preview = preview;
    // The original file is kept for PDF and TIFF maps, where it differs from the preview. For an
    // image the preview already holds the same bytes, so a second copy is left out.
    if (kind != GeorefMapKind::image) map.source = file.bytes;
    map.record["name"] = file.name.toStdString();
    map.record["sourceTiff"] = kind == GeorefMapKind::tiff;
    // Empty point lists mark the map as new: with fewer than two image points, showProjectMap
    // opens it on the picture step.
    map.record["local"] = nlohmann::ordered_json::array();
    map.record["geo"] = nlohmann::ordered_json::array();
    std::shared_ptr<GeorefProject> project = project_;
    if (!adding_ || !project) {
        // A map loaded from the landing page starts a project of its own.
        project = std::make_shared<GeorefProject>();
        project->key = newGeorefProjectKey();
    } else if (project->maps.size() >= kMaxGeorefProjectMaps) {
        // failMapLoading shows the text of this one exception type and replaces other errors with
        // a general message, so the limit's text travels in it.
        failMapLoading(std::make_exception_ptr(MapDownloadError(kTooManyMapsMessage)));
        if (finished) finished();
        return;
    }
    // The map joins the project once its picture is ready; one that cannot be shown is not kept.
    auto entry = std::make_shared<GeorefMapEntry>(std::move(map));
    openProjectMap(
        project, preview,
        [project, entry]() -> std::optional<std::size_t> {
            // This runs after the decode, and the project may have gained maps since the test
            // above, so the limit is tested again right before the push.
            if (project->maps.size() >= kMaxGeorefProjectMaps) return std::nullopt;
            // The entry sits behind a shared pointer because std::function needs a copyable
            // callable and the map's bytes shouldn't be copied with it. Moving out of it works
            // because openProjectMap calls the preparer at most once.
            project->maps.push_back(std::move(*entry));
            return project->maps.size() - 1;
        },
        [this, finished](bool shown) {
            if (shown) {
                adding_ = false;
            } else {
                // The null pointer says that no particular error is known, which gives the general
                // "cannot open" message.
                failMapLoading(nullptr);
            }
            if (finished) finished();
        },
        file.name.toStdString() + ":" + std::to_string(file.bytes.size()));
}

void GeorefToolScreenState::failMapLoading(std::exception_ptr error) {
    std::string message = kMapUnopenableMessage;
    // Rethrowing is how the type inside an exception_ptr is found out. A null pointer must not be
    // rethrown, hence the test.
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const MapDownloadError& download) {
            message = download.what();
        } catch (...) {
        }
    }
    // Back to where the user was: while adding, the map being worked on opens again from its
    // settings (committed when the adding began); else the landing page.
    const bool backToMap = adding_ && project_ && !project_->maps.empty();
    // Cleared after backToMap has been worked out from it, and before the old map opens again,
    // since that is no longer part of adding.
    adding_ = false;
    if (backToMap) {
        // The clamp keeps the index valid if the project has become shorter: with mapIndex_ 3 and
        // two maps left, map 1 opens.
        openProjectMap(project_, std::min(mapIndex_, project_->maps.size() - 1),
                       [this](bool shown) {
                           if (!shown) setState([this] { phase_ = georef::Phase::landing; });
                       });
    } else {
        setState([this] { phase_ = georef::Phase::landing; });
    }
    showMessageBar(QString::fromStdString(message));
}

framework::Future<QImage> decodePreviewImage(ImageBytes bytes) {
    // Decoding a large scan would hold up the UI thread, so the bytes are moved to a worker.
    // openProjectMap treats an error and a null image alike, as a map that can't be shown.
    return framework::runInBackground(std::move(bytes), [](ImageBytes& data) {
        return decodeImageBytes(data, ImageDecodeLimits().allowing(kScanDecodeBytes));
    });
}

// `prepare` makes the last changes to the project once the picture is decoded and answers the
// index to show, or none to give up. `done` is told whether the map was shown; a request overtaken
// by a newer one ends without calling it.
void GeorefToolScreenState::openProjectMap(std::shared_ptr<GeorefProject> project,
                                           ImageBytes preview, MapPreparer prepare,
                                           std::function<void(bool)> done,
                                           std::optional<std::string> loadedKey) {
    const auto fail = [done] {
        if (done) done(false);
    };
    if (!project) return fail();
    // Bytes that are no picture at all are refused at once from their header; the pixels are
    // decoded in a background worker. Only the newest request may show its map, so a slow answer
    // never replaces a map asked for after it.
    {
        // fromRawData doesn't copy, so the array points into `preview`. The enclosing block ends
        // this view before `preview` is moved into the decoder below.
        QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(preview.data()),
                                                  static_cast<qsizetype>(preview.size()));
        QBuffer buffer(&view);
        buffer.open(QIODevice::ReadOnly);
        if (preview.empty() || !QImageReader(&buffer).canRead()) {
            // A refused request takes a number as well, so an older decode that is still running
            // can't bring up its map after this failure.
            ++openRequest_;
            return fail();
        }
    }
    const int request = ++openRequest_;
    (previewDecoder_ ? previewDecoder_(std::move(preview)) : decodePreviewImage(std::move(preview)))
        .onComplete(guarded([this, request, project, prepare, done,
                             loadedKey](const framework::Future<QImage>& decoded) {
            if (request != openRequest_) return;
            bool shown = false;
            if (!decoded.hasError() && !decoded.value().isNull()) {
                // The preparer may add or remove maps, so it waits until the picture is known to
                // be good. Its index is checked against the list as it stands after those changes.
                const std::optional<std::size_t> index = prepare();
                shown = index && *index < project->maps.size() &&
                        showProjectMap(project, *index, decoded.value(), loadedKey);
            }
            if (done) done(shown);
        }));
}

void GeorefToolScreenState::openProjectMap(std::shared_ptr<GeorefProject> project,
                                           std::size_t index, std::function<void(bool)> done) {
    if (!project || index >= project->maps.size()) {
        if (done) done(false);
        return;
    }
    // The copy is made before `project` is moved into the call. The order in which arguments are
    // evaluated isn't fixed, so reading the preview through `project` in the same call could find
    // it already empty.
    const ImageBytes preview = project->maps[index].preview;
    openProjectMap(
        std::move(project), preview, [index] { return std::optional<std::size_t>(index); },
        std::move(done));
}

void GeorefToolScreenState::dropGeorefScreen() {
    if (!georefScreen_) return;
    GeorefScreen* old = georefScreen_;
    // Cleared before unmount, so that code running during the unmount finds no workspace and
    // doesn't use one that is half gone.
    georefScreen_ = nullptr;
    old->unmount();
    // This can be reached from the workspace's own back button. Deleting it at once would destroy
    // the sender while its call is still running, so the deletion waits for the event loop.
    old->deleteLater();
}

void GeorefToolScreenState::dropMapScreens() {
    dropGeorefScreen();
    if (imageStep_) {
        QWidget* old = imageStep_;
        imageStep_ = nullptr;
        stepPane_ = nullptr;
        old->hide();
        old->deleteLater();
    }
    // Points on the picture live just here until they are committed; a caller that wants them kept
    // calls commitCurrentMapSettings first.
    stepPoints_.clear();
    stepImage_ = QImage();
}

// The index must be in range, which openProjectMap checks before the call. There is no failure
// path of its own: it answers true so that it can close openProjectMap's condition.
bool GeorefToolScreenState::showProjectMap(std::shared_ptr<GeorefProject> project,
                                           std::size_t index, QImage image,
                                           std::optional<std::string> loadedKey) {
    // The map being replaced goes, and the new one gets screens of its own that start from the
    // map's settings.
    dropMapScreens();
    project_ = std::move(project);
    mapIndex_ = index;
    ++mapGeneration_;
    const GeorefMapEntry& map = project_->maps[index];
    mapName_ = QString::fromStdString(map.record.value("name", std::string()));
    // A map just loaded is named by its file name and size, such as "scan.pdf:1024", and a
    // reopened one by the project's key and its position. The screens add "-map" to this to form
    // the detail token.
    mapKey_ = loadedKey ? *loadedKey : project_->key + "-" + std::to_string(index);
    // The record as opened is the baseline: currentPoints() is compared with this text until a
    // save replaces it.
    savedPoints_ = pointsSignature(map.record);
    // A map that has not yet got two points on its picture starts there, on the picture alone;
    // one reopened with its points placed opens with its tabs.
    if (imagePointsOf(map.record).size() < 2) {
        showImageStep(std::move(image));
    } else {
        openGeorefScreen(image, true);
    }
    return true;
}

// Without `withImage` the picture still gives its width and height, but the workspace gets no map
// image. This is the way in from the picture step, which stays in the stack to return to; for that
// reason just an earlier workspace is dropped here.
void GeorefToolScreenState::openGeorefScreen(const QImage& image, bool withImage) {
    dropGeorefScreen();
    const GeorefMapEntry& map = project_->maps[mapIndex_];
    GeorefScreenArgs args;
    args.detailToken = mapKey_ + "-map";
    args.extraOverlays = otherMapOverlays();
    args.manageMaps = guarded([this] { showMapList(); });
    args.mapBytes = map.preview;
    args.imageWidth = image.width();
    args.imageHeight = image.height();
    if (withImage) args.mapImage = image;
    args.sourceBytes = map.source;
    args.sourceTiff = map.record.value("sourceTiff", false) == true;
    args.title = QString::fromStdString(map.record.value("name", std::string()));
    // Image points are passed as a list, while the satellite points travel inside the layer
    // record. Both come from the same stored record, so it must be committed before this method
    // runs.
    args.imagePoints = imagePointsOf(map.record);
    args.layerRecord = map.record;
    args.baseLayers = baseLayers_;
    // Leaving a map with work on it asks first (stay, leave, or save a draft).
    args.backToProjects = guarded([this] { leaveMap(); });
    // Without the picture, the placement bar's back button returns to the picture's step.
    args.backWithoutImage = guarded([this] { backToImageStep(); });
    args.saveProject = [this](nlohmann::ordered_json record) {
        return saveProject(std::move(record));
    };
    args.recordOverlay = guarded([this](const CleanedOverlay& overlay) {
        if (!project_ || mapIndex_ >= project_->maps.size()) return;
        // The settings are committed before the overview and bounds are set, so that the bounds
        // land on the record as the commit leaves it.
        commitCurrentMapSettings();
        GeorefMapEntry& current = project_->maps[mapIndex_];
        current.overview = overlay.png;
        const maps::GeoBounds& b = overlay.bounds;
        // The order is north, south, east, west. An overlay from 23.7 to 23.8 north and 90.4 to
        // 90.5 east is stored as [23.8, 23.7, 90.5, 90.4].
        current.record["bounds"] = {b.northEast.latitude, b.southWest.latitude,
                                    b.northEast.longitude, b.southWest.longitude};
    });
    {
        auto kmz = std::make_shared<KmzExportHooks>(appKmzExportHooks(screen(), args.title));
        kmz->storeMapKmz = [this, kmz](std::vector<std::uint8_t> bytes, bool exportWeb) {
            return storeMapKmz(std::move(bytes), exportWeb, kmz->showPendingMaps);
        };
        kmz->finish = guarded([this] { leaveMap(); });
        // The source is present for PDF and TIFF maps. A plain image gets neither of these two
        // hooks from here.
        if (map.source) {
            const bool tiff = map.record.value("sourceTiff", false) == true;
            const int width = args.imageWidth;
            const int height = args.imageHeight;
            // The file's bytes are copied into the closure, so the export can still read them
            // after the project's map list has changed.
            kmz->sourceResolution = [source = *map.source, tiff, width, height] {
                return measureMapSource(source, tiff, width, height);
            };
            kmz->readSourceRegion = sourceRegionReader(*map.source, tiff);
        }
        // Runs after the hooks above are set, so it can replace any of them.
        if (adjustKmzHooks_) adjustKmzHooks_(*kmz);
        args.kmzExport = std::move(kmz);
    }
    georefScreen_ = new GeorefScreen(std::move(args), stack_);
    stack_->addWidget(georefScreen_);
    setState([this] { phase_ = georef::Phase::map; });
}

void GeorefToolScreenState::showImageStep(QImage image) {
    const GeorefMapEntry& map = project_->maps[mapIndex_];
    stepPoints_ = imagePointsOf(map.record);
    // A QImage shares its pixels between copies, so keeping this one is cheap. imageStepNext hands
    // it to the workspace, while `image` itself moves into the pane.
    stepImage_ = image;
    imageStep_ = new QWidget(stack_);
    imageStep_->setObjectName(QStringLiteral("georef-image-step"));
    auto* layout = new QVBoxLayout(imageStep_);
    layout->setContentsMargins(0, 0, 0, 0);
    MapImagePane::Actions actions;
    actions.addPoint = [this](PixelPoint point) { addImageStepPoint(point); };
    actions.movePoint = [this](int index, PixelPoint point) {
        if (index < 0 || index >= static_cast<int>(stepPoints_.size())) return;
        stepPoints_[static_cast<std::size_t>(index)] = point;
        if (stepPane_) stepPane_->setPoints(stepPoints_);
    };
    actions.undo = [this] { undoImageStepPoint(); };
    actions.cancel = guarded([this] { leaveMap(); });
    actions.next = guarded([this] { imageStepNext(); });
    // The size is read from stepImage_ because `image` is moved away in this same call, and the
    // arguments may be evaluated in any order.
    stepPane_ = new MapImagePane(false, std::move(image), stepImage_.width(), stepImage_.height(),
                                 QColor::fromRgba(kGeorefAccent), std::move(actions), imageStep_);
    stepPane_->setPoints(stepPoints_);
    // Zoomed in, the picture is drawn sharp from the map's own file, as on the tabs.
    stepPane_->setDetailSource(mapsources::makeMapDetailSource(
        map.source, map.record.value("sourceTiff", false) == true, mapKey_ + "-map"));
    layout->addWidget(stepPane_);
    stack_->addWidget(imageStep_);
    setState([this] { phase_ = georef::Phase::local; });
}

void GeorefToolScreenState::addImageStepPoint(PixelPoint point) {
    if (!imageStep_) return;
    // Image and satellite points are paired by position. A new image point goes to the end and has
    // no partner until one is placed on the satellite map.
    stepPoints_.push_back(point);
    if (stepPane_) stepPane_->setPoints(stepPoints_);
}

void GeorefToolScreenState::undoImageStepPoint() {
    if (!imageStep_ || stepPoints_.empty() || !project_ || mapIndex_ >= project_->maps.size()) {
        return;
    }
    const std::size_t last = stepPoints_.size() - 1;
    stepPoints_.pop_back();
    // The pair goes as a whole: a satellite point placed for this image point goes with it.
    nlohmann::ordered_json& settings = project_->maps[mapIndex_].record;
    if (auto geo = settings.find("geo"); geo != settings.end() && geo->is_array()) {
        // With three image points `last` is 2: a list of two satellite points stays as it is, and
        // a list of three loses its third. The stored record is edited directly because the
        // picture step keeps no satellite points of its own.
        if (geo->size() > last) geo->erase(geo->begin() + static_cast<std::ptrdiff_t>(last));
    }
    if (stepPane_) stepPane_->setPoints(stepPoints_);
}

// Joins the live image points with the satellite points stored in the project, so that committing
// from the picture step keeps what was placed on the satellite map earlier.
nlohmann::ordered_json GeorefToolScreenState::imageStepRecord() const {
    nlohmann::ordered_json local = nlohmann::ordered_json::array();
    // Two numbers in braces become one [x, y] array, the form imagePointsOf reads back.
    for (const PixelPoint& p : stepPoints_) local.push_back({p.x, p.y});
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["local"] = std::move(local);
    nlohmann::ordered_json geo = nlohmann::ordered_json::array();
    if (project_ && mapIndex_ < project_->maps.size()) {
        const nlohmann::ordered_json& settings = project_->maps[mapIndex_].record;
        if (auto stored = settings.find("geo"); stored != settings.end() && stored->is_array()) {
            geo = *stored;
        }
    }
    record["geo"] = std::move(geo);
    return record;
}

nlohmann::ordered_json GeorefToolScreenState::currentMapRecord() const {
    // The workspace comes first when both screens exist, because the picture step behind it holds
    // the points as they were when the user moved on.
    return georefScreen_ ? georefScreen_->georefState()->buildGeorefProjectRecord()
                         : imageStepRecord();
}

void GeorefToolScreenState::imageStepNext() {
    if (phase_ != georef::Phase::local || !stepPane_ || stepPoints_.size() < 2) return;
    // The workspace takes its points from the stored record and not from stepPoints_, so the
    // commit has to come first.
    commitCurrentMapSettings();
    // The step stays behind the satellite view, so that going back finds the picture as left.
    openGeorefScreen(stepImage_, false);
}

void GeorefToolScreenState::backToImageStep() {
    if (phase_ != georef::Phase::map || !georefScreen_ || !imageStep_) return;
    // What the satellite view placed stays with the map, and its image points (which the
    // preview step can add to or take from) come back to the picture.
    commitCurrentMapSettings();
    // Must follow the commit: once the workspace is gone, currentMapRecord falls back to the
    // picture step's older points.
    dropGeorefScreen();
    stepPoints_ = imagePointsOf(project_->maps[mapIndex_].record);
    stepPane_->setPoints(stepPoints_);
    setState([this] { phase_ = georef::Phase::local; });
}

void GeorefToolScreenState::resetToLanding() {
    // The landing page is brought up before the map screens are dropped, so the stack doesn't pick
    // another page by itself when they go.
    stack_->setCurrentWidget(landing_);
    dropMapScreens();
    mapName_.clear();
    mapKey_.clear();
    setState([this] { phase_ = georef::Phase::landing; });
}

GeorefToolScreen::GeorefToolScreen(QWidget* parent, MapFilePicker picker,
                                   maps::BaseMapLayersBuilder baseLayers)
    : framework::Screen(
          std::make_unique<GeorefToolScreenState>(std::move(picker), std::move(baseLayers)),
          parent) {
    setObjectName(QStringLiteral("georef-tool-screen"));
}

}  // namespace quillmark::georef

namespace quillmark::georef {

// Keeps the finished KMZ with its map and answers the merged file once no map of the project still
// needs one. An empty answer means there is no file to write: maps are pending, no project is
// open, or the merge failed and its message was shown.
framework::Future<std::optional<std::vector<std::uint8_t>>> GeorefToolScreenState::storeMapKmz(
    std::vector<std::uint8_t> kmz, bool exportWeb,
    std::function<framework::Future<void>(int)> showPendingMaps) {
    using Answer = std::optional<std::vector<std::uint8_t>>;
    if (!project_ || mapIndex_ >= project_->maps.size()) return framework::readyFuture(Answer());
    commitCurrentMapSettings();
    GeorefMapEntry& current = project_->maps[mapIndex_];
    current.kmz = std::move(kmz);
    current.record["exportWeb"] = exportWeb;
    int pending = 0;
    for (const GeorefMapEntry& map : project_->maps) {
        if (mapNeedsKmz(map, exportWeb)) ++pending;
    }
    if (pending > 0) {
        if (showPendingMaps) {
            return showPendingMaps(pending).then([] { return Answer(); });
        }
        return framework::readyFuture(Answer());
    }
    std::vector<std::vector<std::uint8_t>> all;
    // Reading *map.kmz relies on mapNeedsKmz having answered true for a map without a KMZ, which
    // would have returned above. The files are copied, so the worker merges them without touching
    // the project.
    for (const GeorefMapEntry& map : project_->maps) all.push_back(*map.kmz);
    framework::Promise<Answer> answer;
    framework::runInBackground(std::move(all), [](std::vector<std::vector<std::uint8_t>>& kmzs) {
        return mergeProjectKmz(kmzs);
    }).onComplete(guarded([this, answer](const framework::Future<std::vector<std::uint8_t>>& f) {
        if (!f.hasError()) {
            answer.complete(Answer(f.value()));
            return;
        }
        QString message = QString::fromUtf8(kExportFailedMessage);
        try {
            std::rethrow_exception(f.error());
        } catch (const KmzFormatError& e) {
            // A format error brings its own text for the user; other errors keep the general
            // export message.
            message = QString::fromUtf8(e.what());
        } catch (...) {
        }
        showMessageBar(message);
        // The failure has already been shown, so the caller gets an empty answer and not an error.
        answer.complete(Answer());
    }));
    return answer.future();
}

}  // namespace quillmark::georef
