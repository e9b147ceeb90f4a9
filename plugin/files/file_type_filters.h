#pragma once
// File-type filters of the open-file dialog, made from the MIME types the caller wants: one filter
// that combines every known requested type, and the all-files filter when asked for or when
// nothing else is left.

#include <QString>
#include <string>
#include <vector>

namespace quillmark {

struct FileTypeFilter {
    std::u16string label;  // "PDF ও ছবি ফাইল"
    std::u16string spec;   // "*.pdf;*.png"

    bool operator==(const FileTypeFilter&) const = default;
};

// "label (*.pdf *.png)" as Qt's file dialogs write name filters. "*.*" would match only names
// with a dot on this platform, so the all-files pattern becomes "*".
QString qtNameFilter(const FileTypeFilter& filter);

// Types are looked up ignoring ASCII letter case; unknown types are skipped. At most two filters.
std::vector<FileTypeFilter> buildFileTypeFilters(const std::vector<std::string>& mimeTypes);
// "A ফাইল", "A ও B ফাইল", "A, B ও C ফাইল".
std::u16string joinFilterLabels(const std::vector<std::u16string>& labels);

}  // namespace quillmark
