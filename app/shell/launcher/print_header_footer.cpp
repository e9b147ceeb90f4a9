/*
 * Converts the four report texts to and from a JSON object, reading and writing under the same
 * keys so that toJson output goes back in unchanged.
 */
#include "shell/launcher/print_header_footer.h"

namespace quillmark {

namespace {

// Leaves `field` alone when the key is missing or holds a non-string such as null or 5, so the
// default already in it survives.
void readText(const nlohmann::ordered_json& object, const char* key, QString& field) {
    auto it = object.find(key);
    if (it != object.end() && it->is_string()) {
        field = QString::fromStdString(it->get<std::string>());
    }
}

}  // namespace

PrintHeaderFooter PrintHeaderFooter::fromJson(const nlohmann::ordered_json& value) {
    PrintHeaderFooter texts;
    if (!value.is_object()) return texts;
    readText(value, "headerTitle", texts.headerTitle);
    readText(value, "headerSubtitle", texts.headerSubtitle);
    readText(value, "footerSigner", texts.footerSigner);
    readText(value, "footerNote", texts.footerNote);
    return texts;
}

nlohmann::ordered_json PrintHeaderFooter::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["headerTitle"] = headerTitle.toStdString();
    object["headerSubtitle"] = headerSubtitle.toStdString();
    object["footerSigner"] = footerSigner.toStdString();
    object["footerNote"] = footerNote.toStdString();
    return object;
}

}  // namespace quillmark
