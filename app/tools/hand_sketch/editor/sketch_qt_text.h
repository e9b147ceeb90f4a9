#pragma once
// The sketch editor's screens turn their UTF-8 texts (literals and the model's strings) into Qt's
// strings the same way everywhere.

#include "shell/common/utf8_qstring.h"

namespace quillmark::sketch {

using utf8text::q;

}  // namespace quillmark::sketch
