/*
 * Draws the status strip from a fixed table of zones and turns a click on a zone into commands, a
 * menu or a dialog. The snapshot text and the three loads are kept here and refreshed through the
 * mixer paths that MixerTreeChanged subscribes to, while the other values are read from the
 * session, client and preferences at paint time, so their callbacks need no more than a repaint.
 * Painting, zone repaints and mouse hits all go through GetScale and must keep doing so to agree.
 * Questions, menus and dialogs answer later, so their callbacks hold a SafePointer and fetch the
 * session or preferences anew.
 */
#include "Rack_InfoSection.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/info/Rack_GetTempoDialog.h"
#include "rack/views/widgets/Rack_BlinkManager.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include "model/TempoText.h"
#include "platform/paths/Rack_Utils.h"

#include <cmath>

namespace
{
// SnapshotText compares this with the current snapshot exactly, capitals and brackets included.
constexpr const char* hormerCue = "[ HORMER CUE ]";
// In table units. A bar starts 60 into its zone, so 60 + 70 fills the loadWidth of 130; a wider
// bar would run into the next zone.
constexpr int loadBarWidth = 70;
} // namespace

Rack_InfoSection::Rack_InfoSection (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    // Makes the first subscriptions. During construction the virtual call runs this class's own
    // version.
    MixerTreeChanged();

    // The document may lack a session, a blink manager or a client; the strip then goes without
    // the callbacks of that one. Each cast picks the listener base to register, as the class has
    // several.
    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));

    if (documentToUse.blinkManager != nullptr)
        documentToUse.blinkManager->AddListener (static_cast<Rack_Blink_Listener*> (this));

    if (documentToUse.client != nullptr)
        documentToUse.client->GetMIDI().AddListener (static_cast<Rack_MIDI_Listener*> (this));
}

Rack_InfoSection::~Rack_InfoSection()
{
    // The body of the destructor runs while the strings and loads are still alive, so the listener
    // bases lose their broadcasters before the members go. The qualified names are needed because
    // the plain name would be ambiguous between the bases.
    Rack_Session_Listener::SetBroadcaster (nullptr);
    Rack_Blink_Listener::SetBroadcaster (nullptr);
    Rack_MIDI_Listener::SetBroadcaster (nullptr);
}

//==============================================================================
juce::String Rack_InfoSection::SnapshotText (const juce::String& current)
{
    juce::String folder, name;

    // A name that splits into folder and name is shown without its folder, and also without its
    // number if it has one. A name without a number is shown whole.
    if (Rack_Utils::SplitFolderAndName (current, folder, name))
    {
        juce::String number, title;
        return Rack_Utils::SplitNumberedName (name, number, title, false) ? title : name;
    }

    // Text that does not split is shown only if it is the cue name; otherwise a dash stands for
    // it.
    return current == hormerCue ? current : juce::String ("-");
}

void Rack_InfoSection::UpdateSnapshotText()
{
    // The text is taken from the snapshots object and not from the value a path delivers, so any
    // caller can refresh it without having a value at hand.
    const auto* snapshots = GetDocument().snapshots;
    snapshotText = SnapshotText (snapshots != nullptr ? snapshots->GetCurrentSnapshot() : juce::String());
    repaint (GetZoneArea (snapshotX, snapshotWidth));
}

void Rack_InfoSection::MixerTreeChanged()
{
    // Drops the subscriptions to the old paths before the members that hold them are overwritten.
    UnsubscribeAll();
    const auto& paths = GetMixerPaths();
    // All five paths are filled in before the first Subscribe, because PathChanged tells the
    // values apart by comparing the incoming path with these members.
    snapshotPath = paths.GetRootValuePath (kPropSnapshot);
    dirtyPath = paths.GetRootValuePath (kPropDirty);
    dspPath = paths.GetRootValuePath (kPropTotalDSPLoad);
    pgmPath = paths.GetRootValuePath (kPropTotalPGMLoad);
    memPath = paths.GetRootValuePath (kPropTotalMEMLoad);

    for (const auto* path : { &snapshotPath, &dirtyPath, &dspPath, &pgmPath, &memPath })
        Subscribe (*path);
}

void Rack_InfoSection::PathChanged (const juce::String& path, const juce::var& value)
{
    // Loads that are not finite numbers are ignored; the bars clamp what they draw. A bar is painted again only
    // when the percentage it shows changes.
    const auto load = [this, &value] (float& target, int x)
    {
        // The type is tested first because juce::var converts other types too: text without a
        // number would turn into a load of 0.
        if (! ((value.isDouble() || value.isInt() || value.isInt64()) && std::isfinite ((double) value)))
            return;

        // The same clamp and truncation as in DrawLoad, so the comparison sees exactly the
        // percentage that is drawn: going from 42.1 to 42.8 shows 42 both times and paints
        // nothing. Clamping comes before the cast because converting a float beyond the range of
        // int is undefined.
        const auto shown = [] (float l) { return (int) juce::jlimit (-1.0e6f, 1.0e6f, l); };
        const int before = shown (target);
        // Stored even when nothing is repainted, so a later paint for another reason uses the
        // newest value.
        target = (float) (double) value;

        if (shown (target) != before)
            repaint (GetZoneArea (x, loadWidth));
    };

    // The bars' zones start at 1023, 1153 and 1283, and the last one ends at 1413, which is
    // layoutWidth. The remaining two paths, snapshot and dirty, share the last branch: a change of
    // the dirty flag leaves the text alone but needs the repaint for its font style.
    if (path == dspPath)
        load (dspLoad, loadsX);
    else if (path == pgmPath)
        load (pgmLoad, loadsX + loadWidth);
    else if (path == memPath)
        load (memLoad, loadsX + 2 * loadWidth);
    else
        UpdateSnapshotText();
}

void Rack_InfoSection::preferenceChanged (int key)
{
    // ToggleEditMode merely sets the preference; the strip's text follows through this callback,
    // also when safe mode is changed elsewhere.
    if (key == Rack_Preferences::kSafeMode)
        repaint();
}

void Rack_InfoSection::blinkTick()
{
    // Only an unlocked clock blinks.
    const auto* session = GetDocument().session;

    // The tick just asks for a repaint; paint reads the blink phase itself. Once the clock locks,
    // clockLockedChanged paints the zone a last time, without the lit colour.
    if (session != nullptr && session->IsAnyDeviceOnline() && ! session->clockLocked.Get())
        repaint (GetZoneArea (clockX, clockWidth));

    // Offline, the strip follows whether and why the engine cannot be reached.
    if ((session == nullptr || ! session->IsConnected()) && GetEngineReach() != shownReach)
    {
        // Remembered so that the next ticks compare equal and an unchanged reason does not repaint
        // the whole strip on each tick.
        shownReach = GetEngineReach();
        repaint();
    }
}

juce::String Rack_InfoSection::OfflineText (Rack_Client::EngineReach reach, int port)
{
    // A reachable engine gives no reason to add, so it leaves the switch for the plain text. The
    // port is used in the portTaken case alone: 1234 gives "OFFLINE: PORT 1234 TAKEN BY ANOTHER
    // PROGRAM".
    switch (reach)
    {
        case Rack_Client::EngineReach::networkOff: return "OFFLINE: ENGINE NETWORK OFF";
        case Rack_Client::EngineReach::portTaken:
            return "OFFLINE: PORT " + juce::String (port) + " TAKEN BY ANOTHER PROGRAM";
        case Rack_Client::EngineReach::reachable: break;
    }

    return "OFFLINE";
}

Rack_Client::EngineReach Rack_InfoSection::GetEngineReach() const
{
    const auto* client = GetDocument().client;
    // Without a client there is no reason to name, so this counts as reachable and the strip says
    // just "OFFLINE".
    return client != nullptr ? client->GetEngineReach() : Rack_Client::EngineReach::reachable;
}

bool Rack_InfoSection::IsAtTop() const
{
    const auto* preferences = GetDocument().preferences;
    // Without preferences the strip is treated as lying at the bottom, with its edge line on top.
    return preferences != nullptr && preferences->GetInfoLocation() == Rack_Preferences::kInfoTop;
}

float Rack_InfoSection::GetScale() const noexcept
{
    // A strip 942 wide gives 942 / 1413, about 0.667; a strip wider than the table stays at 1 and
    // leaves the rest empty. The width of 0 before the first layout also gives 1, which keeps
    // mouseDown from dividing by zero.
    return getWidth() > 0 && getWidth() < layoutWidth ? (float) getWidth() / (float) layoutWidth : 1.0f;
}

juce::Rectangle<int> Rack_InfoSection::GetZoneArea (int x, int width) const
{
    // The zone with the separators on its sides but not the strip's edge line: where the right side of a repaint
    // cuts a smoothed line, that line comes out a shade lighter than a whole repaint draws it.
    const int edge = edgeWidth / 2;
    const float scale = GetScale();
    // Rounded outwards, then widened by 2 to take in the separators, which are 2 thick and centred
    // on the zone's borders. At scale 1 the first load zone, x 1023 and width 130, gives 1021 to
    // 1155.
    const int left = (int) std::floor ((float) x * scale) - 2,
              right = (int) std::ceil ((float) (x + width) * scale) + 2;
    // Half of the edge line lies outside the strip, so 3 of its 6 pixels show. They are left out
    // at the bottom for a strip at the top, and at the top otherwise.
    return { left, IsAtTop() ? 0 : edge, right - left, getHeight() - edge };
}

bool Rack_InfoSection::IsSafeMode() const
{
    // Without preferences the strip counts as being in edit mode, so it shows that text and the
    // clock menu is not held back.
    return GetDocument().preferences != nullptr && GetDocument().preferences->GetSafeMode();
}

//==============================================================================
void Rack_InfoSection::mouseDown (const juce::MouseEvent& event)
{
    // Takes the click back to table units: on a strip 942 wide, a click at 400 becomes 600, which
    // is in the clock zone (583 to 823).
    const int x = juce::roundToInt ((float) event.x / GetScale());
    // Both ends belong to the zone, so neighbours share their border and the order of the tests
    // decides: 583 goes to the snapshot and 823 to the clock.
    const auto within = [x] (int start, int width) { return x >= start && x <= start + width; };

    if (within (editLockX, editLockWidth))
    {
        ToggleEditMode();
    }
    else if (within (snapshotX, snapshotWidth))
    {
        auto& manager = GetDocument().commandManager;
        // Both commands go through the document's command manager, the page first and the focus
        // after it, the same pair that Rack_Navigation sends for its snapshots item.
        Rack_CommandManager::InvokeCommand (manager, kRackCommandShowSnapshots, true);
        Rack_CommandManager::InvokeCommand (manager, kRackCommandSnapshotFilesFocus, true);
    }
    else if (within (clockX, clockWidth))
    {
        ShowClockMenu();
    }
    else if (within (tempoX, tempoWidth))
    {
        EditTempo();
    }
}

void Rack_InfoSection::ToggleEditMode()
{
    auto* preferences = GetDocument().preferences;

    if (preferences == nullptr)
        return;

    // Locking needs no question and ends here; the rest deals with unlocking alone.
    if (! preferences->GetSafeMode())
    {
        preferences->SetSafeMode (true);
        return;
    }

    juce::Component* owner = GetDocument().content;

    // JUCE returns the component itself if it has no parent, so the owner is not null after this.
    if (owner == nullptr)
        owner = getTopLevelComponent();

    const juce::Component::SafePointer<Rack_InfoSection> self (this);
    Rack_Question::Ask (*owner, "Enter Edit Mode", "Are you sure you want to enter the Edit Mode?", {},
                        [self] (int answer)
                        {
                            // The preferences are asked for again: they may have gone while the question was open.
                            if (answer == 0 || self == nullptr)
                                return;

                            if (auto* stillThere = self->GetDocument().preferences)
                                stillThere->SetSafeMode (false);
                        });
}

juce::PopupMenu Rack_InfoSection::BuildClockMenu() const
{
    juce::PopupMenu menu;
    const auto* session = GetDocument().session;

    if (session == nullptr)
        return menu;

    // Compared with each choice's value, not with its item id, which is one higher.
    const int current = session->clockSource.Get();

    // The ids are shifted by one because a JUCE menu reports 0 when it is dismissed: source 0
    // becomes item 1, and ShowClockMenu subtracts the one again.
    for (const auto& [value, name] : session->clockSource.GetChoices())
        menu.addItem (value + 1, name.toUpperCase(), true, value == current);

    return menu;
}

void Rack_InfoSection::ShowClockMenu()
{
    auto* session = GetDocument().session;

    if (IsSafeMode() || session == nullptr || ! session->IsAnyDeviceOnline())
        return;

    auto menu = BuildClockMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The zone is scaled before it is turned into screen coordinates, so the menu attaches to the
    // clock as drawn, also on a narrow strip.
    const float scale = GetScale();
    const auto area = localAreaToGlobal (juce::Rectangle<int> (
        juce::roundToInt ((float) clockX * scale), 0, juce::roundToInt ((float) clockWidth * scale), getHeight()));
    // The menu shows without a loop of its own; the source chosen is set on the session then in use.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (area).withMinimumWidth (clockWidth),
                        [self = juce::Component::SafePointer<Rack_InfoSection> (this)] (int result)
                        {
                            // The strip may have been deleted while the menu was open, and 0 means
                            // that nothing was picked. In both cases the source stays as it is.
                            if (self == nullptr || result == 0)
                                return;

                            if (auto* current = self->GetDocument().session)
                                current->SetClockSource (result - 1);
                        });
}

bool Rack_InfoSection::ParseTempo (const juce::String& text, float& tempo)
{
    const auto typed = TempoText::parse (text);

    // The caller's value is written on success only, so after false it still holds what it held
    // before.
    if (typed.has_value())
        tempo = *typed;

    return typed.has_value();
}

void Rack_InfoSection::EditTempo()
{
    auto& document = GetDocument();

    if (document.session == nullptr || document.client == nullptr)
        return;

    // Kept from before the dialog opens, because taps can change the session's tempo while it is
    // open and cancelling has to bring this one back.
    const float before = document.session->tempo.Get();
    // The text the dialog starts with, also used to recognise an answer that was left as it was.
    const auto initial = juce::String (before, 2);
    juce::Component* owner = document.content;

    if (owner == nullptr)
        owner = getTopLevelComponent();

    // The section or the owner may go while the dialog is open: then the answer changes nothing.
    const juce::Component::SafePointer<Rack_InfoSection> self (this);
    const juce::Component::SafePointer<juce::Component> safeOwner (owner);
    const auto answered = [self, safeOwner, before, initial] (std::optional<juce::String> text)
    {
        // Looked up at the time of the answer: the session in the document may be another one by
        // then, or none.
        auto* session = self != nullptr ? self->GetDocument().session : nullptr;

        if (session == nullptr)
            return;

        // No text means the dialog was cancelled, so the earlier tempo is set again.
        if (! text.has_value())
            return session->SetTempo (before);

        float typed = 0.0f;

        // The starting text is rounded to two decimals. Sending it back would change a tempo of
        // 120.004 to 120.00 though nothing was typed, so it is left alone.
        if (*text == initial)
            return;

        // The mixer would take text that is no number as 0 and clamp it, as any number out of range, without a word.
        if (! ParseTempo (*text, typed))
        {
            // The message needs a component to open over, so without the owner the text is dropped
            // silently.
            if (safeOwner != nullptr)
                Rack_Question::Ask (*safeOwner, TempoText::refusalTitle(), TempoText::refusal (*text), { "OK" },
                                    nullptr);

            return;
        }

        session->SetTempo (typed);
    };

    // The strip behind the dialog goes on showing the tempo and the taps.
    Rack_GetTempoDialog::Show (*document.client, *document.session, *owner, "Tempo",
                               "Please enter a new tempo:", initial, this, answered);
}

//==============================================================================
void Rack_InfoSection::resized()
{
    // Runs for connectionChanged too, so a new connection takes the snapshot text anew. The full
    // repaint covers the zone repaint made by the first call.
    UpdateSnapshotText();
    repaint();
}

juce::String Rack_InfoSection::ClockText() const
{
    const auto* session = GetDocument().session;

    // A session without an online device reads as offline here even while the strip is connected.
    if (session == nullptr || ! session->IsAnyDeviceOnline())
        return "OFFLINE";

    const auto& choices = session->clockSource.GetChoices();
    // Looked up with find because the session may hold a value that is not among the choices; that
    // also shows as "OFFLINE".
    const auto found = choices.find (session->clockSource.Get());
    return found != choices.end() ? found->second.toUpperCase() : juce::String ("OFFLINE");
}

void Rack_InfoSection::DrawIcon (juce::Graphics& g, const juce::Drawable* drawable, int x, int size) const
{
    if (drawable == nullptr)
        return;

    // The offset of 3 lines the icon up with the texts, whose boxes run from 6 down to the strip's
    // height. With a height of 54 and a size of 20, y is 20 and the icon's middle is at 30, as is
    // the middle of the text box.
    const int y = (getHeight() - size) / 2 + 3;
    drawable->drawWithin (g, juce::Rectangle<int> (x, y, size, size).toFloat(), juce::RectanglePlacement::centred,
                          1.0f);
}

void Rack_InfoSection::DrawPicker (juce::Graphics& g, int x, const juce::String& caption, const juce::String& value,
                                   int valueWidth) const
{
    const int h = getHeight();
    // Offsets from x are in table units: arrow 10 to 30, caption 40 to 110, value from 120. A
    // value width of 110 therefore ends at 230 in the clock's zone of 240.
    DrawIcon (g, Rack_Images::GetDrawable (Rack_Image_ArrowDown), x + 10, 20);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light));
    Rack_LookAndFeel::DrawFittedText (g, caption, x + 40, 6, 70, h - 6, juce::Justification::centredLeft, 1);
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFittedText (g, value, x + 120, 6, valueWidth, h - 6, juce::Justification::centred, 1);
}

void Rack_InfoSection::DrawLoad (juce::Graphics& g, const juce::String& label, int x, float load) const
{
    const int h = getHeight();
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light));
    Rack_LookAndFeel::DrawFittedText (g, label, x, 6, 56, h - 6, juce::Justification::centredRight, 1);

    const int barX = x + 60;
    // Clamped before the cast, and narrowly enough that the multiplication by the bar width below
    // stays within int: 1,000,000 * 70 is 70 million.
    const int percent = (int) juce::jlimit (-1.0e6f, 1.0e6f, load);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::levelTrough));
    g.fillRect (barX, 13, loadBarWidth, 28);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::level));
    // 50 percent fills 35 of the 70 units. A load of 150 would give 105 and is cut to 70, and a
    // negative one fills nothing, while the text still shows the real number.
    g.fillRect (barX, 13, juce::jlimit (0, loadBarWidth, percent * loadBarWidth / 100), 28);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFittedText (g, juce::String (percent) + "%", barX, 13, loadBarWidth, 28,
                                      juce::Justification::centred, 1);
}

// Paints in layers: background, lit zones, the table's contents, separators, and last the edge
// line, which is drawn with or without a connection.
void Rack_InfoSection::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto& document = GetDocument();
    const auto* session = document.session;
    const bool atTop = IsAtTop();
    const float scale = GetScale();

    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::stripBackground));

    if (session == nullptr || ! session->IsConnected())
    {
        g.setColour (juce::Colour (0xffff0000));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light)
                       .withHeight ((float) (h - 8)));
        // The message ignores the table and its scale and is centred on the full width. At the
        // bottom it sits 2 lower, away from the edge line above it.
        Rack_LookAndFeel::DrawFittedText (
            g,
            OfflineText (GetEngineReach(),
                         GetDocument().client != nullptr ? GetDocument().client->GetLocalServerPort() : 0),
            0, atTop ? 0 : 2, w, h, juce::Justification::centred, 1);
    }
    else
    {
        const auto* arrow = Rack_Images::GetDrawable (Rack_Image_ArrowDown);
        // Zones in strip coordinates, scaled by hand across and left at full height, because the
        // lit fills are drawn before the transform is set and should cover the strip from top to
        // bottom.
        const auto zone = [scale, h] (int x, int width)
        { return juce::Rectangle<float> ((float) x * scale, 0.0f, (float) width * scale, (float) h); };
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::lit));

        // An unlocked clock blinks; the tempo is lit while taps are coming in.
        if (session->IsAnyDeviceOnline() && ! session->clockLocked.Get() && document.blinkManager != nullptr
            && document.blinkManager->GetPhase())
            g.fillRect (zone (clockX, clockWidth));

        if (document.client != nullptr && document.client->GetMIDI().IsTapActive())
            g.fillRect (zone (tempoX, tempoWidth));

        // Narrower than its table, the strip draws the table scaled down, centred on its height.
        {
            // Ends the transform with this block; the separators and the edge line below are drawn
            // in strip coordinates.
            juce::Graphics::ScopedSaveState state (g);
            // For a height of 54 and a scale of two thirds, the contents are 36 high and move down
            // by 54 * (1/3) / 2 = 9, so they run from 9 to 45.
            g.addTransform (juce::AffineTransform::scale (scale).translated (0.0f, (float) h * (1.0f - scale) / 2.0f));

            // Edit lock.
            DrawIcon (g, arrow, 10, 20);
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::bold));
            Rack_LookAndFeel::DrawFittedText (g, IsSafeMode() ? "SAFE MODE" : "EDIT MODE", 40, 6, 152, h - 6,
                                              juce::Justification::centred, 1);

            // Snapshot.
            DrawIcon (g, Rack_Images::GetDrawable (Rack_Image_NavSnapshots), snapshotX + 10, 32);
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            g.setFont (
                Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light));
            Rack_LookAndFeel::DrawFittedText (g, "SNAPSHOT", snapshotX + 52, 6, 110, h - 6,
                                              juce::Justification::centredLeft, 0);
            // The style is read from the session at each paint; the subscription to dirtyPath is
            // what brings the repaint when the flag changes.
            g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body,
                                                  session->dirty.Get() ? Rack_LookAndFeel::TextStyle::boldItalic
                                                                       : Rack_LookAndFeel::TextStyle::bold));
            Rack_LookAndFeel::DrawFittedText (g, snapshotText, snapshotX + 172, 6, 200, h - 6,
                                              juce::Justification::centred, 1);

            DrawPicker (g, clockX, "CLOCK", ClockText(), 110);
            // Two decimals, the same form EditTempo puts into its dialog.
            DrawPicker (g, tempoX, "TEMPO", juce::String (session->tempo.Get(), 2), 70);

            DrawLoad (g, "DSP", loadsX, dspLoad);
            DrawLoad (g, "PGM", loadsX + loadWidth, pgmLoad);
            DrawLoad (g, "MEM", loadsX + 2 * loadWidth, memLoad);
        }

        // The separators run the strip's whole height at any scale.
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));

        for (const int x : { snapshotX, clockX, tempoX, loadsX })
            g.drawLine ((float) x * scale, 0.0f, (float) x * scale, (float) h, 2.0f);
    }

    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
    // The line lies on the side towards the rest of the window: the lower edge for a strip at the
    // top, the upper edge otherwise. GetZoneArea relies on this position.
    const float edge = atTop ? (float) h : 0.0f;
    g.drawLine (0.0f, edge, (float) w, edge, (float) edgeWidth);
}
