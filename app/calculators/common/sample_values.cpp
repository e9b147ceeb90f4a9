#include "calculators/common/sample_values.h"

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

}  // namespace quillmark
