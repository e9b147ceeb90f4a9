#pragma once
// The Tetrawise screen tests write the texts they expect as UTF-8 literals (Bengali labels and
// numbers) and compare them with what the screens show.

#include "shell/common/utf8_qstring.h"

namespace quillmark::testing {

using utf8text::u;

}  // namespace quillmark::testing
