#pragma once
// The archive header's row of filter chips: "সকল ম্যাপ", "প্রিয় ম্যাপ" and "সেভ ম্যাপ" in equal
// parts, the latter two badged with the number of favourites or saved maps (in Bengali digits)
// while their list is not empty. One chip is selected at a time.

#include <QWidget>
#include <functional>

#include "framework/listenable.h"

namespace quillmark {

class ArchiveFilterChip;
class MouzaFavorites;
class MouzaSavedMaps;

enum class ArchiveFilter { all, favorites, saved };

class ArchiveFilterRow : public QWidget {
    Q_OBJECT
  public:
    // Keys: "archive-filter-all", "archive-filter-favorites", "archive-filter-saved". The row
    // follows both lists while it lives; they must outlive it.
    ArchiveFilterRow(MouzaFavorites& favorites, MouzaSavedMaps& savedMaps,
                     ArchiveFilter selected = ArchiveFilter::all,
                     std::function<void(ArchiveFilter)> onChanged = {}, QWidget* parent = nullptr);
    ~ArchiveFilterRow() override;

    ArchiveFilter selected() const { return selected_; }
    void select(ArchiveFilter filter);
    ArchiveFilterChip* chip(ArchiveFilter filter) const;

  private:
    void showBadges();

    MouzaFavorites& favorites_;
    MouzaSavedMaps& savedMaps_;
    ArchiveFilter selected_;
    std::function<void(ArchiveFilter)> onChanged_;
    ArchiveFilterChip* chips_[3] = {nullptr, nullptr, nullptr};
    framework::ListenerHandle favoritesChanged_;
    framework::ListenerHandle savedChanged_;
};

}  // namespace quillmark
