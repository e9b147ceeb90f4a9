#pragma once
// The stored form of the CAD drawing open in the editor (the document's "cadDrawing"), held so
// that the CAD workspace's model can share it: the model reads the records where they stand
// instead of keeping a copy of its own, so a large drawing is held once rather than twice.
//
// Readers get the form read-only. A change goes through edit(), which first takes a copy of its
// own while anyone else still reads the form (copy on write): a model keeps reading the form it
// was built over, untouched, until it is built again over the changed one.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace quillmark::primer {

class CadStoredForm {
  public:
    using Json = nlohmann::ordered_json;

    CadStoredForm() = default;
    CadStoredForm(std::nullopt_t) {}
    CadStoredForm(Json form) : form_(std::make_shared<Json>(std::move(form))) {}
    CadStoredForm(const std::optional<Json>& form) {
        if (form) form_ = std::make_shared<Json>(*form);
    }

    bool has_value() const { return form_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    void reset() { form_.reset(); }

    const Json& operator*() const { return *form_; }
    const Json* operator->() const { return form_.get(); }

    // The form to change in place; a form shared with a reader is copied first.
    Json& edit() {
        if (form_.use_count() > 1) form_ = std::make_shared<Json>(std::as_const(*form_));
        return *form_;
    }

    // The form for a reader that keeps it (a model over its records); none without a drawing.
    std::shared_ptr<const Json> shared() const { return form_; }

    // As a plain optional copy, for code that keeps a snapshot of its own.
    std::optional<Json> copy() const { return form_ ? std::optional<Json>(*form_) : std::nullopt; }

  private:
    std::shared_ptr<Json> form_;
};

}  // namespace quillmark::primer
