#pragma once
// The loose JSON readers every page and drawing reads its records with (app/shell/common), under
// the names the drawing code uses without their namespace.

#include "shell/common/pd_json.h"

namespace quillmark::drawing_export {

using loose_json::deepEqualsJson;
using loose_json::jsonAt;
using loose_json::jsonListOrEmpty;
using loose_json::jsonMapOrEmpty;
using loose_json::jsonRoundTripCopy;
using loose_json::jsonText;
using loose_json::looseDouble;
using loose_json::looseDoubleNonZeroOr;
using loose_json::looseDoubleOr;
using loose_json::looseTruth;
using loose_json::jsonObjectOf;
using loose_json::PdJson;
using loose_json::putKey;
using loose_json::tryDecodeJson;

}  // namespace quillmark::drawing_export
