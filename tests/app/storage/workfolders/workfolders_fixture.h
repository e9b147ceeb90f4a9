#pragma once
// A window with a message host and a navigator (the kits' fixture) over a scripted native side,
// and the text of the floating message showing.

#include <QLabel>

#include "framework/keys.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::testing {

class WorkfoldersFixture : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
    // The text of the snack bar or toast showing ("" when none).
    QString messageText() const {
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }
    QString messageKey() const {
        QWidget* bar = host->currentBar();
        return bar ? framework::keyOf(bar) : QString();
    }

    ScriptedNative native;
};

inline const char* kFiles = "quillmark/native_files";

}  // namespace quillmark::testing
