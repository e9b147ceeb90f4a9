#pragma once
// The loose JSON readers and the data URL reader (app/shell) the page document reads its records
// and pictures with, under the names the page code uses without their namespace.

#include "shell/common/pd_json.h"
#include "shell/images/pd_data_url.h"

namespace quillmark::print_page {

using printdesk::DataUrlContent;
using printdesk::deepEqualsJson;
using printdesk::imageSizeOfDataUrl;
using printdesk::isSvgDataUrl;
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
using printdesk::PixelSize;
using printdesk::putKey;
using printdesk::readDataUrl;
using printdesk::tryJsonDecode;

}  // namespace quillmark::print_page
