#pragma once

#include "InputTestFixture.h"

#include "mixer/commands/CMxCopyChannelClipboard.h"
#include "mixer/commands/CMxCopyInsertClipboard.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxPath.h"

#include <map>

/** Mixers from the templates whose insert slots are filled and read as letters: each letter is a plug-in with its
    own state ("A" a Delay whose feedback is 0.1, "B" an EQ at 0.2, ...), written in lower case while the slot is
    off and "-" for an empty slot. The clipboards start empty. */
class ChannelCommandTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        clearClipboards();
    }

    void TearDown() override
    {
        clearClipboards();
        InputTest::TearDown();
    }

    static void clearClipboards()
    {
        CMxCopyChannelClipboard::deleteInstance();
        CMxCopyInsertClipboard::deleteInstance();
    }

    /** Posts a command object made of the given members to the root; the command's result. */
    int post (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* command = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            command->setProperty (name, value);

        return root().PostCommand (juce::JSON::toString (juce::var (command), true));
    }

    /** The object path of a mixer object. */
    static juce::String path (CMxBase& object) { return CMxPath::GetPath (&object); }

    /** The path of a channel's insert slot. */
    static juce::String slotPath (CMxBase& channel, int slot) { return path (*channel.FindChild (kEffect, slot)); }

    /** Fills a channel's slots from letters ("A b - D"): upper case on, lower case off, "-" empty. */
    static void fill (CMxBase& channel, const juce::String& letters)
    {
        const auto tokens = juce::StringArray::fromTokens (letters, " ", {});

        for (int slot = 0; slot < tokens.size(); ++slot)
        {
            auto& effect = *static_cast<CMxEffect*> (channel.FindChild (kEffect, slot));
            const auto letter = tokens[slot].toUpperCase();
            const auto found = kinds().find (letter);

            if (found == kinds().end())
            {
                ASSERT_EQ (setPointer (effect, kPropEffectInstance, nullptr), kMxSuccess);
                continue;
            }

            ASSERT_EQ (setPointer (effect, kPropEffectInstance, makePlugin (found->second.first).release()),
                       kMxSuccess);
            ASSERT_EQ (effect.SetBoolValue (kPropPower, tokens[slot] == letter, 0), kMxSuccess);
            effect.GetInstance()->getParameters()[1]->setValue (found->second.second);
        }
    }

    /** A channel's slots as letters; "?" for a plug-in with another state, "!" where the channel's insert chain does
        not hold the slot's plug-in. */
    static juce::String slots (CMxBase& channel)
    {
        juce::StringArray letters;
        auto* chain = dynamic_cast<CMxPluginHelper*> (&channel);

        for (int slot = 0; slot < channel.NumChildrenOfType (kEffect); ++slot)
        {
            auto& effect = *static_cast<CMxEffect*> (channel.FindChild (kEffect, slot));
            auto* plugin = effect.GetInstance();

            if (chain != nullptr && chain->GetSlotPlugin (slot + 1) != plugin)
                letters.add ("!");
            else if (plugin == nullptr)
                letters.add ("-");
            else
                letters.add (letterOf (*plugin, effect.GetBoolValue (kPropPower)));
        }

        return letters.joinIntoString (" ");
    }

private:
    // Letters as (plug-in, value of its second parameter).
    static const std::map<juce::String, std::pair<juce::String, float>>& kinds()
    {
        static const std::map<juce::String, std::pair<juce::String, float>> letters {
            { "A", { "Delay", 0.1f } },      { "B", { "EQ", 0.2f } },     { "C", { "Gate", 0.3f } },
            { "D", { "Compressor", 0.4f } }, { "Z", { "Reverb", 0.5f } }, { "Y", { "Delay", 0.6f } },
        };
        return letters;
    }

    static juce::String letterOf (juce::AudioPluginInstance& plugin, bool on)
    {
        const auto value = plugin.getParameters()[1]->getValue();

        for (const auto& [letter, kind] : kinds())
            if (plugin.getName() == "Vexa " + kind.first && std::abs (value - kind.second) < 0.001f)
                return on ? letter : letter.toLowerCase();

        return "?";
    }
};
