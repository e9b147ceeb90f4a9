#pragma once
// Named copies of whole calculations in "saves.json" of the tool's work folder: reading the list,
// adding and removing entries, the save date text, and loading a saved document (also one written
// by an older version, whose missing parts are filled from reset values).
//
// A "saves.json" that exists but cannot be read as a list is never written over: saving or
// deleting then stops and the file stays as it was. Array elements that the list does not show
// (no data object) are kept when the file is written again.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/tetrawise/solver/tw_solver.h"
#include "tools/tetrawise/solver/tw_work_files.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwSavedMessage = "হিসাব সংরক্ষণ সফল হয়েছে!";
inline constexpr const char* kTwLoadedMessage = "হিসাব লোড হয়েছে!";
inline constexpr const char* kTwBadSavedDataMessage = "এই হিসাবের পরিমাপ ডাটা সঠিক নয়।";
// Chosen here: the save or delete that found a list it could not read (nor move aside) and left
// it alone.
inline constexpr const char* kTwSavesUnreadableMessage =
    "সংরক্ষিত হিসাবের ফাইলটি পড়া যায়নি; ফাইলটি অপরিবর্তিত রাখা হয়েছে।";

struct TwSavedCalc {
    std::int64_t id = 0;
    std::string name;
    std::string date;
    TwJson data;

    TwJson toJson() const;
};

// The file's content: the raw array (every element, shown or not) and the entries it shows.
struct TwSavesFile {
    bool readable = true;  // false: present but not a list of well-formed entries
    // An entry's id is there but is no number: the list is unreadable, and saving and deleting
    // leave the file as it is without a word.
    bool idNotANumber = false;
    TwJson raw = TwJson::array();
    std::vector<TwSavedCalc> entries;
};

TwSavesFile parseTwSaves(const std::optional<std::string>& content);
TwSavesFile loadTwSavedCalcs(const std::optional<std::string>& folder);
framework::Future<void> writeTwSavedCalcs(const TetrawiseFolder& folder, const TwJson& raw);

// "৫/৩/২০২৫, ২:০৭:০৯ PM" for 5 March 2025 at 14:07:09.
std::string formatTwSaveDate(const std::tm& local);

// The raw array with the entry appended / with every shown entry of that id removed.
TwJson twSavesWithEntry(const TwSavesFile& file, const TwSavedCalc& entry);
TwJson twSavesWithout(const TwSavesFile& file, std::int64_t id);

// Replaces the solver's document with the saved one; false (with one message) when the data has
// no sides object or an unknown area method.
bool restoreTwSavedData(TwSolver& solver, const TwJson& data);

}  // namespace quillmark::tetrawise
