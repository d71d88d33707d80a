#include "Rack_PortSnapshots.h"

#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Values.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
/** The volumes and their sets, shown by every dialog and kept between them; the top level has no name, so the
    volume chooser offers volumes only. */
struct VolumeList
{
    Rack_FileList list;
    Rack_FileListFolders folders { list, {} };
};

VolumeList& volumes()
{
    static VolumeList instance;
    return instance;
}
} // namespace

Rack_PortSnapshots::Rack_PortSnapshots (Rack_Client& client, const juce::String& title, bool isImport,
                                        juce::Component& owner)
    : Rack_SaveAs (owner, title, volumes().folders, 0, false, false)
    , Rack_Path_Listener (client)
    , importMode (isImport)
{
    startTimer (2000);
    MixerTreeChanged();

    waitingButton = std::make_unique<Rack_TextButton> ("Retrieving Snapshot Info...");
    waitingButton->frameNormal = waitingButton->frameOn = waitingButton->framePressed = waitingButton->framePressedOn =
        27;
    waitingButton->font =
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold);
    waitingButton->setWantsKeyboardFocus (false);
    GetPanel().addAndMakeVisible (*waitingButton);

    // The base laid itself out before this dialog's texts and parts were known.
    Relayout();
}

Rack_PortSnapshots::~Rack_PortSnapshots()
{
    stopTimer();
    UnsubscribeAll();
}

Rack_FileList& Rack_PortSnapshots::GetVolumeList()
{
    return volumes().list;
}

bool Rack_PortSnapshots::FolderExists (const juce::String& volume, const juce::String& name)
{
    int index = -1;
    return volumes().list.FindFileInFolder (volume, name, index);
}

void Rack_PortSnapshots::MixerTreeChanged()
{
    UnsubscribeAll();
    volumesPath = GetMixerPaths().GetRootChildPath (kPropSnapshot, "volumes");
    // The mixer gives the volumes only when asked (a subscription of them is refused with an error in the log):
    // asked at once, so the waiting button does not stand for a whole poll interval, and then at every tick.
    Listen (volumesPath);
    Get (volumesPath);
}

void Rack_PortSnapshots::timerCallback()
{
    if (volumesPath.isNotEmpty())
        Get (volumesPath);
}

void Rack_PortSnapshots::PathChanged (const juce::String& path, const juce::var& value)
{
    if (path != volumesPath || ! value.isArray())
        return;

    std::vector<Rack_FileList::Entry> flat;
    int numVolumes = 0, firstRemovable = -1;

    for (const auto& element : *value.getArray())
    {
        if (element.getDynamicObject() == nullptr)
            continue;

        const auto volume = element["volume"].toString();
        const auto folder = element["folder"].toString();

        if (volume.isEmpty())
            continue;

        if (folder.isEmpty())
        {
            if (firstRemovable < 0 && Rack_Values::ReadFlag (element["removable"]))
                firstRemovable = numVolumes;

            ++numVolumes;
            flat.emplace_back (volume, true, Rack_Values::ReadFlag (element["locked"]));
        }
        else
        {
            flat.emplace_back (volume + "/" + folder, false, Rack_Values::ReadFlag (element["locked"]));
        }
    }

    auto& list = volumes().list;
    const bool hadVolumes = list.GetNumFolders() > 0;
    const auto openVolume = GetFolder();
    list.SetFromList (flat);

    if (waitingButton != nullptr)
    {
        GetPanel().removeChildComponent (waitingButton.get());
        waitingButton.reset();
        OpenFolder (firstRemovable >= 0 ? firstRemovable : 0);
    }
    else if (! hadVolumes)
    {
        OpenFolder (0);
    }
    else
    {
        // The open volume stays open while it is reported; when it went, the first volume opens.
        int index = -1;
        OpenFolder (openVolume.isNotEmpty() && list.FindEntry (openVolume, index) && list.IsFolder (index) ? index : 0);
    }

    RefreshLists();
}

void Rack_PortSnapshots::LayoutPanel()
{
    if (waitingButton != nullptr)
    {
        const auto area = GetPanel().getLocalBounds();
        waitingButton->setBounds (area.getX() + 20, area.getY() + (area.getHeight() - 120) / 2, area.getWidth() - 40,
                                  120);
    }

    Rack_SaveAs::LayoutPanel();
}

bool Rack_PortSnapshots::GetRowDrawable (Rack_ListBox&, int, bool, const juce::Drawable*& drawable, int& inset)
{
    drawable = Rack_Images::GetDrawable (Rack_Image_Folder);
    inset = 6;
    return true;
}

void Rack_PortSnapshots::listRowDoubleClicked (Rack_ListBox& list, int row)
{
    if (importMode)
        exitModalState (1);

    Rack_SaveAs::listRowDoubleClicked (list, row);
}

juce::String Rack_PortSnapshots::GetNothingListedText()
{
    if (waitingButton != nullptr)
        return "The snapshot info is still being retrieved.";

    return "There are no exported snapshots on this volume to import.";
}
