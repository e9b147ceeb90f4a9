#pragma once
// Reading one of the program's own store files (saved-project lists, recent lists, settings,
// drafts) that the program reads and later writes back whole. A file that is there but does not
// read as what it should hold is never taken for a missing one: its bytes are moved aside to a
// name of their own (the file's name + ".damaged-" + the local time), whatever can still be read
// of it is handed back, and the user is told. When the file cannot be moved aside it stays where
// it is and its store must refuse to write over it.

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace quillmark {

// What the store expects at the top of its file. `settings` is an object of settings that each
// stand on their own: of a group of them (an object inside) that is cut short or does not read,
// the settings that do read are kept too.
enum class StoreShape { object, array, any, settings };

struct StoreFileRead {
    enum class State {
        absent,      // no file
        whole,       // the file read as what it should hold
        damaged,     // the file is there but is not valid JSON of the expected shape
        unreadable,  // the file is there but could not be read (left alone)
    };
    State state = State::absent;
    // whole: the value; damaged: what could still be read of it (the complete members of an
    // object, the complete items of a list), none when not one could.
    std::optional<nlohmann::ordered_json> value;
    // damaged: where the bytes now lie; empty when they could not be moved and are still at the
    // store's own name.
    std::string keptAs;

    // Whether the store may write its file: not while a damaged or unreadable file is still
    // under its name.
    bool mayWrite() const {
        return state == State::absent || state == State::whole ||
               (state == State::damaged && !keptAs.empty());
    }
};

// Reads `path` as above. `what` names in Bengali what the file holds ("সংরক্ষিত প্রকল্পের
// তালিকা"); it goes into the message the user is shown when the file is damaged. `prepare`, when
// given, turns the file's bytes into the text that is read (a store that mends damaged UTF-8).
StoreFileRead readStoreFile(const std::string& path, StoreShape shape, const QString& what,
                            const std::function<std::string(std::string)>& prepare = {});

// Whether a store file that read as damaged or unreadable is still under its own name at `path`
// (it could not be moved aside), unchanged since. The program's file write queue refuses every
// write of such a path, so no store writes over it, whichever of its writers comes first; once
// the file is replaced, changed or removed by another hand it is written as any other.
bool storeFileHeld(const std::string& path);

// What readStoreFile calls before it reads a path: the program's file write queue sets it to its
// wait for the writes of that path still queued, so a store read right after a save reads the
// save. Empty (no wait) until the queue has had a write.
void setStoreWriteBarrier(void (*waitForWrites)(const std::string& path));

// The same for text that was already read (a store that keeps its texts in memory); nothing is
// moved and nothing is said. Text that is not valid UTF-8 is read with each bad byte mended to
// U+FFFD, and is damaged even when the mended text reads whole (readStoreFile does the same).
StoreFileRead readStoreText(std::string_view text, StoreShape shape);

// What can still be read of damaged JSON text: for an object, every member whose key and value
// are complete and read (the value as valid JSON); for a list, every such item. A member or item
// that does not read is passed over and the reading goes on after it; it stops where the
// structure itself breaks. None when the text starts with neither.
std::optional<nlohmann::ordered_json> salvageJsonText(std::string_view text);

// The same for the settings shape: also the complete members of an object member that is cut
// short or does not read, a level at a time (at most 8 levels).
std::optional<nlohmann::ordered_json> salvageSettingsText(std::string_view text);

// For a file that read whole as JSON but held a record its store cannot read (a value of the
// wrong type): a copy of its bytes is put aside under a name of its own, as for a damaged file,
// before the store writes the records it could read, and the user is told. Once per file as it
// is: a store that reads the same file again does not copy it again. When no copy can be made
// the file is held from every write, as a damaged file that cannot be moved aside. Answers where
// the copy lies, empty when there is none.
std::string keepStoreFileAside(const std::string& path, const QString& what);

// Whether every member of `stored` (a file's object as read) that the store's record of it,
// written out again as `readBack`, also has holds the same value there (numbers by value), the
// members of a record inside it and the items of a list inside it alike. A member that does not
// (of another type, out of its range) would be lost when the store writes its record back: the
// file is then one to keep aside. A member the record has that the file has not (filled with
// its default, as for a file of an older or smaller shape) is no loss.
bool membersReadBack(const nlohmann::ordered_json& stored, const nlohmann::ordered_json& readBack);

// The aside name chosen for `path` at this moment (no file is touched).
std::string damagedStoreName(const std::string& path);

// The message shown when a store file was damaged.
QString damagedStoreMessage(const QString& what, const std::string& keptAs);

// Where the messages go: `show` runs on `context`'s thread for every message said while it is
// installed, and at once for those said before (kept until then). One listener at a time; it is
// dropped when `context` goes.
void setStoreNoticeListener(QObject* context, std::function<void(const QString&)> show);
// Says `message` to the user through the listener (any thread).
void sayStoreNotice(const QString& message);
// The latest messages said in this process (at most 64), oldest first.
std::vector<QString> storeNoticesSaid();

}  // namespace quillmark
