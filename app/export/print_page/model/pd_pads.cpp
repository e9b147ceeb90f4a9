#include "export/print_page/model/pd_pads.h"

#include <chrono>
#include <random>

#include "export/print_page/model/pd_json_names.h"
#include "shell/common/bengali_text.h"

namespace quillmark::print_page {

namespace {

std::string base36(unsigned long long value) {
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        const unsigned digit = static_cast<unsigned>(value % 36);
        out.insert(out.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        value /= 36;
    }
    return out;
}

std::string dateText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

QDateTime dateOf(const PdJson& value) {
    const QString text = QString::fromStdString(jsonText(value)).trimmed();
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) return QDateTime::fromMSecsSinceEpoch(0);
    return time;
}

}  // namespace

PdJson toLayoutJson(const PdDocument& document) {
    PdJson out = PdJson::object();
    out["qm_pd2_version"] = "2.0";
    out["layoutVersion"] = 5;
    PdJson list = PdJson::array();
    for (const PdElement& e : document.elements) list.push_back(e.map);
    out["elements"] = std::move(list);
    out["header"] = document.header;
    out["footer"] = document.footer;
    out["paper"] = std::string(pdPaperName(document.paper));
    out["landscape"] = document.landscape;
    return out;
}

std::string firstSourceTool(const PdDocument& document) {
    for (const PdElement& e : document.elements) {
        if (e.zone() != "body") continue;
        std::string tool = e.text("sourceTool");
        if (!tool.empty()) return tool;
    }
    return {};
}

PdJson PdPad::toJson() const {
    PdJson out = PdJson::object();
    out["id"] = id;
    out["name"] = name;
    out["sourceTool"] = sourceTool;
    out["createdAt"] = dateText(createdAt);
    out["updatedAt"] = dateText(updatedAt);
    out["paper"] = paper;
    out["landscape"] = landscape;
    out["templateId"] = templateId;
    return out;
}

PdPad PdPad::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    PdPad pad;
    pad.id = jsonText(m, "id");
    pad.name = jsonText(m, "name");
    pad.sourceTool = jsonText(m, "sourceTool");
    pad.createdAt = dateOf(jsonAt(m, "createdAt"));
    pad.updatedAt = dateOf(jsonAt(m, "updatedAt"));
    pad.paper = jsonText(m, "paper");
    if (pad.paper.empty()) pad.paper = "a4";
    const PdJson& landscape = jsonAt(m, "landscape");
    pad.landscape = landscape.is_boolean() && landscape.get<bool>();
    pad.templateId = jsonText(m, "templateId");
    if (pad.templateId.empty()) pad.templateId = "v2";
    return pad;
}

std::string newPadId() {
    static std::mt19937_64 random{std::random_device{}()};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::uniform_int_distribution<unsigned> pick(0, 1048575);
    return "pad-" + base36(static_cast<unsigned long long>(micros)) + "-" + base36(pick(random));
}

bool isValidPadId(std::string_view text) {
    if (text.size() <= 4 || text.substr(0, 4) != "pad-") return false;
    for (char c : text.substr(4)) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

std::string defaultPadTitle(const QDate& date) {
    return formatBengaliDigits("প্রিন্ট প্যাড " + std::to_string(date.day()) + "/" +
                               std::to_string(date.month()) + "/" + std::to_string(date.year()));
}

}  // namespace quillmark::print_page
