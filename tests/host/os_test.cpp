// What the hosts ask of the operating system, the same on Linux and on Windows (where these run
// under Wine): files replaced, renamed and removed while open, told apart by identity, locked
// without keeping readers out, and waits that never end early.
#include "host/system/os.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and small helpers for whole files. The helpers use
// ordinary streams, so what the os functions wrote is checked by other means than their own.
class OsFiles : public ::testing::Test {
  protected:
    // Clears the folder first, since a run that was cut short may have left files under the same
    // process id.
    void SetUp() override {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary, so that line ends arrive unchanged on Windows too. A missing file reads as an empty
    // string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file on
    // return. Existing contents are replaced.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A new file holding `bytes`, still open: its descriptor.
    int created(const std::string& name, const std::string& bytes) {
        // The checks here are EXPECT, as ASSERT cannot be used in a function that returns a value;
        // after a failure the test goes on with a negative descriptor. The caller closes the file.
        const int file = os::createNewFile(path(name));
        EXPECT_GE(file, 0) << "cannot create " << name << ": errno " << errno;
        EXPECT_EQ(os::writeAt(file, bytes, 0), static_cast<std::int64_t>(bytes.size()));
        return file;
    }

    // The process id keeps test programs that run at the same time out of each other's files.
    fs::path dir_ = fs::temp_directory_path() / ("kolumbra-os-" + std::to_string(os::processId()));
};

TEST_F(OsFiles, NewFilesKeepTheirBytesAndNeverTakeAnExistingName) {
    // Line ends and the old end-of-file mark, which a file opened as text would change.
    const std::string bytes = "a\nb\r\n\x1a\n";
    const int file = created("new", bytes);
    // Offset 2 is the "b" after "a" and the line end; only that byte changes and the length stays.
    EXPECT_EQ(os::writeAt(file, "X", 2), 1);
    ::close(file);
    EXPECT_EQ(read(path("new")), "a\nX\r\n\x1a\n");

    // Zeroed so that the EEXIST checked below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_LT(os::createNewFile(path("new")), 0);
    EXPECT_EQ(errno, EEXIST);
    // The refused creation must not have emptied the file either.
    EXPECT_EQ(read(path("new")), "a\nX\r\n\x1a\n");
}

TEST_F(OsFiles, AnOpenFileReplacesAnotherAndCanBeRemoved) {
    write(path("target"), "old contents");
    const int file = created("part", "new");
    ASSERT_TRUE(os::replaceFile(path("part"), path("target"))) << "errno " << errno;
    // Offset 3 is just past "new", so the write appends and the target ends as "new!".
    EXPECT_EQ(os::writeAt(file, "!", 3), 1);  // still the same open file under its new name
    ::close(file);
    EXPECT_EQ(read(path("target")), "new!");
    EXPECT_FALSE(fs::exists(path("part")));

    const int removed = created("removed", "gone");
    EXPECT_EQ(::unlink(path("removed").c_str()), 0) << "errno " << errno;
    ::close(removed);
    // Looked at only after the close, because Windows may keep a removed file's name until its
    // last handle is closed.
    EXPECT_FALSE(fs::exists(path("removed")));
}

TEST_F(OsFiles, RenamingKeepsAFileAtTheName) {
    write(path("kept"), "kept");
    write(path("moved"), "moved");
    errno = 0;
    EXPECT_FALSE(os::renameKeeping(path("moved"), path("kept")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(read(path("kept")), "kept");
    // This also needs the refused rename to have left "moved" in its place.
    EXPECT_TRUE(os::renameKeeping(path("moved"), path("free"))) << "errno " << errno;
    EXPECT_EQ(read(path("free")), "moved");
}

TEST_F(OsFiles, TwoNamesOfOneFileShareItsIdentity) {
    write(path("one"), "same");
    // The same bytes as "one", so that only identity, not contents, can tell the two apart.
    write(path("other"), "same");
    fs::create_hard_link(path("one"), path("link"));
    const auto one = os::fileIdentity(path("one"));
    // Without a value here, the comparisons below could pass by matching one empty result with
    // another.
    ASSERT_TRUE(one);
    EXPECT_EQ(os::fileIdentity(path("link")), one);
    EXPECT_EQ(os::fileIdentity((dir_ / "." / "one").string()), one);
    EXPECT_NE(os::fileIdentity(path("other")), one);
    EXPECT_FALSE(os::fileIdentity(path("missing")));
}

TEST_F(OsFiles, ALockKeepsOthersFromLockingButNotFromReading) {
    const int file = created("locked", "readable");
    ASSERT_TRUE(os::lockExclusively(file)) << "errno " << errno;
    errno = 0;
    // The second open comes from the same process, so the lock must hold between separate opens of
    // a file, not just between processes. It fails at once instead of waiting for the holder.
    EXPECT_LT(os::openLocked(path("locked")), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(read(path("locked")), "readable");
    ::close(file);
    // Closing the first descriptor released the lock, so the same call now succeeds.
    const int free = os::openLocked(path("locked"));
    ASSERT_GE(free, 0) << "errno " << errno;
    EXPECT_EQ(os::fileIdentity(free), os::fileIdentity(path("locked")));
    ::close(free);
    errno = 0;
    // Locking does not create the file: a missing name is an error.
    EXPECT_LT(os::openLocked(path("missing")), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(OsFiles, ReadingOpensFilesAndFoldersButNoMissingName) {
    write(path("script"), "Space");
    const int file = os::openForReading(path("script"));
    ASSERT_GE(file, 0);
    char bytes[8] = {};
    // The buffer has room for 8 bytes, so a count of 5 means that "Space" is all there is.
    EXPECT_EQ(::read(file, bytes, sizeof bytes), 5);
    ::close(file);
    const int folder = os::openForReading(dir_.string());
    EXPECT_GE(folder, 0) << "a folder opens, so that the caller can say it is not a file";
    ::close(folder);
    errno = 0;
    EXPECT_LT(os::openForReading(path("missing")), 0);
    EXPECT_EQ(errno, ENOENT);
}

// A wait that ended early would make the game's animations run ahead of their time.
TEST(OsSleep, NoWaitEndsBeforeItsDeadline) {
    using namespace std::chrono;
    for (int wait = 0; wait < 200; ++wait) {
        // The waits run from 0 to 37 * 49 = 1813 microseconds, each length four times. At 0 the
        // deadline has already passed when the sleep begins.
        const auto deadline = steady_clock::now() + microseconds(37 * (wait % 50));
        os::sleepUntil(deadline);
        const auto woke = steady_clock::now();
        // Only waking early fails; how late a wait ends depends on the machine's load and is not
        // checked.
        ASSERT_GE(woke, deadline) << "wait " << wait << " ended "
                                  << duration_cast<microseconds>(deadline - woke).count()
                                  << " us early";
    }
}

}  // namespace
}  // namespace kolumbra
