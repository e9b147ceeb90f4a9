#pragma once
// The print desk's screens turn their UTF-8 texts (the model's strings and views of them) into
// Qt's strings the same way everywhere.

#include "shell/common/utf8_qstring.h"

namespace quillmark::printdesk {

using utf8text::q;
using utf8text::qs;

}  // namespace quillmark::printdesk
