/*
 * Decides at start-up whether this process goes on or passes its files to one already running. The
 * executable's path gives the instance name; the process that gets the lock on that name carries
 * on, and a later one turns its arguments into absolute paths, waits until the running instance
 * listens and sends them. A failure on the way, such as an unreadable path or a refused block,
 * answers false, so the caller goes on as an instance of its own.
 */
#include "runner/single_instance_check.h"

#include <unistd.h>

#include <QDir>
#include <QString>
#include <QStringDecoder>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/single_instance.h"

namespace quillmark::runner {

namespace {

constexpr qsizetype kMaxArgumentUnits = 32767;

// Strict UTF-8 decoding; false when the bytes are not valid UTF-8.
bool decodeStrict(std::string_view bytes, QString* out) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *out = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

}  // namespace

std::u16string executablePath() {
    // Readable before any Qt object exists; a path that fills the buffer may be cut off.
    std::string buffer(32768, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || size_t(n) >= buffer.size()) return std::u16string();
    buffer.resize(size_t(n));
    QString path;
    if (!decodeStrict(buffer, &path)) return std::u16string();
    return path.toStdU16String();
}

std::string toUtf8(std::string_view argument) {
    QString text;
    if (!decodeStrict(argument, &text)) return std::string();
    if (text.size() > kMaxArgumentUnits) {
        text.truncate(kMaxArgumentUnits);
        // 32,766 letters and an emoji make 32,768 units; the cut leaves half of the emoji's
        // surrogate pair, and the whole argument becomes empty.
        if (text.back().isHighSurrogate()) return std::string();
    }
    return text.toStdString();
}

std::vector<std::string> engineArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // An argument that is null or not UTF-8 still takes its place as an empty string, so the
    // others keep their positions.
    for (int i = 1; i < argc; ++i) arguments.push_back(argv[i] ? toUtf8(argv[i]) : std::string());
    return arguments;
}

std::vector<uint8_t> forwardedArgumentPaths(const std::vector<std::string>& arguments,
                                            const std::string& currentDir) {
    std::vector<std::u16string> paths;
    // Paths are resolved on this side because the running instance may have another working
    // directory: from /srv/docs, "../a.txt" becomes "/srv/a.txt".
    const QDir base(QString::fromStdString(currentDir));
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument.rfind("--", 0) == 0) continue;
        QString text;
        // A name that is not text cannot be handed over faithfully.
        if (!decodeStrict(argument, &text)) continue;
        // Made absolute and tidied ("." and ".." resolved), without asking whether it exists.
        const QString full = QDir::cleanPath(base.absoluteFilePath(text));
        if (full.isEmpty()) continue;
        paths.push_back(full.toStdU16String());
    }
    return platform::buildForwardedBlock(paths);
}

bool engineSwitchesAllowFurtherInstance(const char* value) {
    if (!value) return false;
    // Its length in characters as the system counts them (UTF-16 code units), not in bytes.
    const qsizetype length = QString::fromUtf8(value).size();
    // The limit also keeps the sum below from overflowing: fifteen digits give at most
    // 999,999,999,999,999, which a long long holds.
    if (length < 1 || length > 15) return false;
    const char* p = value;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long number = 0;
    while (*p >= '0' && *p <= '9') number = number * 10 + (*p++ - '0');
    // " +2x" reads as 2 and allows a further instance, while "-3", "0" and "x2" do not.
    return !negative && number > 0;
}

bool handOverToRunningInstance(const std::vector<uint8_t>& block, const HandOver& handOver) {
    for (int attempt = 1; attempt <= handOver.attempts; ++attempt) {
        if (!handOver.instanceFound()) {
            // The wait follows the last miss too: 100 attempts at 100 ms take about ten seconds to
            // give up.
            handOver.sleep();
            continue;
        }
        return handOver.send(block) == 1;
    }
    return false;
}

bool checkSingleInstance(const std::vector<std::string>& arguments) {
    const std::u16string path = executablePath();
    if (path.empty()) return false;
    const std::string name = platform::instanceName(platform::instanceHash(path));
    if (platform::acquireInstanceLock(name)) return false;
    // Asked only after the lock was refused, so a first instance takes the lock whatever the
    // variable says.
    if (engineSwitchesAllowFurtherInstance(std::getenv(kEngineSwitchesVariable))) return false;

    const std::vector<uint8_t> block =
        forwardedArgumentPaths(arguments, QDir::currentPath().toStdString());
    HandOver handOver;
    handOver.instanceFound = [&name] { return platform::instanceListening(name); };
    handOver.send = [&name](const std::vector<uint8_t>& b) {
        return platform::sendForwardedFiles(name, b, kSendTimeoutMs);
    };
    handOver.sleep = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kFindIntervalMs));
    };
    return handOverToRunningInstance(block, handOver);
}

}  // namespace quillmark::runner
