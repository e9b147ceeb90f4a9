#pragma once
// Shared by the memo tests: a fixed clock for today, now and new ids.

#include <chrono>
#include <cstdint>
#include <string>

#include "memo/memo_records.h"

namespace quillmark::testing {

// Sets the memo clock to a fixed instant for the life of the object.
class FixedMemoClock {
  public:
    // Default: 2026-03-05 10:00 UTC, in microseconds.
    explicit FixedMemoClock(std::int64_t micros = 1772704800000000) { set(micros); }
    ~FixedMemoClock() { setMemoClock(nullptr); }
    FixedMemoClock(const FixedMemoClock&) = delete;
    FixedMemoClock& operator=(const FixedMemoClock&) = delete;

    void set(std::int64_t micros) {
        micros_ = micros;
        setMemoClock([this] { return MemoTime(std::chrono::microseconds(micros_)); });
    }
    void advance(std::chrono::microseconds by) { micros_ += by.count(); }

  private:
    std::int64_t micros_ = 0;
};

// A header identity with only a name (and a company).
inline SurveyorProfile profileNamed(const std::string& name, const std::string& company = "") {
    SurveyorProfile p;
    p.name = name;
    p.company = company;
    return p;
}

}  // namespace quillmark::testing
