// The design request: the message made from the page, its links, and the way a send falls back
// from chat to SMS to the clipboard.

#include "tools/print_desk/screen/pd_design_request.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include "align_support.h"

namespace pdalign {
namespace {

// Drives the design request with fakes in place of the outside world: the link opener queues its
// answer in `pending`, the clipboard is a string and a close is a count. A test sets `opens`,
// builds a sheet, sends, and then calls answerAll, so the state before and after the launcher
// replies can be checked apart. The message and link builders are called directly, without a
// sheet. The request settings outlive a test, so the fixture puts in its own number and host and
// restores the old ones afterwards.
class DesignRequestTest : public AlignFixture {
  protected:
    void SetUp() override {
        AlignFixture::SetUp();
        saved = pdDesignRequestSettings();
        pdDesignRequestSettings().serviceContactNumber = "8801700000000";
        pdDesignRequestSettings().chatHost = "chat.example";
    }
    void TearDown() override {
        pdDesignRequestSettings() = saved;
        AlignFixture::TearDown();
    }
    // A sheet whose link opener answers from `opens` and records every link it was given.
    PdDesignRequestSheet* sheet(const PdDocument& page) {
        // The three callbacks capture the fixture and not the sheet, so a queued answer can still
        // run after the sheet has been deleted.
        return show(new PdDesignRequestSheet(
            page, [this] { ++closes; },
            [this](const std::string& link, std::function<void(bool)> done) {
                tried.push_back(link);
                // `opens` is asked now, as the link is handed over, but `done` runs only from
                // answerAll. Changing `opens` in between does not alter an answer already queued.
                pending.push_back([done, open = opens(link)] { done(open); });
            },
            [this](const std::string& text) { clipboard = text; }));
    }
    void answerAll() {
        // A failed chat answer makes the sheet try SMS, which pushes onto `pending` during this
        // loop. Each entry is therefore copied out and erased before it runs, and the loop goes on
        // until the follow-up is answered too.
        while (!pending.empty()) {
            auto next = pending.front();
            pending.erase(pending.begin());
            next();
        }
    }
    static bool isChat(const std::string& link) { return link.rfind("https://", 0) == 0; }

    PdDesignRequestSettings saved;
    std::function<bool(const std::string&)> opens = [](const std::string&) { return false; };
    std::vector<std::string> tried;
    std::vector<std::function<void()>> pending;
    std::string clipboard;
    int closes = 0;
};

TEST_F(DesignRequestTest, TheMessageNamesTheSenderPaperAndOrientation) {
    struct Case {
        const char* company;
        const char* name;
        PdPaper paper;
        bool landscape;
        std::vector<std::string> lines;
    };
    const std::string hello = "আসসালামু আলাইকুম।";
    const std::string want = "আমি Quillmark প্রিন্ট ডেস্কের জন্য নতুন প্যাড টেমপ্লেট চাই।";
    const std::string kind = "ধরন: ব্যক্তি সার্ভেয়ার / প্রতিষ্ঠান (যেটি প্রযোজ্য)";
    const std::string files = "আমার প্যাডের ছবি/PDF/ডিজাইন ফাইল এই মেসেজের সাথে পাঠাচ্ছি।";
    // The name line is left out when both names are blank. A company of spaces counts as blank, so
    // the second case falls back to the person's name, trimmed; the third has both and the company
    // wins.
    const Case cases[] = {
        {"", "", PdPaper::a4, false, {hello, want, "কাগজ: A4 লম্বালম্বি", kind, files}},
        {"   ",
         " Rahim Amin ",
         PdPaper::legal,
         true,
         {hello, want, "নাম/প্রতিষ্ঠান: Rahim Amin", "কাগজ: Legal আড়াআড়ি", kind, files}},
        {"Bhumi Survey",
         "Rahim",
         PdPaper::a3,
         false,
         {hello, want, "নাম/প্রতিষ্ঠান: Bhumi Survey", "কাগজ: A3 লম্বালম্বি", kind, files}},
    };
    for (const Case& c : cases) {
        PdDocument page = PdDocument::create();
        page.header["profileCompany"] = c.company;
        page.header["profileName"] = c.name;
        page.paper = c.paper;
        page.landscape = c.landscape;
        std::string joined;
        for (std::size_t i = 0; i < c.lines.size(); ++i) joined += (i ? "\n" : "") + c.lines[i];
        EXPECT_EQ(designRequestMessage(page), joined);
    }
}

TEST_F(DesignRequestTest, LinksCarryTheMessagePercentEncoded) {
    const std::string message = "কাগজ: A4\nধরন a/b";
    // A Bengali letter is three bytes in UTF-8 and so becomes three escapes: ক turns into
    // %E0%A6%95. A space is %20 and not a plus sign, and the newline, colon and slash are escaped
    // as well.
    const std::string encoded = encodeUriComponent(message);
    EXPECT_EQ(encoded,
              "%E0%A6%95%E0%A6%BE%E0%A6%97%E0%A6%9C%3A%20A4%0A%E0%A6%A7%E0%A6%B0%E0%A6%A8%20a%2Fb");
    EXPECT_EQ(designRequestChatLink("8801700000000", message, "chat.example"),
              "https://chat.example/8801700000000?text=" + encoded);
    // The SMS link puts a plus before the number and the chat link does not, so the setting holds
    // the bare digits.
    EXPECT_EQ(designRequestSmsLink("8801700000000", message), "sms:+8801700000000?body=" + encoded);
}

TEST_F(DesignRequestTest, SendingFallsBackFromChatToSmsToTheClipboard) {
    struct Case {
        const char* name;
        bool byChat;
        bool chatOpens;
        bool smsOpens;
        std::vector<bool> triedChat;  // per attempt: was it the chat link
        bool closed;
    };
    // In the third case the chat would open if asked, so a stray chat attempt would show up in
    // `tried`.
    const Case cases[] = {
        {"chat opens", true, true, false, {true}, true},
        {"chat fails, SMS opens", true, false, true, {true, false}, true},
        {"SMS only never tries the chat", false, true, true, {false}, true},
        {"both fail", true, false, false, {true, false}, false},
        {"SMS only fails", false, true, false, {false}, false},
    };
    const PdDocument page = PdDocument::create();
    for (const Case& c : cases) {
        tried.clear();
        clipboard.clear();
        closes = 0;
        opens = [&c](const std::string& link) { return isChat(link) ? c.chatOpens : c.smsOpens; };
        PdDesignRequestSheet* s = sheet(page);
        s->sendDesignRequest(c.byChat);
        EXPECT_EQ(closes, 0) << c.name;  // nothing happens before the launcher answers
        answerAll();
        std::vector<bool> kinds;
        for (const std::string& link : tried) kinds.push_back(isChat(link));
        EXPECT_EQ(kinds, c.triedChat) << c.name;
        EXPECT_EQ(closes, c.closed ? 1 : 0) << c.name;
        if (c.closed) {
            EXPECT_TRUE(clipboard.empty()) << c.name;
            EXPECT_TRUE(s->note().empty()) << c.name;
        } else {
            EXPECT_EQ(clipboard, designRequestMessage(page)) << c.name;
            EXPECT_EQ(s->note(),
                      "WhatsApp বা SMS খোলা যায়নি। মেসেজটি কপি হয়েছে — +8801700000000 "
                      "নম্বরে নিজে পাঠান।")
                << c.name;
            EXPECT_TRUE(key("pd-design-note")->isVisible()) << c.name;
            // The line shows the message alone: its amber colour marks it as a warning.
            auto* line = qobject_cast<QLabel*>(key("pd-design-note"));
            ASSERT_NE(line, nullptr) << c.name;
            EXPECT_EQ(line->text(), QString::fromStdString(s->note())) << c.name;
        }
    }
}

TEST_F(DesignRequestTest, WithoutAConfiguredNumberNoLinkIsTried) {
    // `opens` answers true below, so any link handed over would count as a success. The send has
    // to go straight to the clipboard and leave the sheet open.
    pdDesignRequestSettings().serviceContactNumber.clear();
    opens = [](const std::string&) { return true; };
    PdDesignRequestSheet* s = sheet(PdDocument::create());
    s->sendDesignRequest(true);
    answerAll();
    EXPECT_TRUE(tried.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(clipboard, s->message());
    EXPECT_FALSE(s->note().empty());
}

TEST_F(DesignRequestTest, TheButtonsSendAndAClosedSheetIgnoresLateAnswers) {
    const PdDocument page = PdDocument::create();
    sheet(page);
    // The default `opens` refuses every link. SMS has nothing further to fall back to, so one link
    // is recorded and the sheet stays for the next click.
    click("pd-design-sms");
    ASSERT_EQ(tried.size(), 1u);
    EXPECT_FALSE(isChat(tried[0]));
    answerAll();
    click("pd-design-chat");
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_TRUE(isChat(tried[1]));
    // The sheet goes before the launcher answers: the answer finds nothing to close or copy.
    delete shown;
    shown = nullptr;
    // The failed SMS send above already copied the message. Emptying the clipboard makes the check
    // below speak for the late answer alone.
    clipboard.clear();
    answerAll();
    EXPECT_TRUE(clipboard.empty());
    // A live sheet would have met the refused chat link with an SMS attempt, which would be a
    // third entry.
    EXPECT_EQ(tried.size(), 2u);
}

}  // namespace
}  // namespace pdalign
