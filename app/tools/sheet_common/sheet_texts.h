#pragma once
// The sheet tools' own texts that the model gives to the screens: the readers' format messages,
// the notes of an opened project, default names and the fit result's words.

namespace quillmark::sheets::texts {

// Formats and default names.
inline constexpr const char* kRescalerFormat = "quillmark-rescaler";
inline constexpr const char* kSpliceFormat = "quillmark-mapsplice";
inline constexpr const char* kRescalerDefaultName = "Quillmark_Project";
inline constexpr const char* kSpliceDefaultName = "Quillmark_Map_Splice_V2_Project";
inline constexpr const char* kDefaultSheetName = "ম্যাপ";
inline constexpr const char* kDefaultLegendItemName = "জরিপ";
inline constexpr const char* kWebSpliceTool = "map_splice_v2";

// Format messages of the readers.
inline constexpr const char* kBadPoint = "অবৈধ বিন্দু";
inline constexpr const char* kBadAffine = "অবৈধ affine";
inline constexpr const char* kNotRescalerProject = "এটি রিস্কেলার প্রজেক্ট নয়";
inline constexpr const char* kNotSpliceProject = "এটি ম্যাপ স্প্লাইস প্রজেক্ট নয়";
inline constexpr const char* kUnsupportedVersion = "এই প্রজেক্ট সংস্করণ সমর্থিত নয়";
inline constexpr const char* kBadSheetScale = "অবৈধ ম্যাপ স্কেল";
inline constexpr const char* kBadMask = "অবৈধ মাস্ক";
inline constexpr const char* kNoSheetSize = "ম্যাপের মাপ পাওয়া যায়নি";
inline constexpr const char* kSourceCrcMismatch = "ম্যাপের মূল ফাইল নষ্ট হয়েছে (CRC মিলছে না)";

// The project ZIP.
inline constexpr const char* kZipSaveFailed = "প্রজেক্ট সেভ করতে সমস্যা হয়েছে!";
inline constexpr const char* kZipTooBig = "প্রজেক্ট ফাইল অতিরিক্ত বড়";
inline constexpr const char* kNotProjectZip = "প্রজেক্ট ZIP ফাইল নয়";
inline constexpr const char* kNoProjectJson = "project.json পাওয়া যায়নি";
inline constexpr const char* kBadProjectData = "অবৈধ প্রজেক্ট ডেটা";
inline constexpr const char* kSourceNotInProject = "ম্যাপের মূল ফাইল প্রজেক্টে নেই";
inline constexpr const char* kRescalerOpenedAsSpliceNote =
    "এটি রিস্কেলার প্রজেক্ট ছিল; প্রথম ভিত্তি ম্যাপটি সিট ১ (রেফারেন্স) হিসেবে খোলা হয়েছে।";
inline constexpr const char* kSheetNamePrefix = "ম্যাপ ";
inline constexpr const char* kLegendItemNamePrefix = "শিট ";

// Notes of an imported older web project.
inline constexpr const char* kWebPictureMapNote =
    "ওয়েব প্রজেক্টের ছবি-ম্যাপ ব্রাউজারে ছোট করা অবস্থায় সেভ হয়েছিল; মূল স্ক্যান আবার আপলোড "
    "করলে সর্বোচ্চ মান পাবেন।";
inline constexpr const char* kWebAnnotationNote =
    "ওয়েব প্রজেক্টের লেখা/তীরের অবস্থান ব্রাউজারের মাপের উপর নির্ভরশীল ছিল; প্রয়োজনে সরিয়ে "
    "মিলিয়ে নিন।";

// The fit result dialog (the Rescaler's, and Map Splice's for one joint).
inline constexpr const char* kFitResultTitle = "ম্যাপ মেলানো সম্পন্ন হয়েছে!";
inline constexpr const char* kFitPointsUsedLabel = "ব্যবহৃত পয়েন্ট";
inline constexpr const char* kFitRmseLabel = "গড় ত্রুটি (RMSE)";
inline constexpr const char* kFitGradeLabel = "মান";
inline constexpr const char* kFitPerPointHeading = "প্রতি পয়েন্টের ত্রুটি";
inline constexpr const char* kFitModeHeading = "মেলানোর পদ্ধতি";
inline constexpr const char* kFitModeRigid = "Rigid";
inline constexpr const char* kFitModeSimilarity = "Similarity";
inline constexpr const char* kFitModeAffine = "Affine";
inline constexpr const char* kFitRefitButton = "এই পদ্ধতিতে মেলান";
inline constexpr const char* kFitOkButton = "ঠিক আছে";
inline constexpr const char* kJointDoneSuffix = " জয়েন্ট হয়েছে";
inline constexpr const char* kNextJointButtonStart = "পরের সিট জয়েন্ট করুন (";

}  // namespace quillmark::sheets::texts
