#pragma once
// The note under the registration form: the code that will be mailed, and the terms and privacy
// link (key "auth-terms-link").

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

class QPushButton;

namespace quillmark {

class RegistrationTermsNote : public QWidget {
    Q_OBJECT
  public:
    explicit RegistrationTermsNote(std::function<void()> onOpenTerms, QWidget* parent = nullptr);
    QPushButton* link() const { return link_; }

  protected:
    // A theme change while the page is open recolours the lines and the link.
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();
    std::function<void()> onOpenTerms_;
    QList<QLabel*> plain_;
    QPushButton* link_ = nullptr;
};

}  // namespace quillmark
