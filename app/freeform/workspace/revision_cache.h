#pragma once
// One derived value of the Freeform workspace, kept with the revision it was computed for and
// rebuilt when the workspace's revision differs.

#include <cstdint>
#include <optional>
#include <utility>

namespace quillmark::freeform {

template <typename T>
class RevisionCache {
  public:
    template <typename Build>
    const T& get(std::int64_t revision, Build&& build) {
        if (!value_ || revision_ != revision) {
            value_.emplace(std::forward<Build>(build)());
            revision_ = revision;
        }
        return *value_;
    }
    std::int64_t revision() const { return revision_; }
    void reset() {
        value_.reset();
        revision_ = -1;
    }

  private:
    std::optional<T> value_;
    std::int64_t revision_ = -1;
};

}  // namespace quillmark::freeform
