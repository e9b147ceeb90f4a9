#pragma once
// A motion source whose level a test sets (full at first), for windows that must not take the
// level a case before them left in the process-wide source.

#include "framework/motion.h"

namespace quillmark::testing {

class FakeMotion : public framework::MotionSource {
  public:
    framework::MotionLevel level = framework::MotionLevel::full;
    framework::MotionLevel motionLevel() const override { return level; }
    void set(framework::MotionLevel l) {
        level = l;
        notifyListeners();
    }
};

}  // namespace quillmark::testing
