/*
 * Decides where the main window opens and keeps that choice in a small JSON file between runs. At
 * start, the text read from the file is parsed into a SavedPlacement, which is fitted to the
 * monitors present now; if any of these steps yields nothing, a default centred on the primary
 * monitor is used. On saving, the rectangle is stored with the name and DPI of its nearest
 * monitor, the two values the next start needs to recognise the monitor and rescale the size.
 * Formatter and parser must agree on key names and escaping.
 */
#include "runner/window_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "embedding/gcc_false_positive.h"

namespace quillmark::runner {

namespace {

// The application library draws its own title bar of this many logical pixels above its view.
constexpr int kTitleBarHeight = 40;
// Client sizes are logical pixels without the title bar; windowSizeForClient adds that and scales
// by the DPI.
constexpr int kMinimumClientWidth = 1024;
constexpr int kMinimumClientHeight = 680;
constexpr int kDefaultClientWidth = 1366;
constexpr int kDefaultClientHeight = 800;
// The pieces of the saved rectangle that must still lie on the work area.
constexpr int kMinimumVisibleWidth = 160;
constexpr int kMinimumVisibleHeight = 80;

// Rectangles that only touch share no area. Both sides must be positive before multiplying, as two
// negative ones would give a positive product. Example: 0..1920 x 0..1080 against 1800..2200 x
// 100..500 gives 120 * 400 = 48000.
int64_t overlapArea(const Rect& a, const Rect& b) {
    const int64_t w = int64_t(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const int64_t h = int64_t(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return (w > 0 && h > 0) ? w * h : 0;
}

// Squared distance between the nearest edges, enough for comparing monitors without a square root.
// An axis on which the two overlap counts as 0: a window at x 2000..2400 beside a monitor ending
// at 1920, at the same height, gives 80 * 80 = 6400.
int64_t distanceSquared(const Rect& a, const Rect& b) {
    auto gap = [](int64_t lo1, int64_t hi1, int64_t lo2, int64_t hi2) -> int64_t {
        if (hi1 <= lo2) return lo2 - hi1;
        if (hi2 <= lo1) return lo1 - hi2;
        return 0;
    };
    const int64_t dx = gap(a.left, a.right, b.left, b.right);
    const int64_t dy = gap(a.top, a.bottom, b.top, b.bottom);
    return dx * dx + dy * dy;
}

bool isValidUtf8(const std::string& bytes) {
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder call only returns a lazy proxy; storing it in a QString runs the conversion,
    // which has to happen before hasError is asked.
    const QString decoded = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

std::optional<int32_t> readInt32(std::string_view text, std::string_view key) {
    const std::optional<int64_t> value = readIntField(text, key);
    // Refused rather than narrowed: 4294967296 cast to 32 bits would turn into a plausible 0.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
    return int32_t(*value);
}

}  // namespace

// Works on magnitudes and puts the sign back at the end, so that adding half the divisor rounds
// halves away from zero for both signs: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
// The 64-bit product holds any two 32-bit factors.
int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const int64_t product = int64_t(a) * int64_t(b);
    const bool negative = (product < 0) != (c < 0);
    const uint64_t magnitude = uint64_t(product < 0 ? -product : product);
    const uint64_t divisor = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > uint64_t(INT32_MAX)) return -1;
    return negative ? -int(quotient) : int(quotient);
}

// For 1366 x 800 the result is 1366 x 841 at 96 DPI and 2049 x 1261 at 144 DPI: the title bar
// scales, the one-pixel line does not.
Size windowSizeForClient(int w, int h, int dpi) {
    // A frameless window: no system border around the client, so only the title bar and the
    // line above the view add to the size.
    return {mulDiv(w, dpi, 96), mulDiv(h + kTitleBarHeight, dpi, 96) + 1};
}

Size minimumTrackSize(int dpi, const Rect& workArea) {
    Size size = windowSizeForClient(kMinimumClientWidth, kMinimumClientHeight, dpi);
    size.width = std::min(size.width, workArea.width());
    size.height = std::min(size.height, workArea.height());
    return size;
}

// Starting from area 0 with a strict comparison means a monitor without overlap is never chosen,
// and on a tie the earlier one stays. The result points into `monitors`, so it is valid only while
// that vector is alive and unchanged.
const MonitorInfo* monitorOverlappingMost(const Rect& rect,
                                          const std::vector<MonitorInfo>& monitors) {
    const MonitorInfo* best = nullptr;
    int64_t bestArea = 0;
    for (const MonitorInfo& monitor : monitors) {
        const int64_t area = overlapArea(rect, monitor.geometry);
        if (area > bestArea) {
            bestArea = area;
            best = &monitor;
        }
    }
    return best;
}

const MonitorInfo* monitorNearest(const Rect& rect, const std::vector<MonitorInfo>& monitors) {
    // Overlap decides first; distance matters only for a rectangle lying off every monitor. The
    // returned pointer again belongs to the caller's vector.
    if (const MonitorInfo* overlapping = monitorOverlappingMost(rect, monitors)) return overlapping;
    const MonitorInfo* best = nullptr;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const MonitorInfo& monitor : monitors) {
        const int64_t d = distanceSquared(rect, monitor.geometry);
        if (d < bestDistance) {
            bestDistance = d;
            best = &monitor;
        }
    }
    return best;
}

std::string escapeJson(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            // Works byte by byte. The unsigned comparison below keeps the bytes of multi-byte
            // UTF-8 characters, which are negative where char is signed.
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            out.push_back(c);
        }
    }
    return out;
}

// A plain text search, not a JSON parser: the first occurrence of the quoted key counts, then the
// next colon. In {"left": 5} the key is at 1, the colon at 7 and the result is 9. A returned
// position is always inside the text, so callers index it without a further check.
std::optional<size_t> findValueStart(std::string_view text, std::string_view key) {
    // GCC 12 takes the one-letter prefix put before the key for an overlapping copy.
    QM_GCC_FALSE_POSITIVE("-Wrestrict")
    const std::string quoted = "\"" + std::string(key) + "\"";
    QM_GCC_FALSE_POSITIVE_END
    const size_t at = text.find(quoted);
    if (at == std::string_view::npos || at + quoted.size() >= text.size()) return std::nullopt;
    const size_t colon = text.find(':', at + quoted.size());
    if (colon == std::string_view::npos || colon + 1 >= text.size()) return std::nullopt;
    size_t pos = colon + 1;
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
        ++pos;
    if (pos >= text.size()) return std::nullopt;
    return pos;
}

std::optional<int64_t> readIntField(std::string_view text, std::string_view key) {
    const std::optional<size_t> start = findValueStart(text, key);
    if (!start) return std::nullopt;
    size_t pos = *start;
    const bool negative = text[pos] == '-';
    if (negative) ++pos;
    const size_t digitsStart = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    // A lone minus sign or a value that does not start with a digit ends here.
    if (pos == digitsStart) return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits too; more digits
    // than 64 bits hold make the value unusable rather than wrapping round.
    int64_t value = 0;
    for (size_t i = digitsStart; i < pos; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. With value at
        // -922337203685477580 a further 8 still fits and gives INT64_MIN, while a 9 is refused.
        if (value < (INT64_MIN + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so 9223372036854775808 without a minus sign is
        // out of range.
        if (value == INT64_MIN) return std::nullopt;
        value = -value;
    }
    return value;
}

// Undoes escapeJson: a backslash is dropped and the byte after it kept, so an escaped quote does
// not end the string. Text that runs out before the closing quote gives nullopt.
std::optional<std::string> readStringField(std::string_view text, std::string_view key) {
    const std::optional<size_t> start = findValueStart(text, key);
    if (!start || text[*start] != '"') return std::nullopt;
    std::string out;
    for (size_t pos = *start + 1; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') return out;
        if (c == '\\') {
            if (++pos >= text.size()) return std::nullopt;
            out.push_back(text[pos]);
        } else {
            out.push_back(c);
        }
    }
    return std::nullopt;
}

// parseWindowPlacement looks these keys up by name and does not read "version". The monitor name
// is the only free text, hence the only value escaped.
std::string formatWindowPlacement(const Rect& rect, bool maximized, uint32_t dpi,
                                  const std::string& monitor) {
    std::string line = "{\"version\":1";
    line += ",\"left\":" + std::to_string(rect.left);
    line += ",\"top\":" + std::to_string(rect.top);
    line += ",\"right\":" + std::to_string(rect.right);
    line += ",\"bottom\":" + std::to_string(rect.bottom);
    line += std::string(",\"maximized\":") + (maximized ? "true" : "false");
    line += ",\"dpi\":" + std::to_string(dpi);
    line += ",\"monitor\":\"" + escapeJson(monitor) + "\"}\n";
    return line;
}

std::optional<SavedPlacement> parseWindowPlacement(std::string_view text) {
    const auto left = readInt32(text, "left");
    const auto top = readInt32(text, "top");
    const auto right = readInt32(text, "right");
    const auto bottom = readInt32(text, "bottom");
    const auto dpi = readInt32(text, "dpi");
    std::optional<bool> maximized;
    if (const auto at = findValueStart(text, "maximized")) {
        if (text.substr(*at, 4) == "true") {
            maximized = true;
        } else if (text.substr(*at, 5) == "false") {
            maximized = false;
        }
    }
    std::optional<std::string> monitor = readStringField(text, "monitor");
    if (!left || !top || !right || !bottom || !dpi || !maximized || !monitor) return std::nullopt;
    // The lower bound also keeps 0 away from fitSavedPlacement, which divides by this DPI.
    if (*dpi < 48 || *dpi > 960) return std::nullopt;
    // An unreadable name does not void the file. It is emptied, and fitSavedPlacement then accepts
    // the rectangle only on a monitor whose name is empty too.
    if (!isValidUtf8(*monitor)) monitor->clear();
    SavedPlacement saved;
    saved.rect = {*left, *top, *right, *bottom};
    // Differences computed wide: two extreme 32-bit values must not wrap into a "valid" size.
    const int64_t width = int64_t(saved.rect.right) - saved.rect.left;
    const int64_t height = int64_t(saved.rect.bottom) - saved.rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    saved.maximized = *maximized;
    saved.dpi = uint32_t(*dpi);
    saved.monitor = std::move(*monitor);
    return saved;
}

// Overlap is measured on the whole monitor, visibility on its work area. A monitor of another
// name, or too small a visible piece, gives nullopt and so leads to the default placement.
std::optional<InitialPlacement> fitSavedPlacement(const SavedPlacement& saved,
                                                  const std::vector<MonitorInfo>& monitors) {
    const MonitorInfo* monitor = monitorOverlappingMost(saved.rect, monitors);
    if (!monitor) return std::nullopt;
    if (monitor->name != saved.monitor) return std::nullopt;
    const Rect& work = monitor->workArea;
    // Negative when the rectangle misses the work area on that axis, which the minimum below
    // refuses as well.
    const int64_t visibleWidth =
        int64_t(std::min(saved.rect.right, work.right)) - std::max(saved.rect.left, work.left);
    const int64_t visibleHeight =
        int64_t(std::min(saved.rect.bottom, work.bottom)) - std::max(saved.rect.top, work.top);
    if (visibleWidth < kMinimumVisibleWidth || visibleHeight < kMinimumVisibleHeight)
        return std::nullopt;

    int width = saved.rect.width();
    int height = saved.rect.height();
    // Keeps the apparent size when the monitor's scaling has changed: 1200 x 800 saved at 96 DPI
    // becomes 1800 x 1200 at 144. Only the size is scaled, not the position.
    if (uint32_t(monitor->dpi) != saved.dpi) {
        width = mulDiv(width, monitor->dpi, int(saved.dpi));
        height = mulDiv(height, monitor->dpi, int(saved.dpi));
    }
    const Size minimum = minimumTrackSize(monitor->dpi, work);
    // The minimum is already capped to the work area, so the two limits cannot conflict. A -1 from
    // mulDiv is lifted to the minimum here.
    width = std::min(std::max(width, minimum.width), work.width());
    height = std::min(std::max(height, minimum.height), work.height());
    // The size must be final before this step. With a work area of 0..1920 and width 1200, a saved
    // left of 1500 moves to 720; as the width fits the work area, this never goes past its left
    // edge.
    const int left = std::min(std::max(saved.rect.left, work.left), work.right - width);
    const int top = std::min(std::max(saved.rect.top, work.top), work.bottom - height);
    return InitialPlacement{{left, top, left + width, top + height}, saved.maximized};
}

InitialPlacement defaultPlacement(const MonitorInfo* primary) {
    const Rect work = primary ? primary->workArea : Rect{0, 0, 1366, 728};
    const int dpi = primary ? primary->dpi : 96;
    const Size preferred = windowSizeForClient(kDefaultClientWidth, kDefaultClientHeight, dpi);
    const Size minimum = windowSizeForClient(kMinimumClientWidth, kMinimumClientHeight, dpi);
    // At most nine tenths of the work area, but the minimum wins where that is less. Without a
    // primary monitor: width 1229, height 655 raised to 721, placed at left 68, top 3.
    int width = std::min(int(work.width() * 0.9), preferred.width);
    width = std::max(width, std::min(minimum.width, work.width()));
    int height = std::min(int(work.height() * 0.9), preferred.height);
    height = std::max(height, std::min(minimum.height, work.height()));
    const int left = work.left + (work.width() - width) / 2;
    const int top = work.top + (work.height() - height) / 2;
    return {{left, top, left + width, top + height}, false};
}

InitialPlacement initialWindowRect(const std::optional<SavedPlacement>& saved,
                                   const std::vector<MonitorInfo>& monitors,
                                   const MonitorInfo* primary) {
    if (saved) {
        if (auto fitted = fitSavedPlacement(*saved, monitors)) return *fitted;
    }
    return defaultPlacement(primary);
}

std::string placementFilePath() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return std::string();
    return (data + "/Quillmark/window.json").toStdString();
}

std::string damagedPlacementName(const std::string& path) {
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::string name = path + ".damaged-" + stamp;
    struct stat info {};
    // The stamp has whole seconds, so a second file within one second gets "-2", then "-3". lstat
    // also counts a dangling symbolic link as a taken name.
    for (int n = 2; ::lstat(name.c_str(), &info) == 0; ++n) {
        name = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

std::optional<SavedPlacement> readWindowPlacement(const std::string& path) {
    if (path.empty()) return std::nullopt;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    // The real file is one short line; anything far larger is not ours.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() < (1u << 20))
        text.append(buffer, n);
    // Must be asked before fclose. After a read error the text may be incomplete, which says
    // nothing about the file itself, so it is then left where it is.
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    std::optional<SavedPlacement> saved = parseWindowPlacement(text);
    // A file that does not read is moved aside under a name of its own before the window's
    // close writes a new one, so what it held is never written over unseen.
    if ((!saved || !isValidUtf8(text)) && !readFailed) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link or a directory at this path is not
        // renamed.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            std::rename(path.c_str(), damagedPlacementName(path).c_str());
    }
    return saved;
}

bool writeWindowPlacementFile(const std::string& path, const Rect& rect, bool maximized,
                              const std::vector<MonitorInfo>& monitors) {
    if (path.empty() || rect.width() <= 0 || rect.height() <= 0) return false;
    const MonitorInfo* monitor = monitorNearest(rect, monitors);
    const std::string line = formatWindowPlacement(rect, maximized, monitor ? monitor->dpi : 96,
                                                   monitor ? monitor->name : std::string());
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        QDir().mkpath(QString::fromStdString(path.substr(0, slash)));

    // Being in the same directory keeps the later rename within one file system. A temporary file
    // left by a failed attempt is emptied by O_TRUNC.
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    while (written < line.size()) {
        // write may take only part of the data or be interrupted by a signal; the loop goes on
        // from what was written.
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += size_t(n);
    }
    // Flushed to disk before the rename, so the final name does not come to stand for contents
    // still unwritten. close is tested first below so that the descriptor is released even when
    // the flush failed.
    const bool flushed = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !flushed) return false;
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace quillmark::runner
