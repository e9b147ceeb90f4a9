#pragma once
// A recognised point file read again with its two coordinate columns exchanged or in another
// unit, without opening the file again: the points are written back as plain comma-separated
// text and that text is parsed with the corrected layout and unit. Every re-read starts from the
// reading the file was opened with, so choices never pile up on each other.

#include "survey_points/survey_point_file.h"

namespace quillmark::survey {

// pnezd <-> penzd, nez <-> enz; latLon stays latLon.
SurveyLayout swappedSurveyLayout(SurveyLayout layout);

// The points of `file` written under a header as "name,first,second,elevation,code" lines (the
// two coordinates exchanged when `exchangeValues`, the elevation back in the file's own unit)
// and parsed with `layout` and `unit`. The answer keeps `file`'s skipped-row count and header flag
// and has no column indexes. Throws NotSurveyFileError when the text is refused.
ParsedPointFile rereadParsedPointFile(const ParsedPointFile& file, SurveyLayout layout,
                                      bool exchangeValues, SurveyUnit unit);

}  // namespace quillmark::survey
