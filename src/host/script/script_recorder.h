#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/files/output_file.h"
#include "host/files/temporary_files.h"
#include "host/script/script.h"
#include "host/script/session_record.h"

namespace kolumbra {

// Writes a session as a script while it goes on: the start time of day, every key with the token
// that times it, each as it comes, and as the last line how long the session has lasted since the
// last key, rewritten in place as the session goes on. However the session ends, even by a kill,
// the file replays it to its end, or to the wait the program was in when it was killed.
class ScriptRecorder final : public SessionRecord {
  public:
    // Makes the recording under a name of its own beside `path` (taken as given: nothing in it
    // is expanded or interpreted), holding an exclusive lock on it for the whole session. A file
    // at `path` is replaced only when `replace` says so, and only a regular one, not through a
    // symbolic link, nor one that another session records into (it is locked from now on, and
    // a session refused for it); until begin() it stays as it
    // is. Throws std::runtime_error with a one-line message naming the path, the cause and the
    // mend.
    ScriptRecorder(const std::string& path, bool replace, double startOfDay_s);
    ~ScriptRecorder() override;
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // The session has begun (its window is open): the recording takes its name. Throws as the
    // constructor does when the name has been taken meanwhile. A recorder that never began
    // leaves nothing behind.
    void begin();

    void key(const ScriptToken& timing, const KeyEvent& key) override;
    void reached(double afterLastKey_s) override { writeTail(ending(afterLastKey_s, "so far")); }
    void ended(double afterLastKey_s) override {
        writeTail(ending(afterLastKey_s, "the window closed"));
    }
    // The program left by the menu's quit: a replay ends there by itself.
    void programEnded() { writeTail("# the program ended by its own quit"); }

  private:
    static std::string ending(double afterLastKey_s, const char* why);
    void writeTail(const std::string& tail) { write("", tail); }
    // Writes `lines` where the last line was and `tail` after them as the new last line.
    void write(const std::string& lines, std::string tail);

    // Locks what stands at the name, for the whole session, so that no other session replaces
    // it meanwhile: nothing, or with `replace` a regular file that no other session records
    // into.
    void lockName();
    // Removes what the constructor made and throws as it does.
    [[noreturn]] void abandon(const std::string& problem);

    std::string path_;
    bool replace_;
    std::optional<TemporaryFile> temporary_;  // takes the name when the session begins
    int nameLock_ = -1;  // the file at the name when the session started, locked
    std::optional<os::FileOwnership> replaced_;
    std::int64_t tailAt_ = 0;
    std::size_t tailLength_ = 0;
    int failure_ = 0;  // the errno of a write that failed: said once, the game goes on without it
};

}  // namespace kolumbra
