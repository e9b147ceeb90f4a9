#pragma once
// The loose JSON readers (app/shell/common) the page document reads its records with, under the
// names the page code uses without their namespace, and the data URL reader it reads pictures with.

#include "shell/common/pd_json.h"
#include "shell/images/pd_data_url.h"

namespace quillmark::print_page {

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

}  // namespace quillmark::print_page
