#include "FuzzEntries.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Every seed and every input a fuzzer once failed on goes through its entry point again in the normal build.
TEST (FuzzRegressionTest, EverySeedAndEveryPastFindingRunsCleanly)
{
    const juce::File folder (KORVALA_FUZZ_DATA);

    for (const auto& [name, entry] : FuzzEntries::all())
    {
        const auto seeds = folder.getChildFile ("corpus").getChildFile (name);
        EXPECT_GT (seeds.getNumberOfChildFiles (juce::File::findFiles), 0) << "no seeds for " << name;

        for (const auto& kind : { "corpus", "regression" })
        {
            for (const auto& file :
                 folder.getChildFile (kind).getChildFile (name).findChildFiles (juce::File::findFiles, false))
            {
                SCOPED_TRACE (file.getFullPathName().toStdString());
                juce::MemoryBlock bytes;
                ASSERT_TRUE (file.loadFileAsData (bytes));
                entry (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            }
        }
    }

    FuzzEntries::finish();
}
