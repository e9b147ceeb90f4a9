#pragma once
// The one shape of every Map Scrubber sheet: a white bottom sheet with rounded top corners that
// grows to its content (showToolSheet), the content's layout with its title and optional note
// (makeToolSheetBody), and the pill-shaped choice the sheets offer (OptionChip).

#include <QColor>
#include <QIcon>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "framework/modal_route.h"
#include "framework/tween.h"
#include "shell/panels/pressable_card.h"

class QLabel;
class QVBoxLayout;

namespace quillmark::mapscrubber {

inline constexpr QRgb kScrInk = 0xFF0F1B2D;
inline constexpr QRgb kScrSlate = 0xFF4A5A70;
inline constexpr QRgb kScrGrey = 0xFF8B98AC;
inline constexpr QRgb kScrHairline = 0xFFE0E3DE;

// The Material icon glyph `name` ("tune") as an icon of `size` pixels in `colour`.
QIcon scrIcon(const char* name, const QColor& colour, int size = 24);
// Marks `widget` as showing the glyph `name` (its "iconName" property), which screen readers of
// the tests and the screen checks read back.
void scrMarkIcon(QWidget* widget, const char* name);
// A label showing the glyph `name` at `size` pixels in `colour`, marked with its name.
QLabel* scrIconLabel(QWidget* parent, const char* name, const QColor& colour, int size);

// Opens the sheet over the screen of `context`; completes with the value the content closed it
// with (framework::closeModal), or an empty value when it was dismissed (tap outside, drag down,
// Escape).
framework::Future<std::any> showToolSheet(QWidget* context, framework::ContentBuilder builder,
                                          const QString& key = QString());

// The same, reading the value as T; none when dismissed or of another type.
template <class T>
framework::Future<std::optional<T>> showToolSheetFor(QWidget* context,
                                                     framework::ContentBuilder builder,
                                                     const QString& key = QString()) {
    return showToolSheet(context, std::move(builder), key)
        .then([](const std::any& answer) -> std::optional<T> {
            if (const T* value = std::any_cast<T>(&answer)) return *value;
            return std::nullopt;
        })
        .catchError([](std::exception_ptr) -> std::optional<T> { return std::nullopt; });
}

// The content of a sheet: margins 16 left and right, 8 top, 14 bottom; the title (17, 600,
// ink), the note under it when given (13, slate), 12 of space, then the children.
// The body's column layout is returned through `column` for content that adds more later.
QWidget* makeToolSheetBody(QWidget* parent, const QString& title,
                           const std::vector<QWidget*>& children,
                           const std::optional<QString>& note = std::nullopt,
                           QVBoxLayout** column = nullptr);

// A pill 44 high with fully rounded ends: selected is a dark fill with a white label, else white
// with a light grey border and a slate label; with a mark, an 18-pixel check circle (selected)
// or empty radio circle stands 6 before the label. Tapping calls on-tap (also when selected).
class OptionChip : public PressableCard {
  public:
    OptionChip(const QString& label, Callback onTap, bool selected, bool withMark = false,
               QWidget* parent = nullptr);
    ~OptionChip() override;

    QString label() const { return label_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    bool withMark() const { return withMark_; }
    // How far the colours stand toward the selected look: 0 white, 1 dark; they glide over
    // 180 ms when the choice changes.
    double selectedShade() const { return shade_->value(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString label_;
    bool selected_;
    bool withMark_;
    std::unique_ptr<framework::ImplicitValue<double>> shade_;
    framework::ListenerHandle shadeTick_;
};

}  // namespace quillmark::mapscrubber
