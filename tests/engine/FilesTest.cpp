#include "engine/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Engine::Files;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool LeftoverTemporaries(const fs::path& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().find(".tmp-") != std::string::npos) return true;
    return false;
}

TEST(FilesTest, OutputsReplaceFilesAndNewPathsWholeAndLeaveWhatTheyPointAtAlone) {
    TestSupport::TempDir dir;
    const fs::path root = dir.Path();

    // A new path under folders that do not exist yet.
    const fs::path fresh = root / "a" / "b" / "out.json";
    ASSERT_TRUE(Files::WriteOutput(fresh.string(), "one"));
    EXPECT_EQ(Read(fresh), "one");

    // An existing file is replaced, not rewritten: a second name of the old file keeps the old bytes.
    const fs::path old = root / "old.json";
    ASSERT_TRUE(Files::WriteOutput(fresh.string(), "two"));
    fs::create_hard_link(fresh, old);
    ASSERT_TRUE(Files::WriteOutput(fresh.string(), "three"));
    EXPECT_EQ(Read(fresh), "three");
    EXPECT_EQ(Read(old), "two");

    // A link to a file is not written through by surprise: an output refuses it, and
    // the game's own files replace the link itself.
    const fs::path target = root / "target.json";
    const fs::path link = root / "link.json";
    std::ofstream(target) << "theirs";
    fs::create_symlink(target, link);
    std::string error;
    EXPECT_FALSE(Files::WriteOutput(link.string(), "ours", &error));
    EXPECT_NE(error.find("it is a link to"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(Files::WriteTextAtomic(link.string(), "ours"));
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Read(link), "ours");

    // A folder is refused and left as it was.
    EXPECT_FALSE(Files::WriteOutput((root / "a").string(), "x", &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));

    EXPECT_FALSE(LeftoverTemporaries(root));
}

TEST(FilesTest, OutputsToDevicesAndPipesAreWrittenInPlaceAndTheirFailuresReported) {
    TestSupport::TempDir dir;
    // A device stays a device (a rename over it would make it a regular file, also for root).
    ASSERT_TRUE(Files::WriteOutput("/dev/null", "nothing"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    std::string error;
    if (::access("/dev/full", W_OK) == 0) {
        EXPECT_FALSE(Files::WriteOutput("/dev/full", "no room", &error));
        EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
        ASSERT_EQ(::stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // A link into this process's descriptors, as /dev/stdout is, stands for the
    // output it is redirected to: written in place (after what is there), and
    // the link stays a link. A link made here keeps the test away from /dev.
    const std::string redirected = dir.File("redirected.txt");
    std::ofstream(redirected) << "log\n";
    const int fd = ::open(redirected.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string stdoutLike = dir.File("stdout");
    fs::create_symlink("/proc/self/fd/" + std::to_string(fd), stdoutLike);
    EXPECT_TRUE(Files::WriteOutput(stdoutLike, "dump\n", &error)) << error;
    ::close(fd);
    EXPECT_TRUE(fs::is_symlink(stdoutLike));
    EXPECT_EQ(Read(redirected), "log\ndump\n");
    EXPECT_FALSE(LeftoverTemporaries(dir.Path()));

    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = Read(fifo); });
    EXPECT_TRUE(Files::WriteOutput(fifo, "through the pipe"));
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(FilesTest, APieceByPieceOutputAppearsOnlyWhenCommitted) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("run.txt");
    {
        auto out = Engine::OutputFile::Open(path, nullptr);
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(out->Write("half"));
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(LeftoverTemporaries(dir.Path())) << "an output dropped unfinished leaves nothing";

    auto out = Engine::OutputFile::Open(path, nullptr);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->Write("whole "));
    ASSERT_TRUE(out->Write("output"));
    std::string error;
    ASSERT_TRUE(out->Commit(&error)) << error;
    EXPECT_EQ(Read(path), "whole output");
}

}  // namespace
