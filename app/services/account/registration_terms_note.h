#pragma once
// The note under the registration form: the code that will be mailed, and the terms and privacy
// link (key "auth-terms-link").

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace quillmark {

class RegistrationTermsNote : public QWidget {
    Q_OBJECT
  public:
    explicit RegistrationTermsNote(std::function<void()> onOpenTerms, QWidget* parent = nullptr);
    QPushButton* link() const { return link_; }

  private:
    std::function<void()> onOpenTerms_;
    QPushButton* link_ = nullptr;
};

}  // namespace quillmark
