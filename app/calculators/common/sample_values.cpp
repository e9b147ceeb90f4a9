/*
 * Empties a set of sample-filled fields a single time, on the first request after construction.
 */
#include "calculators/common/sample_values.h"

#include <algorithm>

namespace quillmark {

SampleValueGuard::SampleValueGuard(std::vector<TextController*> fields)
    : fields_(std::move(fields)), armed_(true) {}

bool SampleValueGuard::clearOnce() {
    if (!armed_) return false;
    // Disarmed before the fields change, so a call made in response to a change returns false.
    armed_ = false;
    for (TextController* field : fields_) {
        if (field) field->setValue(QString());
    }
    return true;
}

void SampleValueGuard::forget(const TextController* field) {
    fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
}

}  // namespace quillmark
