#pragma once
// The sheet tools' screens turn their UTF-8 texts (literals and the model's strings) into Qt's
// strings the same way everywhere.

#include "shell/common/utf8_qstring.h"

namespace quillmark::sheets {

using utf8text::q;
using utf8text::u;

}  // namespace quillmark::sheets
