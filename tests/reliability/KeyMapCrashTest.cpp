// A process writing the key map is killed with SIGKILL at random moments, fifty times; after each
// kill the file reads cleanly and holds every write that had returned before the kill.

#include "tests/reliability/KeyMapWrites.h"
#include "tests/keyboard/KeyboardFixture.h"

#include <chrono>
#include <map>
#include <random>
#include <sstream>

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared for posix_spawn, which passes the test's environment on to the writer process.
extern char** environ;

namespace cantorel::test {

namespace {

// A spawned writer and the read end of the pipe carrying its reports. A pid of -1 means the spawn
// did not happen.
struct Writer {
    pid_t pid = -1;
    int output = -1;
};

// Spawns the writer program with the key map path and its first write number, with its standard
// output sent into a pipe. The child closes both original pipe ends, and the parent closes the
// write end, so reading reaches end of output once the writer is gone.
Writer startWriter(const std::string& path, long first)
{
    int fds[2];
    // With no pipe the default Writer is returned, pid -1, which the test's ASSERT_GT rejects.
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string firstText = std::to_string(first);
    char* argv[] = {const_cast<char*>(CANTOREL_KEYMAP_WRITER), const_cast<char*>(path.c_str()),
                    const_cast<char*>(firstText.c_str()), nullptr};
    Writer writer;
    if (posix_spawn(&writer.pid, CANTOREL_KEYMAP_WRITER, &actions, nullptr, argv, environ) != 0)
        writer.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    writer.output = fds[0];
    return writer;
}

/// Reads what the writer reported until the deadline, or until the end of its output.
void readReports(int fd, std::string& reports, std::chrono::steady_clock::time_point deadline)
{
    char buffer[4096];
    for (;;) {
        // A timeout of -1 makes poll wait with no limit. This is used for the time_point::max()
        // deadline after the kill.
        int timeout = -1;
        if (deadline != std::chrono::steady_clock::time_point::max()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            timeout = static_cast<int>(left.count());
        }
        pollfd ready{fd, POLLIN, 0};
        // A timeout, a poll error, end of output or a read error all stop reading; reports keeps
        // what arrived so far.
        if (::poll(&ready, 1, timeout) <= 0)
            return;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        reports.append(buffer, static_cast<size_t>(got));
    }
}

/// Every line of a profile is blank, a section header or a key with its '='.
bool readsCleanly(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines ending in CRLF are accepted as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool header = !line.empty() && line.front() == '[' && line.find(']') != std::string::npos;
        if (!line.empty() && !header && line.find('=') == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

class KeyMapCrashTest : public KeyboardTest {};

TEST_F(KeyMapCrashTest, EveryReturnedWriteSurvivesASigkill)
{
    // The fixed seed gives the same series of kill delays, each 20 to 160 ms, on every run.
    std::mt19937 random(1213);
    std::uniform_int_distribution<int> killAfterMs(20, 160);
    // Holds the value each (section, key) must read back after every write whose number was
    // reported. A later write to the same key replaces the earlier value.
    std::map<std::pair<std::string, std::string>, std::string> returned;
    // next carries over between writers, so each new process goes on numbering where the last
    // reported write ended.
    long next = 0;
    long totalReturned = 0;
    for (int kill = 0; kill < 50; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const Writer writer = startWriter(keyMapPath(), next);
        ASSERT_GT(writer.pid, 0);
        std::string reports;
        readReports(writer.output, reports, std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(random)));
        ASSERT_EQ(::kill(writer.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer.pid, &status, 0), writer.pid);
        // The writer has been reaped, so this read collects whatever reports it had already put in
        // the pipe, up to end of output.
        readReports(writer.output, reports, std::chrono::steady_clock::time_point::max());
        ::close(writer.output);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        std::istringstream lines(reports);
        // Reports must be consecutive numbers starting at next. The writes of each one are folded
        // into returned.
        for (long index; lines >> index; ++totalReturned) {
            ASSERT_EQ(index, next) << "the writer skipped a write";
            for (const ProfileWrite& write : keyMapWritesOf(index))
                returned[{write.section, write.key}] = write.value;
            ++next;
        }

        // The write under way at the kill may have landed whole, or not at all.
        std::map<std::pair<std::string, std::string>, std::string> underWay;
        // next is now the first unreported write, which may have been under way, or even finished,
        // when the kill came.
        for (const ProfileWrite& write : keyMapWritesOf(next))
            underWay[{write.section, write.key}] = write.value;
        const std::optional<std::string> text = fileText(keyMapPath());
        ASSERT_TRUE(text.has_value()) << "the key map is gone";
        ASSERT_TRUE(readsCleanly(*text)) << *text;
        int landed = 0;
        for (const auto& [where, value] : underWay) {
            char buffer[64];
            GetPrivateProfileStringA(where.first, where.second, "", buffer, sizeof buffer, keyMapPath());
            // Counts the keys of that write whose slot already reads back as its number.
            landed += value == buffer;
        }
        EXPECT_TRUE(landed == 0 || landed == static_cast<int>(underWay.size())) << "half a batch landed";
        for (const auto& [where, value] : returned) {
            // Where the unreported write landed, its key holds the newer number, so the older
            // value in returned is not compared.
            if (landed > 0 && underWay.count(where))
                continue;
            char buffer[64];
            GetPrivateProfileStringA(where.first, where.second, "", buffer, sizeof buffer, keyMapPath());
            EXPECT_EQ(std::string(buffer), value) << "[" << where.first << "] " << where.second;
        }
        // Z is none of the writer's keys, so its slot 1 must still read 33.
        EXPECT_EQ(readSlot("Z", 1), 33) << "a key the writer never touched lost its slot";
    }
    std::printf("key map crash: 50 kills, %ld writes returned before them\n", totalReturned);
    // Requires more than one reported write per kill on average over the 50 kills, so the kills
    // are not all landing before the writer gets going.
    EXPECT_GT(totalReturned, 50);
}

} // namespace cantorel::test
