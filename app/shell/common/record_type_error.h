#pragma once
// The failure of a stored drawing record that holds a value of the wrong type where its form
// needs a particular one (a "points" that is not a list, a point without a number, a CAD view
// edit that is not a map). Readers of the measuring document and of the CAD drawing stored
// beside it throw it alike; they repair nothing, and the caller reports the failure.

#include <stdexcept>

namespace quillmark {

class RecordTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace quillmark
