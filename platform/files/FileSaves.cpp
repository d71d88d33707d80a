#include "FileSaves.h"

namespace
{
template <typename Write>
bool replaceThroughHiddenFile (const juce::File& file, Write&& write)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! write (out))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

bool FileSaves::replaceWithData (const juce::File& file, const void* data, size_t size)
{
    return replaceThroughHiddenFile (file, [&] (juce::FileOutputStream& out) { return out.write (data, size); });
}

bool FileSaves::replaceWithXml (const juce::File& file, const juce::XmlElement& element,
                                const juce::XmlElement::TextFormat& format)
{
    return replaceThroughHiddenFile (file,
                                     [&] (juce::FileOutputStream& out)
                                     {
                                         element.writeTo (out, format);
                                         return out.getStatus().wasOk();
                                     });
}
