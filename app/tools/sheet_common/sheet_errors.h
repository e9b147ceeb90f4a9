#pragma once
// The two kinds of failure of the sheet project readers. A format error carries the Bengali text
// the screen shows alone; a type error (a value of the wrong JSON type, a required key missing)
// carries a developer's text that the screen shows after its general failure prefix.

#include <stdexcept>
#include <string>

#include "storage/core/storage_errors.h"

namespace quillmark::sheets {

class SheetFormatError : public storage::StorageFormatError {
  public:
    using storage::StorageFormatError::StorageFormatError;
};

class SheetTypeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace quillmark::sheets
