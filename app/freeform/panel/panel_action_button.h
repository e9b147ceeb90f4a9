#pragma once
// The compact button of every step of the measuring wizard: 36 high, primary (filled dark green,
// white bold label, check mark unless another icon is given) or plain (light grey outline, dark
// label, right chevron unless another icon is given). Without a press handler it is disabled.
// A padded button keeps a small gap above and to its right, so that several of them wrap in rows.

#include <QIcon>
#include <QPushButton>
#include <functional>
#include <optional>
#include <string>

namespace quillmark::freeform {

struct PanelActionButtonOptions {
    bool padded = true;
    bool primary = false;
    // The control key (objectName); empty leaves the button unnamed.
    std::string key;
    std::optional<QIcon> icon;
};

class PanelActionButton : public QPushButton {
    Q_OBJECT
  public:
    static constexpr int kHeight = 36;
    static constexpr int kGap = 6;

    PanelActionButton(const QString& label, std::function<void()> onPress,
                      PanelActionButtonOptions options = {}, QWidget* parent = nullptr);

    bool isPrimary() const { return primary_; }
    bool isPadded() const { return padded_; }

  private:
    std::function<void()> onPress_;
    bool primary_;
    bool padded_;
};

}  // namespace quillmark::freeform
