// The program started with a stored, renewable session against a service that takes each
// connection and drops it without a reply, as a service that is down or cut off looks from
// here. The home opens as always, and once the start-up veil has gone a bar says in Bengali that
// the service cannot be reached, with a way to try again; the user stays signed in.
#include "tests/app/program_first_sight.h"
#include "tests/app/services/client/fake_web_service.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::FakeWebService;
using quillmark::testing::ScriptedReply;

const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE"};

// The service, listening before the program starts so that the program's settings name it; it
// answers nothing until a case says so.
FakeWebService& fakeService() {
    static FakeWebService* service = [] {
        auto* s = new FakeWebService();
        for (const char* method : kMethods) s->routePrefix(method, "/", ScriptedReply::drop());
        qputenv("QUILLMARK_SERVICE_HOST", QByteArray::fromStdString(s->origin()));
        return s;
    }();
    return *service;
}

class UnreachableEnvironment : public FirstSightEnvironment {
  public:
    UnreachableEnvironment()
        : FirstSightEnvironment(QStringLiteral("service-unreachable"),
                                QStringLiteral("home-service-unreachable")) {}
    void SetUp() override {
        fakeService();
        FirstSightEnvironment::SetUp();
    }
};

const ::testing::Environment* const kUnreachableEnvironment =
    ::testing::AddGlobalTestEnvironment(new UnreachableEnvironment);
const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

const QString kUnreachable = QStringLiteral("সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।");

// The session the program keeps in its store, as the plug-in answers it.
std::string storedAuthHeader() {
    const auto stored = Program::instance().callNative("quillmark/auth_store", "load");
    if (!stored || !stored->is<EncodableMap>()) return std::string();
    const EncodableValue* header = embedding::findStringKey(*stored, "authHeader");
    return header && header->is<std::string>() ? header->as<std::string>() : std::string();
}

TEST_F(ProgramTest, TheHomeSaysTheServiceCannotBeReachedAndKeepsTheSession) {
    const FirstSight& bar = FirstSightEnvironment::slot()->sight();
    // The picture, once the bar (when it is still up) has faded in.
    pumpUntil(
        [] {
            QWidget* shown = findShown(QStringLiteral("service-unreachable"));
            return shown && !shown->graphicsEffect();
        },
        3000);
    shoot(QStringLiteral("home-service-unreachable"));
    // The program did ask the service (the renewal of the stored session among others).
    EXPECT_GT(fakeService().requests.size(), 0u);
    ASSERT_TRUE(bar.seen) << "no word that the service cannot be reached; shown: " << shownKeys();
    EXPECT_TRUE(bar.texts.contains(kUnreachable)) << bar.texts.join(" | ").toStdString();
    EXPECT_TRUE(bar.texts.contains(QStringLiteral("আবার চেষ্টা")))
        << bar.texts.join(" | ").toStdString();
    // It came over the home, not under the start-up veil where nobody would read it.
    EXPECT_TRUE(bar.homeShown);
    EXPECT_FALSE(bar.veilShown);
    EXPECT_FALSE(bar.signInShown);

    // The user is still signed in: the store keeps the session, the profile names the user.
    EXPECT_EQ(storedAuthHeader(), "Bearer program-test");
    EXPECT_EQ(findShown(QStringLiteral("auth-submit")), nullptr);
    click(waitShown(QStringLiteral("dock-profile")));
    QWidget* name = waitShown(QStringLiteral("profile-name"));
    ASSERT_NE(name, nullptr) << shownKeys();
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("রহিম"));
    click(waitShown(QStringLiteral("dock-home")));
}

}  // namespace
}  // namespace quillmark::program_test
