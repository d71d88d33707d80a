#pragma once

#include "model/CMxPropertyValue.h"

#include <juce_core/juce_core.h>

/** Who a set or a post from outside the program comes from. */
enum class OutsidePeer
{
    onThisMachine, ///< a peer on the loopback interface that presents no Origin, or a pipe client
    elsewhere      ///< a peer on another host, or a web page (any peer that presents an Origin), wherever it is
};

/** The one gate every way into the model from outside passes: port 4710 in each wire form, the pipes, the desk's
    downloads and every document the program loads. It asks the property table's "outside" column (CMxOutsideRule)
    and adds the rules that depend on the value and on where the peer is.

    - Peers set only what the user could set in the window, its settings or the rack. An application command is
      a value of the documented form naming a command the program has.
    - Peers elsewhere act on the mix, not on the machine: they do not switch the network server, run only the
      application commands that act on the windows, name a session only by its name in the sessions folder and do
      not post "newSession" (which replaces the session, as the session commands they may not run do).
    - Documents carry the mix and the layout it is made for: never an application command, the network switch,
      another file to load or what the program keeps for itself.

    The program's own code and its windows set properties directly and never pass here. Message thread only.
*/
class OutsideGate
{
public:
    /** Why a peer may not set the property to the value; empty when it may. The value is null when the peer sent one
        of the wrong kind, which sets nothing: then only whether the property may be set at all is judged. The reason
        names the property as the network names it. */
    static juce::String whySetRefused (OutsidePeer peer, int propertyId, const CMxPropertyValue* value);

    /** Why a peer may not post the command (the posted JSON object, whose "command" names it); empty when it may. */
    static juce::String whyPostRefused (OutsidePeer peer, const juce::var& command);

    /** Takes out of a document every property element that a document may not set, at each object the document
        holds ("mixer_tree", "mixer_object" and a preset's "channel_strip"), and warns once per property, naming it
        and the document. An empty text in a property that names a file names none; it goes without a word. */
    static void keepToTheMix (juce::XmlElement& document, const juce::String& documentName);

    /** Why a document may not set the property; empty when it may. */
    static juce::String whyDocumentMayNotSet (int propertyId);
};
