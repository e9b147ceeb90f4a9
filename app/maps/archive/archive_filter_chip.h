#pragma once
// One of the archive header's filter chips ("সকল ম্যাপ", "প্রিয় ম্যাপ", "সেভ ম্যাপ"): white on the
// dark header, sharing a row in equal parts. A change of selection glides over 220 ms between
// the unselected look (label weight 600, white at 70 %, background tint 8 %) and the selected
// one (weight 800, full white, tint 22 %). The whole chip takes a tap (or Space / Enter).

#include <QIcon>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "framework/listenable.h"

class QLabel;

namespace quillmark {

namespace framework {
template <class T>
class ImplicitValue;
}

// The badge of a list's chip: its length in Bengali digits, none when the list is empty.
std::optional<QString> archiveChipBadge(long long count);

struct ArchiveFilterChipLook {
    int labelWeight;
    // Alpha of the label's white and of the background's white tint (0..1).
    double labelOpacity;
    double tintOpacity;
};

// `text` laid out in lines of `width` for `font`, kept to `maxLines` lines: when it needs more, the
// lines as kit::elidedLines keeps them (the last ending in an ellipsis), joined by line
// separators; else the text as it is.
QString elideToLines(const QString& text, const QFont& font, int width, int maxLines);

// The look `selection` of the way between unselected (0) and selected (1).
ArchiveFilterChipLook archiveFilterChipLookAt(double selection);

class ArchiveFilterChip : public QWidget {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds kSelectionGlide{220};

    ArchiveFilterChip(QString label, QIcon symbol, bool selected,
                      std::optional<QString> badge = std::nullopt, std::function<void()> onTap = {},
                      QWidget* parent = nullptr);
    ~ArchiveFilterChip() override;

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setBadge(std::optional<QString> badge);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    QString label() const { return fullLabel_; }

    // The look as drawn now (mid-glide while the selection changes).
    ArchiveFilterChipLook currentLook() const;
    bool isGliding() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyLook();
    void fitLabel();

    bool selected_;
    QString fullLabel_;
    std::function<void()> onTap_;
    QLabel* symbol_;
    QLabel* label_;
    QLabel* badge_;
    std::unique_ptr<framework::ImplicitValue<double>> selection_;
    framework::ListenerHandle glide_;
};

}  // namespace quillmark
