#pragma once
// The user's side of an expert listing: the section the account hub and the own-profile page show
// (an invitation to join, or a card with the listing's review status and four actions), the sheet
// that updates the work categories, the sheet that uploads a certificate, and the entry that
// decides between the join wizard, the own-profile page and the service's registration web page.

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "community/experts/my_expert_records.h"
#include "framework/future.h"
#include "framework/listenable.h"

class QLineEdit;
class QLabel;
class QVBoxLayout;

namespace quillmark::framework {
class AnimationController;
}

namespace quillmark::experts {

// Opens a web address; answers whether it opened.
using OpenWebPage = std::function<framework::Future<bool>(const std::string& address)>;
// Shows the system's file chooser for the MIME patterns; none when the user cancelled.
using SingleFilePicker =
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>;

// The picker of the listing's files (none: the app's own chooser). For tests and other front ends.
void setMyExpertFilePicker(SingleFilePicker picker);
framework::Future<std::optional<storage::PickedFile>> pickMyExpertFile(
    std::vector<std::string> mimeTypes);

// A 4-second message bar for the context while it is mounted; the bar shown before is removed.
void showMyExpertMessage(const QPointer<QWidget>& context, const QString& text);

// The service's expert registration page ("/add-expert/" on its web host).
std::string expertRegistrationPage();

// One tile of the card's action grid.
struct MyExpertAction {
    QString key;
    QString icon;  // glyph name
    QString label;
    std::function<void()> onTap;
    bool highlighted = false;
};

class MyExpertActionTile : public QAbstractButton {
    Q_OBJECT
  public:
    MyExpertActionTile(const MyExpertAction& action, QWidget* parent = nullptr);
    ~MyExpertActionTile() override;
    bool highlighted() const { return highlighted_; }
    QString glyphName() const { return glyph_; }
    const QString& key() const { return key_; }
    // The tile stands in for one that was (or was not) highlighted: when that differs, its fill
    // passes from the old colour to its own over 200 ms instead of jumping.
    void fadeFrom(bool wasHighlighted);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor fillFor(bool highlighted) const;

    bool highlighted_;
    QString key_;
    QString glyph_;
    QLabel* label_ = nullptr;
    std::unique_ptr<framework::AnimationController> fade_;
    framework::ListenerHandle fadeListener_;
};

// Two columns from 300 px of width, else one; 8 px between tiles both ways.
class MyExpertActionGrid : public QWidget {
    Q_OBJECT
  public:
    explicit MyExpertActionGrid(const std::vector<MyExpertAction>& actions,
                                QWidget* parent = nullptr);
    int columns() const { return columnsFor(width()); }
    static int columnsFor(int width) { return width >= 300 ? 2 : 1; }
    // Each tile whose key was in the grid shown before fades from that tile's colour.
    void fadeFrom(const std::map<QString, bool>& highlightedBefore);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void place(int width);
    std::vector<MyExpertActionTile*> tiles_;
};

class MyExpertSection : public QWidget {
    Q_OBJECT
  public:
    // `client`: the shared community client when null. `openWebPage`: the external application
    // when empty.
    explicit MyExpertSection(bool showTitle, OpenWebPage openWebPage = {},
                             CommunityRestClient* client = nullptr, QWidget* parent = nullptr);
    ~MyExpertSection() override;

    bool loading() const { return loading_; }
    bool notSignedIn() const { return notSignedIn_; }
    bool noRoute() const { return noRoute_; }
    // Reads "/experts/me" again; completes when the section has taken the answer.
    framework::Future<void> load();

  private:
    void rebuild();
    QWidget* buildCard(const MyExpertState& state);
    QWidget* buildJoinBanner();
    CommunityRestClient& client();

    bool showTitle_;
    OpenWebPage openWebPage_;
    CommunityRestClient* client_;
    bool loading_ = true;
    bool notSignedIn_ = false;
    // The section hid itself because nobody was signed in.
    bool hiddenSignedOut_ = false;
    bool noRoute_ = false;
    QVBoxLayout* holder_ = nullptr;
    QWidget* content_ = nullptr;
    framework::ListenerHandle stateListener_;
    // Whether each action tile of the card shown last was highlighted, by the tile's key.
    std::map<QString, bool> tileHighlights_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The page "আমার বিশেষজ্ঞ প্রোফাইল": the section without its title and a note on the listing.
class MyExpertProfileScreen : public QWidget {
    Q_OBJECT
  public:
    explicit MyExpertProfileScreen(CommunityRestClient* client = nullptr,
                                   QWidget* parent = nullptr);
    MyExpertSection* section() const { return section_; }

  private:
    MyExpertSection* section_ = nullptr;
};

class ExpertCategorySheet : public QWidget {
    Q_OBJECT
  public:
    ExpertCategorySheet(CommunityRestClient& client, std::vector<NamedItem> categories,
                        std::set<std::int64_t> selected, int minCategories,
                        QWidget* parent = nullptr);
    ~ExpertCategorySheet() override;

    const std::set<std::int64_t>& selected() const { return selected_; }
    bool saving() const { return saving_; }
    const std::optional<QString>& error() const { return error_; }
    void toggle(std::int64_t id);
    framework::Future<void> save();

  private:
    void rebuild();

    CommunityRestClient& client_;
    std::vector<NamedItem> categories_;
    std::set<std::int64_t> selected_;
    int minCategories_;
    bool saving_ = false;
    std::optional<QString> error_;
    QVBoxLayout* holder_ = nullptr;
    QWidget* content_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class CertificateUploadSheet : public QWidget {
    Q_OBJECT
  public:
    CertificateUploadSheet(CommunityRestClient& client, bool certificateRequired,
                           QWidget* parent = nullptr);
    ~CertificateUploadSheet() override;

    const std::optional<storage::PickedFile>& file() const { return file_; }
    bool uploading() const { return uploading_; }
    const std::optional<QString>& error() const { return error_; }
    framework::Future<void> pick();
    framework::Future<void> upload();

    // As tall as its whole column asks; a sheet given less room scrolls it.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();

    CommunityRestClient& client_;
    bool certificateRequired_;
    // The scroll area fills the sheet by hand: a layout of the sheet's own would answer the
    // height its frame asks for in place of the column's.
    QWidget* scroll_ = nullptr;
    QWidget* body_ = nullptr;  // the column inside the scroll area
    std::optional<storage::PickedFile> file_;
    bool uploading_ = false;
    std::optional<QString> error_;
    QAbstractButton* pickButton_ = nullptr;
    QLineEdit* regNo_ = nullptr;
    QLineEdit* board_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QAbstractButton* uploadButton_ = nullptr;
    QWidget* uploadRing_ = nullptr;  // turns while the upload runs
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Answers the updated listing, or none when nothing was saved.
framework::Future<std::optional<MyExpertProfile>> openCategoryUpdate(
    QWidget* context, CommunityRestClient& client,
    const std::optional<MyExpertState>& state = std::nullopt);
framework::Future<std::optional<MyExpertProfile>> openCertificateUpload(QWidget* context,
                                                                        CommunityRestClient& client,
                                                                        bool certificateRequired);

// The two sheets as a notice opens them (the certificate counted as required); each answers
// whether something was saved.
framework::Future<bool> openCategoryUpdateFromNotice(QWidget* context);
framework::Future<bool> openCertificateUploadFromNotice(QWidget* context);

// True when a page was opened and closed, or the registration web page was opened.
framework::Future<bool> startJoinAsExpert(QWidget* context, OpenWebPage openWebPage = {},
                                          CommunityRestClient* client = nullptr);

// Pushes the own-profile page; completes when it is closed.
framework::Future<void> openMyExpertProfile(QWidget* context,
                                            CommunityRestClient* client = nullptr);
// Pushes the join wizard for `me` (joining without an expert, else editing); true when it was left
// through its result page.
framework::Future<bool> openJoinExpertWizard(QWidget* context, const MyExpertState& me,
                                             CommunityRestClient* client = nullptr);

}  // namespace quillmark::experts
