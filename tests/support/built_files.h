#pragma once
// Where the build put a program or library that a test runs, from its path inside the build
// folder. The test's environment names the build folder (QM_TEST_DIR is its "tests" folder), so
// no path of one clone is compiled into a test: such a path would keep every other clone from
// sharing the test's compile through the compiler cache.
#include <cstdlib>
#include <string>

namespace quillmark::build_output {

inline std::string builtFile(const char* relative) {
    const char* tests = std::getenv("QM_TEST_DIR");
    // Without it, a test run by hand from the build folder itself.
    if (!tests || !*tests) return relative;
    return std::string(tests) + "/../" + relative;
}

}  // namespace quillmark::build_output
