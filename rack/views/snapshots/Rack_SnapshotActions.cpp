/*
 * Paints the column's background, a frame around each pair of title and name labels, and a divider
 * at the left edge. The labels are only borrowed, so they have to outlive any painting.
 */
#include "Rack_SnapshotActions.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_SnapshotActions::SetLabels (juce::Label* currentTitle, juce::Label* currentName, juce::Label* primedTitle,
                                      juce::Label* primedName)
{
    currentTitleLabel = currentTitle;
    currentNameLabel = currentName;
    primedTitleLabel = primedTitle;
    primedNameLabel = primedName;
}

void Rack_SnapshotActions::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::actionsBackground));

    const auto frame = [&g] (int index, const juce::Label* title, const juce::Label* name)
    {
        if (title == nullptr || name == nullptr)
            return;

        // One frame encloses both labels, with the title's left edge and width: a title at y = 20
        // and a name ending at 80 give a height of 60.
        Rack_LookAndFeel::DrawFrameImage (g, index, title->getX(), title->getY(), title->getWidth(),
                                          name->getBottom() - title->getY());
    };

    frame (21, currentTitleLabel, currentNameLabel);
    frame (19, primedTitleLabel, primedNameLabel);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
    g.fillRect (1, 0, 2, getHeight());
}
