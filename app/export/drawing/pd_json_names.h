#pragma once
// The loose JSON readers every page and drawing reads its records with (app/shell/common), under
// the names the drawing code uses without their namespace.

#include "shell/common/pd_json.h"

namespace quillmark::drawing_export {

using printdesk::deepEqualsJson;
using printdesk::jsonAt;
using printdesk::jsonListOrEmpty;
using printdesk::jsonMapOrEmpty;
using printdesk::jsonRoundTripCopy;
using printdesk::jsonText;
using printdesk::looseDouble;
using printdesk::looseDoubleNonZeroOr;
using printdesk::looseDoubleOr;
using printdesk::looseTruth;
using printdesk::parseJsonObject;
using printdesk::PdJson;
using printdesk::putKey;
using printdesk::tryJsonDecode;

}  // namespace quillmark::drawing_export
