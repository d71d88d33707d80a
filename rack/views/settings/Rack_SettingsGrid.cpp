#include "Rack_SettingsGrid.h"

#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_EditableField.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_SettingsGrid::PlaceRow (juce::Component& caption, juce::Component& control, int& y)
{
    caption.setBounds (CaptionAt (y));
    control.setBounds (ControlAt (y));
    y += rowStep;
}

std::unique_ptr<juce::Label> Rack_SettingsGrid::MakeCaption (const juce::String& text)
{
    auto label = std::make_unique<juce::Label>();
    label->setText (text, juce::dontSendNotification);
    label->setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold));
    label->setJustificationType (juce::Justification::centredRight);
    return label;
}

std::unique_ptr<Rack_ComboBox> Rack_SettingsGrid::MakeChooser (bool takesFocus)
{
    auto chooser = std::make_unique<Rack_ComboBox>();
    chooser->setEditableText (false);
    chooser->setJustificationType (juce::Justification::centred);
    chooser->setWantsKeyboardFocus (takesFocus);
    return chooser;
}

std::unique_ptr<juce::Label> Rack_SettingsGrid::MakeField()
{
    auto field = std::make_unique<Rack_EditableField>();
    field->setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::field, Rack_LookAndFeel::TextStyle::light));
    field->setJustificationType (juce::Justification::centred);
    return field;
}

void Rack_SettingsGrid::RefuseTyped (Rack_Section& page, juce::Label& field, const juce::String& title,
                                     const juce::String& message)
{
    // The question waits until the field's edit has ended.
    juce::MessageManager::callAsync (
        [safePage = juce::Component::SafePointer<Rack_Section> (&page),
         safeField = juce::Component::SafePointer<juce::Label> (&field), title, message]
        {
            if (safePage == nullptr)
                return;

            juce::Component* owner = safePage->GetDocument().content;

            if (owner == nullptr)
                owner = safePage->getTopLevelComponent();

            if (owner == nullptr)
                return;

            Rack_Question::Ask (*owner, title, message, { "OK" },
                                [safeField] (int)
                                {
                                    // The focus the question gives back lies on the field, which is not being
                                    // edited: typing would go nowhere.
                                    if (safeField != nullptr && safeField->isShowing())
                                        safeField->showEditor();
                                });
        });
}
