// The short form of the random player that every build runs: a few seeds, each a few thousand
// events; `randomplay` runs the long form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/randomplayer/random_player.h"

namespace {

constexpr int kSeeds = 6, kEvents = 1500;

class RandomPlayer : public ::testing::TestWithParam<int> {};

TEST_P(RandomPlayer, KeepsEverySceneSoundUnderRandomInput) {
    robust::PlayerOptions o;
    o.seed = static_cast<uint64_t>(GetParam());
    o.events = kEvents;
    const robust::PlayerReport r = robust::runRandomPlayer(o);
    EXPECT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(r.events, o.events);
    EXPECT_GT(r.scenes.size(), 5u) << "the player should get around";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayer, ::testing::Range(1, kSeeds + 1));

// Between them the seeds above get around most of each game's world, not only its first rooms.
TEST(RandomPlayerReach, TheSeedsOfATestRunReachMostOfEachGamesLocationsAndCloseUps) {
    std::map<std::string, int> scenes;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        robust::PlayerOptions o;
        o.seed = static_cast<uint64_t>(seed);
        o.events = kEvents;
        for (const auto& [n, c] : robust::runRandomPlayer(o).scenes) scenes[n] += c;
    }
    for (const char* game : {"wx", "qz"}) {
        SCOPED_TRACE(game);
        const robust::Coverage c = robust::coverage(scenes)[game];
        EXPECT_GE(3 * c.locationsReached, 2 * c.locations) << c.locationsReached << " of " << c.locations;
        EXPECT_GE(3 * c.closeUpsReached, 2 * c.closeUps) << c.closeUpsReached << " of " << c.closeUps;
    }
}

}  // namespace
