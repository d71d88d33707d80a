#include "platform/events/OnceCompletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Whoever holds a copy may answer; the first answer is the only one heard, and a completion whose every copy goes
// unanswered answers its cancelled result once.
TEST (OnceCompletionTest, EveryCompletionIsHeardExactlyOnce)
{
    std::vector<std::pair<int, std::string>> heard;
    const auto record = [&heard] (int result, std::string why) { heard.emplace_back (result, std::move (why)); };

    {
        const OnceCompletion<int, std::string> done (record, -1, "cancelled");
        const auto copy = done;
        EXPECT_FALSE (done.wasCalled());
        copy (7, "ran");
        done (8, "again");
        EXPECT_TRUE (done.wasCalled());
    }

    {
        std::function<void (int, std::string)> held = OnceCompletion<int, std::string> (record, -1, "cancelled");
        const auto dropped = std::move (held);
        EXPECT_EQ (heard.size(), 1u) << "nothing while a copy is left";
    }

    EXPECT_EQ (heard, (std::vector<std::pair<int, std::string>> { { 7, "ran" }, { -1, "cancelled" } }));
}
