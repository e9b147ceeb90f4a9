#pragma once
// The memo screens turn their UTF-8 texts (the model's strings) into Qt's strings the same way
// everywhere.

#include "shell/common/utf8_qstring.h"

namespace quillmark {

using utf8text::q;

}  // namespace quillmark
