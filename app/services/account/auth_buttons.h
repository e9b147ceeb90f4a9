#pragma once
// The buttons of the account pages: the full-width green primary button with its loading look,
// the Google button with the four-coloured mark, and the small spinner both use.

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/panels/progress_ring.h"

class QLabel;
class QTimer;
class QVariantAnimation;

namespace quillmark {

class AccountIcon;
enum class AccountGlyph;

// The small turning arc of a busy button: the app's progress ring, its stroke an eighth of its
// size (at least 2), keyed "auth-spinner".
ProgressRing* authSpinner(int size, QColor colour, QWidget* parent = nullptr);

// The four-coloured Google "G" in a square of `size`.
class GoogleMark : public QWidget {
    Q_OBJECT
  public:
    explicit GoogleMark(int size, QWidget* parent = nullptr);
    int markSize() const { return size_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int size_;
};

// Common ground of the two buttons: the action (none disables the button), the loading look,
// and the opacity of a disabled button.
class AuthButtonBase : public QAbstractButton {
    Q_OBJECT
  public:
    explicit AuthButtonBase(QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    bool hasAction() const { return static_cast<bool>(onPressed_); }
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    // 1 when enabled or loading, 0.6 otherwise.
    double contentOpacity() const;

  protected:
    virtual void showLoading(bool loading) = 0;
    void refreshState();

  private:
    std::function<void()> onPressed_;
    bool loading_ = false;
};

class AuthPrimaryButton : public AuthButtonBase {
    Q_OBJECT
  public:
    AuthPrimaryButton(const QString& label, AccountGlyph icon, std::function<void()> onPressed,
                      QWidget* parent = nullptr);

    QString label() const;
    void setLabel(const QString& label, AccountGlyph icon);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void showLoading(bool loading) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Ends a cross-fade: only the content of the current state shows, without a fade effect.
    void settleContents();

    QWidget* idle_ = nullptr;
    AccountIcon* icon_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* busy_ = nullptr;
    // Fades the leaving content out while the arriving one fades in (keyed
    // "auth-button-cross-fade").
    QVariantAnimation* crossFade_ = nullptr;
};

class GoogleSignInButton : public AuthButtonBase {
    Q_OBJECT
  public:
    GoogleSignInButton(const QString& label, int markSize, std::function<void()> onPressed,
                       QWidget* parent = nullptr);

    QString label() const;
    void setLabel(const QString& label);
    QSize sizeHint() const override;

  protected:
    void showLoading(bool loading) override;
    void paintEvent(QPaintEvent* event) override;
    // A theme change while the page is open recolours the label.
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();
    QWidget* markCircle_ = nullptr;
    ProgressRing* spinner_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace quillmark
