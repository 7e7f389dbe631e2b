/*
 * Checks SoundFontGate: calls passed to run are held until open, then made in order, and later
 * calls run at once. The second test races open on another thread against 2000 run calls and
 * requires each call exactly once, in order.
 */
#include "platform/SoundFontGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace cantorel {
namespace {

TEST(SoundFontGate, KeepsCallsUntilOpenThenMakesThemInOrderAndLaterOnesAtOnce)
{
    SoundFontGate gate;
    std::vector<int> made;
    for (int call = 1; call <= 3; ++call)
        gate.run([&made, call] { made.push_back(call); });
    EXPECT_TRUE(made.empty());
    gate.open();
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3}));
    gate.run([&made] { made.push_back(4); });
    EXPECT_EQ(made, (std::vector<int>{1, 2, 3, 4}));
}

// The loading thread opens the gate while calls keep coming: none is lost, none overtakes another.
TEST(SoundFontGate, OpeningFromAnotherThreadKeepsTheOrderOfCallsMadeMeanwhile)
{
    for (int round = 0; round < 50; ++round) {
        SoundFontGate gate;
        std::vector<int> made;
        std::atomic<bool> go{false};
        std::thread loader([&] {
            while (!go.load())
                std::this_thread::yield();
            gate.open();
        });
        for (int call = 0; call < 2000; ++call) {
            // Each round releases the loader ten calls later, from call 0 up to call 490, so open
            // lands at many points of the stream.
            if (call == round * 10)
                go = true;
            gate.run([&made, call] { made.push_back(call); });
        }
        loader.join();
        ASSERT_EQ(made.size(), 2000u) << "round " << round;
        for (int call = 0; call < 2000; ++call)
            ASSERT_EQ(made[static_cast<size_t>(call)], call) << "round " << round;
    }
}

} // namespace
} // namespace cantorel
