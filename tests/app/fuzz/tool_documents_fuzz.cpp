// libFuzzer entry: the document readers of the tools, each on the same JSON value: the measuring
// editor's project and its stored CAD drawing, the easy workspace's project record, Print Desk's
// page document and drawing payload, the Tetrawise work state, the land measurement autosave, both
// hand sketch documents, the Map Scrubber recipe, the khatian draft, the surveyor memo and the
// sheet tools' project documents. The measuring editor's project text is read as its bundle
// reader reads it, a drawing's records packed on the way, and must hold what the text says. Any
// bytes that parse as JSON go to every reader (the Freeform
// project has a fuzzer of its own). A reader may refuse with its own error; anything else
// escaping, a crash, undefined behaviour or runaway memory is a finding. Where a reader reads
// leniently, what it wrote must read back to the same text, so that autosaves never drift. Every
// input, JSON or not, is also read as a damaged store file: what is salvaged of it is valid JSON
// that the store may write back, and what is salvaged of a cut document is the document's own.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <span>
#include <string_view>

#include "cad/cad_drawing_model.h"
#include "calculators/khatian/khatian_draft.h"
#include "easy_measure/model/easy_document.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_payload.h"
#include "memo/memo_records.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_document_format.h"
#include "storage/primer_store/measure_project_text.h"
#include "survey_points/survey_points.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "storage/core/storage_errors.h"
#include "storage/tool_stores/sketch_document.h"
#include "tools/hand_sketch/document/sketch_document.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/map_scrubber/scr_recipe.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/tetrawise/solver/tw_work_state.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

std::string text(const Json& value) {
    return encodeJsonText(value);
}

// What a reader wrote reads back to the same text once the first writing has normalised it
// (a reader may fill in what the first writing left empty, but writing and reading must not keep
// changing a document).
template <class Read, class Write>
void checkSettles(const Json& written, Read read, Write write, const char* what) {
    const std::string once = text(write(read(written)));
    const std::optional<Json> reread = readJsonText(once);
    check(reread.has_value(), "a written document is JSON text");
    const std::string twice = text(write(read(*reread)));
    if (once != twice) {
        std::fprintf(stderr, "%s does not read back as written:\n%s\n%s\n", what, once.c_str(),
                     twice.c_str());
        std::abort();
    }
}

void measuring(const Json& value) {
    try {
        primer::MeasureDocument document;
        primer::loadMeasureDocumentJson(document, value);
        const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
        checkSettles(
            primer::measureDocumentToJson(document, Json::array(), at),
            [](const Json& written) {
                primer::MeasureDocument again;
                primer::loadMeasureDocumentJson(again, written);
                return again;
            },
            [&](const primer::MeasureDocument& again) {
                return primer::measureDocumentToJson(again, Json::array(), at);
            },
            "the measuring project");
    } catch (const primer::MeasureTypeError&) {
    } catch (const storage::StorageFormatError&) {
    }
    try {
        (void)cad::CadDrawing::fromJson(value);
    } catch (const primer::MeasureTypeError&) {
    } catch (const std::invalid_argument&) {
    }
    // The editor's workspace reads a stored drawing in place; it must see what a copy sees.
    std::optional<Json> copied;
    try {
        copied = cad::CadDrawing::fromJson(value).toJson();
    } catch (const primer::MeasureTypeError&) {
    } catch (const std::invalid_argument&) {
    }
    try {
        const Json shared = cad::cadDrawingOverStored(std::make_shared<const Json>(value)).toJson();
        if (!copied || shared != *copied) std::abort();
    } catch (const primer::MeasureTypeError&) {
        if (copied) std::abort();
    } catch (const std::invalid_argument&) {
        if (copied) std::abort();
    }
}

// The bundle reader takes what a strict reading takes, never more, and the map it makes (packed
// records, the source file's bytes, packed survey points) writes the text's own map again.
void projectText(std::string_view bytes, const std::optional<Json>& value) {
    std::optional<Json> decoded;
    try {
        decoded = primer_store::decodeMeasureProjectText(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const std::invalid_argument&) {
        std::abort();
    }
    if (!decoded) return;
    check(value && value->is_object(), "the project reader takes only a JSON object");
    Json& written = *decoded;
    if (const auto drawing = written.find("cadDrawing"); drawing != written.end()) {
        *drawing = cad::writtenCadForm(*drawing);
    }
    if (const auto source = written.find("cadSourceDataUrl"); source != written.end()) {
        *source = primer::cadSourceDataUrlText(*source);
    }
    if (const auto points = written.find("surveyPoints"); points != written.end()) {
        *points = survey::plainSurveyPointList(*points);
    }
    if (text(written) != text(*value)) {
        std::fprintf(stderr, "the project reader's map writes another text:\n%s\n%s\n",
                     text(written).c_str(), text(*value).c_str());
        std::abort();
    }
}

void easyProject(const Json& value) {
    try {
        easy::EasyProject project;
        easy::loadEasyProjectJson(project, value);
        const QDate day(2025, 1, 2);
        checkSettles(
            easy::easyProjectToJson(project, std::nullopt, day),
            [](const Json& written) {
                easy::EasyProject again;
                easy::loadEasyProjectJson(again, written);
                return again;
            },
            [&](const easy::EasyProject& again) {
                return easy::easyProjectToJson(again, std::nullopt, day);
            },
            "the easy project");
    } catch (const easy::EasyFormatError&) {
    }
}

void printDesk(const Json& value) {
    if (const auto document = print_page::PdDocument::fromJson(value)) {
        const Json state = document->toStateJson();
        const auto again = print_page::PdDocument::fromJson(state);
        check(again.has_value(), "a Print Desk state reads back");
    }
    (void)print_page::DrawingPayload::fromJson(value);
}

void tetrawiseState(const Json& value) {
    try {
        const auto state = tetrawise::TwWorkState::fromJson(value);
        checkSettles(
            state.toJson(),
            [](const Json& written) { return tetrawise::TwWorkState::fromJson(written); },
            [](const tetrawise::TwWorkState& again) { return again.toJson(); },
            "the Tetrawise state");
    } catch (const tetrawise::TwDocumentError&) {
    }
}

void landMeasurement(const Json& value) {
    if (const auto document = landmeasure::LandMeasureDocument::fromJson(value)) {
        checkSettles(
            landmeasure::writeLandMeasureAutosave(*document),
            [](const Json& written) {
                const auto again = landmeasure::LandMeasureDocument::fromJson(written);
                check(again.has_value(), "a land measurement autosave reads back");
                return *again;
            },
            [](const landmeasure::LandMeasureDocument& again) {
                return landmeasure::writeLandMeasureAutosave(again);
            },
            "the land measurement autosave");
    }
}

void handSketch(const Json& value) {
    try {
        const auto document = sketch::SketchDocument::fromJson(value);
        checkSettles(
            document.toJson(),
            [](const Json& written) { return sketch::SketchDocument::fromJson(written); },
            [](const sketch::SketchDocument& again) { return again.toJson(); }, "the hand sketch");
    } catch (const sketch::SketchReadError&) {
    }
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    if (const auto stored = quillmark::SketchDocument::fromJson(value, now)) {
        (void)stored->toJson();
    }
}

void scrubberRecipe(const Json& value) {
    const auto recipe = mapfolders::ScrRecipe::fromJson(value);
    checkSettles(
        recipe.toJson(),
        [](const Json& written) { return mapfolders::ScrRecipe::fromJson(written); },
        [](const mapfolders::ScrRecipe& again) { return again.toJson(); },
        "the Map Scrubber recipe");
}

void khatianDraft(const Json& value) {
    if (const auto draft = khatian::KhatianDraft::fromJson(value)) {
        const QDateTime at(QDate(2025, 1, 2), QTime(3, 4, 5));
        checkSettles(
            draft->toJson(at),
            [](const Json& written) {
                const auto again = khatian::KhatianDraft::fromJson(written);
                check(again.has_value(), "a khatian draft reads back");
                return *again;
            },
            [&](const khatian::KhatianDraft& again) { return again.toJson(at); },
            "the khatian draft");
    }
}

void surveyorMemo(const Json& value) {
    const auto read = memoFromJson(value);
    checkSettles(
        memoToJson(read), [](const Json& written) { return memoFromJson(written); },
        [](const SurveyorMemo& again) { return memoToJson(again); }, "the memo");
}

void sheetProjects(const Json& value) {
    // A project document without its archive: no source resolves.
    const sheets::SourceResolver none = [](std::int64_t, const Json&) {
        return std::optional<sheets::SheetSourceFile>();
    };
    try {
        (void)sheets::SheetProject::fromJson(value, none).toJson();
    } catch (const std::runtime_error&) {
    }
    try {
        (void)sheets::SpliceProject::fromJson(value, none).toJson();
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

// A store file read as damaged: the salvage is a non-empty object or list that writes as JSON
// text reading back to itself; whole text reads as the reader reads it. Text the reader takes
// but whose bytes are not UTF-8 is not what the program wrote: the store reads it mended, as
// damaged, so that its bytes are kept aside.
void storeFile(std::string_view bytes, const std::optional<Json>& whole) {
    const StoreFileRead read = readStoreText(bytes, StoreShape::any);
    if (!QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8()) {
        check(read.state == StoreFileRead::State::damaged, "text that is not UTF-8 is damaged");
        // Text whose mending reads whole is that reading, whatever JSON it is (a bad byte in a
        // lone string mends to a whole string); other text is salvaged as below.
        const QByteArray mended = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toUtf8();
        if (whole ||
            readJsonText(std::string_view(mended.constData(), std::size_t(mended.size())))) {
            check(read.value.has_value(), "its mended text reads");
            return;
        }
    }
    if (whole) {
        check(read.state == StoreFileRead::State::whole, "valid JSON reads whole");
        check(read.value && *read.value == *whole, "the whole value is the reader's");
        // A cut of a whole object salvages only members of the object (a key that repeats may
        // hold an earlier value than the whole document's last one).
        if (whole->is_object() && bytes.size() > 1) {
            const std::optional<Json> cut = salvageJsonText(bytes.substr(0, bytes.size() / 2));
            check(!cut || cut->is_object(), "a cut object salvages as an object");
            if (cut) {
                for (auto it = cut->begin(); it != cut->end(); ++it) {
                    check(whole->contains(it.key()), "a salvaged key is the document's");
                }
            }
        }
        return;
    }
    check(read.state == StoreFileRead::State::damaged, "text that does not read is damaged");
    if (!read.value) return;
    check((read.value->is_object() || read.value->is_array()) && !read.value->empty(),
          "a salvage holds something");
    const std::optional<Json> back = readJsonText(read.value->dump());
    check(back && *back == *read.value, "a salvage writes as JSON that reads back");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Json> value = readJsonText(bytes);
    storeFile(bytes, value);
    projectText(bytes, value);
    if (!value) return 0;
    measuring(*value);
    easyProject(*value);
    printDesk(*value);
    tetrawiseState(*value);
    landMeasurement(*value);
    handSketch(*value);
    scrubberRecipe(*value);
    khatianDraft(*value);
    surveyorMemo(*value);
    sheetProjects(*value);
    return 0;
}
