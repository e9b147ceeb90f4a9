#pragma once
// Dialogs, bottom sheets and the adaptive sheet: modal surfaces that answer with the value they
// are closed with (closeModal(widgetInside, value)); empty when dismissed.

#include <QColor>
#include <QMargins>
#include <QString>
#include <any>
#include <chrono>
#include <optional>

#include "framework/curves.h"
#include "framework/future.h"
#include "framework/modal_route.h"
#include "framework/theme.h"

namespace quillmark::framework {

struct DialogOptions {
    bool barrierDismissible = true;
    int maxWidth = 560;
    int minWidth = 280;
    // Kept free between the dialog and the window edges.
    QMargins insetPadding{40, 24, 40, 24};
    QMargins contentPadding{0, 0, 0, 0};
    std::optional<QColor> barrierColor;  // the theme's barrier when not set
    std::optional<QColor> background;    // the theme's dialog background when not set
    std::optional<int> cornerRadius;     // the theme's dialog radius when not set
    int elevation = 0;                   // depth of the shadow under the dialog (0: none)
    bool clipToShape = false;
    QString key;  // key of the dialog surface
    QString routeName;
    // The outermost navigator instead of the nearest one.
    bool useRootNavigator = false;
    std::chrono::milliseconds transitionDuration{150};
    Curve curve = Curves::easeOut;
};

class DialogRoute : public ModalRoute {
  public:
    DialogRoute(ContentBuilder builder, DialogOptions options, const ThemeData& theme);

    int contentElevation() const override { return options_.elevation; }
    int contentCornerRadius() const override { return radius_; }

  protected:
    QWidget* buildContent(QWidget* parent) override;
    QRect contentGeometry(const QRect& area, QWidget* content) const override;

  private:
    ContentBuilder builder_;
    DialogOptions options_;
    QColor background_;
    int radius_;
};

// Opens a centred dialog over the navigator of `context`. Fails (logic_error) without one.
Future<std::any> showAppDialog(QWidget* context, ContentBuilder builder,
                               DialogOptions options = DialogOptions());
template <class T>
Future<std::optional<T>> showAppDialogFor(QWidget* context, ContentBuilder builder,
                                          DialogOptions options = DialogOptions()) {
    return showAppDialog(context, std::move(builder), std::move(options))
        .then([](const std::any& answer) -> std::optional<T> {
            if (const T* v = std::any_cast<T>(&answer)) return *v;
            return std::nullopt;
        });
}

// A sheet of a set height: it opens at `initial` of the window's height and the user drags it
// between `min` and `max` (fractions of the height). Dragged further down than `min` it closes
// as an ordinary sheet does.
struct SheetExtent {
    double initial = 0.6;
    double min = 0.35;
    double max = 0.92;
};

struct BottomSheetOptions {
    bool dismissible = true;
    // The sheet can be dragged down to close it.
    bool draggable = true;
    std::optional<bool> showDragHandle;  // the theme's choice when not set
    // The sheet may take the whole height (for scrolling content); else at most 9/16 of it.
    bool fullHeight = false;
    int maxWidth = 640;
    // The share of the window's width the sheet takes at most (besides maxWidth): below 1 a
    // narrow window keeps a strip of the page visible at either side.
    double widthShare = 1.0;
    std::optional<QColor> barrierColor;
    std::optional<QColor> background;
    std::optional<int> topRadius;
    QString key;
    QString routeName;
    bool useRootNavigator = false;
    std::chrono::milliseconds transitionDuration{250};
    // Set: the sheet has this height range instead of following its content.
    std::optional<SheetExtent> extent;
};

class BottomSheetRoute : public ModalRoute {
  public:
    BottomSheetRoute(ContentBuilder builder, BottomSheetOptions options, const ThemeData& theme);

    // Current downward drag of the sheet, in pixels.
    void setDragOffset(int offset);
    int dragOffset() const { return dragOffset_; }
    bool draggable() const { return options_.draggable; }
    // A drag of the sheet `dy` pixels down (negative: up) from where it started: a sized sheet
    // grows or shrinks within its range first; the rest moves the sheet down.
    void beginDrag();
    void dragBy(double dy);
    // The sized sheet's current height as a fraction of the window's; 0 for other sheets.
    double heightFraction() const { return options_.extent ? fraction_ : 0.0; }

  protected:
    QWidget* buildContent(QWidget* parent) override;
    QRect contentGeometry(const QRect& area, QWidget* content) const override;
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override;

  private:
    ContentBuilder builder_;
    BottomSheetOptions options_;
    QColor background_;
    int radius_;
    bool handle_;
    int dragOffset_ = 0;
    double fraction_ = 0;
    double dragStartFraction_ = 0;
    mutable int areaHeight_ = 0;
};

Future<std::any> showAppBottomSheet(QWidget* context, ContentBuilder builder,
                                    BottomSheetOptions options = BottomSheetOptions());

struct AdaptiveSheetOptions {
    int maxWidth = 560;
    bool dismissible = true;
    bool draggable = true;
    std::optional<bool> dragHandle;
    bool fullHeight = false;
    QString dialogKey;  // "adaptive-sheet-dialog" when empty
    QString sheetKey;
    std::optional<int> sheetTopRadius;
    bool useRootNavigator = false;
};

// A bottom sheet on compact windows, a centred dialog elsewhere (32 from every window edge,
// corners of 28, content padded 16 above and 4 below, at most the maximum width).
Future<std::any> showAdaptiveSheet(QWidget* context, ContentBuilder builder,
                                   AdaptiveSheetOptions options = AdaptiveSheetOptions());

}  // namespace quillmark::framework
