// The editor without a document: its frame and start panel, the blank DXF drawing, the project
// import, the download progress text and the save when the app leaves the foreground.
#include "storage/primer_store/measure_start.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <filesystem>

#include "primer_measure/document/measure_settings.h"
#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/progress_ring.h"
#include "shell/panels/start_panel_grid.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/primer_store/measure_editor_frame.h"
#include "storage/saved_projects/start_panel.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using Json = nlohmann::ordered_json;

// The smallest project map these tests open: a name, a scale and one line. It is const, so tests
// that need map layers or another version change a copy. Because the JSON type keeps keys in
// insertion order, comparing encoded texts also compares the order of the keys.
const Json kStartProject =
    Json::parse(R"({"version":"qmk-measure-v1","name":"দাগ ১২","feetPerPixel":2,"surveyCrs":"BD",)"
                R"("items":[{"kind":"line","points":[[1,2],[3,4]],"data":{}}]})");

storage::QmkBundle readBundle(const std::vector<std::uint8_t>& bytes) {
    return storage::readQmkBundleBytes(bytes);
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    const std::string text = readWhole(path);
    return {text.begin(), text.end()};
}

// A storage with a fixed list of projects.
class ListedProjects : public SavedProjectSource {
  public:
    explicit ListedProjects(std::vector<SavedProjectItem> items) : items_(std::move(items)) {}
    framework::Future<bool> needsFolder() override { return framework::readyFuture(false); }
    // The future is ready at once, yet the panel may take the answer up on a later turn, so tests
    // wait on the panel or on this counter. The list is copied out on each call, so a second
    // listing finds the same projects, and the counter tells a reload from a mere relayout.
    framework::Future<std::vector<SavedProjectItem>> listProjects() override {
        ++lists;
        return framework::readyFuture(items_);
    }
    framework::Future<bool> deleteProject(const SavedProjectItem&) override {
        return framework::readyFuture(false);
    }
    framework::Future<bool> requestFolderAccess() override { return framework::readyFuture(false); }
    int lists = 0;

  private:
    std::vector<SavedProjectItem> items_;
};

// Holds what the injected callbacks read and record. The callbacks capture the fixture itself, so
// a test steers them by setting a field such as `picked` or `loaderFailure` before the action runs
// and reads the traces in `pickedTypes`, `opened`, `loaded` and `loadBusyTexts` afterwards.
class MeasureStart : public PrimerFixture {
  protected:
    // Builds the frame around the fixture's editor, with a new project source whose listing
    // counter starts at zero. Editor fields set before this call are what the frame first shows;
    // later changes need `editor->refresh()` to reach it.
    primer_store::MeasureEditorFrame* mountFrame(std::vector<SavedProjectItem> items = {}) {
        projects = std::make_shared<ListedProjects>(std::move(items));
        primer_store::MeasureEditorFrameParts parts;
        // A bare keyed widget is enough here: the tests only ask whether the frame has put a
        // workspace in place of the start panel.
        parts.workspace = [](QWidget*) {
            auto* workspace = new QWidget;
            framework::setKey(workspace, "measure-workspace");
            return workspace;
        };
        parts.start.projects = projects;
        // `picked` is read when the picker is called, not when the frame is built, so a test may
        // mount first and choose the file later.
        parts.start.services.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            return framework::readyFuture(picked);
        };
        parts.start.openSavedProject = [this](const SavedProjectItem& item) {
            opened.push_back(item.name);
        };
        // Copied at this moment, unlike `picked`, so a test that wants its own loader must set
        // `loader` before it mounts the frame.
        parts.start.services.loadProjectMap = loader;
        auto* frame = primer_store::buildMeasureEditorFrame(editor, std::move(parts));
        // The frame fills the page, as the editor's screen does.
        auto* layout = new QVBoxLayout(anchor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        // Lets the work queued by building and laying out the frame run, so that callers can look
        // widgets up by key straight away.
        pumpTurns();
        return frame;
    }
    template <class W = QWidget>
    W* byKey(const char* key) const {
        // Searches the whole window and gives null when no widget has the key; the tests use that
        // null to show that a part is absent. Dialogs are searched through `dialogPage()` instead.
        return framework::findByKey<W>(window.get(), key);
    }
    static void tap(QWidget* widget) {
        // A fatal assertion leaves only this helper. The calling test goes on after a missing
        // widget, so the failure is recorded here and a later wait may fail as well.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Leaves `loadProjectMap` unset, even when the fixture's `loader` is set. An import through
    // these services therefore takes the path without a loader unless the test adds one.
    primer_store::MeasureStartServices pickingServices() {
        primer_store::MeasureStartServices services;
        services.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            return framework::readyFuture(picked);
        };
        return services;
    }

    // A loader that records the project maps it is given and puts each in place, as the
    // editor's own loader does (here without map sources), or fails with `loaderFailure`.
    primer_store::MeasureProjectMapLoader recordingLoader() {
        return [this](const Json& map) -> framework::Future<void> {
            // Recorded before the failure check, so a load that is going to fail still counts as
            // one call and its map can be examined.
            loaded.push_back(map);
            // The busy text is taken during the call because it belongs to the running load; once
            // the import or restore has ended it could no longer be checked.
            loadBusyTexts.push_back(editor->busyText);
            if (loaderFailure) {
                // The failure travels in the returned future rather than as a throw from the call,
                // so the caller has to handle it where it awaits the load.
                return framework::Future<void>::failed(
                    std::make_exception_ptr(storage::StorageFormatError(loaderFailure)));
            }
            // The map arrives const, so the layers are removed from a copy and the recorded one
            // keeps them. The tests' layers hold `data:,`, a data URL without any picture bytes,
            // so there is nothing to decode.
            Json withoutLayers = map;
            withoutLayers.erase("mapLayersData");
            primer_store::loadMeasureProjectMap(*editor, withoutLayers);
            return framework::readyFuture();
        };
    }

    // Shared with the frame, so the test can still read the listing counter after the parts have
    // been moved away.
    std::shared_ptr<ListedProjects> projects;
    primer_store::MeasureProjectMapLoader loader;
    std::vector<Json> loaded;
    std::vector<QString> loadBusyTexts;
    // Null means the load succeeds. Otherwise it is the message of the error, and the text must
    // outlive the load because only the pointer is kept; the tests use string literals.
    const char* loaderFailure = nullptr;
    std::optional<storage::PickedFile> picked;
    std::vector<std::string> pickedTypes;
    std::vector<QString> opened;
};

TEST(MeasureStartTexts, ListHeightAndDownloadProgress) {
    // From 700 to 1000 the height grows by 135, which is 0.45 for each unit of window height. The
    // same slope carried down to 300 would give only 83, so the expected 150 shows the lower bound
    // at work.
    EXPECT_EQ(primer_store::measureSavedProjectsListHeight(700), 263);
    EXPECT_EQ(primer_store::measureSavedProjectsListHeight(300), 150);
    EXPECT_EQ(primer_store::measureSavedProjectsListHeight(1000), 398);

    // The percentage is rounded, not cut off: 1 of 3 is 33.3 and gives 33, while 2 of 3 is 66.7
    // and gives 67. A missing total and a total of 0 both give the text without a number, since no
    // share can be computed from them. The digits are Bengali.
    const struct {
        std::int64_t received;
        std::optional<std::int64_t> total;
        const char* text;
    } cases[] = {
        {512, 1024, "ম্যাপ ডাউনলোড ৫০%"},
        {1, 3, "ম্যাপ ডাউনলোড ৩৩%"},
        {2, 3, "ম্যাপ ডাউনলোড ৬৭%"},
        {1024, 1024, "ম্যাপ ডাউনলোড ১০০%"},
        {700, std::nullopt, "ম্যাপ ডাউনলোড হচ্ছে…"},
        {700, 0, "ম্যাপ ডাউনলোড হচ্ছে…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(primer_store::mapDownloadProgressText(c.received, c.total),
                  QString::fromUtf8(c.text))
            << c.received;
    }
}

TEST_F(MeasureStart, EmptyEditorShowsTheStartPanelWithoutARestoreCard) {
    auto* frame = mountFrame();
    ASSERT_NE(byKey("measure-start-panel"), nullptr);
    EXPECT_EQ(byKey("measure-restore-card"), nullptr);
    EXPECT_EQ(byKey("measure-start-error"), nullptr);
    EXPECT_EQ(byKey("measure-workspace"), nullptr);
    EXPECT_FALSE(frame->busyVeil()->isVisible());
    auto* saved = byKey<StartPanel>("measure-saved-projects");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->config().title, "সংরক্ষিত প্রজেক্ট");
    // The same height that the function gives for 700, so the frame measures the page it fills and
    // not a fixed size.
    EXPECT_EQ(saved->config().listHeight, 263);
    EXPECT_EQ(projects->lists, 1);
    // An absent value means the list has not arrived, an empty list means there are no projects.
    // Waiting for the value first keeps the check below from passing or failing on a panel that is
    // still loading.
    ASSERT_TRUE(pumpUntil([&] { return saved->panelState()->projects().has_value(); }));
    EXPECT_TRUE(saved->panelState()->projects()->empty());
    pumpTurns();
    auto* empty = byKey<KitText>("saved-projects-message-text");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");

    const std::pair<const char*, const char*> cards[] = {
        {"measure-start-device", "Device থেকে"}, {"measure-start-cloud", "Cloud থেকে"},
        {"measure-start-dxf", "DXF ফাইল"},       {"measure-start-survey", "CSV / TXT / PTS"},
        {"measure-start-new-dxf", "নতুন DXF"},    {"measure-start-import", "Import Project"},
    };
    for (const auto& [key, title] : cards) {
        auto* card = byKey<StartPanelAction>(key);
        ASSERT_NE(card, nullptr) << key;
        EXPECT_EQ(card->title(), QString::fromUtf8(title)) << key;
        // Exactly one of the six cards, the device one, is drawn as the primary action.
        EXPECT_EQ(card->isPrimary(), std::string(key) == "measure-start-device") << key;
    }

    // A lower window shortens the list without loading it again.
    resizeTo(900, 300);
    pumpTurns();
    // At a height of 300 the lower bound applies. The counter below must stay at 1, because a
    // resize has to change the existing panel's configuration and not build a panel that loads
    // again.
    EXPECT_EQ(saved->config().listHeight, 150);
    EXPECT_EQ(projects->lists, 1);

    // A start error closes the column; a new revision lists the projects again.
    editor->startError = QStringLiteral("ম্যাপ খোলা যায়নি");
    // Raising the revision is what asks for a new listing. Both fields are plain data, so nothing
    // happens until the refresh.
    editor->projectsRevision = 1;
    editor->refresh();
    pumpTurns();
    auto* error = byKey<QLabel>("measure-start-error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), "ম্যাপ খোলা যায়নি");
    EXPECT_TRUE(pumpUntil([&] { return projects->lists == 2; }));
}

TEST_F(MeasureStart, RestoreCardLoadsTheCandidateAndGivesWayToTheWorkspace) {
    editor->restoreCandidate = kStartProject;
    mountFrame({{"file:///store/Quillmark/PrimerMeasure-a.qmk", "a", std::nullopt, std::nullopt}});
    auto* card = byKey<StartPanelRecentItem>("measure-restore-card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->removeButton(), nullptr) << "the restore card cannot be dismissed";
    EXPECT_NE(framework::findByKey<QWidget>(card, "saved-projects-restore"), nullptr);

    // A saved project row opens through the editor's open action.
    ASSERT_TRUE(pumpUntil([&] { return byKey("saved-project-a") != nullptr; }));
    tap(byKey("saved-project-a"));
    // The open action here only records the name, so no document opens and the restore card is
    // still on screen for the next tap.
    EXPECT_EQ(opened, std::vector<QString>{"a"});

    tap(card->openButton());
    // Both conditions are needed: the document may already be open while the load is still
    // finishing, and the checks below describe the settled state.
    ASSERT_TRUE(pumpUntil([&] { return editor->documentOpen && !editor->busy; }));
    pumpTurns();
    EXPECT_EQ(editor->document.name, "দাগ ১২");
    // The candidate has to be dropped once it is loaded, or the start panel would have the same
    // work to offer again.
    EXPECT_FALSE(editor->restoreCandidate.has_value());
    EXPECT_NE(byKey("measure-workspace"), nullptr);
    EXPECT_EQ(byKey("measure-start-panel"), nullptr);
}

TEST_F(MeasureStart, RestoreCardLoadsWithTheStartServicesLoader) {
    Json candidate = kStartProject;
    candidate["mapLayersData"] = Json::array({{{"name", "মৌজা"}, {"imageDataUrl", "data:,"}}});
    editor->restoreCandidate = candidate;
    // Must come before `mountFrame()`, which copies the loader into the frame's services.
    loader = recordingLoader();
    mountFrame();
    auto* card = byKey<StartPanelRecentItem>("measure-restore-card");
    ASSERT_NE(card, nullptr);
    tap(card->openButton());
    ASSERT_TRUE(pumpUntil([&] { return editor->documentOpen && !editor->busy; }));
    ASSERT_EQ(loaded.size(), 1u);
    // The whole map, layers included, must reach the loader unchanged; comparing the encoded texts
    // covers each key and its order at once.
    EXPECT_EQ(encodeJsonText(loaded[0]), encodeJsonText(candidate));
    EXPECT_EQ(loadBusyTexts, std::vector<QString>{"কাজ পুনরুদ্ধার হচ্ছে…"});
    // The recording loader strips the layers, so any layer found here would have been opened by
    // the restore code on its own, in addition to the loader.
    EXPECT_TRUE(editor->mapLayers.empty()) << "the layers are the loader's to open";
    EXPECT_FALSE(editor->restoreCandidate.has_value());
}

TEST_F(MeasureStart, BusyVeilShowsTheBusyAndDownloadTexts) {
    auto* frame = mountFrame();
    editor->busy = true;
    editor->busyText = QStringLiteral("প্রজেক্ট খোলা হচ্ছে…");
    editor->refresh();
    EXPECT_TRUE(frame->busyVeil()->isVisible());
    // The veil covers the whole rectangle of the body's parent, not just the body's own area.
    EXPECT_EQ(frame->busyVeil()->geometry(), frame->body()->parentWidget()->rect());
    EXPECT_EQ(byKey<QLabel>("measure-busy-text")->text(), "প্রজেক্ট খোলা হচ্ছে…");
    // A small progress ring over the text, turning, drawn as an arc (not a bar).
    auto* ring = dynamic_cast<ProgressRing*>(byKey("measure-busy-ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->width(), ring->height());
    EXPECT_LT(ring->geometry().bottom(), byKey<QLabel>("measure-busy-text")->geometry().top());
    const QImage picture = ring->grab().toImage();
    // A round ring does not reach the corner of its square, so the corner pixel gives the
    // background colour that the other samples are compared with.
    const QRgb ground = picture.pixel(0, 0);
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), ground) << "hollow";
    // Largest valid pixel indexes, one less than the size, so that the offsets below stay inside
    // the picture.
    const int w = picture.width() - 1, h = picture.height() - 1;
    int arcs = 0;
    // Samples the middle of the top, bottom, left and right sides, two pixels in from the edge,
    // where the stroke of a ring passes.
    for (const auto& [x, y] : {std::pair{w / 2, 2}, {w / 2, h - 2}, {2, h / 2}, {w - 2, h / 2}})
        arcs += picture.pixel(x, y) != ground;
    // An arc of 270 degrees covers at least three of four points that lie 90 degrees apart,
    // whatever angle the turning has reached. That keeps the check independent of when the picture
    // was taken.
    EXPECT_GE(arcs, 3) << "three quarters of a ring";

    // There is no refresh between this call and the check, so the progress function has to bring
    // the new text to the label itself. Here 512 of 1024 gives 50 percent.
    primer_store::showMapDownloadProgress(*editor, 512, 1024);
    EXPECT_EQ(byKey<QLabel>("measure-busy-text")->text(), "ম্যাপ ডাউনলোড ৫০%");
    primer_store::showMapDownloadProgress(*editor, 512, std::nullopt);
    EXPECT_EQ(byKey<QLabel>("measure-busy-text")->text(), "ম্যাপ ডাউনলোড হচ্ছে…");

    editor->busy = false;
    editor->refresh();
    EXPECT_FALSE(frame->busyVeil()->isVisible());
}

TEST_F(MeasureStart, EscapeCancelsAndBackIsHeldWhileADocumentIsOpen) {
    auto* page = new QWidget;
    // Replaces the fixture's editor with one that lives on its own page. The page has to be a
    // pushed route, because holding Back can only be seen where there is a route to pop.
    editor = primer::MeasureEditor::create(page);
    int cancels = 0;
    int leaves = 0;
    primer_store::MeasureEditorFrameParts parts;
    parts.cancelAction = [&] { ++cancels; };
    parts.leaveHandler = [&] { ++leaves; };
    parts.start.projects = std::make_shared<ListedProjects>(std::vector<SavedProjectItem>{});
    auto* frame = primer_store::buildMeasureEditorFrame(editor, std::move(parts), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    nav->push(std::make_shared<framework::PageRoute>([page](QWidget* parent) {
        // The route's builder hands over the page that already exists, so it only has to be moved
        // under the parent the navigator gives.
        page->setParent(parent);
        return page;
    }));
    ASSERT_TRUE(pumpUntil([&] { return frame->isVisible(); }));
    pumpTurns();

    frame->setFocus();
    auto* escape = frame->findChild<QShortcut*>();
    ASSERT_NE(escape, nullptr);
    // The signal is emitted directly, since a real key press would reach the shortcut only in an
    // active window, which a test run cannot count on.
    emit escape->activated();
    EXPECT_EQ(cancels, 1);

    editor->documentOpen = true;
    editor->refresh();
    // With a document open the pop is refused and the leave handler runs in its place; the count
    // of 2 shows that the page is still on the stack. Once the document is closed, the same call
    // pops and the handler is not called again, so `leaves` stays at 1.
    EXPECT_FALSE(nav->maybePop());
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(nav->routeCount(), 2);

    editor->documentOpen = false;
    editor->refresh();
    EXPECT_TRUE(nav->maybePop());
    EXPECT_EQ(leaves, 1);
}

TEST_F(MeasureStart, NewDxfDrawingInMetresReplacesTheStoredDocument) {
    mountFrame();
    openDocument("পুরনো");
    // The place, the saved name and the project id of the old work are filled in so that the
    // checks at the end can tell whether the new drawing still carries any of them.
    editor->documentUri = "file:///store/Quillmark/PrimerMeasure-old.qmk";
    editor->nameAtLastDocumentSave = "পুরনো";
    editor->document.projectMap = Json{{"qmkProjectId", "old"}, {"surveyCrs", "BD"}};
    editor->document.items.push_back({"plot", {{0, 0}, {1, 0}, {1, 1}}, Json::object()});
    // Half-drawn work of the old drawing and a style that holds only the user's own line width.
    editor->document.currentPoints = {{0, 0}, {5, 5}};
    editor->document.nativeLineDraft = {{1, 1}, {2, 2}};
    editor->document.nativeDraftBulge = Json{{"0", 0.5}};
    editor->document.nativeLineDraftBulge = Json{{"0", 0.25}};
    const Json defaults = primer::normalizeDrawingSettings(std::nullopt);
    ASSERT_TRUE(defaults.is_object());
    // There must be more keys than `showGrid` and the one the user changes; otherwise there would
    // be nothing left for the defaults to fill in.
    ASSERT_GT(defaults.size(), 2u);
    // The user's own value of the first numeric or switch setting.
    std::string ownKey;
    Json ownValue;
    // Finds a setting by its type rather than by name and derives a value that differs from its
    // default: a number 2 would become 3.5, a switch would be flipped. `showGrid` is passed over
    // because a new drawing sets it itself, so the user's value could not survive there.
    for (const auto& [key, value] : defaults.items()) {
        if (value.is_number()) ownValue = value.get<double>() + 1.5;
        if (value.is_boolean()) ownValue = !value.get<bool>();
        if (!ownValue.is_null() && key != "showGrid") {
            ownKey = key;
            break;
        }
        // Clears the value made for a skipped key. Without this a following text setting, which
        // produces no value of its own, would be taken with the one left over from `showGrid`.
        ownValue = Json();
    }
    ASSERT_FALSE(ownKey.empty());
    // The style holds this single key, so each other key found afterwards must have been added by
    // the new drawing.
    editor->document.drawingStyle = Json{{ownKey, ownValue}};
    editor->restoreCandidate = kStartProject;
    editor->refresh();

    auto done = primer_store::startNewDxfDrawing(editor);
    // Open work is confirmed first.
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    tap(framework::findByKey<QPushButton>(dialogPage(), "new-work-open"));
    // One dialog closes before the next opens, so `dialogPage()` can be null in between and is
    // tested before it is searched.
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() && framework::findByKey<QWidget>(dialogPage(), "new-dxf-unit");
    }));
    tap(framework::findByKey<QPushButton>(dialogPage(), "new-dxf-unit-1"));
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() != ""; }));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "নতুন DXF");
    answerNamePrompt("ঘর নকশা");
    settle(done);
    ASSERT_TRUE(done.value());

    // One unit of the drawing is a metre, and a metre is 1 / 0.3048 = 3.280839895013123 feet. The
    // value is compared exactly, so the constant must keep all its digits.
    EXPECT_EQ(editor->document.feetPerPixel, 3.280839895013123);
    // The full text is compared so that leftovers show up too: the old `qmkProjectId` and
    // `surveyCrs` must not remain beside the new key.
    EXPECT_EQ(encodeJsonText(editor->document.projectMap), R"({"cadFormat":"dxf-new"})");
    EXPECT_EQ(editor->document.name, "ঘর নকশা");
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(editor->document.drawingStyle.at("showGrid"), true);
    // The drafts are gone; the style holds every default key besides the user's own.
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_TRUE(editor->document.nativeLineDraft.empty());
    EXPECT_TRUE(editor->document.nativeDraftBulge.empty());
    EXPECT_TRUE(editor->document.nativeLineDraftBulge.empty());
    for (const auto& [key, value] : defaults.items()) {
        EXPECT_TRUE(editor->document.drawingStyle.contains(key)) << key;
    }
    EXPECT_EQ(editor->document.drawingStyle.at(ownKey), ownValue) << ownKey;
    EXPECT_TRUE(editor->documentOpen);
    EXPECT_FALSE(editor->restoreCandidate.has_value());
    // The new drawing has no file yet. If the old address stayed, it would still name the replaced
    // document as the place of this one.
    EXPECT_FALSE(editor->documentUri.has_value());
    EXPECT_FALSE(editor->nameAtLastDocumentSave.has_value());
    EXPECT_EQ(editor->tool, primer::MeasureTool::pan);
    EXPECT_EQ(editor->statusLine, "নতুন DXF · আঁকুন দিয়ে আঁকা শুরু করুন · সেভ: Print & Export → DXF");
    EXPECT_NE(byKey("measure-workspace"), nullptr);
    EXPECT_EQ(byKey("measure-start-panel"), nullptr);

    // The autosave follows the new drawing into the local bundle.
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(bundlePath()); }));
    // The bundle file can exist before the save has finished, so the flags are awaited too. The
    // count below shows that the autosave wrote the local bundle without a call to save the
    // project document.
    ASSERT_TRUE(pumpUntil([&] { return !editor->saving && !editor->dirty; }));
    EXPECT_EQ(native.count("saveProjectDocument"), 0);
}

TEST_F(MeasureStart, NewDxfDrawingFromTheStartTileTakesTheStyleDefaults) {
    // An editor that never held a drawing starts on the style's defaults.
    mountFrame();
    // A precondition: only if the editor already holds the defaults does the comparison at the end
    // show that starting a drawing adds nothing but the grid.
    ASSERT_EQ(editor->document.drawingStyle, primer::normalizeDrawingSettings(std::nullopt));
    tap(byKey("measure-start-new-dxf"));
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() && framework::findByKey<QWidget>(dialogPage(), "new-dxf-unit");
    }));
    tap(framework::findByKey<QPushButton>(dialogPage(), "new-dxf-unit-0"));
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() != ""; }));
    answerNamePrompt("খালি নকশা");
    ASSERT_TRUE(pumpUntil([&] { return editor->documentOpen; }));

    Json expected = primer::normalizeDrawingSettings(std::nullopt);
    // Set explicitly, so the expectation holds whatever the default for the grid is.
    expected["showGrid"] = true;
    EXPECT_EQ(editor->document.drawingStyle, expected);
    EXPECT_EQ(editor->document.feetPerPixel, 1.0);
    EXPECT_EQ(editor->document.name, "খালি নকশা");
}

TEST_F(MeasureStart, NewDxfDrawingKeepsTheChosenStyleAndFillsTheRest) {
    mountFrame();
    openDocument("পুরনো");
    // A style that holds one changed value and nothing else.
    Json expected = primer::normalizeDrawingSettings(std::nullopt);
    ASSERT_TRUE(expected.contains("showArea"));
    // The opposite of the default, so that a drawing which merely went back to the defaults would
    // fail the test.
    const bool changed = !primer::settingsIsOn(expected, "showArea");
    // The two keys are meant to fare differently: the changed `showArea` is kept, while `showGrid`
    // is given as false and must still come out true.
    editor->document.drawingStyle = Json{{"showArea", changed}, {"showGrid", false}};
    editor->refresh();

    auto done = primer_store::startNewDxfDrawing(editor);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    tap(framework::findByKey<QPushButton>(dialogPage(), "new-work-open"));
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() && framework::findByKey<QWidget>(dialogPage(), "new-dxf-unit");
    }));
    tap(framework::findByKey<QPushButton>(dialogPage(), "new-dxf-unit-0"));
    ASSERT_TRUE(pumpUntil([&] { return promptTitle() != ""; }));
    answerNamePrompt("নকশা");
    settle(done);
    ASSERT_TRUE(done.value());

    expected = primer::normalizeDrawingSettings(Json{{"showArea", changed}});
    expected["showGrid"] = true;
    EXPECT_EQ(editor->document.drawingStyle, expected);
    EXPECT_EQ(primer::settingsIsOn(editor->document.drawingStyle, "showArea"), changed);
}

TEST_F(MeasureStart, UnitDialogAnswersFeetPerUnitOfEachRow) {
    const std::tuple<const char*, const char*, double> rows[] = {
        {"new-dxf-unit-0", "ফুট", 1.0},
        {"new-dxf-unit-1", "মিটার", 3.280839895013123},
    };
    for (const auto& [key, label, feet] : rows) {
        auto answer = primer_store::showNewDxfUnitDialog(anchor);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; })) << key;
        EXPECT_EQ(promptTitle(), "নতুন DXF · কোন এককে আঁকবেন?");
        auto* row = framework::findByKey<QPushButton>(dialogPage(), key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->text(), QString::fromUtf8(label));
        tap(row);
        settle(answer);
        EXPECT_EQ(answer.value(), std::optional<double>(feet)) << key;
        // The old dialog has to be gone before the next round, whose first wait asks only for some
        // dialog and would otherwise be met by this one.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    }
}

TEST_F(MeasureStart, DismissingTheUnitDialogChangesNothing) {
    mountFrame();
    auto done = primer_store::startNewDxfDrawing(editor);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_NE(framework::findByKey<QWidget>(dialogPage(), "new-dxf-unit"), nullptr)
        << "an empty editor asks no confirmation";
    // Goes back without choosing a row. The answer is then a plain false, and the editor stays
    // closed and clean, as before the call.
    nav->maybePop();
    settle(done);
    EXPECT_FALSE(done.value());
    EXPECT_FALSE(editor->documentOpen);
    EXPECT_FALSE(editor->dirty);
}

TEST_F(MeasureStart, ProjectImportReadsQmkAndRefusesOtherFiles) {
    mountFrame();
    // The name has no project extension and the single byte is no archive, so the import must
    // refuse it and leave the editor closed.
    picked = storage::PickedFile{"notes.txt", {'x'}, std::string("content://notes"), true};
    // The start panel's card runs the import.
    tap(byKey("measure-start-import"));
    ASSERT_TRUE(pumpUntil([&] { return editor->lastError.has_value() && !editor->busy; }));
    EXPECT_EQ(pickedTypes,
              (std::vector<std::string>{"application/vnd.quillmark.project",
                                        "application/octet-stream", "application/zip"}));
    EXPECT_EQ(messageText(), "QMK, QME অথবা পুরনো প্রজেক্ট ZIP খুলুন");
    EXPECT_FALSE(editor->documentOpen);
    EXPECT_FALSE(editor->busy);

    // `kStartProject` has no project id; the one passed here is written into the bundle and must
    // appear in the imported map as `qmkProjectId`.
    const auto bytes =
        storage::writeMeasureBundle(kStartProject, "bb22bb22bb22bb22bb22bb22bb22bb22", "দাগ ১২");
    const struct {
        const char* label;
        bool writable;
        std::optional<std::string> uri;
    } cases[] = {
        {"writable", true, "file:///store/Quillmark/PrimerMeasure-x.QMK"},
        {"read-only", false, std::nullopt},
    };
    for (const auto& c : cases) {
        // With the document closed the import asks no confirmation, so it can be settled directly
        // with no dialog to answer.
        editor->documentOpen = false;
        editor->documentUri = "file:///elsewhere.qmk";
        picked = storage::PickedFile{
            "PrimerMeasure-x.QMK", bytes,
            c.writable ? std::optional<std::string>("file:///store/Quillmark/PrimerMeasure-x.QMK")
                       : std::optional<std::string>("content://x"),
            c.writable};
        auto loaded = settle(primer_store::importMeasureProject(editor, pickingServices()));
        ASSERT_TRUE(loaded.value()) << c.label;
        EXPECT_TRUE(editor->documentOpen) << c.label;
        EXPECT_EQ(editor->document.name, "দাগ ১২") << c.label;
        EXPECT_EQ(editor->document.projectMap.at("qmkProjectId"),
                  "bb22bb22bb22bb22bb22bb22bb22bb22")
            << c.label;
        EXPECT_EQ(editor->documentUri, c.uri) << c.label;
    }
}

TEST_F(MeasureStart, ImportedProjectGoesToTheLoaderAndAFailedLoadKeepsTheOpenWork) {
    Json project = kStartProject;
    project["mapLayersData"] = Json::array({{{"name", "শিট"}, {"imageDataUrl", "data:,"}}});
    const auto bytes =
        storage::writeMeasureBundle(project, "dd44dd44dd44dd44dd44dd44dd44dd44", "দাগ ১২");
    const std::string uri = "file:///store/Quillmark/PrimerMeasure-y.qmk";
    // The failing load runs first, then the successful one, each from the same open work. The cast
    // is needed because a bare `nullptr` has a type of its own, and the element type of the braced
    // list could not be deduced.
    for (const char* failure : {"ম্যাপ খোলা যায়নি", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(failure ? "failing load" : "load");
        openDocument("পুরনো");
        editor->documentUri = "file:///store/Quillmark/PrimerMeasure-old.qmk";
        editor->nameAtLastDocumentSave = "পুরনো";
        editor->sourceFileUris = {{"mouza.png", "file:///store/Quillmark/mouza.png"}};
        // Cleared in each round, so that the counts below belong to this round's import alone.
        loaded.clear();
        loadBusyTexts.clear();
        loaderFailure = failure;
        picked = storage::PickedFile{"PrimerMeasure-y.qmk", bytes, uri, true};
        primer_store::MeasureStartServices services = pickingServices();
        services.loadProjectMap = recordingLoader();
        auto done = primer_store::importMeasureProject(editor, services);
        // Open work is confirmed first.
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        tap(framework::findByKey<QPushButton>(dialogPage(), "new-work-open"));
        settle(done);

        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0].at("qmkProjectId"), "dd44dd44dd44dd44dd44dd44dd44dd44");
        EXPECT_EQ(loaded[0].at("mapLayersData").size(), 1u);
        EXPECT_EQ(loadBusyTexts, std::vector<QString>{"QMK প্রজেক্ট লোড হচ্ছে…"});
        EXPECT_FALSE(editor->busy);
        EXPECT_TRUE(editor->documentOpen);
        if (failure) {
            EXPECT_FALSE(done.value());
            EXPECT_EQ(editor->lastError, QString::fromUtf8(failure));
            EXPECT_EQ(messageText(), QString::fromUtf8(failure));
            // The open work and its place are kept whole.
            EXPECT_EQ(editor->document.name, "পুরনো");
            // The layer belongs to the old work set up by `openDocument()`. It must still be
            // there, which means nothing of the open work may be given up before the loader has
            // succeeded.
            ASSERT_EQ(editor->mapLayers.size(), 1u);
            EXPECT_EQ(editor->mapLayers[0].name, "মৌজা");
            EXPECT_EQ(editor->documentUri, "file:///store/Quillmark/PrimerMeasure-old.qmk");
            EXPECT_EQ(editor->nameAtLastDocumentSave, "পুরনো");
            EXPECT_EQ(editor->sourceFileUris.size(), 1u);
        } else {
            EXPECT_TRUE(done.value());
            EXPECT_FALSE(editor->lastError.has_value());
            EXPECT_EQ(editor->document.name, "দাগ ১২");
            EXPECT_EQ(editor->documentUri, uri);
            EXPECT_EQ(editor->nameAtLastDocumentSave, "দাগ ১২");
            // The remembered source files belong to the replaced work, so a successful import
            // drops them along with its name and address.
            EXPECT_TRUE(editor->sourceFileUris.empty());
        }
        editor->mapLayers.clear();
    }
}

TEST_F(MeasureStart, WithoutALoaderTheImportedLayersAreDecodedPictures) {
    // Width and height differ, so a decoded layer with swapped sides or some default size would
    // not match. The picture is encoded as a real PNG because, with no loader set, the import has
    // to decode it itself.
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    Json project = kStartProject;
    project["mapLayersData"] =
        Json::array({{{"name", "শিট"},
                      {"imageDataUrl", "data:image/png;base64," + png.toBase64().toStdString()}}});
    picked = storage::PickedFile{
        "PrimerMeasure-z.qmk",
        storage::writeMeasureBundle(project, "ee55ee55ee55ee55ee55ee55ee55ee55", "দাগ ১২"),
        std::string("content://z"), false};
    auto done = settle(primer_store::importMeasureProject(editor, pickingServices()));
    ASSERT_TRUE(done.value());
    ASSERT_EQ(editor->mapLayers.size(), 1u);
    EXPECT_EQ(editor->mapLayers[0].name, "শিট");
    EXPECT_EQ(editor->mapLayers[0].image.size(), QSize(7, 3));
}

TEST_F(MeasureStart, SavedProjectOpensAsTheCurrentDocumentOrSaysWhyNot) {
    const std::string uri = "file:///store/Quillmark/PrimerMeasure-দাগ ১২.qmk";
    const auto good =
        storage::writeMeasureBundle(kStartProject, "cc33cc33cc33cc33cc33cc33cc33cc33", "দাগ ১২");
    // A well-formed bundle that differs only in the version of its project map. The refusal
    // therefore comes from that field and not from a damaged file.
    Json otherVersion = kStartProject;
    otherVersion["version"] = "qme-v2";
    const auto other =
        storage::writeMeasureBundle(otherVersion, "cc33cc33cc33cc33cc33cc33cc33cc33", "x");
    const struct {
        const char* label;
        std::optional<std::vector<std::uint8_t>> bytes;  // none: the read fails
        const char* toast;
    } cases[] = {
        {"unreadable", std::nullopt, "ফাইল পড়া যায়নি"},
        {"other tool", other, "এই QMK প্রজেক্ট Primer Measure-এর নয়"},
        {"good", good, ""},
    };
    // The order matters: the failing cases expect that no document is open, so the good one has to
    // come last. It also starts with the error left by the case before it and must clear that.
    for (const auto& c : cases) {
        primer_store::MeasureStartServices services;
        std::vector<std::string> reads;
        // The bytes are copied into the callback, while the list of reads is shared by reference
        // and starts empty in each case. The check below thus proves exactly one read, at the
        // given address.
        services.readFile = [&reads, bytes = c.bytes](const std::string& at) {
            reads.push_back(at);
            if (!bytes) {
                return framework::Future<storage::PickedFile>::failed(
                    std::make_exception_ptr(storage::StorageFormatError("ফাইল পড়া যায়নি")));
            }
            return framework::readyFuture(
                storage::PickedFile{"PrimerMeasure-দাগ ১২.qmk", *bytes, at, true});
        };
        auto opened = settle(primer_store::openMeasureSavedProject(editor, uri, services));
        EXPECT_EQ(reads, std::vector<std::string>{uri}) << c.label;
        // An empty toast text in the table marks the case that is expected to succeed.
        EXPECT_EQ(opened.value(), std::string(c.toast).empty()) << c.label;
        const QString toast = QString::fromUtf8(c.toast);
        if (toast.isEmpty()) {
            EXPECT_FALSE(editor->lastError.has_value()) << c.label;
        } else {
            EXPECT_EQ(messageText(), toast) << c.label;
            EXPECT_EQ(editor->lastError, toast) << c.label;
            EXPECT_FALSE(editor->documentOpen) << c.label;
        }
        EXPECT_FALSE(editor->busy) << c.label;
    }
    EXPECT_TRUE(editor->documentOpen);
    EXPECT_EQ(editor->document.name, "দাগ ১২");
    EXPECT_EQ(editor->documentUri, uri);
    EXPECT_EQ(editor->nameAtLastDocumentSave, "দাগ ১২");
}

TEST_F(MeasureStart, LosingTheForegroundSavesDirtyWorkOnce) {
    openDocument("মাঠ");
    editor->dirty = true;
    // A state that is not a pause does nothing.
    primer_store::saveMeasureOnAppPause(editor, framework::AppLifecycleState::hidden);
    primer_store::saveMeasureOnAppPause(editor, framework::AppLifecycleState::resumed);
    pumpTurns();
    // The work is dirty, so only the kind of state change keeps the file from being written here;
    // a save that was started by mistake would show up after the turns above.
    EXPECT_FALSE(std::filesystem::exists(bundlePath()));
    EXPECT_TRUE(editor->dirty);

    auto watch = primer_store::watchMeasureAppPause(editor);
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationInactive);
    // The file may appear while the save is still running, so the end of the save is awaited
    // before the flag and the contents are checked.
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(bundlePath()) && !editor->saving; }));
    EXPECT_FALSE(editor->dirty);
    const auto bundle = readBundle(fileBytes(bundlePath()));
    EXPECT_EQ(bundle.manifest.at("projectName"), "মাঠ");

    // Clean work is not written again.
    std::filesystem::remove(bundlePath());
    // Returns to the foreground first, so that the suspension that follows is a new loss of it.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationSuspended);
    pumpTurns();
    // An absence cannot be awaited, so a fixed pause gives a wrongly started save time to produce
    // its file.
    QTest::qWait(100);
    EXPECT_FALSE(std::filesystem::exists(bundlePath()));
    // The lifecycle object is shared by the whole process, so the foreground state is put back for
    // the tests that run after this one.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
}

}  // namespace
