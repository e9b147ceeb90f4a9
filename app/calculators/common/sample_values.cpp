#include "calculators/common/sample_values.h"

#include <algorithm>

namespace quillmark {

SampleValueSet::SampleValueSet(std::vector<TextController*> controllers)
    : controllers_(std::move(controllers)), showing_(true) {}

bool SampleValueSet::clearSampleValues() {
    if (!showing_) return false;
    showing_ = false;
    for (TextController* controller : controllers_) {
        if (controller) controller->setValue(QString());
    }
    return true;
}

void SampleValueSet::forget(const TextController* controller) {
    controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), controller),
                       controllers_.end());
}

}  // namespace quillmark
