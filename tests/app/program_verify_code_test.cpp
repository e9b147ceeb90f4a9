// The verification page as the assembled program shows it to someone opening an account, against
// the local stand-in of the maker's service: wrong codes are told as wrong until the code has
// taken its guesses, then the page tells the user to ask for a new code, the right code no longer
// verifies, and a new code does.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>
#include <regex>

#include "tests/app/program_fixture.h"
#include "tools/service_stand_in/service_stand_in.h"

namespace quillmark::program_test {
namespace {

// The stand-in, listening before the program starts so that the program's settings name it; what
// it tells (the codes) is kept.
struct StandIn {
    QTemporaryDir data;
    std::vector<std::string> said;
    stand_in::ServiceStandIn service{data.path(),
                                     [this](const std::string& line) { said.push_back(line); }};
};
std::unique_ptr<StandIn>& standInSlot() {
    static std::unique_ptr<StandIn> slot;
    return slot;
}
StandIn& standIn() {
    std::unique_ptr<StandIn>& slot = standInSlot();
    if (!slot) {
        slot = std::make_unique<StandIn>();
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(slot->service.origin()));
    }
    return *slot;
}
class StandInEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { standInSlot().reset(); }
};

std::string lastCodeTold() {
    std::smatch code;
    const auto& said = standIn().said;
    if (said.empty() || !std::regex_search(said.back(), code, std::regex("[0-9]{6}$"))) return {};
    return code.str();
}

// Registered before the program's environment, so torn down after it: the program has stopped
// when the stand-in goes.
const ::testing::Environment* const kStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class VerifyCodeTest : public ProgramTest {
  protected:
    void SetUp() override {
        standIn();
        ProgramTest::SetUp();
        ASSERT_NE(waitShown(QStringLiteral("auth-tabs")), nullptr) << shownKeys();
        ASSERT_TRUE(waitGone(QStringLiteral("splash-tagline")));
    }

    // Types the six digits into the code field as keys (the page sends them at the sixth) and
    // waits for the service's answer on the page: the notice's text, or empty once the page is
    // gone.
    static QString answerTo(const std::string& code) {
        QWidget* field = waitShown(QStringLiteral("verify-code"));
        if (field == nullptr) return QStringLiteral("(no code field)");
        auto* input = qobject_cast<QLineEdit*>(field);
        if (input == nullptr) input = field->findChild<QLineEdit*>();
        if (input == nullptr) return QStringLiteral("(no input)");
        if (!pumpUntil([&] { return input->isEnabled(); })) return QStringLiteral("(busy)");
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, input->rect().center());
        input->selectAll();
        QTest::keyClick(input, Qt::Key_Backspace);
        const int served = standIn().service.web().connectionsAccepted();
        QTest::keyClicks(input, QString::fromStdString(code));
        // The answer has come when the field takes keys again or the page has closed.
        pumpUntil([&] {
            if (!findShown(QStringLiteral("verify-code"))) return true;
            return standIn().service.web().connectionsAccepted() > served && input->isEnabled();
        });
        if (!findShown(QStringLiteral("verify-code"))) return {};
        QWidget* notice = waitShown(QStringLiteral("verify-notice"));
        auto* text =
            notice ? notice->findChild<QLabel*>(QStringLiteral("auth-notice-text")) : nullptr;
        return text ? text->text() : QStringLiteral("(no notice)");
    }
};

TEST_F(VerifyCodeTest, WrongCodesEndTheCodeThePageSaysSoAndANewCodeVerifies) {
    click(findShown(QStringLiteral("auth-tab-1")));
    for (const auto& [key, text] :
         {std::pair{"register-name", "Karim Mia"}, std::pair{"register-email", "karim@example.com"},
          std::pair{"register-mobile", "01711223344"}, std::pair{"register-password", "Khet-2026a"},
          std::pair{"register-confirm", "Khet-2026a"}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QString::fromLatin1(key), QString::fromUtf8(text)));
    }
    click(findShown(QStringLiteral("auth-submit")));
    ASSERT_NE(waitShown(QStringLiteral("verify-code")), nullptr) << shownKeys();
    const std::string right = lastCodeTold();
    ASSERT_FALSE(right.empty());
    const std::string wrong = right == "111111" ? "222222" : "111111";

    for (int n = 1; n < stand_in::ServiceStandIn::kMaxGuessesPerCode; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(answerTo(wrong).toStdString(), "কোডটি মিলছে না। ইমেইলের কোডটি আবার দেখে দিন।");
    }
    const std::string ended = "কোডের মেয়াদ শেষ। \"আবার কোড পাঠান\" চাপুন।";
    EXPECT_EQ(answerTo(wrong).toStdString(), ended);
    // The right code now: the page stays, with the same word.
    EXPECT_EQ(answerTo(right).toStdString(), ended);
    QWidget* notice = findShown(QStringLiteral("verify-notice"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(waitRested(notice));
    // The notice is painted: ink of its error colour on the banner.
    const QImage painted = notice->grab().toImage();
    int inked = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++inked;
        }
    }
    EXPECT_GT(inked, 30);
    shoot(QStringLiteral("verify-code-ended"));

    // A new code (asked for from another device, the page's own link waits its minute) verifies,
    // and the page closes signed in.
    QNetworkAccessManager network;
    QNetworkRequest resend(QUrl(QString::fromStdString(standIn().service.origin() +
                                                       "/wp-json/quillmark/v1/auth/resend-code")));
    resend.setHeader(QNetworkRequest::ContentTypeHeader,
                     QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* sent = network.post(resend, QByteArray("email=karim%40example.com"));
    ASSERT_TRUE(pumpUntil([&] { return sent->isFinished(); }));
    EXPECT_EQ(sent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    sent->deleteLater();
    const std::string fresh = lastCodeTold();
    ASSERT_NE(fresh, right);
    QWidget* field = findShown(QStringLiteral("verify-code"));
    ASSERT_NE(field, nullptr);
    auto* input = qobject_cast<QLineEdit*>(field);
    if (input == nullptr) input = field->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, QString::fromStdString(fresh));
    EXPECT_TRUE(waitGone(QStringLiteral("verify-code")));
    EXPECT_TRUE(waitGone(QStringLiteral("auth-tabs"))) << "signed in";
}

}  // namespace
}  // namespace quillmark::program_test
