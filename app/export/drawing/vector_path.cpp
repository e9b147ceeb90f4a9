/*
 * Walks the flat number list of a path segment by segment; the bounding box and the conversion to
 * path ops are both built on that one walk, so they split the list alike.
 */
#include "export/drawing/vector_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark {

namespace {

std::size_t numbersOfVerb(int verb) {
    switch (verb) {
        case 0:
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 6;
        default:
            return 0;
    }
}

// The verb of a stored number; a value that is no whole number in int range (NaN included)
// reads as an unknown verb, which carries no numbers.
int verbOf(double value) {
    // The range is tested first because casting a double that does not fit in an int is undefined.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(value);
}

}  // namespace

void VectorPath::forEachSegment(
    const std::function<void(int verb, const std::vector<double>& numbers)>& visit) const {
    std::size_t i = 0;
    std::vector<double> segment;
    while (i < numbers.size()) {
        const int verb = verbOf(numbers[i]);
        // Stepping past the verb first keeps the remaining count from going below zero. The list
        // 0, 5, 6, 1, 7 gives a moveTo with 5 and 6, then a lineTo with 7 alone.
        ++i;
        const std::size_t count = std::min(numbersOfVerb(verb), numbers.size() - i);
        segment.assign(numbers.begin() + static_cast<std::ptrdiff_t>(i),
                       numbers.begin() + static_cast<std::ptrdiff_t>(i + count));
        i += count;
        // The vector is reused for the next segment, so a visitor must copy what it keeps.
        visit(verb, segment);
    }
}

PageRect VectorPath::bounds() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    forEachSegment([&](int, const std::vector<double>& xy) {
        // A number without its partner in a cut-off segment is skipped.
        for (std::size_t k = 0; k + 1 < xy.size(); k += 2) {
            minX = std::min(minX, xy[k]);
            maxX = std::max(maxX, xy[k]);
            minY = std::min(minY, xy[k + 1]);
            maxY = std::max(maxY, xy[k + 1]);
        }
    });
    // Still infinite when no pair was seen.
    if (std::isinf(minX) || std::isnan(minX)) return PageRect{0, 0, 0, 0};
    return PageRect{minX, minY, maxX, maxY};
}

PathOps pathOpsOf(const VectorPath& path) {
    PathOps ops;
    path.forEachSegment(
        [&ops](int verb, const std::vector<double>& numbers) { ops.appendSegment(verb, numbers); });
    return ops;
}

}  // namespace quillmark
