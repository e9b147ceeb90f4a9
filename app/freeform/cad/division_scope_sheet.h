#pragma once
// The small sheet that asks which part an automatic division works on when sub-plots exist
// already: one sub-plot (keeping the earlier division) or the whole main plot anew.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

namespace quillmark::freeform {

class DivisionScopeSheet : public QWidget {
    Q_OBJECT
  public:
    // `onAnswer` gets "subplot", "main", or none for the close button.
    explicit DivisionScopeSheet(std::function<void(std::optional<std::string>)> onAnswer,
                                QWidget* parent = nullptr);

  private:
    QWidget* optionTile(const QString& answer, const char* glyph, const QString& title,
                        const QString& text);

    std::function<void(std::optional<std::string>)> onAnswer_;
};

// Shows the sheet as a dialog at most 380 wide over the navigator of `context`; answers
// "subplot", "main", or none when it was closed without a choice.
framework::Future<std::optional<std::string>> chooseDivisionScope(QWidget* context);

}  // namespace quillmark::freeform
