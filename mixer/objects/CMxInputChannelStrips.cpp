/*
 * Lists the saved channel strips as JSON and loads one of them into an input. A load goes through
 * a row of checks, on the name, the file, the XML, its tags and its numbers, and the first that
 * fails is logged and answered through the completion, with the input untouched. What passes is
 * copied, cut down to the insert slots this input has and handed to LoadFromXmlInPlace together
 * with the completion.
 */
#include "mixer/objects/CMxInput.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "model/CMxFailureLog.h"
#include "model/CMxXmlValue.h"
#include "model/OutsideGate.h"
#include "platform/events/OnceCompletion.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/files/RegularFileReader.h"
#include "platform/paths/Paths.h"
#include "platform/text/BoundedDocument.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
const juce::String channelStripExtension (".vexachannel");

// Looks at direct children and returns the first match, or null when none has the tag. The result
// points into the element, so it lives no longer than the document it came from.
const juce::XmlElement* findChildNamed (const juce::XmlElement& element, const juce::String& name)
{
    for (const auto* child : element.getChildIterator())
        if (child->getTagName() == name)
            return child;

    return nullptr;
}
} // namespace

int CMxInput::DescribeChannelStrips (char** description)
{
    const auto folder = CMxEffect::GetPresetsFolder (CMxPresetFile::kChannelStripName);
    // The closing slash makes the listed value relative: with the folder /P, the entry
    // /P/Vox/Lead.vexachannel is listed as Vox/Lead.
    const auto prefix = folder.getFullPathName() + "/";

    juce::Array<juce::var> values;

    for (const auto& entry : CMxPresetFile::ListEntries (folder, channelStripExtension))
    {
        const bool isFolder = entry.isDirectory();

        // Listing the folder and this check are separate looks at the disk, so an entry can be
        // gone by now.
        if (! entry.exists())
            continue;

        auto* item = new juce::DynamicObject();
        item->setProperty (
            "value", entry.getFullPathName().replace (prefix, "", true).replace (channelStripExtension, "", true));
        item->setProperty ("type", isFolder ? "folder" : "file");
        values.add (juce::var (item));
    }

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    // The var above already holds a reference to the object, which keeps this raw pointer valid
    // until the function returns.
    object->setProperty ("plugin", CMxPresetFile::kChannelStripName);
    object->setProperty ("type", "string");
    object->setProperty ("values", values);
    return CMxJsonToCString (result, description);
}

void CMxInput::LoadChannelStrip (const juce::String& presetName, std::function<void (int result)> loaded)
{
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);

    // The empty name is what sessions hold for every input: it loads nothing and is no failure.
    if (presetName.isEmpty())
        return done (kMxUnchanged);

    // A load that does not happen says why and answers its failure; the input stays as it was.
    const auto refuse = [&done] (const juce::String& reason, int result)
    {
        CMxFailureLog::Report (reason);
        done (result);
    };

    const auto file = CMxPresetFile::Resolve (CMxPresetFile::kChannelStripName, presetName);

    if (file == juce::File())
        return refuse ("channel strip preset \"" + presetName
                           + "\": " + Paths::whyNotPlain (presetName, "a preset is named inside the presets folder"),
                       kMxErrNotFound);

    // A write of this preset may still be queued, and reading before it ends could give the old
    // content.
    FileWriteQueue::get().waitFor (file);
    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::preset);

    if (! read.wasRead())
        return refuse (read.problem,
                       read.outcome == RegularFileReader::Outcome::missing ? kMxErrNotFound : kMxErrSession);

    const auto document = BoundedDocument::parseXml (read.text());

    // Done before the strip is looked up, because it works on the document itself and the pointer
    // found next points into it.
    if (document != nullptr)
        OutsideGate::keepToTheMix (*document, file.getFullPathName());

    // Unreadable XML, another root tag and a missing mixer_object child all end as null here and
    // share one refusal.
    const auto* stored = document != nullptr && document->getTagName() == "channel_strip"
                             ? findChildNamed (*document, "mixer_object")
                             : nullptr;

    if (stored == nullptr)
        return refuse ("preset " + file.getFullPathName() + " is not a channel strip", kMxErrSession);

    // A preset holding a number that does not read changes nothing, as a session holding one would.
    if (const auto malformed = CMxXmlValue::FindMalformedNumber (*stored); malformed.isNotEmpty())
        return refuse ("preset " + file.getFullPathName() + " refused: " + malformed, kMxErrSession);

    // A channel strip recalls the insert slots the input has, whatever else a file may hold.
    juce::XmlElement channel (*stored);
    // Both trims work on the copy, first by kind of slot and then by the slots of this input.
    CMxChannelSlots::KeepOnlyInserts (channel);
    CMxChannelSlots::DropSlotsOutside (channel, *this);
    LoadFromXmlInPlace (channel, false, done);
}
