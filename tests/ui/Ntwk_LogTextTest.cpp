/*
 * Checks that a log view counts as existing only while it lives, which switches the log on and
 * off.
 */
#include "ui/Ntwk_LogText.h"

#include <gtest/gtest.h>

TEST (Ntwk_LogTextTest, AViewIsAMultiLineEditorThatTurnsTheLogOn)
{
    ASSERT_FALSE (Ntwk_LogView::anyViewExists());

    {
        const Ntwk_LogText view;
        EXPECT_TRUE (view.isMultiLine());
        EXPECT_TRUE (view.getReturnKeyStartsNewLine());
        EXPECT_TRUE (Ntwk_LogView::anyViewExists());
    }

    EXPECT_FALSE (Ntwk_LogView::anyViewExists());
}
