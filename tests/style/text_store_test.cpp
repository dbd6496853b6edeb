// Texts kept for writing must stay where they are while the store grows.
#include "style/text_store.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace qb {
namespace {

TEST(TextStore, KeptAndBuiltTextsStayValidAcrossBlocks) {
    TextStore store;
    std::vector<std::string> expected;
    std::vector<std::string_view> views;
    // Enough text for several blocks, built byte by byte and kept whole, with one text longer
    // than a block.
    for (int i = 0; i < 20000; ++i) {
        const std::string text = "selector" + std::to_string(i);
        if (i % 2 == 0) {
            for (char c : text) {
                store.push(c);
            }
            views.push_back(store.finish());
        } else {
            views.push_back(store.keep(text));
        }
        expected.push_back(text);
    }
    const std::string longText(200000, 'x');
    views.push_back(store.keep(longText));
    expected.push_back(longText);
    views.push_back(store.finish()); // nothing built since: an empty text
    expected.emplace_back();
    ASSERT_EQ(views.size(), expected.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        ASSERT_EQ(views[i], expected[i]) << "text " << i;
    }
}

// A selector piece is built byte by byte; one longer than a block (a page can hold any text
// where a selector is read) must take room in proportion to its length, not to its square.
TEST(TextStore, TextBuiltPastABlockTakesRoomInProportion) {
    TextStore store;
    store.push('-'); // the long text starts after another one in the same block
    (void)store.finish();
    const std::string longText(70000, 'x');
    for (char c : longText) {
        store.push(c);
    }
    EXPECT_EQ(store.finish(), longText);
    EXPECT_LT(store.bytesReserved(), 8 * longText.size());
}

} // namespace
} // namespace qb
