#include "freeform/document/project_file.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "freeform/document/project_decoding.h"
#include "freeform/document/project_document.h"
#include "shell/common/json_text.h"

namespace quillmark::freeform {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A private folder under the temporary folder, removed at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qm-project-file-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

    void write(const std::string& name, std::string_view content) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    Bytes read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    fs::path path_;
};

// Runs the Info-ZIP `zip` program in the folder; `arguments` are plain words of ours.
Bytes zipWithInfoZip(const TempFolder& folder, const std::string& arguments) {
    const std::string command = "cd '" + folder.path().string() + "' && zip -q -X out.zip " +
                                arguments + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return folder.read("out.zip");
}

struct LibzipEntry {
    std::string name;
    std::string content;
    std::int32_t method = ZIP_CM_DEFLATE;
};

// An archive written by libzip in memory.
Bytes zipWithLibzip(const std::vector<LibzipEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& e : entries) {
        zip_source_t* data = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(index, 0);
        EXPECT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.method, 1),
                  0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    Bytes out;
    EXPECT_EQ(zip_source_open(buffer), 0);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    out.resize(static_cast<std::size_t>(stat.size));
    EXPECT_EQ(zip_source_read(buffer, out.data(), out.size()),
              static_cast<zip_int64_t>(out.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

std::size_t find(const Bytes& bytes, std::string_view needle, std::size_t from = 0) {
    for (std::size_t i = from; i + needle.size() <= bytes.size(); ++i) {
        if (std::equal(needle.begin(), needle.end(), bytes.begin() + static_cast<long>(i)))
            return i;
    }
    ADD_FAILURE() << "signature not found";
    return 0;
}

void put16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

const std::string kCentral("PK\x01\x02", 4);
const std::string kLocal("PK\x03\x04", 4);
const std::string kEnd("PK\x05\x06", 4);

// The message of the ProjectFileError that reading `bytes` throws; "" when it reads.
std::string failureOf(const Bytes& bytes, const std::string& fileName = "p.zip") {
    try {
        (void)parseProjectFile(bytes, fileName);
    } catch (const ProjectFileError& error) {
        return error.what();
    }
    return "";
}

std::string wrapperText(const std::string& name, const std::string& dataText) {
    return R"({"type":"quillmark-project","version":1,"name":)" + name +
           R"(,"savedAt":1700000000000,"data":)" + dataText + "}";
}

const char* kSmallDocument =
    R"({"schemaVersion":8,"projectId":"project-1","mapDocuments":[{"id":"map-1"}],)"
    R"("mouzaPlots":[{"id":"M","mapDocumentId":"map-1"},3],"points":[],"exactPoints":[]})";
const char* kSmallDrawingOnly =
    R"({"schemaVersion":8,"projectId":"project-1","mapDocuments":[],)"
    R"("mouzaPlots":[{"id":"M"},{}],"points":[],"exactPoints":[],"storageMode":"drawing-only"})";

TEST(ProjectFile, ExportMadeByInfoZipReadsBackToTheDrawingOnlyDocument) {
    // A whole document as the program writes it, wrapped and zipped the way the export does.
    IdGenerator ids(9, [] { return std::int64_t{1'700'000'000'000'000}; });
    ProjectDocument document = newProjectDocument(ids);
    document.points.resize(3);
    document.points[1].x = 30;
    document.points[2].y = 40;
    document.mapDocuments.push_back(MapLayer::fromJson(Json::parse(R"({"id":"map-7"})")));
    document.mouzaPlots.push_back(
        MouzaPlot::fromJson(Json::parse(R"({"id":"M","mapDocumentId":"map-7"})")));
    const Json written = projectDocumentToJson(document);
    const std::string expected = encodeJsonText(drawingOnlyCopy(written));

    for (const char* level : {"-9", "-0"}) {  // deflated and stored
        TempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        folder.write("project.json", wrapperText(R"("প্লট ৭")", encodeJsonText(written, 2)));
        const Bytes archive = zipWithInfoZip(folder, std::string(level) + " project.json");
        ASSERT_GT(archive.size(), 22u);

        const ProjectFileContent content = parseProjectFile(archive, "plot7_divider.zip");
        EXPECT_EQ(content.name, "প্লট ৭");
        EXPECT_EQ(encodeJsonText(content.document), expected) << level;
        EXPECT_TRUE(content.document["mapDocuments"].empty());

        IdGenerator more(1, [] { return std::int64_t{0}; });
        const DecodeResult decoded = decodeProjectDocument(content.document, more);
        ASSERT_TRUE(decoded.document.has_value()) << decoded.error.value_or("");
        EXPECT_EQ(decoded.document->points.size(), 3u);
    }
}

TEST(ProjectFile, InfoZipArchiveWithCommentAndSeveralEntriesPicksTheJsonEntry) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    folder.write("readme.txt", "not the project");
    folder.write("Project.JSON", wrapperText(R"("A")", kSmallDocument));
    folder.write("later.json", R"({"data": {"points": []}, "name": "wrong"})");
    Bytes archive = zipWithInfoZip(folder, "readme.txt Project.JSON later.json");
    const std::string cmd = "cd '" + folder.path().string() +
                            "' && printf 'a comment\\n' | zip -q -z out.zip >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    archive = folder.read("out.zip");

    const auto entries = findZipEntries(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "readme.txt");
    EXPECT_EQ(entries[1].name, "Project.JSON");
    const ProjectFileContent content = parseProjectFile(archive, "x.zip");
    EXPECT_EQ(content.name, "A");
    EXPECT_EQ(encodeJsonText(content.document), kSmallDrawingOnly);
}

TEST(ProjectFile, LibzipArchivesReadBackStoredAndDeflated) {
    const std::string text = wrapperText(R"("L")", kSmallDocument);
    for (const std::int32_t method : {ZIP_CM_STORE, ZIP_CM_DEFLATE}) {
        const Bytes archive = zipWithLibzip({{"folder/", ""}, {"project.json", text, method}});
        const auto entries = findZipEntries(archive);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[1].method, method == ZIP_CM_STORE ? 0 : 8);
        EXPECT_EQ(readZipEntry(archive, entries[1]), bytesOf(text));
        EXPECT_EQ(encodeJsonText(parseProjectFile(archive, "a.zip").document), kSmallDrawingOnly);
    }
    // Only a text entry: it is read, and fails as JSON.
    const Bytes notes = zipWithLibzip({{"notes.txt", "hello"}});
    EXPECT_FALSE(failureOf(notes).empty());
    EXPECT_EQ(failureOf(zipWithLibzip({{"notes.txt", R"({"points": []})"}})), "");
}

// Only the chosen entry is unpacked, so an entry packed with a method of its own beside it does
// not keep the project from opening; the same entry chosen is refused, naming its method.
TEST(ProjectFile, AnEntryOfAnotherMethodBesideTheProjectDoesNotStopIt) {
    const std::string text = wrapperText(R"("O")", kSmallDocument);
    Bytes archive = zipWithLibzip({{"photo.jpg", "not really a picture", ZIP_CM_STORE},
                                   {"project.json", text, ZIP_CM_STORE}});
    // The first entry claims method 14 (LZMA) in its directory record and its local header.
    put16(archive, find(archive, kCentral) + 10, 14);
    put16(archive, find(archive, kLocal) + 8, 14);

    const auto entries = findZipEntries(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].method, 14);
    const ProjectFileContent content = parseProjectFile(archive, "o.zip");
    EXPECT_EQ(content.name, "O");
    EXPECT_EQ(encodeJsonText(content.document), kSmallDrawingOnly);

    try {
        (void)readZipEntry(archive, entries[0]);
        ADD_FAILURE() << "unpacked an entry of method 14";
    } catch (const ZipFormatException& e) {
        EXPECT_EQ(e.message(), "zip: unsupported compression method 14");
    }
}

// Bytes appended after the end record (a download that added a few, a mail program's padding)
// do not hide the archive: the last end record within reach is read.
TEST(ProjectFile, BytesAfterTheEndRecordDoNotStopTheProject) {
    const std::string text = wrapperText(R"("T")", kSmallDocument);
    for (const std::size_t extra : {std::size_t{1}, std::size_t{100}, std::size_t{60000}}) {
        SCOPED_TRACE(extra);
        Bytes archive = zipWithLibzip({{"project.json", text, ZIP_CM_DEFLATE}});
        archive.insert(archive.end(), extra, 0x00);
        const ProjectFileContent content = parseProjectFile(archive, "t.zip");
        EXPECT_EQ(content.name, "T");
        EXPECT_EQ(encodeJsonText(content.document), kSmallDrawingOnly);
    }
    // Past the reach of the largest comment, the record is not found.
    Bytes far = zipWithLibzip({{"project.json", text, ZIP_CM_STORE}});
    far.insert(far.end(), 65536, 0x00);
    EXPECT_EQ(failureOf(far), kZipNoEndRecordMessage);
}

// A damaged entry beside the project file does not keep the project from opening; the same
// damage in the entry that is read refuses it with its message.
TEST(ProjectFile, ADamagedSideEntryDoesNotStopTheProject) {
    const std::string text = wrapperText(R"("S")", kSmallDocument);
    struct Damage {
        const char* what;
        std::function<void(Bytes&, std::size_t central, std::size_t local)> apply;
        std::string message;  // when the damaged entry is the one read
    };
    const std::vector<Damage> damages = {
        {"bad local signature", [](Bytes& b, std::size_t, std::size_t local) { b[local + 3] = 9; },
         kZipBadLocalHeaderMessage},
        {"local header past the end",
         [](Bytes& b, std::size_t central, std::size_t) {
             put32(b, central + 42, static_cast<std::uint32_t>(b.size()));
         },
         kZipBadLocalHeaderMessage},
        {"data past the directory",
         [](Bytes& b, std::size_t central, std::size_t) {
             put32(b, central + 20, static_cast<std::uint32_t>(b.size()));
             put32(b, central + 24, static_cast<std::uint32_t>(b.size()));
         },
         kZipTruncatedEntryMessage},
        {"encrypted", [](Bytes& b, std::size_t central, std::size_t) { put16(b, central + 8, 1); },
         "zip: encrypted ZIP entries are not supported"},
        {"ZIP64 sizes",
         [](Bytes& b, std::size_t central, std::size_t) { put32(b, central + 20, 0xFFFFFFFF); },
         "zip: ZIP64 archives are not supported"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // The side entry first, the project after it.
        Bytes side = zipWithLibzip(
            {{"notes.txt", "a side note", ZIP_CM_STORE}, {"project.json", text, ZIP_CM_STORE}});
        d.apply(side, find(side, kCentral), find(side, kLocal));
        const auto entries = findZipEntries(side);
        ASSERT_EQ(entries.size(), 2u);
        const ProjectFileContent content = parseProjectFile(side, "s.zip");
        EXPECT_EQ(content.name, "S");
        EXPECT_EQ(encodeJsonText(content.document), kSmallDrawingOnly);
        try {
            (void)readZipEntry(side, entries[0]);
            ADD_FAILURE() << "the damaged entry was unpacked";
        } catch (const ZipFormatException& e) {
            EXPECT_EQ(e.message(), d.message);
        }
        // The project entry itself damaged: refused.
        Bytes chosen = zipWithLibzip({{"project.json", text, ZIP_CM_STORE}});
        d.apply(chosen, find(chosen, kCentral), find(chosen, kLocal));
        EXPECT_EQ(failureOf(chosen), d.message);
    }
}

TEST(ProjectFile, DamagedArchivesAreRefusedWithTheirMessage) {
    const std::string text = wrapperText(R"("D")", kSmallDocument);
    const Bytes stored = zipWithLibzip({{"project.json", text, ZIP_CM_STORE}});
    const Bytes deflated = zipWithLibzip({{"project.json", text, ZIP_CM_DEFLATE}});

    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"only PK", bytesOf("PK"), kZipNoEndRecordMessage});
    cases.push_back({"21 bytes", bytesOf("PK345678901234567890X"), kZipNoEndRecordMessage});
    {
        Bytes b = stored;
        b.resize(b.size() - 1);  // the end record loses its last byte
        cases.push_back({"cut end record", b, kZipNoEndRecordMessage});
    }
    {
        Bytes b = stored;
        const std::size_t central = find(b, kCentral);
        put16(b, central + 10, 12);
        put16(b, find(b, kLocal) + 8, 12);
        cases.push_back({"method 12", b, std::string(kZipUnsupportedMethodMessage) + " 12"});
    }
    {
        Bytes b = stored;
        const std::size_t central = find(b, kCentral);
        // The data would run one byte past the end of the file.
        const std::uint32_t size = static_cast<std::uint32_t>(b.size() - (30 + 12)) + 1;
        put32(b, central + 20, size);
        put32(b, central + 24, size);
        cases.push_back({"truncated entry", b, kZipTruncatedEntryMessage});
    }
    {
        Bytes b = stored;
        b[find(b, kLocal) + 3] = 0x05;
        cases.push_back({"bad local signature", b, kZipBadLocalHeaderMessage});
    }
    {
        Bytes b = stored;
        put32(b, find(b, kCentral) + 42, static_cast<std::uint32_t>(b.size()));
        cases.push_back({"local header past the end", b, kZipBadLocalHeaderMessage});
    }
    {
        Bytes b = stored;
        put16(b, find(b, kEnd) + 8, 0);
        put16(b, find(b, kEnd) + 10, 0);
        put32(b, find(b, kEnd) + 12, 0);
        cases.push_back({"no entries", b, kZipNoEntriesMessage});
    }
    {
        Bytes b = stored;
        put16(b, find(b, kCentral) + 28, 0xFFFF);  // the name runs past the end
        cases.push_back({"name past the end", b, kZipNoEntriesMessage});
    }
    {
        Bytes b = stored;
        b[find(b, kLocal) + 30 + 12 + 5] ^= 0x20;  // a byte of the data: CRC-32 mismatch
        cases.push_back(
            {"changed data", b, "zip: ZIP archive is damaged: CRC-32 mismatch in project.json"});
    }
    {
        Bytes b = deflated;
        const std::size_t data = find(b, kLocal) + 30 + 12;
        for (std::size_t i = 0; i < 6; ++i) b[data + i] = 0xFF;
        cases.push_back({"bad Deflate data", b, "zip: ZIP archive is damaged: bad Deflate data"});
    }
    {
        Bytes b = deflated;
        put32(b, find(b, kCentral) + 24, 0x7FFFFFFF);  // declared size far beyond the cap
        cases.push_back({"declared too large", b, kZipEntryTooLargeMessage});
    }
    {
        Bytes b = deflated;
        put16(b, find(b, kCentral) + 8, 1);  // encrypted
        cases.push_back({"encrypted", b, "zip: encrypted ZIP entries are not supported"});
    }
    for (const auto& c : cases) EXPECT_EQ(failureOf(c.bytes), c.message) << c.what;

    // The directory promises three entries; only the first is there, the end record follows: the
    // one entry is listed and read.
    {
        Bytes b = stored;
        const std::size_t end = find(b, kEnd);
        put16(b, end + 8, 3);
        put16(b, end + 10, 3);
        ASSERT_EQ(findZipEntries(b).size(), 1u);
        EXPECT_EQ(failureOf(b), "");
        EXPECT_EQ(parseProjectFile(b, "p.zip").name, "D");
    }

    // The exception's text form.
    try {
        (void)findZipEntries(bytesOf("PK"));
        ADD_FAILURE() << "no exception";
    } catch (const ZipFormatException& e) {
        EXPECT_EQ(e.toString(), "ZipFormatException: zip: end-of-central-directory not found");
    }
}

// Only the end record's entry count and directory offset, the directory's fixed fields and names,
// and the local header's two lengths are read: what else is damaged or cut off does not stop the
// project, and each read is bounded by the end of the file alone.
TEST(ProjectFile, FieldsTheReaderDoesNotUseDoNotStopTheProject) {
    const std::string text = wrapperText(R"("F")", kSmallDocument);
    const Bytes stored = zipWithLibzip({{"project.json", text, ZIP_CM_STORE}});
    const Bytes deflated = zipWithLibzip({{"project.json", text, ZIP_CM_DEFLATE}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        Bytes b = stored;
        put16(b, find(b, kCentral) + 32, 0xFFFF);  // the comment runs past the end of the file
        cases.push_back({"comment past the end", b});
    }
    {
        Bytes b = stored;
        put16(b, find(b, kCentral) + 30, 0x4000);  // so does the extra field
        cases.push_back({"extra field past the end", b});
    }
    {
        Bytes b = stored;
        put16(b, find(b, kEnd) + 8, 7);  // entries on this disk: not read
        cases.push_back({"entries on this disk", b});
    }
    {
        // The compressed size runs into the central directory; the Deflate data ends before it.
        Bytes b = deflated;
        const std::size_t central = find(b, kCentral);
        put32(b, central + 20, static_cast<std::uint32_t>(central - (30 + 12) + 20));
        cases.push_back({"compressed size into the directory", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failureOf(c.bytes), "");
        const ProjectFileContent content = parseProjectFile(c.bytes, "f.zip");
        EXPECT_EQ(content.name, "F");
        EXPECT_EQ(encodeJsonText(content.document), kSmallDrawingOnly);
    }

    // The local header is checked before the method: a damaged header of an entry of another
    // method is refused for its header.
    Bytes b = stored;
    put16(b, find(b, kCentral) + 10, 12);
    put16(b, find(b, kLocal) + 8, 12);
    b[find(b, kLocal) + 3] = 9;
    const auto entries = findZipEntries(b);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].localHeaderOffset, 0u);
    EXPECT_EQ(failureOf(b), kZipBadLocalHeaderMessage);
}

TEST(ProjectFile, EntriesOfAnotherArchiveAreNotReadFromThisOne) {
    const Bytes first = zipWithLibzip({{"a.json", std::string(400, 'x'), ZIP_CM_STORE}});
    const Bytes second = zipWithLibzip({{"a.json", "{}", ZIP_CM_STORE}});
    const auto entries = findZipEntries(first);
    try {
        (void)readZipEntry(second, entries[0]);
        ADD_FAILURE() << "read an entry of another archive";
    } catch (const ZipFormatException& e) {
        EXPECT_EQ(e.message(), kZipBadLocalHeaderMessage);
    }
    ZipEntryInfo other = entries[0];
    other.method = 12;
    try {
        (void)readZipEntry(first, other);
        ADD_FAILURE() << "read an unsupported method";
    } catch (const ZipFormatException& e) {
        EXPECT_EQ(e.message(), "zip: unsupported compression method 12");
    }
}

TEST(ProjectFile, AZipBombIsRefusedBeforeItIsUnpacked) {
    // Zeros pack about a thousand to one; the declared size alone exceeds the cap.
    const Bytes bomb =
        zipWithLibzip({{"project.json", std::string(kMaxProjectTextBytes + 1, ' ')}});
    ASSERT_LT(bomb.size(), kMaxProjectTextBytes / 100);
    EXPECT_EQ(failureOf(bomb), kZipEntryTooLargeMessage);

    // Plain JSON files have the same cap, checked before anything is decoded or parsed.
    const std::string over = "{" + std::string(kMaxProjectTextBytes, ' ') + "}";
    EXPECT_EQ(failureOf(bytesOf(over), "big.json"), kProjectTooLargeMessage);
}

TEST(ProjectFile, JsonFilesWrappersAndNames) {
    struct Case {
        std::string bytes;
        std::string fileName;
        std::string name;      // expected name when it reads
        std::string document;  // expected document text, or "" when only the name is checked
        std::string failure;   // expected message when it fails
    };
    const std::string drawingBare =
        R"({"points":[],"mapDocuments":[],"mouzaPlots":[],"storageMode":"drawing-only"})";
    const std::vector<Case> cases = {
        {R"({"points": []})", "plot (2).json", "plot (2)", drawingBare, ""},
        {"\xEF\xBB\xBF"
         R"({"points": []})",
         "bom.json", "bom", drawingBare, ""},
        {wrapperText(R"("")", R"({"points": []})"), "plot7_divider.zip", "plot7_divider",
         drawingBare, ""},
        {wrapperText("12", "{}"), "f.json", "12", "", ""},
        {wrapperText("2.5", "{}"), "f.json", "2.5", "", ""},
        {wrapperText("12.0", "{}"), "f.json", "12.0", "", ""},
        {wrapperText("true", "{}"), "f.json", "true", "", ""},
        {wrapperText(R"(["a", 1])", "{}"), "f.json", "[a, 1]", "", ""},
        {wrapperText("null", "{}"), "noext", "noext", "", ""},
        {wrapperText("0", "{}"), "a.b.c", "a.b", "", ""},
        {wrapperText("false", "{}"), "name.", "name.", "", ""},
        {"{\"name\": \"\u09a8\u09be\u09ae \xFF\", \"data\": {}}", "f.json", "নাম \xEF\xBF\xBD", "",
         ""},
        {R"({"data": 0, "name": "A"})", "f.json", "A",
         R"({"data":0,"name":"A","mapDocuments":[],"mouzaPlots":[],"storageMode":"drawing-only"})",
         ""},
        {R"({"data": "text"})", "f.json", "", "", kProjectDataNotObjectMessage},
        {R"({"data": [1]})", "f.json", "", "", kProjectDataNotObjectMessage},
        {"[1, 2]", "f.json", "", "", kProjectNotObjectMessage},
        {"\"x\"", "f.json", "", "", kProjectNotObjectMessage},
        {std::string(300, '[') + std::string(300, ']'), "f.json", "", "", kProjectTooDeepMessage},
    };
    for (const auto& c : cases) {
        const Bytes bytes = bytesOf(c.bytes);
        if (!c.failure.empty()) {
            EXPECT_EQ(failureOf(bytes, c.fileName), c.failure) << c.bytes;
            continue;
        }
        try {
            const ProjectFileContent content = parseProjectFile(bytes, c.fileName);
            EXPECT_EQ(content.name, c.name) << c.bytes;
            if (!c.document.empty()) {
                EXPECT_EQ(encodeJsonText(content.document), c.document) << c.bytes;
            }
            EXPECT_EQ(content.document["storageMode"], "drawing-only");
        } catch (const ProjectFileError& e) {
            ADD_FAILURE() << c.bytes << ": " << e.what();
        }
    }
    // "P" alone is JSON text, and not JSON; so is anything that is not JSON.
    for (const char* bad : {"P", "", "{\"a\": }", "\xEF\xBB\xBF"}) {
        const std::string message = failureOf(bytesOf(bad), "f.json");
        EXPECT_NE(message.find("parse error"), std::string::npos) << bad << ": " << message;
    }
}

TEST(ProjectFile, Utf8IsDecodedWithReplacements) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xE0\xA6\x95", "\xE0\xA6\x95"},          // ক
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
        {"\xE0\xA6", r},                           // cut short at the end
        {"\xE0\xA6"
         "A",
         r + "A"},                            // cut short before ASCII
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
        {"\x80\xBF", r + r},                  // lone continuation bytes
    };
    for (const auto& c : cases) EXPECT_EQ(sanitiseUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(decodeProjectText(bytesOf("\xEF\xBB\xBF\xEF\xBB\xBFx")), "\xEF\xBB\xBFx");
}

TEST(ProjectFile, FuzzSeedsWrittenByPythonZipfileRead) {
    // The fuzzer's seeds come from a third writer (Python's zipfile); every one must read.
    const char* dir = std::getenv("QM_SOURCE_DIR");
    const fs::path corpus = fs::path(dir != nullptr ? dir : ".") /
                            "tests/app/freeform/document/fuzz/project_file_corpus";
    int seen = 0;
    for (const auto& file : fs::directory_iterator(corpus)) {
        std::ifstream in(file.path(), std::ios::binary);
        const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        try {
            const ProjectFileContent content = parseProjectFile(bytes, file.path().filename());
            EXPECT_TRUE(content.document["mapDocuments"].empty()) << file.path();
            EXPECT_EQ(content.document["points"].size(), 3u) << file.path();
        } catch (const ProjectFileError& e) {
            ADD_FAILURE() << file.path() << ": " << e.what();
        }
        ++seen;
    }
    EXPECT_GE(seen, 5);
}

}  // namespace
}  // namespace quillmark::freeform
