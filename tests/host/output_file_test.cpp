// How outputs are written: a new file renamed over the name, so that a failure or a link never
// costs what stood there; and which names are one file.
#include "host/files/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files/png_writer.h"
#include "host/files/wav_writer.h"
#include "support/temporary_folder.h"

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

// Another user, and a group that is not root's, for the cases that need them.
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

class OutputFile : public ::testing::Test {
  protected:
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Everything in the folder, so that a temporary file left behind shows.
    std::string listing() const {
        std::string names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names += entry.path().filename().string() + " ";
        }
        return names;
    }

    const testing::TemporaryFolder folder_{"output"};
    const fs::path& dir_ = folder_.path();
};

// Each writer, failing on a name that leads to a device (a full disk), leaves the link and the
// device as they were and no file of its own behind.
TEST_F(OutputFile, AFailedWriteLeavesWhatStoodAtTheName) {
    // On Linux /dev/full can be opened, but each write to it fails for want of space. The name
    // given to the writers is the link, and the message has to contain that name.
    fs::create_symlink("/dev/full", file("full.out"));
    const std::pair<const char*, std::function<void()>> writers[] = {
        {"png", [&] { writePng(file("full.out"), Frame{}); }},
        {"wav", [&] { writeWav(file("full.out"), std::vector<std::int16_t>(100), 44100); }},
        {"text", [&] { writeFileReplacing(file("full.out"), "state\n"); }},
    };
    for (const auto& [what, write] : writers) {
        try {
            write();
            ADD_FAILURE() << what << " wrote to a device";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("kolumbra: cannot write ")) << message;
            EXPECT_NE(message.find("full.out"), std::string::npos) << message;
            EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
        }
        // is_symlink looks at the link itself, while is_character_file looks at the device.
        // Together they show that neither was replaced by a renamed file.
        EXPECT_TRUE(fs::is_symlink(file("full.out"))) << what;
        EXPECT_TRUE(fs::is_character_file("/dev/full")) << what;
        EXPECT_EQ(listing(), "full.out ") << what;
    }
}

// Replacing a file replaces its name: a hard link's other name keeps the old contents, a
// symbolic link stays a link to the new file, and the permissions stay.
TEST_F(OutputFile, ReplacesTheNameNotTheDataOfOtherNames) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next step. Mode 0640 differs from the 0644 a new file commonly gets, so permissions that
    // were not carried over would show.
    std::ofstream(file("a.txt")) << "old";
    ::chmod(file("a.txt").c_str(), 0640);
    fs::create_hard_link(file("a.txt"), file("hard.txt"));
    // A relative target is resolved from the link's own folder, so this leads to a.txt in the test
    // folder wherever the test is run.
    fs::create_symlink("a.txt", file("soft.txt"));

    writeFileReplacing(file("soft.txt"), "new");
    EXPECT_EQ(read(file("a.txt")), "new");
    EXPECT_TRUE(fs::is_symlink(file("soft.txt")));
    // Both names shared one file until the write. Writing into that file in place would have
    // changed this text as well.
    EXPECT_EQ(read(file("hard.txt")), "old");
    struct stat status {};
    ASSERT_EQ(::stat(file("a.txt").c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, 0640U);

    // Empty contents must still make a file.
    writeFileReplacing(file("fresh.txt"), "");
    EXPECT_TRUE(fs::is_regular_file(file("fresh.txt")));
    // directory_iterator gives names in no set order, so only the lengths are compared; a leftover
    // temporary file would make the listing longer.
    EXPECT_EQ(listing().size(), std::string("a.txt hard.txt soft.txt fresh.txt ").size());
}

std::uint32_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777U : 0U;
}

// While it is written the new file is its owner's alone; a new file then gets the mode files are
// made with, and one that replaces another that file's mode.
TEST_F(OutputFile, ATemporaryFileIsPrivateAndTheFileTakesTheModeOfTheOneItReplaces) {
    const mode_t mask = ::umask(022);
    std::ofstream(file("secret.txt")) << "old";
    ::chmod(file("secret.txt").c_str(), 0600);
    std::ofstream(file("shared.txt")) << "old";
    ::chmod(file("shared.txt").c_str(), 0664);
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"secret.txt", 0600U}, {"shared.txt", 0664U}, {"new.txt", 0644U}};
    for (const auto& [name, mode] : cases) {
        ReplacingFile replacing(file(name));
        replacing.write("new");
        std::string part;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().extension() == ".part") {
                part = entry.path().string();
            }
        }
        ASSERT_FALSE(part.empty()) << name;
        EXPECT_EQ(modeOf(part), 0600U) << name << " while it is written";
        replacing.commit();
        EXPECT_EQ(modeOf(file(name)), mode) << name;
        EXPECT_EQ(read(file(name)), "new");
    }
    ::umask(mask);
}

// Runs `step` as another user (nobody, with the groups given), for the cases only root can set
// up; its stderr goes to `said`. The step's own failures end it with status 1.
int asAnotherUser(const std::vector<gid_t>& groups, const std::string& said,
                  const std::function<bool()>& step) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int errors = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(errors, 2);
        const bool fine = ::setgroups(groups.size(), groups.data()) == 0 &&
                          ::setgid(groups.front()) == 0 && ::setuid(nobody) == 0 && step();
        ::_exit(fine ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Root gives a replaced file back to its owner and group; another user keeps a group of theirs
// and says in one line that the owner could not be kept.
TEST_F(OutputFile, AReplacedFileKeepsItsOwnerAndGroupWhereTheUserMay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of other users are made by root only";
    }
    constexpr uid_t owner = 4321;
    constexpr gid_t group = 4322;
    std::ofstream(file("theirs.txt")) << "old";
    ASSERT_EQ(::chown(file("theirs.txt").c_str(), owner, group), 0);
    ::chmod(file("theirs.txt").c_str(), 0640);
    writeFileReplacing(file("theirs.txt"), "new");
    struct stat status {};
    ASSERT_EQ(::stat(file("theirs.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, owner);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777U, 0640U);

    // A file of root's, in root's group, that the group may write, in a folder all may write.
    ::chmod(dir_.c_str(), 0777);
    std::ofstream(file("group.txt")) << "old";
    ASSERT_EQ(::chown(file("group.txt").c_str(), 0, group), 0);
    ::chmod(file("group.txt").c_str(), 0660);
    const std::string said = file("said.txt");
    EXPECT_EQ(asAnotherUser({nogroup, group}, said,
                            [&] { return writeFileReplacing(file("group.txt"), "new"); }),
              0)
        << read(said);
    ASSERT_EQ(::stat(file("group.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody);
    EXPECT_EQ(status.st_gid, group);
    EXPECT_EQ(status.st_mode & 07777U, 0660U);
    EXPECT_EQ(read(said), "kolumbra: " + file("group.txt") +
                              " was root's and is now nobody's: only root may keep the owner of "
                              "a file it replaces\n");
}

// In a sticky folder that all may write to, another user's link is not followed (as the system
// would not), and another user's file, which only its owner may replace, is refused before the
// run rather than failing after it.
TEST_F(OutputFile, InASharedStickyFolderFollowsOnlyTheUsersOwnLinksAndFiles) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "links and files of other users are made by root only";
    }
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    std::ofstream(file("important.conf")) << "important";
    fs::create_symlink(file("important.conf"), shared / "planted.txt");
    ASSERT_EQ(::lchown((shared / "planted.txt").c_str(), nobody, nogroup), 0);
    fs::create_symlink(file("important.conf"), shared / "own.txt");

    const auto said = whyUnwritable((shared / "planted.txt").string());
    ASSERT_TRUE(said);
    EXPECT_NE(said->find("another user's symbolic link in a folder shared by all users"),
              std::string::npos)
        << *said;
    EXPECT_THROW(writeFileReplacing((shared / "planted.txt").string(), "new"), std::runtime_error);
    EXPECT_EQ(read(file("important.conf")), "important");
    EXPECT_FALSE(whyUnwritable((shared / "own.txt").string()));
    writeFileReplacing((shared / "own.txt").string(), "mine");
    EXPECT_EQ(read(file("important.conf")), "mine") << "the user's own link is followed";

    std::ofstream(shared / "roots.txt") << "root's";
    ::chmod((shared / "roots.txt").c_str(), 0666);
    const std::string answer = file("answer.txt");
    EXPECT_EQ(asAnotherUser({nogroup}, answer,
                            [&] {
                                const auto why = whyUnwritable((shared / "roots.txt").string());
                                std::cerr << why.value_or("writable");
                                return true;
                            }),
              0);
    EXPECT_EQ(read(answer), "it is root's, in a shared folder where only its owner may replace it");
    EXPECT_EQ(read(shared / "roots.txt"), "root's");
}

TEST_F(OutputFile, SaysBeforeARunWhyANameCannotBeWritten) {
    std::ofstream(file("read-only.txt")) << "kept";
    ::chmod(file("read-only.txt").c_str(), 0444);
    fs::create_symlink(file("nothing"), file("dangling"));
    fs::create_symlink("/dev/null", file("null"));
    // The reason is looked for as part of the message, so the wording around it may change. The
    // link to /dev/null must be refused like the device itself, which means links are followed.
    const std::pair<std::string, std::string> refused[] = {
        {dir_.string(), "it is a folder"},
        {"/dev/null", "not a regular file"},
        {file("null"), "not a regular file"},
        {file("read-only.txt"), "read-only"},
        {file("dangling"), "symbolic link to nothing"},
        {file("no/such.txt"), "there is no folder"},
    };
    for (const auto& [path, why] : refused) {
        const auto said = whyUnwritable(path);
        // Stops the test here, since the next line reads the message.
        ASSERT_TRUE(said) << path;
        EXPECT_NE(said->find(why), std::string::npos) << path << ": " << *said;
    }
    // No reason comes back for a new name in an existing folder, nor below for an ordinary file
    // that may be overwritten.
    EXPECT_FALSE(whyUnwritable(file("new.txt")));
    std::ofstream(file("old.txt")) << "old";
    EXPECT_FALSE(whyUnwritable(file("old.txt")));
}

TEST_F(OutputFile, TellsNamesOfOneFile) {
    std::ofstream(file("a.txt")) << "a";
    std::ofstream(file("b.txt")) << "b";
    fs::create_hard_link(file("a.txt"), file("hard.txt"));
    fs::create_symlink(file("a.txt"), file("soft.txt"));
    // Two ways into one folder, for names whose file does not exist yet: real/new.txt and
    // linked/new.txt must count as one although there is no file to compare.
    fs::create_directories(dir_ / "real");
    fs::create_directory_symlink(dir_ / "real", dir_ / "linked");
    // A relative name counts from the current folder, so new.txt must match its full path, also
    // with a needless "." in it.
    const std::string here = fs::current_path().string();
    const struct {
        std::string one;
        std::string other;
        bool same;
    } cases[] = {
        {file("a.txt"), file("a.txt"), true},
        {file("a.txt"), file("hard.txt"), true},
        {file("a.txt"), file("soft.txt"), true},
        {file("a.txt"), (dir_ / "real" / ".." / "a.txt").string(), true},
        {file("real/new.txt"), file("linked/new.txt"), true},
        {"new.txt", here + "/./new.txt", true},
        {file("a.txt"), file("b.txt"), false},
        {file("a.txt"), file("new.txt"), false},
        {file("real/new.txt"), file("real/other.txt"), false},
    };
    for (const auto& [one, other, same] : cases) {
        EXPECT_EQ(sameFile(one, other), same) << one << " and " << other;
    }
}

}  // namespace
}  // namespace kolumbra
