#pragma once
// The editor state of the property commands' tests, with a drawing scale and the dialog helpers.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "tests/app/primer_measure/cadedit/cad_test_support.h"

namespace quillmark::testing {

class PropsFixture : public CadStateFixture {
  protected:
    template <class T = QWidget>
    T* inDialog(const char* key) {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<T>(page, key) : nullptr;
    }
    // Types into a one-line field of the open dialog as the user would.
    void type(const char* key, const QString& text) {
        auto* field = inDialog<QLineEdit>(key);
        ASSERT_NE(field, nullptr) << key;
        field->setText(text);
        emit field->textEdited(text);
    }
    void press(const char* key) {
        auto* button = inDialog<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        pumpTurns();
    }
    bool waitDialog() {
        return pumpUntil([&] { return dialogPage() != nullptr; });
    }
    bool waitNoDialog() {
        return pumpUntil([&] { return dialogPage() == nullptr; });
    }
    std::vector<primer::MeasureItem>& items() { return editor->document.items; }
};

}  // namespace quillmark::testing
