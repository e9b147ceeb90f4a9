// The support report the program prefills from the profile's help sheet: with a signed-in
// account whose id the service has told, the WhatsApp report names the user and that id.
#include <QFontMetrics>
#include <QLabel>
#include <QUrlQuery>

#include "tests/app/program_fixture.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

// The fake service, listening before the program starts so that the program's settings name it;
// it tells the signed-in account's profile.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        s->route("GET", "/wp-json/wp/v2/users/me",
                 ScriptedReply::json(200, R"({"id":4217,"name":"রহিম"})"));
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        qputenv("QUILLMARK_CHAT_LINK_ADDRESS", "https://chat.example");
        // The maker's support number, the one the chats without a contact of their own reach.
        qputenv("QUILLMARK_SUPPORT_NUMBER", "01712345678");
        return s;
    }();
    return *service;
}

class ProgramSupportReportTest : public ProgramTest {
  protected:
    void SetUp() override {
        fakeService();
        ProgramTest::SetUp();
    }
};

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The help sheet's support card shows its WhatsApp button's label whole, on as many lines as
// the narrow sheet needs, never cut at the button's edge.
TEST_F(ProgramSupportReportTest, TheHelpSheetsWhatsAppButtonShowsItsWholeLabel) {
    click(waitShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
    QWidget* help = waitShown(QStringLiteral("quick-support"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(waitRested(help));
    click(help);
    QWidget* chat = waitShown(QStringLiteral("support-whatsapp"));
    ASSERT_NE(chat, nullptr) << "the help sheet shows no support card";
    ASSERT_TRUE(waitRested(chat));
    pumpTurns(10);
    shoot(QStringLiteral("support-card"));
    auto* label = qobject_cast<QLabel*>(findShown(QStringLiteral("support-whatsapp-label")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("WhatsApp-এ সমস্যা জানান"));
    // Inside the button, and room for all of its text: its one line, or every line it wraps to.
    const QRect place(label->mapTo(chat, QPoint(0, 0)), label->size());
    EXPECT_TRUE(chat->rect().contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
        << " in " << chat->width() << "x" << chat->height();
    const QFontMetrics metrics(label->font());
    if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
        for (const QString& word : label->text().split(QLatin1Char(' ')))
            EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << word.toStdString();
    } else {
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width());
    }
    // The sheet closes by a tap beside it.
    const QPoint beside(40, programView()->height() - 40);
    QWidget* barrier = programView()->childAt(beside);
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, Qt::NoModifier, barrier->mapFrom(programView(), beside));
    ASSERT_TRUE(waitGone(QStringLiteral("support-whatsapp")));
}

TEST_F(ProgramSupportReportTest, TheHelpSheetsReportNamesTheUserAndTheAccountId) {
    ASSERT_TRUE(pumpUntil([] {
        for (const auto& request : fakeService().requests)
            if (request.path == "/wp-json/wp/v2/users/me") return true;
        return false;
    })) << "the program never asked for the account's profile";
    click(waitShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
    QWidget* help = waitShown(QStringLiteral("quick-support"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(waitRested(help));
    click(help);
    QWidget* chat = waitShown(QStringLiteral("support-whatsapp"));
    ASSERT_NE(chat, nullptr) << "the help sheet shows no support card";
    ASSERT_TRUE(waitRested(chat));
    click(chat);
    // The report travels as the text of the chat link the program asks to open.
    QString report;
    ASSERT_TRUE(pumpUntil([&] {
        const std::optional<EncodableValue> opened =
            Program::instance().callNative(runner::UrlLauncherPlugin::kChannel, "launchedUrls");
        if (!opened || !opened->is<embedding::EncodableList>()) return false;
        for (const EncodableValue& url : opened->as<embedding::EncodableList>()) {
            const QUrl link(QString::fromStdString(url.as<std::string>()));
            if (link.host() != QStringLiteral("chat.example")) continue;
            report = QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
            return true;
        }
        return false;
    })) << "the program opened no chat link";
    const QStringList lines = report.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4) << report.toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("Quillmark — সাহায্য দরকার"));
    EXPECT_TRUE(lines.contains(QStringLiteral("টুল/পাতা: প্রোফাইল"))) << report.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("নাম: রহিম"))) << report.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ইউজার আইডি: 4217"))) << report.toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("সমস্যা: "));
}

// The chat links the program asked to open, oldest first.
std::vector<std::string> openedLinks() {
    std::vector<std::string> links;
    const std::optional<EncodableValue> opened =
        Program::instance().callNative(runner::UrlLauncherPlugin::kChannel, "launchedUrls");
    if (!opened || !opened->is<embedding::EncodableList>()) return links;
    for (const EncodableValue& url : opened->as<embedding::EncodableList>())
        links.push_back(url.as<std::string>());
    return links;
}

// While the service has no reviews yet the reviews page shows its samples and a WhatsApp
// button, which opens a chat with the maker's support number, without a text.
TEST_F(ProgramSupportReportTest, TheSampleReviewsWhatsAppButtonChatsWithTheSupportNumber) {
    fakeService().route("GET", "/wp-json/quillmark-community/v1/reviews",
                        ScriptedReply::json(404, R"({"code":"rest_no_route"})"));
    click(waitShown(QStringLiteral("dock-profile")));
    ASSERT_NE(waitShown(QStringLiteral("profile-page")), nullptr);
    QWidget* reviews = waitShown(QStringLiteral("quick-reviews"));
    ASSERT_NE(reviews, nullptr);
    ASSERT_TRUE(waitRested(reviews));
    click(reviews);
    QWidget* chat = waitShown(QStringLiteral("reviews-whatsapp"), 10000);
    ASSERT_NE(chat, nullptr) << "the reviews page shows no samples";
    ASSERT_TRUE(waitRested(chat));
    const std::size_t before = openedLinks().size();
    click(chat);
    std::string opened;
    EXPECT_TRUE(pumpUntil([&] {
        const std::vector<std::string> links = openedLinks();
        if (links.size() <= before) return false;
        opened = links.back();
        return true;
    })) << "the program opened no chat link";
    EXPECT_EQ(opened, "https://chat.example/8801712345678");
}

}  // namespace
}  // namespace quillmark::program_test
