/*
 * Maps requested MIME types to the labels and patterns of an open-file dialog.
 * buildFileTypeFilters looks each type up in a constant table, gathers extensions and labels
 * without duplicates in the order first seen, and joins them into one filter, whose label
 * joinFilterLabels words. The filter holds its patterns separated by ";", and qtNameFilter
 * rewrites them into the form Qt takes.
 */
#include "plugin/files/file_type_filters.h"

#include <QStringList>
#include <algorithm>
#include <string_view>

namespace quillmark {

namespace {

// The views point at string literals, so a pointer to a table row stays valid for the whole run.
// The empty label alone marks an all-files row; its extensions are not read. Extensions are
// written without a dot, since "*." is put before them later.
struct FilterRow {
    std::string_view mimeType;
    std::u16string_view label;       // empty: all files
    std::u16string_view extensions;  // separated by ";"
};

// Wildcard types are keys like any other: "image/*" matches only that very text.
constexpr FilterRow kFilterTable[] = {
    {"application/pdf", u"PDF", u"pdf"},
    {"image/*", u"ছবি", u"jpg;jpeg;png;webp;gif;bmp;tif;tiff"},
    {"image/jpeg", u"ছবি", u"jpg;jpeg"},
    {"image/png", u"ছবি", u"png"},
    {"image/webp", u"ছবি", u"webp"},
    {"image/gif", u"ছবি", u"gif"},
    {"image/bmp", u"ছবি", u"bmp"},
    {"image/tiff", u"TIFF", u"tif;tiff"},
    {"image/x-tiff", u"TIFF", u"tif;tiff"},
    {"image/svg+xml", u"SVG", u"svg"},
    {"application/dxf", u"DXF", u"dxf"},
    {"image/vnd.dxf", u"DXF", u"dxf"},
    {"application/vnd.google-earth.kmz", u"KMZ", u"kmz"},
    {"application/vnd.google-earth.kml+xml", u"KML", u"kml"},
    {"application/zip", u"ZIP", u"zip"},
    {"application/json", u"JSON", u"json"},
    {"application/geo+json", u"GeoJSON", u"geojson;json"},
    {"text/csv", u"CSV", u"csv"},
    {"text/comma-separated-values", u"CSV", u"csv"},
    {"application/csv", u"CSV", u"csv"},
    {"application/vnd.ms-excel", u"CSV", u"csv"},
    {"text/plain", u"টেক্সট", u"txt"},
    {"text/*", u"টেক্সট", u"txt;csv;tsv;xml;json"},
    {"text/xml", u"XML", u"xml"},
    {"application/xml", u"XML", u"xml"},
    {"text/html", u"HTML", u"html;htm"},
    {"application/vnd.quillmark.project", u"Quillmark প্রজেক্ট", u"qmk"},
    {"application/octet-stream", u"", u""},
    {"*/*", u"", u""},
};

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const FilterRow* findRow(std::string_view mimeType) {
    for (const FilterRow& row : kFilterTable) {
        if (equalsIgnoringAsciiCase(row.mimeType, mimeType)) return &row;
    }
    return nullptr;
}

template <typename T>
bool contains(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::u16string joinFilterLabels(const std::vector<std::u16string>& labels) {
    std::u16string out;
    for (size_t i = 0; i < labels.size(); ++i) {
        // With two labels, i = 1 is already the last, so the joining word stands between them and
        // no comma appears.
        if (i > 0) out += (i + 1 == labels.size()) ? u" ও " : u", ";
        out += labels[i];
    }
    return out + u" ফাইল";
}

std::vector<FileTypeFilter> buildFileTypeFilters(const std::vector<std::string>& mimeTypes) {
    std::vector<std::u16string> extensions;
    std::vector<std::u16string> labels;
    // An empty request sets no limit and ends with the all-files filter alone.
    bool allFiles = mimeTypes.empty();
    for (const std::string& type : mimeTypes) {
        const FilterRow* row = findRow(type);
        if (row == nullptr) continue;
        if (row->label.empty()) {
            allFiles = true;
            continue;
        }
        bool added = false;
        std::u16string_view rest = row->extensions;
        while (!rest.empty()) {
            const size_t semicolon = rest.find(u';');
            // When no semicolon is left, npos makes substr take the whole rest, and the empty view
            // assigned next ends the loop.
            const std::u16string extension(rest.substr(0, semicolon));
            rest = semicolon == std::u16string_view::npos ? std::u16string_view()
                                                          : rest.substr(semicolon + 1);
            if (!contains(extensions, extension)) {
                extensions.push_back(extension);
                added = true;
            }
        }
        const std::u16string label(row->label);
        // A label goes in only if its type brought a new extension. After "application/geo+json"
        // has added geojson and json, "application/json" adds nothing and "JSON" is left out; in
        // the reverse order both labels appear.
        if (added && !contains(labels, label)) labels.push_back(label);
    }

    std::vector<FileTypeFilter> filters;
    // An extension is gathered together with its row's label, so `labels` is not empty here
    // either.
    if (!extensions.empty()) {
        std::u16string spec;
        for (const std::u16string& extension : extensions) {
            spec += (spec.empty() ? u"*." : u";*.") + extension;
        }
        filters.push_back({joinFilterLabels(labels), spec});
    }
    // The combined filter, if there is one, stays in front. A request made up of unknown types
    // leaves `filters` empty and gets all files rather than no filter.
    if (allFiles || filters.empty()) filters.push_back({u"সব ফাইল", u"*.*"});
    return filters;
}

QString qtNameFilter(const FileTypeFilter& filter) {
    // Qt expects the patterns in the parentheses to be separated by spaces, so the ";" form is
    // split here and joined again below.
    QStringList patterns = QString::fromStdU16String(filter.spec).split(u';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
        if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    return QString::fromStdU16String(filter.label) + QStringLiteral(" (") + patterns.join(u' ') +
           u')';
}

}  // namespace quillmark
