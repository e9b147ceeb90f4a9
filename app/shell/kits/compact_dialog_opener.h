#pragma once
// Opens a compact dialog body (CompactDialog) as a modal dialog: a black barrier at 75 % that
// closes the dialog when tapped, the body centred at most `maxWidth` wide (360 unless given) on
// a transparent surface, fading in and growing from 96 % to its full size in 150 ms (eased out).
// The future gives the value the dialog was closed with (empty when dismissed).

#include <QColor>
#include <any>
#include <optional>

#include "framework/future.h"
#include "framework/modal_route.h"

class QWidget;

namespace quillmark {

inline constexpr int kCompactDialogMaxWidth = 360;
inline constexpr double kCompactDialogStartScale = 0.96;

class CompactDialogRoute : public framework::ModalRoute {
  public:
    CompactDialogRoute(framework::ContentBuilder body, int maxWidth);

    int maxWidth() const { return maxWidth_; }
    static QColor barrier() { return QColor(0, 0, 0, 191); }
    // The rectangle the body is drawn in at `progress` (1 settled): the settled one scaled about
    // its centre from 96 %.
    static QRect grownRect(const QRect& settled, double progress);

  protected:
    QWidget* buildContent(QWidget* parent) override;
    QRect contentGeometry(const QRect& area, QWidget* content) const override;
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override;

  private:
    framework::ContentBuilder body_;
    int maxWidth_;
};

// Fails (logic_error) when no navigator is above `context`.
framework::Future<std::any> showCompactDialog(QWidget* context, framework::ContentBuilder body,
                                              std::optional<int> maxWidth = std::nullopt);

}  // namespace quillmark
