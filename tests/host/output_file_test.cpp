// How outputs are written: a new file renamed over the name, so that a failure or a link never
// costs what stood there; and which names are one file.
#include "host/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/png_writer.h"
#include "host/wav_writer.h"

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own. The process id and the test's name are part of the
// folder's name, so tests running side by side do not disturb each other's listings.
class OutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kolumbra-output-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that broke off may have the same name; its files would
        // show up in listing().
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // GoogleTest calls this after a failed ASSERT too, so the folder goes either way.
    void TearDown() override { fs::remove_all(dir_); }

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

    fs::path dir_;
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
