#pragma once
// The account deletion page: the consequences as numbered terms, an explicit agreement, one more
// question in a dialog, then the deletion on the service. An error stays on the page; after a
// deletion the page closes and hands over to its opener (which signs the user out).

#include <QString>
#include <any>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "framework/subscription.h"
#include "services/account/account_icon.h"
#include "shell/seams/auth_session.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillmark {

class ProgressRing;

class AccountService;

struct DeletionTerm {
    AccountGlyph symbol;
    QString title;
    QString body;
};

// The three terms, in order (the web host named in the first).
std::vector<DeletionTerm> accountDeletionTerms();

struct AccountDeletionEnvironment {
    // The account calls; the app-wide ones when null.
    AccountService* account = nullptr;
};

class AccountDeletionPageState : public framework::ScreenState {
  public:
    AccountDeletionPageState(AuthSession session, std::function<void()> afterDeletion,
                             AccountDeletionEnvironment environment);

    bool agreed() const { return agreed_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& errorText() const { return errorText_; }
    void setAgreed(bool agreed);
    // The delete button's action: the last question, then the deletion.
    void confirmDeletion();
    // The warning card's line and the dialog's text for the session.
    QString warningLine() const;
    QString dialogText() const;

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    AccountService& account() const;
    void runDeletion();

    AuthSession session_;
    std::function<void()> afterDeletion_;
    AccountDeletionEnvironment env_;
    bool agreed_ = false;
    bool busy_ = false;
    std::optional<QString> errorText_;
    framework::Subscription popGuard_;

    QCheckBox* agree_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* deleteLabel_ = nullptr;
    AccountIcon* deleteIcon_ = nullptr;
    ProgressRing* deleteSpinner_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* barBack_ = nullptr;
};

class AccountDeletionPage : public framework::Screen {
    Q_OBJECT
  public:
    AccountDeletionPage(AuthSession session, std::function<void()> afterDeletion,
                        AccountDeletionEnvironment environment = {}, QWidget* parent = nullptr);
    AccountDeletionPageState* pageState() const { return stateAs<AccountDeletionPageState>(); }
};

// Pushes the page over the navigator of `context`.
framework::Future<std::any> openAccountDeletionPage(QWidget* context, AuthSession session,
                                                    std::function<void()> afterDeletion,
                                                    AccountDeletionEnvironment environment = {});

}  // namespace quillmark
