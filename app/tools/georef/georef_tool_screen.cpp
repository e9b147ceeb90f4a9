/*
 * Runs the georeferencing tool as one stacked widget that shows a landing page, a loading label or
 * the open map, chosen by phase_. A new image, a stored project and a ZIP each go from landing to
 * loading, become a GeorefProject and meet in openProjectMap, which decodes the picture and builds
 * the map screen; a failure or a cancelled pick returns to landing. project_ and mapIndex_ name
 * the map that saving and overlay recording work on. Beside this, a background scan of the project
 * folder fills drafts_ and saved_, from which the landing lists are rebuilt.
 */
#include "tools/georef/georef_tool_screen.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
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
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "tools/georef/georef_screen.h"

namespace quillmark::georef {

namespace {

// Title and subtitle share one button text, split by a newline, so the whole card is a single
// click target. The caller connects the click and adds the card to a layout.
QPushButton* actionCard(const QString& key, const QString& title, const QString& subtitle,
                        QColor colour, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setObjectName(key);
    card->setText(title + QStringLiteral("\n") + subtitle);
    card->setMinimumHeight(76);
    // border-left has to follow the border shorthand, because the later declaration wins; in the
    // other order the coloured stripe would be reset to the thin grey line.
    card->setStyleSheet(QStringLiteral("QPushButton{background:white;border:1px solid #E2E8F0;"
                                       "border-radius:20px;text-align:left;padding:12px 16px;"
                                       "border-left:6px solid %1;}")
                            .arg(colour.name()));
    return card;
}

// Held as UTF-8 bytes, so it goes through QString::fromUtf8 before it reaches a label.
constexpr const char* kNoProjectsYet = "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।";

// The image points a map's settings hold ("local": [x, y] pairs); anything else is skipped.
std::vector<PixelPoint> imagePointsOf(const nlohmann::ordered_json& settings) {
    std::vector<PixelPoint> points;
    const auto local = settings.find("local");
    // A missing "local" and one that is not an array both count as a map without points.
    if (local == settings.end() || !local->is_array()) return points;
    for (const auto& pair : *local) {
        // The size is tested before the indexing, which is unchecked on a const JSON array. Of
        // [[10, 20], [5], ["a", 3], [1, 2, 9]] the points (10, 20) and (1, 2) remain; values after
        // the second are ignored.
        if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) {
            continue;
        }
        const double x = pair[0].get<double>();
        const double y = pair[1].get<double>();
        // A JSON number built in memory can still hold infinity or NaN, so the type test alone is
        // not enough.
        if (std::isfinite(x) && std::isfinite(y)) points.push_back(PixelPoint{x, y});
    }
    return points;
}

}  // namespace

// The dialog blocks, so the result is known on return: an empty optional when the user cancels, a
// failed future when the file cannot be opened, otherwise the bytes and the file name without its
// folder. startNewProject relies on the difference to show an error only for the failure.
framework::Future<std::optional<PickedMapFile>> pickMapImageFile(QWidget* context) {
    const QString path = QFileDialog::getOpenFileName(
        context, QString(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp)"));
    if (path.isEmpty()) return framework::readyFuture(std::optional<PickedMapFile>());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return framework::Future<std::optional<PickedMapFile>>::failed(
            std::make_exception_ptr(std::runtime_error("unreadable file")));
    }
    const QByteArray bytes = file.readAll();
    return framework::readyFuture(std::optional<PickedMapFile>(
        PickedMapFile{ImageBytes(bytes.begin(), bytes.end()), QFileInfo(path).fileName()}));
}

GeorefToolScreenState::GeorefToolScreenState(MapFilePicker picker,
                                             maps::BaseMapLayersBuilder baseLayers)
    : picker_(std::move(picker)), baseLayers_(std::move(baseLayers)) {}

// Creates the two lasting pages, landing and loading. Map screens join the same stack later, in
// openProjectMap, and leave it in backToLanding.
void GeorefToolScreenState::initState() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(screen());
    layout->addWidget(stack_);

    landing_ = new QWidget(stack_);
    landing_->setObjectName(QStringLiteral("georef-landing"));
    auto* column = new QVBoxLayout(landing_);
    auto* header = new QHBoxLayout();
    auto* back = new QToolButton(landing_);
    back->setObjectName(QStringLiteral("georef-landing-back"));
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("ফিরে যান"));
    // Using landing_ as the context object ends the connection when that widget is destroyed.
    // Without a navigator around the screen the button does nothing.
    QObject::connect(back, &QToolButton::clicked, landing_, [this] {
        if (auto* navigator = framework::Navigator::maybeOf(screen())) navigator->maybePop();
    });
    header->addWidget(back);
    auto* title = new QLabel(QStringLiteral("গুগল ম্যাপে মৌজা ম্যাপ"), landing_);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:bold;"));
    header->addWidget(title, 1);
    column->addLayout(header);
    auto* fresh = actionCard(
        QStringLiteral("georef-new-project"), QStringLiteral("নতুন প্রজেক্ট তৈরি"),
        QStringLiteral("ডিভাইস বা ক্লাউড থেকে মৌজা ম্যাপ নিন"), QColor(0xFF6366F1), landing_);
    QObject::connect(fresh, &QPushButton::clicked, landing_, [this] { startNewProject(); });
    column->addWidget(fresh);
    auto* load = actionCard(QStringLiteral("georef-load-project"), QStringLiteral("প্রজেক্ট লোড"),
                            QStringLiteral("সেভ করা প্রজেক্ট ZIP খুলুন · তৈরি KMZ খুলুন Google Earth-এ"),
                            QColor(kGeorefAccent), landing_);
    QObject::connect(load, &QPushButton::clicked, landing_, [this] { importProjectZip(); });
    column->addWidget(load);
    projectLists_ = new QWidget(landing_);
    projectLists_->setObjectName(QStringLiteral("georef-project-lists"));
    // rebuildProjectLists fetches this layout from the widget and casts it, so it must exist
    // before the first rebuild.
    new QVBoxLayout(projectLists_);
    // Index 1 is the slot just below the header, so the lists end up above the two cards although
    // those were added first.
    column->insertWidget(1, projectLists_);
    column->addStretch(1);
    stack_->addWidget(landing_);

    loading_ = new QLabel(QStringLiteral("…"), stack_);
    loading_->setObjectName(QStringLiteral("georef-loading"));
    static_cast<QLabel*>(loading_)->setAlignment(Qt::AlignCenter);
    stack_->addWidget(loading_);
    // Draws both sections with their empty text at once; the refresh that follows replaces them
    // when its scan has finished.
    rebuildProjectLists();
    refreshProjectLists();
}

// Builds the running program's hooks on first use and keeps them. initState already gets here
// through refreshProjectLists, unless hooks were set earlier. Single hooks may be empty, so
// callers test the one they need before calling it.
GeorefProjectSaveHooks& GeorefToolScreenState::hooks() {
    if (!hooks_) hooks_ = appGeorefProjectSaveHooks(screen());
    return *hooks_;
}

// The lists on show came from the earlier hooks, so they are read again. If the new hooks have a
// data folder, this also outdates a scan still running on the old ones.
void GeorefToolScreenState::setProjectSaveHooks(GeorefProjectSaveHooks hooks) {
    hooks_ = std::move(hooks);
    refreshProjectLists();
}

void GeorefToolScreenState::refreshProjectLists() {
    if (!hooks().appDataFolder) return;
    // Two quick refreshes take the numbers 1 and 2. When the scan holding 1 finishes it finds
    // listGeneration_ at 2 and is dropped, so a slow old scan cannot replace newer lists.
    const int generation = ++listGeneration_;
    framework::Future<std::optional<std::string>> folder = hooks().appDataFolder();
    folder
        .then([](const std::optional<std::string>& appFolder) {
            // Throwing turns a missing folder into a failed future, which the completion handler
            // treats like a failed scan.
            if (!appFolder) throw std::runtime_error("no app data folder");
            return framework::runInBackground(*appFolder, [](std::string& app) {
                // The background work uses only the path it is handed and no member of this
                // object; the members are written in onComplete. The first list of the pair
                // becomes drafts_, the second saved_.
                const std::string projects = georefProjectsFolder(app);
                return std::make_pair(listGeorefProjects(projects, true),
                                      listGeorefProjects(projects, false));
            });
        })
        .onComplete(
            guarded([this, generation](
                        const framework::Future<std::pair<std::vector<GeorefProjectListing>,
                                                          std::vector<GeorefProjectListing>>>& f) {
                // Only the newest listing counts; a failed one leaves the lists as they were.
                if (generation != listGeneration_ || f.hasError()) return;
                drafts_ = f.value().first;
                saved_ = f.value().second;
                rebuildProjectLists();
            }));
}

void GeorefToolScreenState::rebuildProjectLists() {
    // The container is null until initState has run. A listing that finishes before that still
    // fills drafts_ and saved_, and initState then draws them.
    if (!projectLists_) return;
    auto* layout = static_cast<QVBoxLayout*>(projectLists_->layout());
    // takeAt passes ownership of the layout item to the caller, and deleting the item does not
    // delete its widget, so both are released here. deleteLater waits for the event loop, so a
    // widget still handling a signal is not destroyed under it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // Builds one titled box holding either the empty text or a button for each entry. The empty
    // label's object name is derived from the box's, as in "georef-draft-projects-empty".
    const auto section = [&](const QString& key, const QString& title,
                             const std::vector<GeorefProjectListing>& entries) {
        auto* box = new QWidget(projectLists_);
        box->setObjectName(key);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        auto* heading = new QLabel(title, box);
        heading->setStyleSheet(QStringLiteral("font-weight:bold;"));
        rows->addWidget(heading);
        if (entries.empty()) {
            auto* empty = new QLabel(QString::fromUtf8(kNoProjectsYet), box);
            empty->setObjectName(key + QStringLiteral("-empty"));
            empty->setWordWrap(true);
            rows->addWidget(empty);
        }
        for (const GeorefProjectListing& entry : entries) {
            auto* row = new QPushButton(QString::fromStdString(entry.name), box);
            row->setObjectName(QStringLiteral("saved-project-") +
                               QString::fromStdString(entry.key));
            row->setStyleSheet(QStringLiteral("text-align:left;padding:8px 12px;"));
            // The entry is captured by value, because a refresh replaces drafts_ and saved_, and a
            // reference into them would then dangle.
            QObject::connect(row, &QPushButton::clicked, row,
                             [this, entry] { openStoredProject(entry); });
            rows->addWidget(row);
        }
        layout->addWidget(box);
    };
    section(QStringLiteral("georef-draft-projects"), QStringLiteral("ড্রাফট প্রজেক্ট"), drafts_);
    section(QStringLiteral("georef-saved-projects"), QStringLiteral("সংরক্ষিত প্রজেক্ট"), saved_);
}

void GeorefToolScreenState::openStoredProject(const GeorefProjectListing& entry) {
    // Opening starts from the landing phase only, so a second click while a project is loading has
    // no effect.
    if (phase_ != georef::Phase::landing || !hooks().appDataFolder) return;
    setState([this] { phase_ = georef::Phase::loading; });
    // Copied because entry is a reference and the callbacks may run after this call has returned.
    const std::string key = entry.key;
    hooks()
        .appDataFolder()
        .then([key](const std::optional<std::string>& appFolder) {
            if (!appFolder) throw std::runtime_error("no app data folder");
            return framework::runInBackground(*appFolder, [key](std::string& app) {
                return loadGeorefProjectMaps(georefProjectsFolder(app), key);
            });
        })
        .onComplete(guarded([this, entry](const framework::Future<std::vector<GeorefMapEntry>>& f) {
            // An empty map list is treated as a failure, since there is no map at index 0 to open.
            if (f.hasError() || f.value().empty()) {
                showMessageBar(QString::fromUtf8(kProjectUnreadableMessage));
                setState([this] { phase_ = georef::Phase::landing; });
                return;
            }
            // The project keeps its stored key, so a later save goes back to the project it was
            // read from; an import gets a new key instead.
            if (!openProjectMap(std::make_shared<GeorefProject>(
                                    GeorefProject{entry.key, entry.name, f.value()}),
                                0)) {
                // A failed openProjectMap leaves the phase at loading, so it has to be put back
                // here or the tool would stay on the loading page.
                showMessageBar(QString::fromUtf8(kProjectUnreadableMessage));
                setState([this] { phase_ = georef::Phase::landing; });
            }
        }));
}

// Picks the file, reads the ZIP in the background and opens its first map. As with stored
// projects, it starts from the landing phase only.
void GeorefToolScreenState::importProjectZip() {
    if (phase_ != georef::Phase::landing || !hooks().pickProjectZip) return;
    setState([this] { phase_ = georef::Phase::loading; });
    hooks()
        .pickProjectZip()
        .then([](const std::optional<std::vector<std::uint8_t>>& bytes) {
            using Maps = std::optional<std::vector<GeorefMapEntry>>;
            if (!bytes) return framework::readyFuture(Maps());
            return framework::runInBackground(*bytes, [](std::vector<std::uint8_t>& zip) {
                return Maps(readGeorefProjectZip(zip));
            });
        })
        .onComplete(
            guarded([this](const framework::Future<std::optional<std::vector<GeorefMapEntry>>>& f) {
                // Three results are kept apart: no value means a cancelled pick and returns
                // silently, an error or an empty list shows the message, and a list with maps is
                // opened.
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
                // front() is valid because the empty list was turned away above. The project takes
                // its name from the first map's "projectName", and only if that is a string.
                const auto& first = project->maps.front().settings;
                if (const auto n = first.find("projectName"); n != first.end() && n->is_string()) {
                    project->name = n->get<std::string>();
                }
                if (!openProjectMap(std::move(project), 0)) {
                    showMessageBar(QString::fromUtf8(kNotProjectZipMessage),
                                   QString::fromUtf8(kNotProjectZipKey));
                    setState([this] { phase_ = georef::Phase::landing; });
                }
            }));
}

void GeorefToolScreenState::leaveMap() {
    if (phase_ != georef::Phase::map || !georefScreen_) return;
    // With no project to save or no way to ask, the map is left at once.
    if (!project_ || project_->maps.empty() || !hooks().askLeave) {
        backToLanding();
        return;
    }
    hooks().askLeave().onComplete(
        guarded([this](const framework::Future<std::optional<std::string>>& f) {
            // The answer arrives later, so phase and screen are tested again: the map may have
            // been left meanwhile, and georefScreen_ would then be null.
            if (f.hasError() || !f.value() || phase_ != georef::Phase::map || !georefScreen_) {
                return;
            }
            // "save" stores a draft and then leaves, "leave" leaves without saving, and other
            // answers stay on the map.
            if (*f.value() != "save") {
                if (*f.value() == "leave") backToLanding();
                return;
            }
            GeorefScreenState* georef = georefScreen_->georefState();
            nlohmann::ordered_json record = georef->buildGeorefProjectRecord();
            // Set on the finished record, so this save counts as a draft whatever the map screen
            // put there.
            record["draft"] = true;
            saveProject(std::move(record))
                .onComplete(guarded([this](const framework::Future<void>& saved) {
                    // Saving is asynchronous too, so the screen is tested once more. After a
                    // failed save the map stays open and its work is kept.
                    if (!georefScreen_) return;
                    if (saved.hasError()) {
                        georefScreen_->georefState()->showMessage(
                            QStringLiteral("প্রজেক্ট সেভ করা যায়নি"));
                        return;
                    }
                    backToLanding();
                }));
        }));
}

void GeorefToolScreenState::showMessageBar(const QString& text, const QString& key) {
    // Recorded before the host is looked up, so messages() also lists texts that had no host to
    // show them.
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

// With no project open the error comes back in the future instead of being thrown, so callers
// handle it in the same place as a failed save.
framework::Future<void> GeorefToolScreenState::saveProject(nlohmann::ordered_json layerSettings) {
    if (!project_ || project_->maps.empty()) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::logic_error("no project is open")));
    }
    // mapIndex_ is in range here because openProjectMap checks it and sets it together with
    // project_. The name and the TIFF flag come from the map's own settings, not from the record
    // passed in, with defaults when the keys are absent.
    const std::string mapName = project_->maps[mapIndex_].settings.value("name", std::string());
    const bool sourceTiff = project_->maps[mapIndex_].settings.value("sourceTiff", false) == true;
    // The landing page draws from the copies in drafts_ and saved_, so they are read again once
    // the save has finished.
    return saveGeorefProject(project_, mapIndex_, std::move(layerSettings), mapName, sourceTiff,
                             hooks())
        .whenComplete(guarded([this] { refreshProjectLists(); }));
}

// Only switches the visible page and creates no widgets. In the map phase without a map screen the
// current page stays.
void GeorefToolScreenState::build() {
    if (phase_ == georef::Phase::landing) stack_->setCurrentWidget(landing_);
    if (phase_ == georef::Phase::loading) stack_->setCurrentWidget(loading_);
    if (phase_ == georef::Phase::map && georefScreen_) stack_->setCurrentWidget(georefScreen_);
}

void GeorefToolScreenState::startNewProject() {
    if (phase_ != georef::Phase::landing) return;
    setState([this] { phase_ = georef::Phase::loading; });
    auto picked = picker_ ? picker_() : pickMapImageFile(screen());
    picked.onComplete(guarded([this](const framework::Future<std::optional<PickedMapFile>>& f) {
        std::optional<PickedMapFile> file;
        // The value is read only when there is no error, which leaves file empty after a failure
        // as well as after a cancelled pick. Both return to landing, but only the failure shows a
        // toast.
        if (!f.hasError()) file = f.value();
        if (!file) {
            if (f.hasError()) {
                framework::showToast(screen(),
                                     QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"), true);
            }
            setState([this] { phase_ = georef::Phase::landing; });
            return;
        }
        openMap(std::move(*file));
    }));
}

void GeorefToolScreenState::openMap(PickedMapFile file) {
    // A picked map starts a new project of its own.
    GeorefMapEntry map;
    // The bytes are moved, not copied; file.name is a separate member and can still be read
    // afterwards.
    map.preview = std::move(file.bytes);
    map.settings["name"] = file.name.toStdString();
    map.settings["sourceTiff"] = false;
    // An empty "local" array makes imagePointsOf return no points, so a new map starts without
    // any.
    map.settings["local"] = nlohmann::ordered_json::array();
    map.settings["geo"] = nlohmann::ordered_json::array();
    auto project = std::make_shared<GeorefProject>();
    project->key = newGeorefProjectKey();
    project->maps.push_back(std::move(map));
    if (!openProjectMap(std::move(project), 0)) {
        framework::showToast(screen(), QStringLiteral("ম্যাপ তৈরি করা যায়নি — আবার চেষ্টা করুন"),
                             true);
        setState([this] { phase_ = georef::Phase::landing; });
    }
}

// Shared end of all three ways to open a map. It overwrites georefScreen_ without removing an
// earlier screen, so that pointer has to be null on entry; backToLanding clears it.
bool GeorefToolScreenState::openProjectMap(std::shared_ptr<GeorefProject> project,
                                           std::size_t index) {
    if (!project || index >= project->maps.size()) return false;
    const GeorefMapEntry& map = project->maps[index];
    allowDecodingOf(map.preview);
    QImage image = QImage::fromData(map.preview.data(), static_cast<int>(map.preview.size()));
    // Tested before any member is written, so a picture that cannot be decoded leaves the previous
    // project_ and mapIndex_ in place.
    if (image.isNull()) return false;
    // map refers into the project object. Moving the shared_ptr moves only the pointer, so the
    // reference stays valid below.
    project_ = std::move(project);
    mapIndex_ = index;
    GeorefScreenArgs args;
    args.mapBytes = map.preview;
    // The size is read before image is moved into args, since a moved-from image no longer has it.
    args.imageWidth = image.width();
    args.imageHeight = image.height();
    args.mapImage = std::move(image);
    args.title = QString::fromStdString(map.settings.value("name", std::string()));
    args.imagePoints = imagePointsOf(map.settings);
    args.layerRecord = map.settings;
    args.baseLayers = baseLayers_;
    // Leaving a map with work on it asks first (stay, leave, or save a draft).
    args.backToProjects = guarded([this] { leaveMap(); });
    args.saveProject = [this](nlohmann::ordered_json record) {
        return saveProject(std::move(record));
    };
    args.recordOverlay = guarded([this](const CleanedOverlay& overlay) {
        if (!project_ || mapIndex_ >= project_->maps.size()) return;
        GeorefMapEntry& current = project_->maps[mapIndex_];
        // Commits what the map screen holds now, handing the map's present name and TIFF flag back
        // in. The overview and bounds are written afterwards, so this overlay's values are the
        // ones that stay.
        if (georefScreen_) {
            commitGeorefMapSettings(current,
                                    georefScreen_->georefState()->buildGeorefProjectRecord(),
                                    current.settings.value("name", std::string()),
                                    current.settings.value("sourceTiff", false) == true);
        }
        current.overview = overlay.png;
        const maps::GeoBounds& b = overlay.bounds;
        // The order is north, south, east, west: corners (23.9, 90.5) and (23.7, 90.3) give [23.9,
        // 23.7, 90.5, 90.3].
        current.settings["bounds"] = {b.northEast.latitude, b.southWest.latitude,
                                      b.northEast.longitude, b.southWest.longitude};
    });
    mapName_ = args.title;
    georefScreen_ = new GeorefScreen(std::move(args), stack_);
    stack_->addWidget(georefScreen_);
    // Comes after georefScreen_ is set, because build() shows the map page only when that pointer
    // is not null.
    setState([this] { phase_ = georef::Phase::map; });
    return true;
}

void GeorefToolScreenState::backToLanding() {
    if (georefScreen_) {
        GeorefScreen* old = georefScreen_;
        // Cleared first, so callbacks that test georefScreen_ find no map while the old screen is
        // taken down.
        georefScreen_ = nullptr;
        stack_->setCurrentWidget(landing_);
        old->unmount();
        // This can be reached from the map screen's own back callback through leaveMap, so
        // deleting it at once could destroy an object whose code is still running.
        old->deleteLater();
    }
    mapName_.clear();
    setState([this] { phase_ = georef::Phase::landing; });
}

// Passes both arguments on to the state object, the same type that toolState() asks for.
GeorefToolScreen::GeorefToolScreen(QWidget* parent, MapFilePicker picker,
                                   maps::BaseMapLayersBuilder baseLayers)
    : framework::Screen(
          std::make_unique<GeorefToolScreenState>(std::move(picker), std::move(baseLayers)),
          parent) {
    setObjectName(QStringLiteral("georef-tool-screen"));
}

}  // namespace quillmark::georef
