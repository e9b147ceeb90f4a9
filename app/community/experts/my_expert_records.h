#pragma once
// The signed-in user's own expert listing: the record "/experts/me" answers with, the editable
// form the join wizard fills, the checks and shrinking of the files the user picks (profile photo,
// certificate), the calls that save the listing, its categories and its certificate, and the one
// observable state through which every open screen sees the newest listing at once.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "community/experts/expert_records.h"
#include "community/experts/services_tab_data.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/community_rest_client.h"
#include "storage/files/file_picking.h"

namespace quillmark::experts {

struct MyExpertProfile {
    std::int64_t id = 0;
    // Lower-cased; "approved" and "rejected" are told apart, anything else is pending.
    std::string status = "pending";
    bool isVerified = false;
    bool isPublished = false;
    std::string name;
    std::string designation;
    std::string designationCustom;
    std::string institution;
    // English division and district names.
    std::string division;
    std::string district;
    std::string upazila;
    std::string postOffice;
    std::string village;
    std::string mobile;
    std::string whatsapp;
    std::string email;
    std::string website;
    std::string facebook;
    std::string photoUrl;
    std::vector<std::int64_t> categoryIds;
    bool hasCertificate = false;
    bool certificateRequired = false;
    std::string profileSlug;

    // The record under the service's own keys (read back by readMyExpertProfile unchanged).
    CommunityJson toJson() const;
    // The public directory record that shows this listing on the expert page.
    quillmark::experts::ExpertProfile toExpertProfile() const;
    bool operator==(const MyExpertProfile&) const = default;
};

struct MyExpertState {
    std::optional<MyExpertProfile> expert;
    std::vector<NamedItem> categories;
    // 1..20.
    int minCategories = 1;

    MyExpertState withExpert(MyExpertProfile profile) const;
    CommunityJson toJson() const;
    bool operator==(const MyExpertState&) const = default;
};

MyExpertProfile readMyExpertProfile(const CommunityJson& map);
MyExpertState readMyExpertState(const CommunityJson& map);

// The editable copy of a listing. categoryIds keeps the order in which ids were added, without
// repeats.
struct ExpertProfileForm {
    std::string name, designation, designationCustom, institution, division, district, upazila,
        postOffice, village, mobile, whatsapp, email, website, facebook;
    std::vector<std::int64_t> categoryIds;

    static ExpertProfileForm fromProfile(const MyExpertProfile& profile);
    bool hasCategory(std::int64_t id) const;
    // Adds the id when missing, removes it when present.
    void toggleCategory(std::int64_t id);
    // The 14 texts trimmed under the service's keys, then "category_ids" sorted ascending.
    CommunityJson toFields() const;
};

// Lists joined with ",", other non-texts as their text form, texts unchanged.
CommunityFields multipartFieldsOf(const CommunityJson& fields);

// The number's digits in the international form (8801…); "" without an ASCII digit.
std::string toInternationalBdMobile(const std::string& text);
// 13 digits 8801[3-9]xxxxxxxx once made international.
bool isValidBdMobile(const std::string& text);

inline constexpr std::int64_t kMaxPickedImageBytes = 41'943'040;
inline constexpr std::int64_t kMaxUploadBytes = 2'097'152;
inline constexpr int kUploadImageSide = 1600;

bool isImageUpload(const storage::PickedFile& file);
// A Bengali message when the picked file cannot be used, else none.
std::optional<std::string> checkPickedUpload(const storage::PickedFile& file,
                                             bool allowPdf = false);

struct ShrinkRequest {
    QByteArray bytes;
    std::int64_t maxBytes = kMaxUploadBytes;
    int maxSide = kUploadImageSide;
};
// Upright, at most maxSide on the longer side, JPEG at falling quality (then smaller sides) until
// it fits maxBytes; after four sizes the last one at quality 30 whatever its length. None when the
// bytes are not an image. Heavy: run it on a worker.
std::optional<QByteArray> shrinkImageForUpload(const ShrinkRequest& request);
// The file to send: images above 2 MiB shrunk on a worker and renamed "<stem>.jpg"; everything
// else unchanged. Fails with CommunityRestError when the image cannot be read or made small.
framework::Future<storage::PickedFile> prepareUploadImage(const storage::PickedFile& file);

// The client's observable own-expert state (absent at start and after the caches are cleared).
framework::ChangeNotifier& myExpertStateNotifier(CommunityRestClient& client);
std::optional<MyExpertState> myExpertState(CommunityRestClient& client);
void setMyExpertState(CommunityRestClient& client, const std::optional<MyExpertState>& state);

// GET "/experts/me" signed in; the answer is published and returned. A not-signed-in failure
// also empties the published state, so no earlier account's listing stays on show.
framework::Future<MyExpertState> loadMyExpertState(CommunityRestClient& client);
// Publishes the expert of an answer body (its "expert" object when it has one) and drops the
// directory caches that show it; gives the profile.
MyExpertProfile applyMyExpertResponse(CommunityRestClient& client,
                                      const std::optional<CommunityJson>& body);
// JSON without a photo, multipart with the photo under "photo".
framework::Future<MyExpertProfile> saveMyExpertProfile(
    CommunityRestClient& client, const ExpertProfileForm& form,
    const std::optional<storage::PickedFile>& photo);
// Multipart to "/experts/me/certificate"; registration number and board only when not blank.
framework::Future<MyExpertProfile> uploadMyCertificate(CommunityRestClient& client,
                                                       const storage::PickedFile& file,
                                                       const std::string& regNo = "",
                                                       const std::string& board = "");
// The ids made unique and sorted; none fails at once with "category_required".
framework::Future<MyExpertProfile> saveMyCategories(CommunityRestClient& client,
                                                    const std::vector<std::int64_t>& ids);

}  // namespace quillmark::experts
