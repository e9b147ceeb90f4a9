#pragma once
// The pieces the expert pages share: the rating label and stars, the rating summary with its
// five bars, the expert card (full and compact), the directory's filter chip and the choice
// sheet the filters open.

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "community/experts/expert_records.h"
#include "framework/future.h"
#include "shell/community_kit/community_icons.h"

class QAbstractButton;
class QLabel;

namespace quillmark::experts {

// The rating with one decimal in Bengali digits; "—" when it is not above 0.
QString ratingLabel(double rating);
// "এখনও রিভিউ নেই" without reviews, else the rating label, " · ", the count and "টি রিভিউ".
QString ratingLine(double average, std::int64_t count);
// The place of a card: upazila and the Bengali district, the blank ones left out.
QString cardPlaceLine(const ExpertProfile& expert);

enum class StarFill { full, half, outline };
// Star k (1..5) is full from value k − 0.25, half from k − 0.75, else outlined.
std::array<StarFill, 5> starFills(double value);

// Five gold stars at `size` (accessible name: the rating label and " তারকা").
class StarRating : public QWidget {
    Q_OBJECT
  public:
    StarRating(double value, double size, QWidget* parent = nullptr);
    const std::array<StarFill, 5>& fills() const { return fills_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<StarFill, 5> fills_;
    double size_;
};

// The bar fraction of each star class: its count over the largest count (all 0 when none).
std::map<int, double> ratingBarFractions(const std::map<int, int>& counts);

// A card: the average large, its stars and "<count>টি রিভিউ"; beside it five bars for 5 down to
// 1 stars ("rating-bar-<stars>").
class RatingSummary : public QWidget {
    Q_OBJECT
  public:
    RatingSummary(double average, std::int64_t count, const std::map<int, int>& distribution,
                  const QString& title = {}, QWidget* parent = nullptr);
};

// One expert: avatar, name, designation, place and rating; the full layout adds the institution
// and the first three services, the compact one the institution and a button with `buttonLabel`.
// A tap anywhere calls `onTap`.
QWidget* makeExpertCard(const ExpertProfile& expert, std::function<void()> onTap, bool compact,
                        const QString& buttonLabel, QWidget* parent = nullptr);

// A rounded pill with the label and an expand mark, at least 44 high; selected ones are tinted.
class DirectoryFilterChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ selected)
    Q_PROPERTY(double level READ level)
  public:
    // `wasSelected`: the state the chip showed before it was built anew for a changed filter;
    // the chip then passes from that look to its own over 200 ms.
    DirectoryFilterChip(CommunityGlyph icon, const QString& label, bool selected,
                        std::function<void()> onTap, QWidget* parent = nullptr,
                        std::optional<bool> wasSelected = std::nullopt);
    QString label() const { return label_; }
    bool selected() const { return selected_; }
    // How far the chip's look has come towards the selected one (0 to 1).
    double level() const { return level_; }
    void tap();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void applyLevel();

    QString label_;
    bool selected_;
    double level_;
    CommunityIcon* icon_ = nullptr;
    QLabel* text_ = nullptr;
    std::function<void()> onTap_;
};

// How a choice sheet looks: the directory's filters and the join wizard's pickers share one
// sheet and differ only in these.
struct ChoiceSheetLook {
    QString key;            // the sheet's own key
    double titleSize = 16;  // the bold title
    bool titleWraps = false;
    std::optional<QString> allLabel;  // when given, the all row first ("pick-clear", answering "")
    int rowHeight = 44;
    bool rowHeightFixed = false;  // exactly rowHeight, else at least
    int rowSpacing = 2;
    int rowWeight = 400;  // the chosen row is 800
};

// The sheet as `look` gives it: the title, the all row when there is one, one row per choice
// ("pick-<choice>", the selected one marked and bolder); "তালিকা পাওয়া যায়নি" when there are
// none. Answers the choice, "" for the all row, none when dismissed.
framework::Future<std::optional<QString>> showChoiceSheetAs(QWidget* context, const QString& title,
                                                            const std::vector<QString>& choices,
                                                            const std::optional<QString>& selected,
                                                            const ChoiceSheetLook& look);

// A sheet with the title, the all row ("pick-clear", answering "") and one row per choice
// ("pick-<choice>", the selected one marked); "তালিকা পাওয়া যায়নি" when there are none. Answers
// the choice, "" for the all row, none when dismissed.
framework::Future<std::optional<QString>> showChoiceSheet(QWidget* context, const QString& title,
                                                          const std::vector<QString>& choices,
                                                          const std::optional<QString>& selected,
                                                          const QString& allLabel);

// A 4-second message bar for the page, only while it is still shown.
void showScreenMessage(QWidget* page, const QString& text);

}  // namespace quillmark::experts
