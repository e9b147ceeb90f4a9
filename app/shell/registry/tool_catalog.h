#pragma once
// The tool catalogue: every tool the user can see, in its five groups and in the order the home
// screen, the all-tools page, the search and the window title show them. Constant; nothing
// writes it.

#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

// A glyph of the Material Icons set: the code point the catalogue names it by, and its
// well-known name where it has one (painters that do not carry the font draw by name).
struct ToolIcon {
    char32_t codePoint = 0;
    const char* name = "";
    // Mirrored in right-to-left text.
    bool mirrorInRtl = false;
};

struct ToolCatalogEntry {
    QString title;
    QString subtitle;
    ToolIcon icon;
    // The group's accent colour (opaque).
    QColor colour;
    std::string slug;
};

struct ToolCatalogCategory {
    QString title;
    std::vector<ToolCatalogEntry> entries;
};

// The five groups in order.
const std::vector<ToolCatalogCategory>& toolCatalog();

// The first entry with the slug, searching the groups and their entries in order; none for an
// empty or unknown slug.
std::optional<ToolCatalogEntry> findCatalogEntry(const std::string& slug);

// Every entry of the catalogue in catalogue order.
std::vector<ToolCatalogEntry> allCatalogEntries();

// Whether the text is a well-formed slug: a lower-case letter, then up to 79 lower-case
// letters, digits or hyphens.
bool isToolSlug(const std::string& text);

}  // namespace quillmark
