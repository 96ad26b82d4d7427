// Selection mode on the processor: clipping to the view volume, window depths, the hit records.
#include <gtest/gtest.h>

#include "platform/web/selection_rules.h"

TEST(SelectionRules, APolygonClippedToTheViewVolumeGivesTheDepthsOfWhatIsInside)
{
    struct Case {
        const char* what;
        std::vector<ClipVertex> polygon;
        bool hit;
        float min, max;
    };
    const Case cases[] = {
        {"inside", {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0.5f, 1}, {0, 0.5f, -0.5f, 1}}, true, 0.25f, 0.75f},
        {"beside the view", {{2, 0, 0, 1}, {3, 0, 0, 1}, {2, 1, 0, 1}}, false, 0, 0},
        // Across the left edge: the part inside keeps the depths along the cut.
        {"across an edge", {{-3, 0, -1, 1}, {1, 0, 1, 1}, {1, 0.1f, 1, 1}}, true, 0.5f, 1},
        // Through the near plane: the part in front of the eye is cut away at depth 0.
        {"through the near plane", {{0, 0, -2, 1}, {0, 0.1f, 0, 1}, {0.1f, 0, 0, 1}}, true, 0, 0.5f},
        // Around the view: none of its corners is inside, yet it covers the whole view.
        {"around the view", {{-5, -5, 0, 1}, {5, -5, 0, 1}, {5, 5, 0, 1}, {-5, 5, 0, 1}}, true, 0.5f, 0.5f},
        {"a point inside", {{0, 0, 0.5f, 1}}, true, 0.75f, 0.75f},
        {"a line leaving", {{0, 0, 0, 1}, {0, 0, 4, 1}}, true, 0.5f, 1},
        {"behind the eye", {{0, 0, 0, -1}, {0.1f, 0, 0, -1}, {0, 0.1f, 0, -1}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        DepthRange range;
        ASSERT_EQ(c.hit, clippedDepthRange(c.polygon.data(), static_cast<int>(c.polygon.size()), &range)) << c.what;
        if (c.hit) {
            EXPECT_NEAR(c.min, range.min, 1e-6) << c.what;
            EXPECT_NEAR(c.max, range.max, 1e-6) << c.what;
        }
    }
}

TEST(SelectionRules, RecordsAreWrittenWhenTheNamesChangeAndAtTheEnd)
{
    SelectionHits hits;
    hits.setNames({0});
    hits.namesChanging();  // nothing hit yet: no record
    hits.setNames({1});
    hits.hit({0.5f, 0.6f});
    hits.hit({0.25f, 0.55f});
    hits.namesChanging();
    hits.setNames({2});
    hits.namesChanging();  // name 2 hit nothing
    hits.setNames({3});
    hits.hit({1, 1});
    uint32_t buffer[32] = {};
    ASSERT_EQ(2, hits.finish(buffer, 32));
    const uint32_t expected[8] = {1, depthWord(0.25f), depthWord(0.6f), 1, 1, 0xffffffffu, 0xffffffffu, 3};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(expected[i], buffer[i]) << "word " << i;
    }
    // Started afresh: a buffer too small for the records says so.
    hits.setNames({1});
    hits.hit({0.1f, 0.2f});
    EXPECT_EQ(-1, hits.finish(buffer, 3));
    EXPECT_EQ(0, hits.finish(buffer, 32));
}

TEST(SelectionRules, DepthWordsScaleToThe32BitRangeInSinglePrecision)
{
    EXPECT_EQ(0u, depthWord(0));
    EXPECT_EQ(0xffffffffu, depthWord(1));
    EXPECT_EQ(2147483648u, depthWord(0.5f));
}
