#include "shell/seams/service_files.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillmark {

std::optional<std::string> readWholeFile(const std::string& path) {
    // Only regular files: a folder reads as nothing and a pipe could block the reader.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::string localIsoText(SystemTime time) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMillis(time), Qt::LocalTime);
    return local.toString(Qt::ISODateWithMs).toStdString();
}

std::optional<SystemTime> parseIsoDateTime(const std::string& text) {
    const QDateTime parsed = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    // A date past what the clock's time points hold (about 2262 with nanosecond ticks) is no
    // time this program wrote; converting it would overflow.
    constexpr std::int64_t kMostMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(SystemTime::duration::max()).count();
    const std::int64_t millis = parsed.toMSecsSinceEpoch();
    if (millis > kMostMillis || millis < -kMostMillis) return std::nullopt;
    return fromEpochMillis(millis);
}

std::string utcIsoText(SystemTime time) {
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(epochMillis(time), Qt::UTC);
    return utc.toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace quillmark
