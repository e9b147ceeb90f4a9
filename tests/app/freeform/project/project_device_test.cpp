// Saving under a name also keeps the project file on the computer: in the granted storage folder
// through the native side (remembering where it went, so the next save replaces that file), in
// Downloads when no folder is granted; a failed copy never stops the named save. Imported files
// never bring another computer's places along.

#include "embedding/encodable_value.h"
#include "freeform/document/project_document.h"
#include "freeform/document/project_file.h"
#include "freeform/store/divider_zip.h"
#include "freeform/store/project_store.h"
#include "freeform/workspace/freeform_workspace.h"
#include "project_test_support.h"

namespace quillmark::testing {
namespace {

using quillmark::Json;

constexpr const char* kFilesChannel = "quillmark/native_files";
const std::string kStoreFolder = "file:///store/Quillmark/";

// A text argument of a native call; "<null>" for null, "<absent>" when missing.
std::string argText(const EncodableValue& arguments, const char* key) {
    // `getIf` gives null when the value holds another type. Each way to fail has its own marker,
    // so a failed comparison shows what was sent. Null and absent are kept apart because a first
    // save must pass "existingUri" as an explicit null.
    const auto* map = arguments.getIf<EncodableMap>();
    if (map == nullptr) return "<no map>";
    const auto it = map->find(EncodableValue(key));
    if (it == map->end()) return "<absent>";
    if (it->second.isNull()) return "<null>";
    const auto* text = it->second.getIf<std::string>();
    return text ? *text : "<not text>";
}

// Gives an empty vector when the map or the key is missing or the value is not a byte list, so
// these cases look the same as empty bytes.
std::vector<std::uint8_t> argBytes(const EncodableValue& arguments, const char* key) {
    const auto* map = arguments.getIf<EncodableMap>();
    if (map == nullptr) return {};
    const auto it = map->find(EncodableValue(key));
    const auto* bytes = it == map->end() ? nullptr : it->second.getIf<std::vector<std::uint8_t>>();
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

// Checks the copy kept on the computer from both ends: the recorded native calls show what was
// sent, and the document's "deviceFiles" shows what was remembered. Without `grantFolder` a test
// runs as if no folder had been granted, and the file goes to `saved_` instead.
class ProjectDeviceTest : public ProjectFixture {
  protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        // A save without a drawing is refused, so every test here starts with a triangle.
        drawTriangle();
    }

    // The storage folder is granted; each document lands there under its file name.
    void grantFolder() {
        answerSaveLocation(true);
        // The answer is worked out from the call itself, so different project names get different
        // URIs without further scripting.
        native_->on(kFilesChannel, "saveProjectDocument",
                    [](const EncodableValue& args, embedding::MethodResult& result) {
                        const std::string uri = kStoreFolder + argText(args, "filename");
                        result.success(EncodableValue(EncodableMap{
                            {EncodableValue("uri"), EncodableValue(uri)},
                            {EncodableValue("path"), EncodableValue("/store/Quillmark")}}));
                    });
    }

    bool saveAs(const QString& name) {
        auto done = freeform::saveCurrentWorkAs(nullptr, ws());
        answerPrompt("save-name", name);
        return await(done);
    }

    // The recorder holds calls to other methods too, so they are filtered out here. The order is
    // kept, which lets a test take the second save as element 1.
    std::vector<RecordedCall> savesOnDevice() const {
        std::vector<RecordedCall> out;
        for (const RecordedCall& call : native_->calls) {
            if (call.method == "saveProjectDocument") out.push_back(call);
        }
        return out;
    }

    // Returns a copy, or a null `Json` when the document has no such key, so "nothing remembered"
    // can be tested with `is_null`.
    Json deviceFiles() {
        const Json& extras = ws().document().unknownKeys;
        return extras.contains("deviceFiles") ? extras.at("deviceFiles") : Json();
    }
};

TEST_F(ProjectDeviceTest, GrantedFolderGetsTheFileAndTheDocumentRemembersWhere) {
    grantFolder();
    // A place for another name is planted first. The save has to add to this map and not overwrite
    // it.
    ws().document().unknownKeys["deviceFiles"] = Json{{"অন্য", kStoreFolder + "other.zip"}};
    ASSERT_TRUE(saveAs("দাগ ১২"));

    const std::vector<RecordedCall> calls = savesOnDevice();
    ASSERT_EQ(calls.size(), 1u);
    const EncodableValue& args = calls[0].arguments;
    EXPECT_EQ(argText(args, "filename"), "দাগ_১২_divider.zip");
    EXPECT_EQ(argText(args, "mime"), "application/zip");
    // One place is remembered already, but under "অন্য". The lookup goes by project name, so "দাগ
    // ১২" still counts as new.
    EXPECT_EQ(argText(args, "existingUri"), "<null>");
    EXPECT_EQ(argText(args, "projectName"), "দাগ ১২");
    EXPECT_EQ(argText(args, "projectId"), ws().document().projectId);
    EXPECT_FALSE(ws().document().projectId.empty());
    // The bytes are the project file of the work under that name.
    const freeform::ProjectFileContent file =
        freeform::parseProjectFile(argBytes(args, "bytes"), "দাগ_১২_divider.zip");
    EXPECT_EQ(file.name, "দাগ ১২");
    EXPECT_EQ(file.document["points"].size(), 3u);
    EXPECT_TRUE(saved_->empty()) << "nothing goes to Downloads";

    // The place joins the ones remembered before.
    const Json expected = {{"অন্য", kStoreFolder + "other.zip"},
                           {"দাগ ১২", kStoreFolder + "দাগ_১২_divider.zip"}};
    EXPECT_EQ(deviceFiles(), expected);
    // The named save that follows carries it into the index entry.
    const freeform::ProjectIndex saved = index();
    const freeform::SavedProject* entry = saved.find("দাগ ১২");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data["deviceFiles"], expected);
    EXPECT_TRUE(
        toastShown("\"দাগ ১২\" নামে প্রজেক্ট সেভ হয়েছে। · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে",
                   ToastKind::success));

    // Saving again under the name replaces that file; a new name makes a new one.
    ASSERT_TRUE(saveAs("দাগ ১২"));
    ASSERT_TRUE(saveAs("খ"));
    const std::vector<RecordedCall> later = savesOnDevice();
    // The list covers the whole test: element 0 is the first save, element 1 repeats its name and
    // so carries the remembered URI, and element 2 is the new name "খ", which has none.
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(argText(later[1].arguments, "existingUri"), kStoreFolder + "দাগ_১২_divider.zip");
    EXPECT_EQ(argText(later[2].arguments, "existingUri"), "<null>");
    EXPECT_EQ(deviceFiles()["খ"], kStoreFolder + "খ_divider.zip");

    // Remembering the place is not an edit of the work.
    const std::int64_t revision = ws().revision();
    // The copy is made directly here, without the named save, so the revision can be compared
    // around it. The new place is stored while the revision stays where it was.
    EXPECT_TRUE(await(freeform::saveProjectToDevice(ws(), "গ")));
    EXPECT_EQ(ws().revision(), revision);
    EXPECT_EQ(deviceFiles()["গ"], kStoreFolder + "গ_divider.zip");
}

TEST_F(ProjectDeviceTest, WithoutAGrantedFolderTheFileGoesToDownloads) {
    ASSERT_TRUE(saveAs("দাগ ৩"));
    EXPECT_TRUE(savesOnDevice().empty());
    ASSERT_EQ(saved_->size(), 1u);
    EXPECT_EQ((*saved_)[0].fileName, "দাগ_৩_divider.zip");
    EXPECT_EQ((*saved_)[0].mime, "application/zip");
    EXPECT_EQ(freeform::parseProjectFile((*saved_)[0].bytes, (*saved_)[0].fileName).name, "দাগ ৩");
    // A file in Downloads is not remembered as a place, so a later save has no URI to replace.
    EXPECT_TRUE(deviceFiles().is_null());
    EXPECT_TRUE(index().contains("দাগ ৩"));
    EXPECT_TRUE(
        toastShown("\"দাগ ৩\" নামে প্রজেক্ট সেভ হয়েছে। · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে",
                   ToastKind::success));
}

TEST_F(ProjectDeviceTest, AFailedCopyNeverStopsTheNamedSave) {
    struct Case {
        const char* what;
        // Changes one native answer after `grantFolder` has set up the working ones.
        std::function<void(ScriptedNative&)> script;
    };
    // The first three rows break the saving call: by an error, by a null answer, and by a map with
    // no "uri". The last breaks the question that comes before it, about the save location. All of
    // them count as a failed copy.
    const std::vector<Case> cases = {
        {"native refusal",
         [](ScriptedNative& n) {
             n.fail(kFilesChannel, "saveProjectDocument", "WRITE_FAILED", "disk full");
         }},
        {"null answer",
         [](ScriptedNative& n) {
             n.reply(kFilesChannel, "saveProjectDocument", EncodableValue());
         }},
        {"answer without a uri",
         [](ScriptedNative& n) {
             n.reply(kFilesChannel, "saveProjectDocument",
                     EncodableValue(EncodableMap{{EncodableValue("path"), EncodableValue("/x")}}));
         }},
        {"save location unanswered",
         [](ScriptedNative& n) {
             n.fail(kFilesChannel, "saveLocationStatus", "BROKEN", "no state");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Granting again restores the answers that the previous row's script replaced, so one
        // thing is broken in each round.
        grantFolder();
        c.script(*native_);
        // The row's label is part of the name, so a toast or entry from an earlier round cannot
        // satisfy the checks of this one.
        const std::string name = std::string("প্লট ") + c.what;
        ASSERT_TRUE(saveAs(QString::fromStdString(name)));
        EXPECT_TRUE(index().contains(name));
        EXPECT_EQ(ws().tabs().active()->title, name);
        EXPECT_TRUE(toastShown("\"" + name + "\" নামে প্রজেক্ট সেভ হয়েছে।", ToastKind::success));
        EXPECT_FALSE(toastShown(
            "\"" + name + "\" নামে প্রজেক্ট সেভ হয়েছে। · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে",
            ToastKind::success));
        EXPECT_TRUE(deviceFiles().is_null());
        // A failed copy in the storage folder is not sent to Downloads instead.
        EXPECT_TRUE(saved_->empty());
    }
}

TEST_F(ProjectDeviceTest, AnImportedFileBringsNoPlacesOfAnotherComputer) {
    // The starting point is a real document, so the file differs from an ordinary one just in the
    // two keys set below.
    Json document = projectDocumentToJson(ws().document());
    document["deviceFiles"] = Json{{"বাইরের", "file:///elsewhere/a.zip"}};
    document["projectId"] = "project-imported";
    // The wrapper of a project file, with the document under "data" and the project name beside
    // it.
    const Json manifest = {{"type", "quillmark-project"},
                           {"version", 1},
                           {"name", "বাইরের"},
                           {"savedAt", 1},
                           {"data", document}};
    *picked_ = pickedFile("বাইরের.json", bytesOf(manifest.dump()));
    ASSERT_TRUE(await(freeform::importProjectFile(ws())));
    // The project id from the file is kept; what gets dropped is the list of places.
    EXPECT_EQ(ws().document().projectId, "project-imported");
    EXPECT_FALSE(ws().document().unknownKeys.contains("deviceFiles"));

    // So its first save in a granted folder makes a new file instead of naming a foreign one.
    grantFolder();
    // The name is the same one the foreign place was stored under. Had that place survived the
    // import, its URI would be sent here as "existingUri" instead of null.
    ASSERT_TRUE(saveAs("বাইরের"));
    ASSERT_EQ(savesOnDevice().size(), 1u);
    EXPECT_EQ(argText(savesOnDevice()[0].arguments, "existingUri"), "<null>");
}

}  // namespace
}  // namespace quillmark::testing
