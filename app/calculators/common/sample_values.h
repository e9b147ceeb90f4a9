#pragma once
// The sample values a calculator opens with: its fields show example numbers in grey until the
// user first focuses one of them, and then all of them empty together, so that a typed value is
// never mixed with the samples of the other fields.

#include <vector>

#include "shell/panels/number_entry.h"

namespace quillmark {

class SampleValueGuard {
  public:
    SampleValueGuard() = default;
    // The fields that start with samples; the guard is armed from creation.
    explicit SampleValueGuard(std::vector<TextController*> fields);

    // Whether the guarded fields still show their samples (drawn grey).
    bool armed() const { return armed_; }
    const std::vector<TextController*>& fields() const { return fields_; }

    // Empties every guarded field once and disarms. Answers whether it did: false when the guard
    // was already disarmed (or guards no samples).
    bool clearOnce();

    // Drops a field that is going away (a removed row), so that clearing never reaches it.
    void forget(const TextController* field);

  private:
    std::vector<TextController*> fields_;
    bool armed_ = false;
};

}  // namespace quillmark
