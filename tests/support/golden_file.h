#pragma once
// A writer's output held byte for byte against the file it wrote before (a golden file under
// tests/). With QM_WRITE_GOLDEN=1 in the environment the check writes the file instead and fails,
// so that a meant change of the output is written once, read over and committed, and a run that
// leaves the variable set never passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillmark::golden {

inline std::string goldenPath(const std::string& underRoot) {
    const char* root = std::getenv("QM_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + underRoot;
}

// `underRoot` is the file's path from the repository's root ("tests/app/.../x.dxf").
inline ::testing::AssertionResult matchesGoldenFile(const std::string& bytes,
                                                    const std::string& underRoot) {
    const std::string path = goldenPath(underRoot);
    const char* write = std::getenv("QM_WRITE_GOLDEN");
    if (write && std::string(write) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionFailure()
               << "wrote " << path << " (" << bytes.size() << " bytes); unset QM_WRITE_GOLDEN";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (want == bytes) return ::testing::AssertionSuccess();
    const auto [mine, theirs] = std::mismatch(bytes.begin(), bytes.end(), want.begin(), want.end());
    const std::size_t at = static_cast<std::size_t>(mine - bytes.begin());
    const std::size_t line = static_cast<std::size_t>(std::count(bytes.begin(), mine, '\n') + 1);
    const std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::AssertionFailure()
           << "differs from " << underRoot << " at byte " << at << " (line " << line << "); "
           << bytes.size() << " bytes written, " << want.size() << " expected\n  written: …"
           << bytes.substr(from, 80) << "…\n  golden:  …" << want.substr(from, 80) << "…";
}

inline ::testing::AssertionResult matchesGoldenFile(const std::vector<std::uint8_t>& bytes,
                                                    const std::string& underRoot) {
    return matchesGoldenFile(std::string(bytes.begin(), bytes.end()), underRoot);
}

}  // namespace quillmark::golden
