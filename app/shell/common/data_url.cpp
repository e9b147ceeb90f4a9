/*
 * Turns a JSON string holding a data URL into bytes through a chain of checks, each leaving early
 * with no value, before one strict Base64 decode.
 */
#include "shell/common/data_url.h"

#include <QByteArray>
#include <string>

namespace quillmark {

std::optional<std::vector<std::uint8_t>> decodeDataUrlBytes(const nlohmann::ordered_json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("data:", 0) != 0) return std::nullopt;
    const auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // fromRawData wraps the characters after the comma without copying them, which works because
    // `text` outlives the decoding.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(text.data() + comma + 1,
                                static_cast<qsizetype>(text.size() - comma - 1)),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return std::vector<std::uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

}  // namespace quillmark
