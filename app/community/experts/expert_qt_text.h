#pragma once
// The experts' screens turn the service's UTF-8 strings into Qt's strings the same way everywhere.

#include "shell/common/utf8_qstring.h"

namespace quillmark::experts {

using utf8text::qs;

}  // namespace quillmark::experts
