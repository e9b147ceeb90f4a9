#pragma once
// One category row of the all-tools catalogue: icon, label (four lines at most) and the count in
// Bengali digits, at least 48 pixels high. Selected, it is a green left-to-right gradient with
// white contents; otherwise the palette's surface with a thin border. Changes between the two
// looks animate over 200 ms (shorter or none at lower motion levels). The row reports itself as a
// selectable (checkable) button whose checked state is its selected state.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <functional>

#include "shell/registry/tool_catalog.h"

class QVariantAnimation;

namespace quillmark {

namespace kit {
class KitLabel;
}
class SettingsGlyph;

class CatalogCategoryRow : public QAbstractButton {
    Q_OBJECT
  public:
    CatalogCategoryRow(const QString& label, ToolIcon icon, int count, bool selected,
                       std::function<void()> onTap, QWidget* parent = nullptr);
    ~CatalogCategoryRow() override;

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    void setCount(int count);

    // 0 plain, 1 selected: how far the row shows the selected look now.
    double selectedAmount() const { return amount_; }
    int lastTransitionMs() const { return lastTransitionMs_; }
    QColor labelColour() const;
    QColor countColour() const;
    kit::KitLabel* label() const { return label_; }
    kit::KitLabel* countLabel() const { return count_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static const QColor kGradientStart;
    static const QColor kGradientEnd;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

  private:
    void applyColours();
    std::function<void()> onTap_;
    SettingsGlyph* icon_ = nullptr;
    kit::KitLabel* label_ = nullptr;
    kit::KitLabel* count_ = nullptr;
    double amount_ = 0;
    int lastTransitionMs_ = 0;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace quillmark
