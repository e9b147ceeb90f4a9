// The built-in table of districts and their upazilas that the location step offers.
#include <algorithm>
#include <utility>
#include <vector>

#include "calculators/khatian/khatian_draft.h"

namespace quillmark::khatian {

namespace {

using DistrictRow = std::pair<QString, QStringList>;

// Gives the lookups in this file one shared table, so the district list and the upazila lists
// cannot drift apart. A row pairs a district name with its upazilas, and both are display text
// that doubles as the key, since there are no numeric codes. Upazila names are not unique over the
// table: "কালীগঞ্জ" stands under গাজীপুর, ঝিনাইদহ and লালমনিরহাট, and "কোতোয়ালি" under ঢাকা,
// ময়মনসিংহ and চট্টগ্রাম. An upazila therefore identifies a place only together with its
// district, and code that searches by upazila alone would find several rows.
const std::vector<DistrictRow>& districtTable() {
    // A function-local static is built on the first call, and the language guarantees that
    // concurrent first calls build it once. This also lets code that runs during static
    // initialisation elsewhere use the table without depending on the order in which source files
    // are initialised. In each row the outer braces make the pair and the inner braces make its
    // QStringList. QStringLiteral lays the characters out as UTF-16 at compile time, so the first
    // call pays for the lists and the vector but not for converting text.
    static const std::vector<DistrictRow> table = {
        {QStringLiteral("ঢাকা"),
         {QStringLiteral("ধামরাই"), QStringLiteral("দোহার"), QStringLiteral("কেরাণীগঞ্জ"), QStringLiteral("নবাবগঞ্জ"), QStringLiteral("সাভার"), QStringLiteral("তেজগাঁও"), QStringLiteral("মিরপুর"), QStringLiteral("মোহাম্মদপুর"), QStringLiteral("গুলশান"), QStringLiteral("রমনা"), QStringLiteral("ডেমরা"), QStringLiteral("লালবাগ"), QStringLiteral("সূত্রাপুর"), QStringLiteral("কোতোয়ালি"), QStringLiteral("বংশাল"), QStringLiteral("হাজারীবাগ"), QStringLiteral("কামরাঙ্গীরচর"), QStringLiteral("ছবিঘর"), QStringLiteral("বাড্ডা"), QStringLiteral("খিলগাঁও"), QStringLiteral("মতিঝিল"), QStringLiteral("পল্লবী"), QStringLiteral("শাহজাহানপুর"), QStringLiteral("ওয়ারী"), QStringLiteral("যাত্রাবাড়ী"), QStringLiteral("শ্যামপুর"), QStringLiteral("ক্যান্টনমেন্ট"), QStringLiteral("আদাবর"), QStringLiteral("ভাষানটেক"), QStringLiteral("উত্তরা"), QStringLiteral("দক্ষিণখান"), QStringLiteral("উত্তরখান"), QStringLiteral("তুরাগ")}},
        {QStringLiteral("গাজীপুর"),
         {QStringLiteral("গাজীপুর সদর"), QStringLiteral("কালিয়াকৈর"), QStringLiteral("কাপাসিয়া"), QStringLiteral("শ্রীপুর"), QStringLiteral("কালীগঞ্জ"), QStringLiteral("টঙ্গী")}},
        {QStringLiteral("মানিকগঞ্জ"),
         {QStringLiteral("মানিকগঞ্জ সদর"), QStringLiteral("সিংগাইর"), QStringLiteral("শিবালয়"), QStringLiteral("সাটুরিয়া"), QStringLiteral("হরিরামপুর"), QStringLiteral("ঘিওর"), QStringLiteral("দৌলতপুর")}},
        {QStringLiteral("মুন্সীগঞ্জ"),
         {QStringLiteral("মুন্সীগঞ্জ সদর"), QStringLiteral("গজারিয়া"), QStringLiteral("লৌহজং"), QStringLiteral("শ্রীনগর"), QStringLiteral("সিরাজদিখান"), QStringLiteral("টঙ্গিবাড়ি")}},
        {QStringLiteral("নারায়ণগঞ্জ"),
         {QStringLiteral("নারায়ণগঞ্জ সদর"), QStringLiteral("বন্দর"), QStringLiteral("রূপগঞ্জ"), QStringLiteral("সোনারগাঁও"), QStringLiteral("আড়াইহাজার")}},
        {QStringLiteral("নরসিংদী"),
         {QStringLiteral("নরসিংদী সদর"), QStringLiteral("বেলাবো"), QStringLiteral("মনোহরদী"), QStringLiteral("পলাশ"), QStringLiteral("রায়পুরা"), QStringLiteral("শিবপুর")}},
        {QStringLiteral("রাজবাড়ী"),
         {QStringLiteral("রাজবাড়ী সদর"), QStringLiteral("গোয়ালন্দ"), QStringLiteral("পাংশা"), QStringLiteral("বালিয়াকান্দি"), QStringLiteral("কালুখালী")}},
        {QStringLiteral("ফরিদপুর"),
         {QStringLiteral("ফরিদপুর সদর"), QStringLiteral("আলফাডাঙ্গা"), QStringLiteral("বোয়ালমারী"), QStringLiteral("সদরপুর"), QStringLiteral("নগরকান্দা"), QStringLiteral("ভাঙ্গা"), QStringLiteral("চরভদ্রাসন"), QStringLiteral("মধুখালী"), QStringLiteral("সালথা")}},
        {QStringLiteral("মাদারীপুর"),
         {QStringLiteral("মাদারীপুর সদর"), QStringLiteral("শিবচর"), QStringLiteral("কালকিনি"), QStringLiteral("রাজৈর"), QStringLiteral("ডাসার")}},
        {QStringLiteral("শরীয়তপুর"),
         {QStringLiteral("শরীয়তপুর সদর"), QStringLiteral("নড়িয়া"), QStringLiteral("জাজিরা"), QStringLiteral("গোসাইরহাট"), QStringLiteral("ভেদরগঞ্জ"), QStringLiteral("ডামুড্যা"), QStringLiteral("সখিপুর")}},
        {QStringLiteral("গোপালগঞ্জ"),
         {QStringLiteral("গোপালগঞ্জ সদর"), QStringLiteral("কাশিয়ানী"), QStringLiteral("টুংগীপাড়া"), QStringLiteral("কোটালীপাড়া"), QStringLiteral("মুকসুদপুর")}},
        {QStringLiteral("কিশোরগঞ্জ"),
         {QStringLiteral("কিশোরগঞ্জ সদর"), QStringLiteral("অষ্টগ্রাম"), QStringLiteral("ইটনা"), QStringLiteral("করিমগঞ্জ"), QStringLiteral("কটিয়াদী"), QStringLiteral("কুলিয়ারচর"), QStringLiteral("তাড়াইল"), QStringLiteral("পাকুন্দিয়া"), QStringLiteral("বাজিতপুর"), QStringLiteral("ভৈরব"), QStringLiteral("মিঠামইন"), QStringLiteral("নিকলী"), QStringLiteral("হোসেনপুর")}},
        {QStringLiteral("টাঙ্গাইল"),
         {QStringLiteral("টাঙ্গাইল সদর"), QStringLiteral("বাসাইল"), QStringLiteral("ভুয়াপুর"), QStringLiteral("দেলদুয়ার"), QStringLiteral("ঘাটাইল"), QStringLiteral("গোপালপুর"), QStringLiteral("মধুপুর"), QStringLiteral("মির্জাপুর"), QStringLiteral("নাগরপুর"), QStringLiteral("সখিপুর"), QStringLiteral("কালিহাতী"), QStringLiteral("ধনবাড়ী"), QStringLiteral("এলেঙ্গা")}},
        {QStringLiteral("ময়মনসিংহ"),
         {QStringLiteral("ময়মনসিংহ সদর"), QStringLiteral("মুক্তাগাছা"), QStringLiteral("ফুলবাড়িয়া"), QStringLiteral("ত্রিশাল"), QStringLiteral("ভালুকা"), QStringLiteral("গফরগাঁও"), QStringLiteral("নান্দাইল"), QStringLiteral("ঈশ্বরগঞ্জ"), QStringLiteral("গৌরীপুর"), QStringLiteral("ফুলপুর"), QStringLiteral("হালুয়াঘাট"), QStringLiteral("ধোবাউড়া"), QStringLiteral("তারাকান্দা"), QStringLiteral("কোতোয়ালি")}},
        {QStringLiteral("জামালপুর"),
         {QStringLiteral("জামালপুর সদর"), QStringLiteral("মেলান্দহ"), QStringLiteral("ইসলামপুর"), QStringLiteral("দেওয়ানগঞ্জ"), QStringLiteral("সরিষাবাড়ী"), QStringLiteral("মাদারগঞ্জ"), QStringLiteral("বকশীগঞ্জ")}},
        {QStringLiteral("শেরপুর"),
         {QStringLiteral("শেরপুর সদর"), QStringLiteral("নালিতাবাড়ী"), QStringLiteral("শ্রীবরদী"), QStringLiteral("নকলা"), QStringLiteral("ঝিনাইগাতী")}},
        {QStringLiteral("নেত্রকোণা"),
         {QStringLiteral("নেত্রকোণা সদর"), QStringLiteral("আটপাড়া"), QStringLiteral("বারহাট্টা"), QStringLiteral("দুর্গাপুর"), QStringLiteral("খালিয়াজুরী"), QStringLiteral("কলমাকান্দা"), QStringLiteral("কেন্দুয়া"), QStringLiteral("মদন"), QStringLiteral("মোহনগঞ্জ"), QStringLiteral("পূর্বধলা"), QStringLiteral("ঠাকুরাকোনা")}},
        {QStringLiteral("চট্টগ্রাম"),
         {QStringLiteral("আনোয়ারা"), QStringLiteral("বাঁশখালী"), QStringLiteral("বোয়ালখালী"), QStringLiteral("চন্দনাইশ"), QStringLiteral("ফটিকছড়ি"), QStringLiteral("হাটহাজারী"), QStringLiteral("কর্ণফুলী"), QStringLiteral("লোহাগাড়া"), QStringLiteral("মিরসরাই"), QStringLiteral("পটিয়া"), QStringLiteral("রাঙ্গুনিয়া"), QStringLiteral("রাউজান"), QStringLiteral("সন্দ্বীপ"), QStringLiteral("সাতকানিয়া"), QStringLiteral("সীতাকুণ্ড"), QStringLiteral("চট্টগ্রাম সদর"), QStringLiteral("আকবর শাহ"), QStringLiteral("বন্দর"), QStringLiteral("চান্দগাঁও"), QStringLiteral("কোতোয়ালি"), QStringLiteral("ডবলমুরিং"), QStringLiteral("ইপিজেড"), QStringLiteral("খুলশী"), QStringLiteral("পাঁচলাইশ"), QStringLiteral("পাহাড়তলী")}},
        {QStringLiteral("কক্সবাজার"),
         {QStringLiteral("কক্সবাজার সদর"), QStringLiteral("চকরিয়া"), QStringLiteral("কুতুবদিয়া"), QStringLiteral("উখিয়া"), QStringLiteral("মহেশখালী"), QStringLiteral("পেকুয়া"), QStringLiteral("রামু"), QStringLiteral("টেকনাফ")}},
        {QStringLiteral("রাঙামাটি"),
         {QStringLiteral("রাঙামাটি সদর"), QStringLiteral("বাঘাইছড়ি"), QStringLiteral("বরকল"), QStringLiteral("কাউখালী"), QStringLiteral("বিলাইছড়ি"), QStringLiteral("কাপ্তাই"), QStringLiteral("জুরাছড়ি"), QStringLiteral("লংগদু"), QStringLiteral("নানিয়ারচর"), QStringLiteral("রাজস্থলী")}},
        {QStringLiteral("বান্দরবান"),
         {QStringLiteral("বান্দরবান সদর"), QStringLiteral("থানচি"), QStringLiteral("লামা"), QStringLiteral("নাইক্ষ্যংছড়ি"), QStringLiteral("আলীকদম"), QStringLiteral("রুমা"), QStringLiteral("রোয়াংছড়ি")}},
        {QStringLiteral("খাগড়াছড়ি"),
         {QStringLiteral("খাগড়াছড়ি সদর"), QStringLiteral("দীঘিনালা"), QStringLiteral("পানছড়ি"), QStringLiteral("লক্ষ্মীছড়ি"), QStringLiteral("মহালছড়ি"), QStringLiteral("মানিকছড়ি"), QStringLiteral("রামগড়"), QStringLiteral("মাটিরাঙ্গা"), QStringLiteral("গুইমারা")}},
        {QStringLiteral("কুমিল্লা"),
         {QStringLiteral("কুমিল্লা সদর"), QStringLiteral("বরুড়া"), QStringLiteral("ব্রাহ্মণপাড়া"), QStringLiteral("বুড়িচং"), QStringLiteral("চান্দিনা"), QStringLiteral("চৌদ্দগ্রাম"), QStringLiteral("দাউদকান্দি"), QStringLiteral("দেবিদ্বার"), QStringLiteral("হোমনা"), QStringLiteral("লাকসাম"), QStringLiteral("মুরাদনগর"), QStringLiteral("নাঙ্গলকোট"), QStringLiteral("মেঘনা"), QStringLiteral("তিতাস"), QStringLiteral("মনোহরগঞ্জ"), QStringLiteral("সদর দক্ষিণ"), QStringLiteral("লালমাই")}},
        {QStringLiteral("ব্রাহ্মণবাড়িয়া"),
         {QStringLiteral("ব্রাহ্মণবাড়িয়া সদর"), QStringLiteral("আখাউড়া"), QStringLiteral("আশুগঞ্জ"), QStringLiteral("বাঞ্ছারামপুর"), QStringLiteral("বিজয়নগর"), QStringLiteral("কসবা"), QStringLiteral("নবীনগর"), QStringLiteral("নাসিরনগর"), QStringLiteral("সরাইল")}},
        {QStringLiteral("চাঁদপুর"),
         {QStringLiteral("চাঁদপুর সদর"), QStringLiteral("ফরিদগঞ্জ"), QStringLiteral("হাইমচর"), QStringLiteral("হাজীগঞ্জ"), QStringLiteral("কচুয়া"), QStringLiteral("মতলব"), QStringLiteral("শাহরাস্তি")}},
        {QStringLiteral("ফেনী"),
         {QStringLiteral("ফেনী সদর"), QStringLiteral("ছাগলনাইয়া"), QStringLiteral("দাগনভূঞা"), QStringLiteral("পরশুরাম"), QStringLiteral("ফুলগাজী"), QStringLiteral("সোনাগাজী")}},
        {QStringLiteral("নোয়াখালী"),
         {QStringLiteral("নোয়াখালী সদর"), QStringLiteral("বেগমগঞ্জ"), QStringLiteral("চাটখিল"), QStringLiteral("কোম্পানীগঞ্জ"), QStringLiteral("হাতিয়া"), QStringLiteral("সেনবাগ"), QStringLiteral("সোনাইমুড়ী"), QStringLiteral("সুবর্ণচর"), QStringLiteral("কবিরহাট")}},
        {QStringLiteral("লক্ষ্মীপুর"),
         {QStringLiteral("লক্ষ্মীপুর সদর"), QStringLiteral("রায়পুর"), QStringLiteral("রামগঞ্জ"), QStringLiteral("রামগতি"), QStringLiteral("কমলনগর")}},
        {QStringLiteral("রাজশাহী"),
         {QStringLiteral("রাজশাহী সদর"), QStringLiteral("বাগমারা"), QStringLiteral("বাঘা"), QStringLiteral("চারঘাট"), QStringLiteral("দুর্গাপুর"), QStringLiteral("গোদাগাড়ী"), QStringLiteral("মোহনপুর"), QStringLiteral("পবা"), QStringLiteral("পুঠিয়া"), QStringLiteral("তানোর")}},
        {QStringLiteral("চাঁপাইনবাবগঞ্জ"),
         {QStringLiteral("চাঁপাইনবাবগঞ্জ সদর"), QStringLiteral("গোমস্তাপুর"), QStringLiteral("নাচোল"), QStringLiteral("ভোলাহাট"), QStringLiteral("শিবগঞ্জ")}},
        {QStringLiteral("নওগাঁ"),
         {QStringLiteral("নওগাঁ সদর"), QStringLiteral("আত্রাই"), QStringLiteral("বদলগাছী"), QStringLiteral("ধামইরহাট"), QStringLiteral("মান্দা"), QStringLiteral("মহাদেবপুর"), QStringLiteral("নিয়ামতপুর"), QStringLiteral("পত্নীতলা"), QStringLiteral("পোরশা"), QStringLiteral("রাণীনগর"), QStringLiteral("সাপাহার")}},
        {QStringLiteral("বগুড়া"),
         {QStringLiteral("বগুড়া সদর"), QStringLiteral("আদমদীঘি"), QStringLiteral("ধুনট"), QStringLiteral("দুপচাঁচিয়া"), QStringLiteral("গাবতলী"), QStringLiteral("কাহালু"), QStringLiteral("নন্দীগ্রাম"), QStringLiteral("সারিয়াকান্দি"), QStringLiteral("শাজাহানপুর"), QStringLiteral("শেরপুর"), QStringLiteral("শিবগঞ্জ"), QStringLiteral("সোনাতলা")}},
        {QStringLiteral("জয়পুরহাট"),
         {QStringLiteral("জয়পুরহাট সদর"), QStringLiteral("আক্কেলপুর"), QStringLiteral("কালাই"), QStringLiteral("ক্ষেতলাল"), QStringLiteral("পাঁচবিবি")}},
        {QStringLiteral("নাটোর"),
         {QStringLiteral("নাটোর সদর"), QStringLiteral("বাগাতিপাড়া"), QStringLiteral("বড়াইগ্রাম"), QStringLiteral("গুরুদাসপুর"), QStringLiteral("লালপুর"), QStringLiteral("সিংড়া")}},
        {QStringLiteral("সিরাজগঞ্জ"),
         {QStringLiteral("সিরাজগঞ্জ সদর"), QStringLiteral("বেলকুচি"), QStringLiteral("চৌহালি"), QStringLiteral("কামারখন্দ"), QStringLiteral("কাজীপুর"), QStringLiteral("রায়গঞ্জ"), QStringLiteral("শাহজাদপুর"), QStringLiteral("তাড়াশ"), QStringLiteral("উল্লাপাড়া")}},
        {QStringLiteral("পাবনা"),
         {QStringLiteral("পাবনা সদর"), QStringLiteral("আটঘরিয়া"), QStringLiteral("বেড়া"), QStringLiteral("ভাঙ্গুড়া"), QStringLiteral("চাটমোহর"), QStringLiteral("ফরিদপুর"), QStringLiteral("ঈশ্বরদী"), QStringLiteral("সাঁথিয়া"), QStringLiteral("সুজানগর")}},
        {QStringLiteral("খুলনা"),
         {QStringLiteral("খুলনা সদর"), QStringLiteral("বটিয়াঘাটা"), QStringLiteral("দাকোপ"), QStringLiteral("দিঘলিয়া"), QStringLiteral("ডুমুরিয়া"), QStringLiteral("কয়রা"), QStringLiteral("পাইকগাছা"), QStringLiteral("ফুলতলা"), QStringLiteral("রূপসা"), QStringLiteral("তেরখাদা")}},
        {QStringLiteral("বাগেরহাট"),
         {QStringLiteral("বাগেরহাট সদর"), QStringLiteral("চিতলমারী"), QStringLiteral("ফকিরহাট"), QStringLiteral("কচুয়া"), QStringLiteral("মোল্লাহাট"), QStringLiteral("মোংলা"), QStringLiteral("মোরেলগঞ্জ"), QStringLiteral("রামপাল"), QStringLiteral("শরণখোলা")}},
        {QStringLiteral("সাতক্ষীরা"),
         {QStringLiteral("সাতক্ষীরা সদর"), QStringLiteral("আশাশুনি"), QStringLiteral("দেবহাটা"), QStringLiteral("কলারোয়া"), QStringLiteral("কালিগঞ্জ"), QStringLiteral("শ্যামনগর"), QStringLiteral("তালা")}},
        {QStringLiteral("যশোর"),
         {QStringLiteral("যশোর সদর"), QStringLiteral("অভয়নগর"), QStringLiteral("বাঘারপাড়া"), QStringLiteral("চৌগাছা"), QStringLiteral("ঝিকরগাছা"), QStringLiteral("কেশবপুর"), QStringLiteral("মণিরামপুর"), QStringLiteral("শার্শা")}},
        {QStringLiteral("ঝিনাইদহ"),
         {QStringLiteral("ঝিনাইদহ সদর"), QStringLiteral("হরিণাকুণ্ডু"), QStringLiteral("কালীগঞ্জ"), QStringLiteral("কোটচাঁদপুর"), QStringLiteral("মহেশপুর"), QStringLiteral("শৈলকুপা")}},
        {QStringLiteral("কুষ্টিয়া"),
         {QStringLiteral("কুষ্টিয়া সদর"), QStringLiteral("ভেড়ামারা"), QStringLiteral("দৌলতপুর"), QStringLiteral("খোকসা"), QStringLiteral("কুমারখালী"), QStringLiteral("মিরপুর")}},
        {QStringLiteral("মেহেরপুর"),
         {QStringLiteral("মেহেরপুর সদর"), QStringLiteral("গাংনী"), QStringLiteral("মুজিবনগর")}},
        {QStringLiteral("চুয়াডাঙ্গা"),
         {QStringLiteral("চুয়াডাঙ্গা সদর"), QStringLiteral("আলমডাঙ্গা"), QStringLiteral("দামুড়হুদা"), QStringLiteral("জীবননগর")}},
        {QStringLiteral("নড়াইল"),
         {QStringLiteral("নড়াইল সদর"), QStringLiteral("কালিয়া"), QStringLiteral("লোহাগড়া")}},
        {QStringLiteral("মাগুরা"),
         {QStringLiteral("মাগুরা সদর"), QStringLiteral("মহম্মদপুর"), QStringLiteral("শালিখা"), QStringLiteral("শ্রীপুর")}},
        {QStringLiteral("বরিশাল"),
         {QStringLiteral("বরিশাল সদর"), QStringLiteral("আগৈলঝাড়া"), QStringLiteral("বাবুগঞ্জ"), QStringLiteral("বাকেরগঞ্জ"), QStringLiteral("বানারীপাড়া"), QStringLiteral("গৌরনদী"), QStringLiteral("হিজলা"), QStringLiteral("মেহেন্দিগঞ্জ"), QStringLiteral("মুলাদী"), QStringLiteral("উজিরপুর")}},
        {QStringLiteral("পটুয়াখালী"),
         {QStringLiteral("পটুয়াখালী সদর"), QStringLiteral("বাউফল"), QStringLiteral("দশমিনা"), QStringLiteral("গলাচিপা"), QStringLiteral("কলাপাড়া"), QStringLiteral("মির্জাগঞ্জ"), QStringLiteral("দুমকি"), QStringLiteral("রাঙ্গাবালী")}},
        {QStringLiteral("বরগুনা"),
         {QStringLiteral("বরগুনা সদর"), QStringLiteral("আমতলী"), QStringLiteral("বামনা"), QStringLiteral("বেতাগী"), QStringLiteral("পাথরঘাটা"), QStringLiteral("তালতলী")}},
        {QStringLiteral("পিরোজপুর"),
         {QStringLiteral("পিরোজপুর সদর"), QStringLiteral("ভান্ডারিয়া"), QStringLiteral("কাউখালী"), QStringLiteral("মঠবাড়িয়া"), QStringLiteral("নাজিরপুর"), QStringLiteral("নেছারাবাদ"), QStringLiteral("ইন্দুরকানী")}},
        {QStringLiteral("ঝালকাঠি"),
         {QStringLiteral("ঝালকাঠি সদর"), QStringLiteral("কাঁঠালিয়া"), QStringLiteral("নলছিটি"), QStringLiteral("রাজাপুর")}},
        {QStringLiteral("ভোলা"),
         {QStringLiteral("ভোলা সদর"), QStringLiteral("বোরহানউদ্দিন"), QStringLiteral("চরফ্যাশন"), QStringLiteral("দৌলতখান"), QStringLiteral("লালমোহন"), QStringLiteral("মনপুরা"), QStringLiteral("তজুমদ্দিন")}},
        {QStringLiteral("সিলেট"),
         {QStringLiteral("সিলেট সদর"), QStringLiteral("বালাগঞ্জ"), QStringLiteral("বিয়ানীবাজার"), QStringLiteral("বিশ্বনাথ"), QStringLiteral("কোম্পানীগঞ্জ"), QStringLiteral("দক্ষিণ সুরমা"), QStringLiteral("ফেঞ্চুগঞ্জ"), QStringLiteral("গোলাপগঞ্জ"), QStringLiteral("গোয়াইনঘাট"), QStringLiteral("জৈন্তাপুর"), QStringLiteral("কানাইঘাট"), QStringLiteral("জকিগঞ্জ"), QStringLiteral("ওসমানী নগর")}},
        {QStringLiteral("মৌলভীবাজার"),
         {QStringLiteral("মৌলভীবাজার সদর"), QStringLiteral("বড়লেখা"), QStringLiteral("জুড়ী"), QStringLiteral("কমলগঞ্জ"), QStringLiteral("কুলাউড়া"), QStringLiteral("রাজনগর"), QStringLiteral("শ্রীমঙ্গল")}},
        {QStringLiteral("হবিগঞ্জ"),
         {QStringLiteral("হবিগঞ্জ সদর"), QStringLiteral("আজমিরীগঞ্জ"), QStringLiteral("বাহুবল"), QStringLiteral("বানিয়াচং"), QStringLiteral("চুনারুঘাট"), QStringLiteral("লাখাই"), QStringLiteral("মাধবপুর"), QStringLiteral("নবীগঞ্জ")}},
        {QStringLiteral("সুনামগঞ্জ"),
         {QStringLiteral("সুনামগঞ্জ সদর"), QStringLiteral("বিশ্বম্ভরপুর"), QStringLiteral("ছাতক"), QStringLiteral("দিরাই"), QStringLiteral("ধর্মপাশা"), QStringLiteral("দোয়ারাবাজার"), QStringLiteral("জগন্নাথপুর"), QStringLiteral("জামালগঞ্জ"), QStringLiteral("শাল্লা"), QStringLiteral("তাহিরপুর"), QStringLiteral("দক্ষিণ সুনামগঞ্জ")}},
        {QStringLiteral("রংপুর"),
         {QStringLiteral("রংপুর সদর"), QStringLiteral("বদরগঞ্জ"), QStringLiteral("গংগাচড়া"), QStringLiteral("কাউনিয়া"), QStringLiteral("মিঠাপুকুর"), QStringLiteral("পীরগাছা"), QStringLiteral("পীরগঞ্জ"), QStringLiteral("তারাগঞ্জ")}},
        {QStringLiteral("দিনাজপুর"),
         {QStringLiteral("দিনাজপুর সদর"), QStringLiteral("বিরামপুর"), QStringLiteral("বিরল"), QStringLiteral("বোচাগঞ্জ"), QStringLiteral("চিরিরবন্দর"), QStringLiteral("ফুলবাড়ী"), QStringLiteral("ঘোড়াঘাট"), QStringLiteral("হাকিমপুর"), QStringLiteral("খানসামা"), QStringLiteral("নবাবগঞ্জ"), QStringLiteral("পার্বতীপুর"), QStringLiteral("ফুলছড়ি")}},
        {QStringLiteral("গাইবান্ধা"),
         {QStringLiteral("গাইবান্ধা সদর"), QStringLiteral("ফুলছড়ি"), QStringLiteral("গোবিন্দগঞ্জ"), QStringLiteral("পলাশবাড়ী"), QStringLiteral("সাদুল্লাপুর"), QStringLiteral("সাঘাটা"), QStringLiteral("সুন্দরগঞ্জ")}},
        {QStringLiteral("কুড়িগ্রাম"),
         {QStringLiteral("কুড়িগ্রাম সদর"), QStringLiteral("ভুরুঙ্গামারী"), QStringLiteral("চর রাজিবপুর"), QStringLiteral("চিলমারী"), QStringLiteral("ফুলবাড়ী"), QStringLiteral("নাগেশ্বরী"), QStringLiteral("রাজারহাট"), QStringLiteral("রৌমারী"), QStringLiteral("উলিপুর")}},
        {QStringLiteral("লালমনিরহাট"),
         {QStringLiteral("লালমনিরহাট সদর"), QStringLiteral("আদিতমারী"), QStringLiteral("হাতীবান্ধা"), QStringLiteral("কালীগঞ্জ"), QStringLiteral("পাটগ্রাম")}},
        {QStringLiteral("নীলফামারী"),
         {QStringLiteral("নীলফামারী সদর"), QStringLiteral("ডিমলা"), QStringLiteral("ডোমার"), QStringLiteral("জলঢাকা"), QStringLiteral("কিশোরগঞ্জ"), QStringLiteral("সৈয়দপুর")}},
        {QStringLiteral("পঞ্চগড়"),
         {QStringLiteral("পঞ্চগড় সদর"), QStringLiteral("আটোয়ারী"), QStringLiteral("বোদা"), QStringLiteral("দেবীগঞ্জ"), QStringLiteral("তেঁতুলিয়া")}},
        {QStringLiteral("ঠাকুরগাঁও"),
         {QStringLiteral("ঠাকুরগাঁও সদর"), QStringLiteral("বালিয়াডাঙ্গী"), QStringLiteral("হরিপুর"), QStringLiteral("পীরগঞ্জ"), QStringLiteral("রাণীশংকৈল")}},
    };
    // The reference stays valid until the statics are destroyed at program exit, so callers may
    // iterate without copying 64 rows. Because it is const, nobody can add or reorder rows at run
    // time, and a change to the data has to be made in the initialiser above. Once the table is
    // built, concurrent readers need no lock.
    return table;
}

}  // namespace

// Returns the district names in the order the rows are written, which is not alphabetical: ঢাকা
// comes first, then গাজীপুর, and ঠাকুরগাঁও is last. Moving a row in the table therefore changes
// what callers of this function see, while sortedDistricts() would give the same result as before.
// The list holds one name per row, so a district entered in two rows would be listed twice,
// because nothing here removes duplicates.
QStringList tableDistricts() {
    QStringList names;
    // Binding each row by const reference matters because a plain DistrictRow loop variable would
    // copy the pair, upazila list included, just to read the name. Appending row.first copies a
    // QString, which in Qt shares the character data with the table instead of duplicating the
    // text.
    for (const DistrictRow& row : districtTable()) names.append(row.first);
    // The caller receives a list of its own. It may sort, filter or extend it freely, because Qt
    // containers and strings detach on write and the table keeps its rows and spelling.
    return names;
}

// Returns the same 64 names as tableDistricts(), but in an order that does not depend on where a
// row sits in the table. The result is also the same on every machine, whatever the user's
// language settings. It is built and sorted again on each call, so a caller that needs it
// repeatedly may prefer to hold on to the list. Names taken from it can be passed unchanged to
// districtUpazilas(), since sorting moves the strings without altering them.
QStringList sortedDistricts() {
    // Sorting works on this local copy because the order of the table itself is visible through
    // tableDistricts() and must stay as written. The comparison below has to be a strict "less
    // than": std::sort requires that an element never compares less than itself, so "<= 0" in its
    // place would be undefined behaviour.
    QStringList names = tableDistricts();
    // Plain code-unit order, not a locale's collation.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // As a worked case, কক্সবাজার and কিশোরগঞ্জ share their first letter, and the second code unit
    // decides: U+0995 is smaller than U+09BF, so কক্সবাজার goes first. ঢাকা, the first row of the
    // table, lands further down because its first letter U+09A2 is larger than U+0995. Vowel signs
    // and the hasanta are compared by their code values like any other character, so the outcome
    // can differ from the order in a printed Bengali dictionary.
    return names;
}

// Finds the upazilas of one district by scanning the rows from the top. The name must equal the
// table's spelling exactly: nothing is trimmed, and Qt's string equality compares code units
// without Unicode normalisation. A letter such as "ড়" or "য়" can be encoded as one code point or
// as a base letter plus a nukta, and the two forms look alike but do not match. Names obtained
// from tableDistricts() or sortedDistricts() carry the right encoding by construction, while text
// from elsewhere may not.
QStringList districtUpazilas(const QString& district) {
    // The first matching row ends the search, so if a district were entered twice, the upazilas of
    // the later row could not be reached. The cost is at most 64 string comparisons: ঢাকা matches
    // on the first one and ঠাকুরগাঁও on the last, which is little enough to do without an index.
    // The upazilas come back in table order, and the "সদর" entry is not reliably at the front:
    // ঢাকা has none, and চট্টগ্রাম has it in sixteenth place, so the first element is not a
    // dependable default.
    for (const DistrictRow& row : districtTable())
        if (row.first == district) return row.second;
    // An empty list means that the district is not in the table. It cannot be confused with a
    // known district, because each row lists at least three upazilas. A new row with an empty list
    // would end that distinction for callers that rely on it. The match is on district names
    // alone, so passing an upazila name such as "সাভার" ends here too, whereas "শেরপুর", which is
    // both a district and an upazila of বগুড়া, returns the upazilas of the district.
    return {};
}

}  // namespace quillmark::khatian
