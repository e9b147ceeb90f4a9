#include "maps/archive/archive_filter_row.h"

#include <QHBoxLayout>

#include "framework/keys.h"
#include "maps/archive/archive_filter_chip.h"
#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"
#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

struct ChipEntry {
    ArchiveFilter filter;
    const char* label;
    const char* key;
    const char* symbol;  // the icon-font glyph
};

const ChipEntry kChips[] = {
    {ArchiveFilter::all, "সকল ম্যাপ", "archive-filter-all", "folder_copy"},
    {ArchiveFilter::favorites, "প্রিয় ম্যাপ", "archive-filter-favorites", "favorite"},
    {ArchiveFilter::saved, "সেভ ম্যাপ", "archive-filter-saved", "offline_pin"},
};

int indexOf(ArchiveFilter filter) {
    return static_cast<int>(filter);
}

}  // namespace

ArchiveFilterRow::ArchiveFilterRow(MouzaFavorites& favorites, MouzaSavedMaps& savedMaps,
                                   ArchiveFilter selected,
                                   std::function<void(ArchiveFilter)> onChanged, QWidget* parent)
    : QWidget(parent),
      favorites_(favorites),
      savedMaps_(savedMaps),
      selected_(selected),
      onChanged_(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const ChipEntry& entry : kChips) {
        const ArchiveFilter filter = entry.filter;
        auto* chip = new ArchiveFilterChip(
            QString::fromUtf8(entry.label), namedFontIcon(entry.symbol, QColor(Qt::white), 14),
            filter == selected_, std::nullopt, [this, filter] { select(filter); }, this);
        framework::setKey(chip, QString::fromUtf8(entry.key));
        chips_[indexOf(filter)] = chip;
        row->addWidget(chip, 1);
    }
    favoritesChanged_ = favorites_.list().listen([this] { showBadges(); });
    savedChanged_ = savedMaps_.list().listen([this] { showBadges(); });
    showBadges();
}

ArchiveFilterRow::~ArchiveFilterRow() {
    favoritesChanged_.reset();
    savedChanged_.reset();
}

ArchiveFilterChip* ArchiveFilterRow::chip(ArchiveFilter filter) const {
    return chips_[indexOf(filter)];
}

void ArchiveFilterRow::select(ArchiveFilter filter) {
    if (filter == selected_) return;
    selected_ = filter;
    for (const ChipEntry& entry : kChips) chip(entry.filter)->setSelected(entry.filter == filter);
    if (onChanged_) onChanged_(filter);
}

void ArchiveFilterRow::showBadges() {
    chip(ArchiveFilter::favorites)
        ->setBadge(archiveChipBadge(static_cast<long long>(favorites_.list().value().size())));
    chip(ArchiveFilter::saved)
        ->setBadge(archiveChipBadge(static_cast<long long>(savedMaps_.list().value().size())));
}

}  // namespace quillmark
