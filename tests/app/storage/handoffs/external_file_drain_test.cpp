/*
 * Drives files handed in from outside through the drain, which takes them one by one, reads them
 * and opens a tool or shows a message. HandoffFixture supplies the queue and records openings and
 * messages, and tests replace single entries of externalFileServices() to hold an answer back or
 * make a step fail. The drain can end while a chooser is still open, so tests wait for openings
 * separately. DxfRouterTest skips the queue and calls the DXF router directly, steering each step
 * through its own fields.
 */
#include <QLabel>
#include <algorithm>
#include <set>
#include <stdexcept>

#include "framework/message_host.h"
#include "handoff_test_support.h"
#include "shell/home/main_navigation_shell.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"
#include "storage/files/zip_writer.h"

namespace quillmark::testing {
namespace {

using framework::Future;
using framework::Promise;
using framework::readyFuture;

// Goes through the real bundle writer, so the default reader can open the result. The project id
// given here is what the opening test expects back as qmkProjectId.
std::string bundleText(const nlohmann::ordered_json& document) {
    const auto bytes = storage::writeMeasureBundle(document, "proj-7", "জমি");
    return std::string(bytes.begin(), bytes.end());
}

// The smallest project the tests need; the version decides whether it is accepted, as
// "qmk-measure-v0" is refused below.
nlohmann::ordered_json measureDocument(const char* version) {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    doc["version"] = version;
    doc["plots"] = nlohmann::ordered_json::array();
    return doc;
}

// A DXF text whose ENTITIES section is empty. The router tests take their plots and lines from
// result_, not from here.
const std::string kDxf = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";

DxfPolyline square(double side, std::string layer = "0") {
    return DxfPolyline{{{0, 0}, {side, 0}, {side, side}, {0, side}}, std::move(layer)};
}

// The pointer form of any_cast gives null for another type, which is turned into an exception that
// fails the test with a clear reason. The reference points into the tool's own arguments, so it
// lasts only as long as that OpenedTool stays in place.
template <class T>
const T& argumentsOf(const OpenedTool& tool) {
    const T* args = std::any_cast<T>(&tool.arguments);
    if (!args) throw std::logic_error("opened with other arguments");
    return *args;
}

class DrainTest : public HandoffFixture {};

// Both files are handed in as writable, but only the bundle keeps its address and the right to be
// written back. The legacy project is converted: its version "qme-v2" becomes "qmk-measure-v1",
// serverId is dropped, and it opens with no file to save to.
TEST_F(DrainTest, QmkBundleOpensPrimerMeasureWithItsProjectIdAndUri) {
    handIn("plan.qmk", bundleText(measureDocument("qmk-measure-v1")), true);
    handIn("old.qme", R"({"version":"qme-v2","plots":[],"serverId":"x"})", true);
    ASSERT_TRUE(drain());
    // The drain may be over before a tool has opened, so openings get a wait of their own.
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 2; }));
    EXPECT_TRUE(messages_.empty());

    const auto& bundle = argumentsOf<PrimerMeasureArguments>(opened_[0]);
    EXPECT_EQ(opened_[0].slug, "measure-primer");
    ASSERT_TRUE(bundle.projectMap);
    EXPECT_EQ((*bundle.projectMap)["qmkProjectId"], "proj-7");
    EXPECT_EQ((*bundle.projectMap)["version"], "qmk-measure-v1");
    EXPECT_EQ(bundle.openedFileUri, "file:///in/plan.qmk");
    EXPECT_TRUE(bundle.writable);

    const auto& legacy = argumentsOf<PrimerMeasureArguments>(opened_[1]);
    EXPECT_EQ(opened_[1].slug, "measure-primer");
    ASSERT_TRUE(legacy.projectMap);
    EXPECT_EQ((*legacy.projectMap)["version"], "qmk-measure-v1");
    EXPECT_FALSE(legacy.projectMap->contains("serverId"));
    EXPECT_FALSE(legacy.openedFileUri);
    EXPECT_FALSE(legacy.writable);
}

TEST_F(DrainTest, WritableOnlyWhenTheNativeSideSaidSo) {
    handIn("a.qmk", bundleText(measureDocument("qmk-measure-v1")));
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 1; }));
    EXPECT_FALSE(argumentsOf<PrimerMeasureArguments>(opened_[0]).writable);
}

// Each bad file must leave exactly one message, in the order handed in, and must not stop the
// files behind it.
TEST_F(DrainTest, RefusalsShowTheirOwnTextAndTheDrainGoesOn) {
    struct Case {
        std::string name;
        std::string content;
        QString message;
    };
    // Names and contents disagree on purpose. The .kmz holds just two bytes, so its refusal cannot
    // come from reading an archive, while the .zip is known by the doc.kml inside and the .txt by
    // its DWG version mark. An empty message marks a case where the reader words the error itself.
    const std::vector<Case> cases = {
        {"map.kmz", "PK", kmzRefusalMessage()},
        {"map.zip", "PK\x03\x04" + std::string(30, 'x') + "doc.kml", kmzRefusalMessage()},
        {"drawing.txt", "AC1018" + std::string(10, '\0'), dwgRefusalMessage()},
        {"backup.tar.gz", "\x1f\x8b", unsupportedFileMessage()},
        {"other.qmk", bundleText(measureDocument("qmk-measure-v0")), otherToolProjectMessage()},
        {"broken.qme", "{\"version\":\"qme\"}", QString()},  // the importer's own message
        {"damaged.qmk", "PK not a zip at all", QString()},   // the bundle reader's message
    };
    for (const Case& c : cases) handIn(c.name, c.content);
    // Put straight into the queue with no file behind it, so the failure comes from reading the
    // file rather than from its format.
    queue_.push_back("file:///in/vanished.csv");  // not readable
    handIn("last.qmk", bundleText(measureDocument("qmk-measure-v1")));
    ASSERT_TRUE(drain());
    // Seven cases and the vanished file make eight messages; the last bundle adds none.
    ASSERT_EQ(messages_.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].message.isEmpty()) {
            EXPECT_EQ(messages_[i], cases[i].message) << cases[i].name;
        } else {
            // A reader's own message must arrive bare, without the general prefix that the
            // vanished file gets below.
            EXPECT_FALSE(messages_[i].startsWith(QStringLiteral("ফাইল খোলা যায়নি")))
                << cases[i].name;
            EXPECT_FALSE(messages_[i].isEmpty()) << cases[i].name;
        }
    }
    EXPECT_EQ(messages_.back(), QStringLiteral("ফাইল খোলা যায়নি: File not found"));
    // The file after every failure still opened.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0].slug, "measure-primer");
}

// A KMZ under a project or drawing name goes to the reader of that name, which says what is
// wrong with it; a DWG under a DXF name is refused before the drawing sheet.
TEST_F(DrainTest, AKmzUnderAnotherNameReachesThatNamesReaderAndADwgNeverTheSheet) {
    int readers = 0;
    // The services set here hold references to locals, so nothing may call them after the test
    // body returns.
    ExternalFileServices& s = externalFileServices();
    s.readQmkBundle = [&](std::vector<std::uint8_t>) {
        ++readers;
        return Future<storage::QmkBundle>::failed(
            std::make_exception_ptr(std::runtime_error("bundle reader reached")));
    };
    s.importLegacyQme = [&](std::vector<std::uint8_t>) {
        ++readers;
        return Future<nlohmann::ordered_json>::failed(
            std::make_exception_ptr(std::runtime_error("importer reached")));
    };
    // An empty answer means the user dismissed the sheet. That ends the file without a message, so
    // four files leave three messages.
    s.chooseDxfTarget = [&](QWidget*, const storage::PickedFile&) {
        ++readers;
        return readyFuture(std::optional<std::string>());
    };
    const std::string kml = "<kml><Document/></kml>";
    const std::vector<std::uint8_t> kmlBytes(kml.begin(), kml.end());
    storage::ZipWriteEntry entry;
    entry.name = "doc.kml";
    entry.bytes = kmlBytes;
    // A true archive with a doc.kml entry, so the content alone would mark it as a KMZ; the name
    // still decides which reader gets it.
    const auto archive = storage::packZipArchive({entry});
    const std::string kmz(archive.begin(), archive.end());
    handIn("mouza.qmk", kmz);
    handIn("mouza.dxf", kmz);
    handIn("mouza.qme", kmz);
    handIn("plan.dxf", "AC1032" + std::string(64, '\0'));  // a DWG under a DXF name
    ASSERT_TRUE(drain());
    EXPECT_EQ(messages_, (std::vector<QString>{
                             fileOpenFailedMessage(QStringLiteral("bundle reader reached")),
                             fileOpenFailedMessage(QStringLiteral("importer reached")),
                             dwgRefusalMessage()}));
    // The bundle reader, the drawing sheet and the importer; never the sheet for the DWG.
    EXPECT_EQ(readers, 3);
    EXPECT_TRUE(opened_.empty());
}

// Two choosers stay unanswered while the drain finishes and the third file opens, so a waiting
// question holds up neither the queue nor the other files.
TEST_F(DrainTest, ThreeDroppedFilesOpenTheirChoosersWithoutWaiting) {
    Promise<std::optional<std::string>> dxfAnswer;
    Promise<std::optional<std::string>> surveyAnswer;
    std::vector<std::string> asked;
    ExternalFileServices& s = externalFileServices();
    s.chooseDxfTarget = [&](QWidget*, const storage::PickedFile& file) {
        asked.push_back("dxf:" + file.name);
        return dxfAnswer.future();
    };
    s.readSurveyPointBytes = [](const std::vector<std::uint8_t>&) {
        // The number 42 means nothing to the routing; it is looked for again in the opened tool to
        // prove that the parsed result was passed on untouched.
        return SurveyImport{std::any(42), QStringLiteral("৩টি পয়েন্ট • N,E • মিটার")};
    };
    QString summary;
    s.chooseSurveyFileTool = [&](QWidget*, const QString& stem, const QString& text) {
        asked.push_back("survey:" + stem.toStdString());
        summary = text;
        return surveyAnswer.future();
    };
    handIn("PLAN.DXF", kDxf);
    handIn("points.csv", "1,2500000,600000\n");
    handIn("p.qmk", bundleText(measureDocument("qmk-measure-v1")));
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 1; }));
    // The DXF chooser gets the file with its full name, found despite the upper-case ending; the
    // survey chooser gets the name without its ending.
    EXPECT_EQ(asked, (std::vector<std::string>{"dxf:PLAN.DXF", "survey:points"}));
    EXPECT_EQ(summary, QStringLiteral("৩টি পয়েন্ট • N,E • মিটার"));
    EXPECT_EQ(opened_[0].slug, "measure-primer");

    // Answered in the reverse order of asking. Tools open as answers arrive, so the survey file is
    // second in opened_ and the drawing third.
    surveyAnswer.complete(std::optional<std::string>("freeform-divider"));
    dxfAnswer.complete(std::optional<std::string>("measure-primer"));
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 3; }));
    const auto& freeform = argumentsOf<FreeformArguments>(opened_[1]);
    EXPECT_EQ(opened_[1].slug, "freeform-divider");
    EXPECT_EQ(freeform.sourceName, QStringLiteral("points"));
    ASSERT_TRUE(freeform.surveyImport);
    EXPECT_EQ(std::any_cast<int>(freeform.surveyImport->parsedFile), 42);
    // The raw bytes travel beside the parsed points, all 17 of them with the newline.
    EXPECT_EQ(freeform.sourceBytes->size(), std::string("1,2500000,600000\n").size());
    const auto& primer = argumentsOf<PrimerMeasureArguments>(opened_[2]);
    EXPECT_EQ(opened_[2].slug, "measure-primer");
    ASSERT_TRUE(primer.openedFile);
    EXPECT_EQ(primer.openedFile->name, "PLAN.DXF");
    EXPECT_FALSE(primer.writable);
}

// The same kind of file gives each tool different arguments: the easy workspace gets the parsed
// points, the primer the untouched bytes. The file "b" shows that a name without an ending is also
// tried as survey points.
TEST_F(DrainTest, SurveyFileArgumentsPerChosenTool) {
    ExternalFileServices& s = externalFileServices();
    s.readSurveyPointBytes = [](const std::vector<std::uint8_t>&) {
        return SurveyImport{std::any(std::string("parsed")), QStringLiteral("s")};
    };
    // One answer for each file, used in order. The list must not run out, since front() on an
    // empty deque is undefined.
    std::deque<std::string> answers = {"measure-primer-easy", "measure-primer"};
    s.chooseSurveyFileTool = [&](QWidget*, const QString&, const QString&) {
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return readyFuture(answer);
    };
    handIn("a.txt", "1 2 3");
    handIn("b", "1 2 3");
    ASSERT_TRUE(drain());
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 2; }));
    const auto& easy = argumentsOf<EasyMeasureArguments>(opened_[0]);
    EXPECT_EQ(opened_[0].slug, "measure-primer-easy");
    EXPECT_EQ(easy.name, QStringLiteral("a"));
    EXPECT_TRUE(easy.surveyImport);
    EXPECT_FALSE(easy.dxfImport);
    const auto& primer = argumentsOf<PrimerMeasureArguments>(opened_[1]);
    EXPECT_EQ(primer.name, QStringLiteral("b"));
    EXPECT_EQ(primer.surveySourceBytes, (std::vector<std::uint8_t>{'1', ' ', '2', ' ', '3'}));
    EXPECT_FALSE(primer.writable);
    EXPECT_FALSE(primer.projectMap);
}

TEST_F(DrainTest, NotAPointFileShowsTheDialogAndAsksNothing) {
    int dialogs = 0;
    int chooser = 0;
    ExternalFileServices& s = externalFileServices();
    // The return type is spelled out because the body only throws, which would otherwise make it
    // void.
    s.readSurveyPointBytes = [](const std::vector<std::uint8_t>&) -> SurveyImport {
        throw std::runtime_error("no points");
    };
    s.showSurveyOpenErrorDialog = [&](QWidget*) {
        ++dialogs;
        return readyFuture();
    };
    s.chooseSurveyFileTool = [&](QWidget*, const QString&, const QString&) {
        ++chooser;
        return readyFuture(std::optional<std::string>());
    };
    handIn("notes.txt", "hello");
    ASSERT_TRUE(drain());
    // The dialog is the sole notice here: the tool chooser is not asked and no message is shown
    // beside it.
    ASSERT_TRUE(pumpUntil([&] { return dialogs == 1; }));
    EXPECT_EQ(chooser, 0);
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(messages_.empty());
}

// With no handler for the call, the first failure ends the drain: one take, no retry and no word
// to the user.
TEST_F(DrainTest, MissingChannelEndsQuietly) {
    externalFileServices().takePending = [this] {
        ++takeCalls_;
        return Future<std::optional<std::string>>::failed(
            std::make_exception_ptr(storage::MissingNativeMethodError("no handler")));
    };
    ASSERT_TRUE(drain());
    EXPECT_EQ(takeCalls_, 1);
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(externalFilesDrainRunning());
}

TEST_F(DrainTest, OneDrainAtATimeTakesFilesThatArriveMeanwhile) {
    Promise<std::optional<std::string>> first;
    bool held = true;
    // The first take gets a future the test completes later, which keeps the drain waiting; later
    // takes are answered from the queue at once.
    externalFileServices().takePending = [&, this] {
        ++takeCalls_;
        if (held) {
            held = false;
            return first.future();
        }
        std::optional<std::string> next;
        if (!queue_.empty()) {
            next = queue_.front();
            queue_.pop_front();
        }
        return readyFuture(next);
    };
    drainExternalFiles();
    drainExternalFiles();  // a second notice while the first drain waits
    // Still one take, so the second notice joined the running drain instead of starting another.
    EXPECT_EQ(takeCalls_, 1);
    EXPECT_TRUE(externalFilesDrainRunning());
    // Arrives while the drain waits, and is picked up by it without a further notice.
    handIn("b.qmk", bundleText(measureDocument("qmk-measure-v1")));
    handIn("a.kmz", "PK");
    queue_.pop_back();  // answered by the held call below, not by the queue
    first.complete(std::optional<std::string>("file:///in/a.kmz"));
    ASSERT_TRUE(pumpUntil([] { return !externalFilesDrainRunning(); }));
    EXPECT_EQ(messages_, std::vector<QString>{kmzRefusalMessage()});
    ASSERT_TRUE(pumpUntil([this] { return opened_.size() == 1; }));
    EXPECT_EQ(takeCalls_, 3);  // a.kmz, b.qmk, then the empty answer
}

// Taking a file removes it from the queue, so the drain must not take one while no shell can show
// it. A shell that goes away later, during the read, means the result is dropped silently.
TEST_F(DrainTest, NothingIsTakenWithoutTheShellAndAReadFileIsDroppedWhenItGoes) {
    QPointer<QWidget> shell = shell_;
    shell_ = nullptr;
    handIn("a.qmk", bundleText(measureDocument("qmk-measure-v1")));
    ASSERT_TRUE(drain());
    EXPECT_EQ(takeCalls_, 0);
    EXPECT_EQ(queue_.size(), 1u);  // stays queued for the next drain

    shell_ = shell;
    // Held open so that the shell can vanish between the start and the end of the read.
    Promise<storage::QmkBundle> reading;
    externalFileServices().readQmkBundle = [&](std::vector<std::uint8_t>) {
        return reading.future();
    };
    drainExternalFiles();
    ASSERT_TRUE(pumpUntil([this] { return takeCalls_ == 1; }));
    // Gives the drain some turns to get from taking the file to waiting on the reader before the
    // shell goes.
    pumpTurns();
    shell_ = nullptr;  // the shell went away while the bundle was read
    storage::QmkBundle bundle;
    // A manifest and document for the primer, so that the missing shell is what keeps the tool
    // closed.
    bundle.manifest = {{"toolSlug", "measure-primer"}, {"projectId", "p"}};
    bundle.document = measureDocument("qmk-measure-v1");
    reading.complete(bundle);
    ASSERT_TRUE(pumpUntil([] { return !externalFilesDrainRunning(); }));
    pumpTurns();
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(DrainTest, TheShellsSeamRunsTheDrain) {
    // The page hooks are shared by the whole process, so the old one is put back below. The wait
    // in between uses EXPECT, which lets the restoring line run even after a timeout.
    auto saved = mainShellPages().drainExternalFiles;
    installExternalFileRouting();
    ASSERT_TRUE(mainShellPages().drainExternalFiles);
    handIn("a.kmz", "PK");
    mainShellPages().drainExternalFiles(home());
    EXPECT_TRUE(pumpUntil([] { return !externalFilesDrainRunning(); }));
    mainShellPages().drainExternalFiles = saved;
    EXPECT_EQ(messages_, std::vector<QString>{kmzRefusalMessage()});
}

TEST_F(DrainTest, MessagesGoToTheShellsMessageHostForFourSeconds) {
    framework::MessageHost host;
    auto* content = new QWidget();
    host.setContent(content);
    host.resize(600, 400);
    host.show();
    // Calls the default service with a child widget, so it has to find the message host from
    // there; the fixture's record of messages is not involved.
    defaultExternalFileServices().showMessage(content, kmzRefusalMessage());
    ASSERT_TRUE(pumpUntil([&] { return host.currentBar() != nullptr; }));
    const auto labels = host.currentBar()->findChildren<QLabel*>();
    const bool shown = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text().contains(QStringLiteral("Google Earth"));
    });
    EXPECT_TRUE(shown);
    // Up for longer than a toast, then gone on its own (generous bounds around four seconds).
    pumpUntil([] { return false; }, 2500);
    EXPECT_NE(host.currentBar(), nullptr);
    EXPECT_TRUE(pumpUntil([&] { return host.currentBar() == nullptr; }, 8000));
}

// Replaces the steps of the DXF route with services that answer from the fields below and record
// what they were given. A test sets the fields, calls route() and then reads the records.
class DxfRouterTest : public HandoffFixture {
  protected:
    void SetUp() override {
        HandoffFixture::SetUp();
        ExternalFileServices& s = externalFileServices();
        s.chooseDxfTarget = [this](QWidget*, const storage::PickedFile&) {
            return readyFuture(std::optional<std::string>(target_));
        };
        s.decodeCadFile = [this](storage::PickedFile file) -> Future<std::any> {
            // Recorded before the error is returned, so a failed decode counts as a call too.
            decoded_.push_back(std::move(file));
            if (decodeError_) return Future<std::any>::failed(decodeError_);
            return readyFuture(std::any(std::string("drawing")));
        };
        // Runs once without a unit and again with the user's answer if the drawing names none. It
        // works on a copy of result_, so the answer of one call does not leak into the next.
        s.dxfToPlotsAndLines = [this](const std::any& drawing, std::optional<double> unit) {
            EXPECT_EQ(std::any_cast<std::string>(drawing), "drawing");
            units_.push_back(unit);
            DxfPlotsAndLines result = result_;
            if (unit) result.feetPerUnit = unit;
            return result;
        };
        s.askCadUnit = [this](QWidget*) {
            ++unitQuestions_;
            return readyFuture(unitAnswer_);
        };
        s.choosePrintDeskItems = [this](QWidget*, std::vector<PrintDeskPickItem> items,
                                        PrintDeskPickOptions options) {
            offered_ = items;
            offeredOptions_ = options;
            return readyFuture(pick_);
        };
    }

    // Routes one DXF file and waits until the router is done.
    void route() {
        // A failed ASSERT in here leaves only this helper, not the calling test, so the tests
        // still check the outcome themselves.
        storage::PickedFile file;
        file.name = "mouza.dxf";
        file.bytes.assign(kDxf.begin(), kDxf.end());
        auto done = routeDxfFile(shell_.data(), file);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        ASSERT_FALSE(done.hasError());
    }

    std::string target_ = "freeform-divider";
    std::exception_ptr decodeError_;
    // The files the decoder was handed.
    std::vector<storage::PickedFile> decoded_;
    // No plots, no lines and one foot per unit; with the unit known, the question is not asked
    // unless a test resets it.
    DxfPlotsAndLines result_{{}, {}, 1.0};
    std::vector<std::optional<double>> units_;
    int unitQuestions_ = 0;
    // Empty stands for a dismissed unit question.
    std::optional<double> unitAnswer_;
    std::vector<PrintDeskPickItem> offered_;
    PrintDeskPickOptions offeredOptions_;
    // Empty stands for a dismissed chooser, whereas an empty set is a confirmed choice of nothing.
    std::optional<std::set<std::string>> pick_;
};

TEST_F(DxfRouterTest, EasyWorkspaceGetsTheDrawingAfterTheUnitQuestion) {
    target_ = "measure-primer-easy";
    result_.feetPerUnit.reset();
    result_.lines = {DxfPolyline{{{0, 0}, {1, 1}}, "road"}};
    unitAnswer_ = 3.280839895013123;
    route();
    EXPECT_EQ(unitQuestions_, 1);
    // The first conversion had no unit and reported none, so the question was put and the drawing
    // converted again with the answer.
    ASSERT_EQ(units_.size(), 2u);
    EXPECT_FALSE(units_[0]);
    EXPECT_EQ(units_[1], 3.280839895013123);
    ASSERT_EQ(opened_.size(), 1u);
    const auto& easy = argumentsOf<EasyMeasureArguments>(opened_[0]);
    EXPECT_EQ(easy.name, QStringLiteral("mouza"));
    ASSERT_TRUE(easy.dxfImport);
    EXPECT_EQ(easy.dxfImport->lines.size(), 1u);
    EXPECT_EQ(easy.dxfImport->feetPerUnit, 3.280839895013123);
    // The routing handed the file over to the decoder whole, once.
    ASSERT_EQ(decoded_.size(), 1u);
    EXPECT_EQ(decoded_[0].name, "mouza.dxf");
    EXPECT_EQ(decoded_[0].bytes, std::vector<std::uint8_t>(kDxf.begin(), kDxf.end()));
}

// Dismissing the question is the user's own act and leaves no message. A format error shows its
// own text, while another failure is replaced by a general sentence, so "bad group code" does not
// reach the user.
TEST_F(DxfRouterTest, GivingUpOrFailingStopsWithTheRightMessage) {
    struct Case {
        const char* label;
        std::string target;
        bool knownUnit;
        std::optional<double> unitAnswer;
        std::exception_ptr error;
        std::vector<QString> messages;
    };
    const std::vector<Case> cases = {
        {"unit question dismissed", "freeform-divider", false, std::nullopt, nullptr, {}},
        {"format error",
         "freeform-divider",
         true,
         std::nullopt,
         std::make_exception_ptr(storage::StorageFormatError("DXF ফাইল নয়")),
         {QStringLiteral("DXF ফাইল নয়")}},
        {"other failure",
         "measure-primer-easy",
         true,
         std::nullopt,
         std::make_exception_ptr(std::runtime_error("bad group code")),
         {QStringLiteral("DXF ফাইলটি পড়া যায়নি")}},
        {"easy without plots or lines",
         "measure-primer-easy",
         true,
         std::nullopt,
         nullptr,
         {QStringLiteral("DXF-এ কোনো প্লট বা লাইন পাওয়া যায়নি")}},
        {"divider without closed plots",
         "freeform-divider",
         true,
         std::nullopt,
         nullptr,
         {QStringLiteral("DXF-এ কোনো বন্ধ প্লট (closed polyline) পাওয়া যায়নি")}},
    };
    for (const Case& c : cases) {
        messages_.clear();
        target_ = c.target;
        result_ = DxfPlotsAndLines{{}, {}, c.knownUnit ? std::optional<double>(1.0) : std::nullopt};
        // The divider cases get an open line, which shows that lines alone are not enough for it;
        // the easy workspace is refused just when both lists are empty.
        if (c.target == "freeform-divider") result_.lines = {DxfPolyline{{{0, 0}, {1, 1}}, ""}};
        unitAnswer_ = c.unitAnswer;
        decodeError_ = c.error;
        route();
        EXPECT_EQ(messages_, c.messages) << c.label;
        EXPECT_TRUE(opened_.empty()) << c.label;
    }
}

// With a single plot there is nothing to choose, so the chooser is skipped and the map is handed
// over as an object, not as a list of one.
TEST_F(DxfRouterTest, OneClosedPlotGoesToTheDividerWithoutAsking) {
    result_.plots = {square(66, "বাড়ি")};
    route();
    EXPECT_TRUE(offered_.empty());
    ASSERT_EQ(opened_.size(), 1u);
    const auto& freeform = argumentsOf<FreeformArguments>(opened_[0]);
    ASSERT_TRUE(freeform.plotHandoff);
    ASSERT_TRUE(freeform.plotHandoff->is_object());
    EXPECT_EQ((*freeform.plotHandoff)["title"], "mouza · প্লট ১");
    EXPECT_DOUBLE_EQ((*freeform.plotHandoff)["areaDec"].get<double>(), 66.0 * 66.0 / 435.6);
}

TEST_F(DxfRouterTest, ChosenPlotsTravelInIndexOrderThroughTheMerger) {
    result_.plots = std::vector<DxfPolyline>(12, square(10));
    result_.plots[10] = square(20, "দাগ");
    // As strings "10" sorts before "2", so the set's own order would put plot 11 first. The merger
    // must get plot 3 and then plot 11, the order of the numbers.
    pick_ = std::set<std::string>{"10", "2"};
    std::vector<std::string> merged;
    externalFileServices().mergeSelectedPlots = [&](std::vector<nlohmann::ordered_json> plots) {
        for (const auto& p : plots) merged.push_back(p["title"].get<std::string>());
        // Handing back both plots unmerged makes the tool get a list; the next test covers the
        // other form.
        return plots;
    };
    route();
    ASSERT_EQ(offered_.size(), 12u);
    EXPECT_FALSE(offered_[0].preselected);
    EXPECT_EQ(offered_[10].label, QStringLiteral("প্লট ১১ · দাগ"));
    EXPECT_FALSE(offeredOptions_.selectAllFallback);
    EXPECT_EQ(offeredOptions_.confirmLabel, QStringLiteral("Freeform-এ পাঠান"));
    EXPECT_EQ(merged, (std::vector<std::string>{"mouza · প্লট ৩", "mouza · প্লট ১১"}));
    ASSERT_EQ(opened_.size(), 1u);
    const auto& freeform = argumentsOf<FreeformArguments>(opened_[0]);
    ASSERT_TRUE(freeform.plotHandoff->is_array());
    EXPECT_EQ(freeform.plotHandoff->size(), 2u);
}

// The form depends on what the merger returns, not on how many plots were chosen: two chosen plots
// merged into one arrive as a plain object.
TEST_F(DxfRouterTest, AMergeToOnePlotHandsOverThatMapAlone) {
    result_.plots = {square(10), square(10), square(10)};
    pick_ = std::set<std::string>{"0", "1"};
    externalFileServices().mergeSelectedPlots = [](std::vector<nlohmann::ordered_json> plots) {
        return std::vector<nlohmann::ordered_json>{plots.front()};
    };
    route();
    ASSERT_EQ(offered_.size(), 3u);
    EXPECT_TRUE(offered_[2].preselected);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(argumentsOf<FreeformArguments>(opened_[0]).plotHandoff->is_object());
}

// Over the limit nothing is sent at all; the choice is not cut down to the first twenty.
TEST_F(DxfRouterTest, TwentyPlotsMayGoButNotTwentyOne) {
    result_.plots = std::vector<DxfPolyline>(25, square(10));
    std::set<std::string> twenty;
    for (int i = 0; i < 20; ++i) twenty.insert(std::to_string(i));
    pick_ = twenty;
    route();
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(argumentsOf<FreeformArguments>(opened_[0]).plotHandoff->size(), 20u);

    opened_.clear();
    twenty.insert("20");
    pick_ = twenty;
    route();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(messages_, std::vector<QString>{QStringLiteral("একবারে সর্বোচ্চ ২০টি প্লট পাঠানো যায়")});

    pick_ = std::set<std::string>{};  // an empty choice stops silently
    route();
    EXPECT_TRUE(opened_.empty());
    // Still the one message from the refused choice before, as an empty choice adds none.
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(DxfRouterTest, WithoutTheDrawingReaderTheFileIsRefusedNotGuessed) {
    // An empty function stands for a build without a drawing reader. The target is still chosen,
    // but the user gets a message instead of a tool opened without its drawing.
    externalFileServices().decodeCadFile = {};
    target_ = "measure-primer-easy";
    route();
    EXPECT_EQ(messages_, std::vector<QString>{handoffUnavailableMessage()});
    EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace quillmark::testing
