/*
 * Checks that windowsFamily maps platform ids 1 and 2 to themselves and every other tried id to 3,
 * while recording the id and a structure size of 148 in PlayerState. Also checks that fileExists
 * holds only for regular files, empty ones included.
 */
#include "app/System.h"
#include "tests/support/FakeSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

using namespace cantorel;

TEST(System, WindowsFamilyFollowsThePlatformId)
{
    const std::vector<std::pair<uint32_t, int16_t>> cases{{1, 1}, {2, 2}, {0, 3}, {3, 3}, {0xFFFFFFFF, 3}};
    for (const auto& [id, family] : cases) {
        PlayerState state;
        EXPECT_EQ(windowsFamily(state, test::FakeSystem(id)), family) << id;
        EXPECT_EQ(state.osVersionInfo.platformId, id);
        EXPECT_EQ(state.osVersionInfo.osVersionInfoSize, 148u);
    }
}

TEST(System, FileExistsOnlyForReadableFiles)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/song.ppr";
    std::ofstream(file) << "[0]\n";
    std::ofstream(folder + "/empty.ppr");

    EXPECT_EQ(fileExists(file), kTrue);
    EXPECT_EQ(fileExists(folder + "/empty.ppr"), kTrue);
    EXPECT_EQ(fileExists(folder + "/missing.ppr"), kFalse);
    // A folder, an empty path and a path under a regular file all count as missing.
    EXPECT_EQ(fileExists(folder), kFalse);
    EXPECT_EQ(fileExists(""), kFalse);
    EXPECT_EQ(fileExists(folder + "/song.ppr/child"), kFalse);
}
