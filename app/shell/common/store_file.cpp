#include "shell/common/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArrayView>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "shell/common/json_limits.h"
#include "shell/common/json_reader.h"

namespace quillmark {

namespace {

using Ordered = nlohmann::ordered_json;

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && isJsonBlank(text[at])) ++at;
    return at;
}

// The position just after the string that starts at `at` (a double quote), or npos when the
// text ends inside it.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// The position just after the value that starts at `at`, or npos when the text ends before the
// value does. Containers are matched by counting brackets (strings skipped), without recursing.
std::size_t valueEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::string_view::npos;
    const char first = text[at];
    if (first == '"') return stringEnd(text, at);
    if (first == '{' || first == '[') {
        std::size_t depth = 0;
        for (std::size_t i = at; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '"') {
                i = stringEnd(text, i);
                if (i == std::string_view::npos) return i;
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return std::string_view::npos;
    }
    // A number or a literal: it is complete only when something follows it.
    std::size_t i = at;
    while (i < text.size() && !isJsonBlank(text[i]) && text[i] != ',' && text[i] != '}' &&
           text[i] != ']') {
        ++i;
    }
    return i < text.size() ? i : std::string_view::npos;
}

bool hasShape(const Ordered& value, StoreShape shape) {
    switch (shape) {
        case StoreShape::object:
        case StoreShape::settings:
            return value.is_object();
        case StoreShape::array:
            return value.is_array();
        case StoreShape::any:
            return true;
    }
    return false;
}

StoreFileRead damagedRead(std::string_view text, StoreShape shape) {
    StoreFileRead read;
    read.state = StoreFileRead::State::damaged;
    // Nothing recovered is not offered as an empty list: the store then starts as without a
    // file, and the bytes are aside all the same.
    std::optional<Ordered> salvaged =
        shape == StoreShape::settings ? salvageSettingsText(text) : salvageJsonText(text);
    const StoreShape expected = shape == StoreShape::settings ? StoreShape::object : shape;
    if (salvaged && !salvaged->empty() && hasShape(*salvaged, expected)) {
        read.value = std::move(salvaged);
    }
    return read;
}

// Writes `bytes` whole to `path` through a temporary file beside it, flushed before the rename.
bool writeWhole(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".salvage.tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A file held from writes, as it was when it was found: once another hand has replaced,
// changed or removed it, it is not held any more.
struct HeldIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const HeldIdentity&) const = default;
};

std::optional<HeldIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return HeldIdentity{info.st_dev, info.st_ino, info.st_size,
                        std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

struct HeldFiles {
    std::mutex mutex;
    std::map<std::string, HeldIdentity> paths;
};

HeldFiles& heldFiles() {
    static HeldFiles* held = new HeldFiles;
    return *held;
}

std::string heldKey(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Only a regular file is held: nothing is lost by a write that fails on a folder in the way.
void markHeld(const std::string& path, bool held) {
    const std::optional<HeldIdentity> identity = held ? identityOf(path) : std::nullopt;
    HeldFiles& all = heldFiles();
    std::lock_guard lock(all.mutex);
    if (identity) {
        all.paths[heldKey(path)] = *identity;
    } else {
        all.paths.erase(heldKey(path));
    }
}

struct NoticeBoard {
    std::mutex mutex;
    QPointer<QObject> context;
    std::function<void(const QString&)> show;
    std::vector<QString> waiting;
    std::vector<QString> said;
};

NoticeBoard& noticeBoard() {
    static NoticeBoard* board = new NoticeBoard;
    return *board;
}

void deliver(QPointer<QObject> context, std::function<void(const QString&)> show,
             const QString& message) {
    if (!context || !show) return;
    QMetaObject::invokeMethod(
        context.data(),
        [context, show, message] {
            if (context) show(message);
        },
        Qt::QueuedConnection);
}

}  // namespace

namespace {

std::optional<Ordered> salvageJson(std::string_view text, bool nested, int depth) {
    std::size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
    at = skipBlanks(text, at);
    if (at >= text.size() || (text[at] != '{' && text[at] != '[')) return std::nullopt;
    const bool isObject = text[at] == '{';
    const char closer = isObject ? '}' : ']';
    Ordered result = isObject ? Ordered::object() : Ordered::array();
    ++at;
    while (true) {
        at = skipBlanks(text, at);
        if (at >= text.size() || text[at] == closer) break;
        std::string key;
        bool keyRead = true;
        if (isObject) {
            if (text[at] != '"') break;
            const std::size_t keyEnd = stringEnd(text, at);
            if (keyEnd == std::string_view::npos) break;
            // A key that does not read (a bad escape) costs its own member only: the structure
            // around it is still whole, so the members after it are read on.
            const auto keyValue = readJsonText(text.substr(at, keyEnd - at));
            keyRead = keyValue && keyValue->is_string();
            if (keyRead) key = keyValue->get<std::string>();
            at = skipBlanks(text, keyEnd);
            if (at >= text.size() || text[at] != ':') break;
            at = skipBlanks(text, at + 1);
        }
        const std::size_t end = valueEnd(text, at);
        if (end == std::string_view::npos) {
            // A settings group cut short keeps the keys of it that are whole.
            if (nested && keyRead && isObject && at < text.size() && text[at] == '{' && depth < 8) {
                if (auto group = salvageJson(text.substr(at), nested, depth + 1);
                    group && !group->empty()) {
                    result[key] = std::move(*group);
                }
            }
            break;
        }
        // The outer container takes one level of the nesting limit.
        if (auto value = readJsonText(text.substr(at, end - at), nullptr, kMaxJsonNesting - 1)) {
            if (isObject && keyRead) {
                result[key] = std::move(*value);
            } else if (!isObject) {
                result.push_back(std::move(*value));
            }
        } else if (nested && keyRead && isObject && text[at] == '{' && depth < 8) {
            if (auto group = salvageJson(text.substr(at, end - at), nested, depth + 1);
                group && !group->empty()) {
                result[key] = std::move(*group);
            }
        }
        at = skipBlanks(text, end);
        if (at >= text.size() || text[at] != ',') break;
        ++at;
    }
    return result;
}

bool isUtf8(std::string_view text) {
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

// Every byte that is not part of a valid UTF-8 sequence becomes U+FFFD: a damaged byte in a
// stored text costs that character, never the record that holds it.
std::string mendUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .toUtf8()
        .toStdString();
}

}  // namespace

std::optional<nlohmann::ordered_json> salvageJsonText(std::string_view text) {
    return salvageJson(text, false, 0);
}

std::optional<nlohmann::ordered_json> salvageSettingsText(std::string_view text) {
    return salvageJson(text, true, 0);
}

StoreFileRead readStoreText(std::string_view text, StoreShape shape) {
    // Text that is not UTF-8 is read mended, and counts as damaged even when the mended text
    // then reads whole: its bytes are not what the program wrote.
    const bool mended = !isUtf8(text);
    std::string mendedText;
    if (mended) {
        mendedText = mendUtf8(text);
        text = mendedText;
    }
    const StoreShape expected = shape == StoreShape::settings ? StoreShape::object : shape;
    if (auto value = readJsonText(text)) {
        if (hasShape(*value, expected)) {
            StoreFileRead read;
            read.state = mended ? StoreFileRead::State::damaged : StoreFileRead::State::whole;
            read.value = std::move(value);
            return read;
        }
    }
    return damagedRead(text, shape);
}

namespace {

// Whether `readBack` holds the values of `stored` as they were, inside records and lists too. A
// member the store's reader fills with its default where an older or smaller file has none is
// no loss, nor is one the record written back has no member for (an older name it reads under
// another): inside a record as at the top. A list comes back item for item.
bool holdsAsStored(const nlohmann::ordered_json& stored, const nlohmann::ordered_json& readBack) {
    if (stored.is_number() && readBack.is_number())
        return stored.get<double>() == readBack.get<double>();
    if (stored.is_object() && readBack.is_object()) {
        for (const auto& [key, value] : stored.items()) {
            const auto it = readBack.find(key);
            if (it != readBack.end() && !holdsAsStored(value, *it)) return false;
        }
        return true;
    }
    if (stored.is_array() && readBack.is_array()) {
        if (stored.size() != readBack.size()) return false;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (!holdsAsStored(stored[i], readBack[i])) return false;
        }
        return true;
    }
    return stored == readBack;
}

}  // namespace

bool membersReadBack(const nlohmann::ordered_json& stored, const nlohmann::ordered_json& readBack) {
    if (!stored.is_object() || !readBack.is_object()) return stored == readBack;
    return holdsAsStored(stored, readBack);
}

std::string damagedStoreName(const std::string& path) {
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::string name = path + ".damaged-" + stamp;
    for (int n = 2; pathExists(name); ++n) {
        name = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    return name;
}

QString damagedStoreMessage(const QString& what, const std::string& keptAs) {
    if (keptAs.empty()) {
        return what + QStringLiteral(
                          " ফাইলটি পড়া যায়নি। ফাইলটি যেমন ছিল তেমনই রাখা হলো, এতে "
                          "কিছু লেখা হবে না; যা পড়া গেছে তা দেখানো হচ্ছে।");
    }
    const std::size_t slash = keptAs.find_last_of('/');
    const QString name =
        QString::fromStdString(slash == std::string::npos ? keptAs : keptAs.substr(slash + 1));
    return what + QStringLiteral(" ফাইলটি নষ্ট ছিল। যা পড়া গেছে তা রাখা হলো; মূল ফাইলটি \"") + name +
           QStringLiteral("\" নামে পাশেই আলাদা করে রাখা আছে।");
}

namespace {

// The files copied aside for a record their store could not read, as each was then.
struct CopiedAside {
    std::mutex mutex;
    std::map<std::string, HeldIdentity> paths;
};

CopiedAside& copiedAside() {
    static auto* copied = new CopiedAside;
    return *copied;
}

}  // namespace

std::string keepStoreFileAside(const std::string& path, const QString& what) {
    const std::optional<HeldIdentity> identity = identityOf(path);
    if (!identity) return {};
    {
        CopiedAside& copied = copiedAside();
        std::lock_guard lock(copied.mutex);
        const auto found = copied.paths.find(heldKey(path));
        if (found != copied.paths.end() && found->second == *identity) return {};
    }
    std::string bytes;
    bool read = false;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream all;
        if (in) all << in.rdbuf();
        read = in && !in.bad();
        bytes = std::move(all).str();
    }
    std::string aside;
    if (read) {
        aside = damagedStoreName(path);
        if (!writeWhole(aside, bytes)) aside.clear();
    }
    if (aside.empty()) {
        markHeld(path, true);
    } else {
        CopiedAside& copied = copiedAside();
        std::lock_guard lock(copied.mutex);
        copied.paths[heldKey(path)] = *identity;
    }
    sayStoreNotice(damagedStoreMessage(what, aside));
    return aside;
}

bool storeFileHeld(const std::string& path) {
    HeldFiles& all = heldFiles();
    std::lock_guard lock(all.mutex);
    if (all.paths.empty()) return false;
    const auto found = all.paths.find(heldKey(path));
    if (found == all.paths.end()) return false;
    if (identityOf(path) == found->second) return true;
    all.paths.erase(found);
    return false;
}

namespace {

StoreFileRead readAndKeep(const std::string& path, StoreShape shape, const QString& what,
                          const std::function<std::string(std::string)>& prepare) {
    StoreFileRead read;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return read;
        read.state = StoreFileRead::State::unreadable;
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.state = StoreFileRead::State::unreadable;
        return read;
    }
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!in || in.bad()) {
            read.state = StoreFileRead::State::unreadable;
            return read;
        }
        text = std::move(bytes).str();
    }
    const bool wasUtf8 = isUtf8(text);
    if (prepare) text = prepare(std::move(text));
    read = readStoreText(text, shape);
    // A store's own mending of its bytes does not make them the bytes it wrote.
    if (read.state == StoreFileRead::State::whole && wasUtf8) return read;
    read.state = StoreFileRead::State::damaged;

    // The damaged bytes go aside under a name of their own and stay there untouched; what could
    // be read takes the store's name again, so every later read and write of the store goes on
    // from there.
    const std::string aside = damagedStoreName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        read.keptAs = aside;
        // When the salvage cannot be written the store's name stays free and its next save
        // writes it; the bytes are safe aside all the same.
        if (read.value) {
            try {
                writeWhole(path, read.value->dump());
            } catch (const std::exception&) {
            }
        }
    }
    sayStoreNotice(damagedStoreMessage(what, read.keptAs));
    return read;
}

}  // namespace

namespace {
std::atomic<void (*)(const std::string&)> storeWriteBarrier{nullptr};
}  // namespace

void setStoreWriteBarrier(void (*waitForWrites)(const std::string& path)) {
    storeWriteBarrier.store(waitForWrites);
}

StoreFileRead readStoreFile(const std::string& path, StoreShape shape, const QString& what,
                            const std::function<std::string(std::string)>& prepare) {
    if (auto wait = storeWriteBarrier.load()) wait(path);
    StoreFileRead read = readAndKeep(path, shape, what, prepare);
    markHeld(path, !read.mayWrite());
    return read;
}

void setStoreNoticeListener(QObject* context, std::function<void(const QString&)> show) {
    NoticeBoard& board = noticeBoard();
    std::vector<QString> waiting;
    {
        std::lock_guard lock(board.mutex);
        board.context = context;
        board.show = show;
        if (context && show) waiting.swap(board.waiting);
    }
    for (const QString& message : waiting) deliver(context, show, message);
}

void sayStoreNotice(const QString& message) {
    NoticeBoard& board = noticeBoard();
    QPointer<QObject> context;
    std::function<void(const QString&)> show;
    {
        std::lock_guard lock(board.mutex);
        // Kept to a bounded number: a folder of damaged files must not grow them without end.
        constexpr std::size_t kKept = 64;
        if (board.said.size() >= kKept) board.said.erase(board.said.begin());
        board.said.push_back(message);
        if (!board.context || !board.show) {
            if (board.waiting.size() >= kKept) board.waiting.erase(board.waiting.begin());
            board.waiting.push_back(message);
            return;
        }
        context = board.context;
        show = board.show;
    }
    deliver(context, show, message);
}

std::vector<QString> storeNoticesSaid() {
    NoticeBoard& board = noticeBoard();
    std::lock_guard lock(board.mutex);
    return board.said;
}

}  // namespace quillmark
