/*
 * Decides whether a typed name can be used as it stands, by comparing it with JUCE's legal form of
 * it, and otherwise refuses it or offers that form.
 */
#include "Rack_NameCheck.h"

#include "platform/paths/Paths.h"
#include "rack/views/dialogs/Rack_Question.h"

void Rack_NameCheck::Check (juce::Component& owner, const juce::String& kind, const juce::String& name,
                            std::function<void (const juce::String& name)> valid)
{
    const auto legal = juce::File::createLegalFileName (name);

    if (name.isEmpty() || legal.isEmpty())
        return;

    const auto quotedName = "\"" + name + "\"";

    // This comes before the comparison because ".." is unchanged by createLegalFileName and would
    // otherwise be accepted as legal.
    if (! Paths::isPlainName (legal))
    {
        Rack_Question::Ask (owner, "Invalid Name",
                            "The " + kind + " name " + quotedName + " is not valid: "
                                + Paths::whyNotPlain (legal, "a name may not be \".\" or \"..\"") + ".",
                            { "OK" }, nullptr);
        return;
    }

    if (legal == name)
    {
        valid (name);
        return;
    }

    // For "a:b" the offer is "ab". The handler holds copies, since Check may have returned before
    // the answer comes.
    Rack_Question::Ask (
        owner, "Invalid Name",
        "The " + kind + " name " + quotedName + " is not valid.  Would you like to use \"" + legal + "\" instead?", {},
        [legal, valid] (int answer)
        {
            if (answer == 1)
                valid (legal);
        });
}
