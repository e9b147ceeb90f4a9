#pragma once
// The sample values a calculator opens with: its fields show example numbers in grey until the
// user first focuses one of them, and then all of them empty together, so that a typed value is
// never mixed with the samples of the other fields.

#include <vector>

#include "shell/panels/number_entry.h"

namespace quillmark {

class SampleValueSet {
  public:
    SampleValueSet() = default;
    // The fields that start with samples; the set is showing its samples from creation.
    explicit SampleValueSet(std::vector<TextController*> controllers);

    bool showingSamples() const { return showing_; }
    const std::vector<TextController*>& controllers() const { return controllers_; }

    // Empties every field of the set once. Answers whether it did: false when the samples were
    // already cleared (or the set is empty of samples).
    bool clearSampleValues();

    // Drops a field that is going away (a removed row), so that clearing never reaches it.
    void forget(const TextController* controller);

  private:
    std::vector<TextController*> controllers_;
    bool showing_ = false;
};

}  // namespace quillmark
