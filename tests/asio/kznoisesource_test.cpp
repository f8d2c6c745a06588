#include "asio/kznoisesource.h"

#include <gtest/gtest.h>

TEST(KzNoiseSource, FreshSourceFollowsTheKnownSequence) {
    struct Step {
        uint32_t state, accumulator, noise8, noise16, noise12;
    };
    // The fourth step carries into bit 24 and so applies the feedback XOR.
    static constexpr Step Expected[] = {
        {0x2468AC, 0x369D02, 0x36, 0x369D, 0x69D},
        {0x48D158, 0x7F6E5A, 0x7F, 0x7F6E, 0xF6E},
        {0x91A2B0, 0x11110A, 0x11, 0x1111, 0x111},
        {0x13EC24B, 0x4FD355, 0x4F, 0x4FD3, 0xFD3},
    };
    KzNoiseSource noise;
    EXPECT_EQ(noise.state(), 0x123456u);
    EXPECT_EQ(noise.accumulator(), 0x123456u);
    for (const Step& step : Expected) {
        uint32_t accumulator = noise.step();
        EXPECT_EQ(noise.state(), step.state);
        EXPECT_EQ(accumulator, step.accumulator);
        EXPECT_EQ(noise.accumulator(), step.accumulator);
        EXPECT_EQ(KzNoiseSource::noise8(accumulator), step.noise8);
        EXPECT_EQ(KzNoiseSource::noise16(accumulator), step.noise16);
        EXPECT_EQ(KzNoiseSource::noise12(accumulator), step.noise12);
    }
}

// The generator is written for speed (a select, an unmasked sum); it must still follow the plain
// definition step for step, including after the state's upper bits have shifted out.
TEST(KzNoiseSource, MatchesThePlainDefinitionOverALongRun) {
    uint32_t state = 0x123456, accumulator = 0x123456;
    KzNoiseSource noise;
    for (int i = 0; i < 100000; ++i) {
        state <<= 1;
        if (state & 0x1000000)
            state ^= 0x1D872B;
        accumulator = (accumulator + state) & 0xFFFFFF;
        ASSERT_EQ(noise.step(), accumulator) << "step " << i;
        ASSERT_EQ(noise.state(), state) << "step " << i;
    }
}
