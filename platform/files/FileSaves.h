#pragma once

#include <juce_core/juce_core.h>

/** Saves that replace a file in one step. The content goes to a hidden temporary file in the target's folder,
    is flushed, and is renamed over the target: a reader, or the next start after the program was killed at any
    moment, finds the old or the new complete file, and an interrupted save leaves no visible stray file (JUCE's
    own XmlElement::writeTo leaves "<name>_temp<hex>" beside the target). A file the program found there and did
    not load is set aside first (UnloadedFiles). */
namespace FileSaves
{
/** Writes the bytes as the file's whole content. On a failure (a write the disk cut short included) the file is as
    it was, and the error names the file and the reason ("cannot save /a/b.vexamix: Permission denied"). */
juce::Result replaceWithData (const juce::File& file, const void* data, size_t size);

/** Writes the element as an XML document. */
juce::Result replaceWithXml (const juce::File& file, const juce::XmlElement& element,
                             const juce::XmlElement::TextFormat& format = {});

/** Marks a save in progress for as long as it lives; every save above makes one. Any thread. */
class Saving
{
public:
    Saving() noexcept;
    ~Saving();

    JUCE_DECLARE_NON_COPYABLE (Saving)
};

/** True while a save runs on any thread: a quit that waits for one is making progress, not hanging. */
bool isSaving() noexcept;

/** Removes the hidden temporary files that saves in the folder left when the program was ended half-way through
    one (".<name>_temp<hex><extension>"); the start calls it before any save runs. The files removed. */
juce::Array<juce::File> removeLeftovers (const juce::File& folder);
} // namespace FileSaves
