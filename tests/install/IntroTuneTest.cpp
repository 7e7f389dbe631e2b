#include "files/ProfileFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace cantorel::test {
namespace {

constexpr int kSteps = 129;

// The chord struck at each step of the installed intro, read the way the opening screen reads
// it: entries "1", "2", ... of the step's section up to the first missing one.
std::map<int, std::vector<int>> introChords()
{
    const std::string intro = std::string(CANTOREL_DATA_DIR) + "/Intro";
    std::map<int, std::vector<int>> chords;
    for (int step = 1; step <= kSteps; ++step) {
        std::vector<int> notes;
        for (int entry = 1;; ++entry) {
            const int value = GetPrivateProfileIntA(std::to_string(step), std::to_string(entry), -1, intro);
            if (value == -1)
                break;
            notes.push_back(value);
        }
        if (!notes.empty())
            chords[step] = notes;
    }
    return chords;
}

TEST(IntroTune, EveryStepPlaysNotesOfThePianoAndNothingIsLeftBehind)
{
    const std::string intro = std::string(CANTOREL_DATA_DIR) + "/Intro";
    const auto chords = introChords();
    ASSERT_TRUE(chords.count(1)) << "the tune starts with a chord";
    for (const auto& [step, notes] : chords) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (size_t entry = notes.size() + 1; entry <= notes.size() + 4; ++entry)
            EXPECT_EQ(GetPrivateProfileIntA(std::to_string(step), std::to_string(entry), -1, intro), -1)
                << "entry " << entry << " after a gap is never played";
        std::vector<int> sorted = notes;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 0; i < sorted.size(); ++i) {
            EXPECT_LT(sorted[i], 100) << "a note of 100 and more is never released and rings on for good";
            EXPECT_GE(sorted[i], 29);
            EXPECT_LE(sorted[i], 88);
            if (i > 0) {
                EXPECT_NE(sorted[i], sorted[i - 1]) << "a note twice in one chord";
                EXPECT_NE(sorted[i] - sorted[i - 1], 1) << "a chord with notes a half step apart clashes";
            }
        }
    }
    for (int step : {0, kSteps + 1})
        EXPECT_EQ(GetPrivateProfileIntA(std::to_string(step), "1", -1, intro), -1) << "section " << step << " is never read";
}

// The loop from step 129 back to step 1 keeps the pace: no chord rings for more than four steps
// (one second), across the end of the tune too.
TEST(IntroTune, ChordsFollowEachOtherEvenlyAcrossTheLoop)
{
    const auto chords = introChords();
    ASSERT_GE(chords.size(), 32u) << "a chord every four steps at least";
    int previous = chords.rbegin()->first - kSteps;
    for (const auto& entry : chords) {
        EXPECT_LE(entry.first - previous, 4) << "from step " << previous << " to step " << entry.first;
        previous = entry.first;
    }
    int melodyLeap = 0;
    int lastTop = chords.rbegin()->second.back();
    for (const auto& entry : chords) {
        const int top = *std::max_element(entry.second.begin(), entry.second.end());
        melodyLeap = std::max(melodyLeap, std::abs(top - lastTop));
        lastTop = top;
    }
    EXPECT_LE(melodyLeap, 9) << "the top voice sings: no leap beyond a sixth";
}

} // namespace
} // namespace cantorel::test
