#pragma once
// Start-up: one instance per executable. A second start hands its file arguments to the
// running instance and exits; the engine gets every argument as it was given.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::runner {

inline constexpr const char* kEngineSwitchesVariable = "QUILLMARK_ENGINE_SWITCHES";
inline constexpr int kFindAttempts = 100;
inline constexpr int kFindIntervalMs = 100;
inline constexpr int kSendTimeoutMs = 5000;

// The runner's own full path as UTF-16; empty when it cannot be read.
std::u16string executablePath();

// Strict conversion of one argument to UTF-8 for the engine: at most its first 32,767 UTF-16
// code units; empty when it is not valid UTF-8 (or the cut splits a character).
std::string toUtf8(std::string_view argument);
// Every argument after the program name, each through toUtf8; nothing is filtered.
std::vector<std::string> engineArguments(int argc, const char* const* argv);

// The block for the running instance: the full path of each argument, against `currentDir`,
// leaving out empty arguments, arguments that begin with "--" and ones that are not text.
std::vector<uint8_t> forwardedArgumentPaths(const std::vector<std::string>& arguments,
                                            const std::string& currentDir);

// The engine-switches variable lets a further instance start: a value of 1 to 15 characters
// (UTF-16 code units) that reads as a decimal integer greater than 0 (leading blanks and a sign
// allowed, reading stops at the first other character). Null means unset.
bool engineSwitchesAllowFurtherInstance(const char* value);

// Looks for the running instance up to `attempts` times, `sleep` between, and sends the block
// once it is found; true only when the answer is 1. A found instance that refuses is not
// tried again.
struct HandOver {
    std::function<bool()> instanceFound;
    std::function<int(const std::vector<uint8_t>& block)> send;
    std::function<void()> sleep;
    int attempts = kFindAttempts;
};
bool handOverToRunningInstance(const std::vector<uint8_t>& block, const HandOver& handOver);

// True when the arguments were handed to a running instance and this process must exit now.
// `arguments` are those after the program name.
bool checkSingleInstance(const std::vector<std::string>& arguments);

}  // namespace quillmark::runner
