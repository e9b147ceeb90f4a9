#pragma once
// One page notice as the service publishes it for the desktop app, read leniently from its JSON
// record: every field gets a value, numbers are clamped, unsafe links are dropped one by one.
//
//   acceptsNoticePlatform(raw)   the record is meant for this app (native, live, windows/all)
//   parsePageNotice(raw)         the record read into a PageNotice
//   isNoticeActive(n, at)        within its start and expiry
//   noticeViewKey(n)             "<id>:<revision>", the key of view counts and read marks
//
// Links (images, actions) are kept only when isSafeHttpsLink (settings/safe_links.h) accepts them.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/seams/clock.h"

namespace quillmark {

struct PageNoticeAction {
    std::string label;
    std::string url;
    bool operator==(const PageNoticeAction&) const = default;
};

struct PageNotice {
    std::string id;
    std::string revision = "1";
    std::string target;
    std::string title;
    std::string body;
    std::string body_html;
    // "inbox" means never as a popup.
    std::string delivery = "both";
    int delay = 2;
    int close_delay = 3;
    int max_views = 1;
    std::optional<SystemTime> starts_at;
    std::optional<SystemTime> expires_at;
    std::vector<std::string> images;
    std::vector<PageNoticeAction> actions;
};

bool acceptsNoticePlatform(const nlohmann::ordered_json& raw);
PageNotice parsePageNotice(const nlohmann::ordered_json& raw);
bool isNoticeActive(const PageNotice& notice, SystemTime at);
std::string noticeViewKey(const PageNotice& notice);

// The whole-number reading of the notice's counts: a JSON number rounded to the nearest whole
// number, anything else turned into text and read as a decimal integer; `fallback` when that
// fails. Not clamped.
int noticeNumber(const nlohmann::ordered_json* value, int fallback);

// A text turned into a point in time: an ISO-8601 date or date-time, local time when it names
// no zone; none when it cannot be read.
std::optional<SystemTime> parseNoticeTime(const std::string& text);

}  // namespace quillmark
