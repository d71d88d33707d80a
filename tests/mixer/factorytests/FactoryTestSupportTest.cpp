#include "mixer/factorytests/FactoryTestSupport.h"

#include "model/CMxBase.h"

#include <gtest/gtest.h>

TEST (FactoryTestSupport, InputControlWordsNameTheirPropertyAndHardwareInput)
{
    const struct
    {
        const char* word;
        bool entireWord;
        int propertyId;
        int hardwareInput;
    } cases[] = {
        { "gain2", false, kPropGain, 1 },
        { "pad9", true, kPropPad, 12 },
        { "PAD15", true, kPropPad, 22 },
        { "pad16", true, kPropPad, 23 },         // a word of the row that is not listed: the row's fallback
        { "set pad9 now", false, kPropPad, 12 }, // posted tests match whole words inside the text
        { "set pad9 now", true, kPropPad, 23 },  // "-test" words must be the entire word
        { "impedance3", true, kPropImpedance, 2 },
        { "lowcut1", false, kPropLowCut, 0 },
        { "phantom2", true, kProp48VEnable, 1 },
        { "micline3", false, kPropIOType, 2 },
        { "volume", false, kNoProperty, -1 },
    };

    for (const auto& c : cases)
    {
        const auto control = FactoryTestSupport::FindInputControl (c.word, c.entireWord);
        EXPECT_EQ (control.propertyId, c.propertyId) << c.word;
        EXPECT_EQ (control.hardwareInput, c.hardwareInput) << c.word;
    }
}
