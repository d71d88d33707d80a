#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class CMxBase;

namespace DMixer
{
/** A part of the application that keeps data of its own in session files (the application keeps its mixer
    window state under "Korvala_Application").

    Registered with MixerServer::AddClientDataCallback. When a tree is saved, each registered callback may add
    one element, stored under its id in a "client_data" element of the "mixer_tree"; when a tree is loaded, the
    first callback registered under an id gets that id's element back.
*/
class ClientDataCallback
{
public:
    virtual ~ClientDataCallback() = default;

    /** The data to keep with the tree of this object, or null to keep nothing. */
    virtual std::unique_ptr<juce::XmlElement> SaveClientData (CMxBase* object) = 0;

    /** The id the data is stored under. */
    virtual juce::String GetClientDataID() = 0;

    /** Takes back the element saved under this callback's id after the tree of the object was loaded. */
    virtual void LoadClientData (CMxBase* object, const juce::XmlElement& element) = 0;
};
} // namespace DMixer
