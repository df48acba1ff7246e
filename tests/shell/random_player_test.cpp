// The short form of the random player that every build runs: a few seeds, each a few thousand
// events; `randomplay` runs the long form.
#include <gtest/gtest.h>

#include "tools/randomplayer/random_player.h"

namespace {

class RandomPlayer : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlayer, KeepsEverySceneSoundUnderRandomInput) {
    robust::PlayerOptions o;
    o.seed = static_cast<uint64_t>(GetParam());
    o.events = 1500;
    const robust::PlayerReport r = robust::runRandomPlayer(o);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(r.events, o.events);
    EXPECT_GT(r.scenes.size(), 5u) << "the player should get around";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayer, ::testing::Range(1, 7));

}  // namespace
