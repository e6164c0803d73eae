// Where a recording goes: under a name of its own until its session begins, then at its name,
// locked against a second session.
#include "host/script/script_recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/temporary_folder.h"

namespace kolumbra {
namespace {

namespace fs = std::filesystem;

class ScriptRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(path_) << "precious\n"; }

    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::size_t files() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    // What a recorder says when it refuses, or nothing.
    static std::string refusal(const std::function<void()>& step) {
        try {
            step();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }

    const testing::TemporaryFolder folder_{"recorder"};
    const fs::path& dir_ = folder_.path();
    fs::path path_ = dir_ / "keep.script";
};

TEST_F(ScriptRecorderTest, AFileToReplaceStaysUntilTheSessionBegins) {
    {
        ScriptRecorder recorder(path_.string(), true, 43200);
        EXPECT_EQ(read(path_), "precious\n");
        EXPECT_EQ(files(), 2U) << "the recording under its own name beside it";
    }
    EXPECT_EQ(read(path_), "precious\n") << "a session that never began replaces nothing";
    EXPECT_EQ(files(), 1U) << "and leaves nothing behind";

    fs::create_hard_link(path_, dir_ / "other.script");
    ScriptRecorder recorder(path_.string(), true, 43200);
    recorder.begin();
    EXPECT_TRUE(read(path_).starts_with("# A Kolumbra session")) << read(path_);
    EXPECT_EQ(read(dir_ / "other.script"), "precious\n") << "the name is replaced, not the data";
}

TEST_F(ScriptRecorderTest, ASecondSessionNeverRecordsIntoTheSameFile) {
    ScriptRecorder first(path_.string(), true, 43200);
    first.begin();
    EXPECT_NE(refusal([&] {
                  ScriptRecorder second(path_.string(), true, 43200);
              }).find("is being recorded into by another session"),
              std::string::npos);
    // Made before the first began, the second finds the name taken when its own would begin.
    ScriptRecorder early((dir_ / "late.script").string(), false, 43200);
    std::ofstream(dir_ / "late.script") << "meanwhile\n";
    EXPECT_NE(refusal([&] { early.begin(); }).find("exists"), std::string::npos);
    EXPECT_EQ(read(dir_ / "late.script"), "meanwhile\n");
}

// Under a file-size limit (with SIGXFSZ ignored, as the program does) the recording cannot be
// written: the recorder says why and leaves nothing behind.
TEST_F(ScriptRecorderTest, ARecordingThatCannotBeWrittenLeavesNothing) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const std::string said =
        refusal([&] { ScriptRecorder recorder((dir_ / "new.script").string(), false, 43200); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(said.find("cannot be written (File too large)"), std::string::npos) << said;
    EXPECT_EQ(files(), 1U) << "only keep.script";
}

}  // namespace
}  // namespace kolumbra
