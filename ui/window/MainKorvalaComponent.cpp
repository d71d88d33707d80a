/*
 * Builds the window's content from two nested scrolling areas: the outer viewport moves everything
 * vertically, and the inner one moves the input strips sideways beside the master section. The
 * inner viewport's strip scroll bar becomes a child of this component, so it keeps its place at
 * the bottom while the content scrolls. Sizes flow from the strips, the master section and the
 * edge pictures into the width and height getters, and resized turns them into positions.
 * Attaching binds this component first, then rebuilds the strips, rebinds the master section and
 * lays everything out again.
 */
#include "ui/window/MainKorvalaComponent.h"

#include "ui/look/VexaLookAndFeel.h"
#include "ui/window/InputSectionComponent.h"
#include "ui/window/InputStripViewport.h"
#include "ui/window/MainBackgroundComponent.h"
#include "ui/window/MasterSection.h"
#include "ui/window/WindowArtwork.h"
#include "platform/text/XmlNumber.h"

namespace
{
void attachAgain (MixerBlockComponent& component, DMixer::CMxObject* object)
{
    // A component that still holds an object lets go of it first, so its old children and
    // listeners are gone before the new object comes in.
    if (component.getMixerObject() != nullptr)
        component.detachFromMixerObject();

    component.attachToMixerObject (object);
}
} // namespace

MainKorvalaComponent::MainKorvalaComponent (DMixer::CMxObject* mixer)
    : MixerBlockComponent (mixer)
    , background (WindowArtwork::load ("main_background.png"))
    , emptySlot (WindowArtwork::load ("main_empty_slot.png"))
    , leftEdge (WindowArtwork::load ("main_edge_left.png"))
    , rightEdge (WindowArtwork::load ("main_edge_right.png"))
    , bottomEdge (WindowArtwork::load ("main_edge_bottom.png"))
{
    // Opaque tells JUCE not to paint what lies behind, which is why paintArt falls back to a black
    // fill when the background picture is missing.
    setOpaque (true);

    // One number serves twice: as the thickness of the outer scroll bar and as the inset the
    // background strip leaves free for it. It is 16 when the right edge picture did not load.
    const auto edge = rightEdge.isValid() ? rightEdge.getWidth() : 16;
    mainBackground = new MainBackgroundComponent (edge);
    addAndMakeVisible (mainViewport);
    mainViewport.setScrollBarThickness (edge);
    // True hands ownership to the viewport, so the raw pointer stays usable only as long as the
    // viewport keeps this component.
    mainViewport.setViewedComponent (mainBackground, true);
    mainViewport.setScrollBarsShown (true, false);
    mainViewport.getVerticalScrollBar().setLookAndFeel (&scrollLook);

    inputViewport = std::make_unique<InputStripViewport> ("Input Section Viewport");
    mainBackground->addAndMakeVisible (inputViewport.get());

    masterSection = std::make_unique<MasterSection> (mixer);
    masterSection->setName ("Master Section");
    mainBackground->addAndMakeVisible (masterSection.get());

    inputSection = std::make_unique<InputSectionComponent> (mixer);
    inputSection->setExtraHeight (16);
    inputSection->buildStrips (mixer);
    // False leaves ownership with the unique_ptr, so the viewport must not delete the section.
    inputViewport->setViewedComponent (inputSection.get(), false);

    auto& bar = inputViewport->getStripScrollBar();
    bar.setButtonRepeatSpeed (500, 150, 50);
    inputViewport->setSnapWidth (inputSection->getStripWidth());
    inputViewport->setSingleStepSizes (inputSection->getStripWidth(), inputSection->getStripWidth());
    // A JUCE component has one parent at a time, so this takes the bar out of the vertically
    // scrolled content.
    addAndMakeVisible (bar);

    // The layout comes before setSize because getFullWidth multiplies the number of strips shown
    // by their width.
    inputSection->updateLayout();
    setSize (getFullWidth(), getContentHeight());
    // JUCE calls resized from setSize only when the size really changes, so this call places the
    // parts in either case.
    resized();
}

MainKorvalaComponent::~MainKorvalaComponent()
{
    // Within a destructor this calls the class's own version, which works on both sections, so it
    // has to run before they are reset.
    detachFromMixerObject();
    removeChildComponent (&inputViewport->getStripScrollBar());
    // The inner viewport lets go of the section before either of them is destroyed.
    inputViewport->setViewedComponent (nullptr, false);
    // JUCE does not own a look-and-feel set on a component, and expects none to be in use when it
    // is destroyed.
    mainViewport.getVerticalScrollBar().setLookAndFeel (nullptr);
    loadingOverlay.reset();
    masterSection.reset();
    inputViewport.reset();
    inputSection.reset();
    // The viewport deletes the background component here, after the master section and the inner
    // viewport placed on it have gone.
    mainViewport.setViewedComponent (nullptr, true);
}

//==============================================================================
int MainKorvalaComponent::getFixedWidth() const
{
    if (masterSection == nullptr || masterSection->getWidth() == 0)
        return 500;

    // A master section 325 wide between two edges of 16 gives 357; a missing picture counts as 0
    // wide.
    return juce::jmax (300, masterSection->getWidth() + leftEdge.getWidth() + rightEdge.getWidth());
}

int MainKorvalaComponent::getFullWidth() const
{
    if (inputSection == nullptr)
        return 200;

    // Strips hidden by a view filter take no room: the window is never wider than what it shows.
    return getFixedWidth() + inputSection->getNumStripsShown() * inputSection->getStripWidth();
}

int MainKorvalaComponent::getContentHeight() const
{
    auto height = bottomEdge.getHeight();

    if (getMixerObject() != nullptr && inputSection != nullptr)
        height += inputSection->getStripHeight();

    return height;
}

int MainKorvalaComponent::getInputWidth() const
{
    return inputSection->getWidth();
}

juce::Point<double> MainKorvalaComponent::getScrollPosition() const
{
    // JUCE offers the scroll bar getter only as a non-const method, hence the cast; nothing is
    // changed through it. The point's x carries the vertical position and its y the horizontal
    // one, in the order setScrollPosition takes them.
    auto& self = const_cast<MainKorvalaComponent&> (*this);
    return { self.mainViewport.getVerticalScrollBar().getCurrentRangeStart(),
             inputViewport->getStripScrollBar().getCurrentRangeStart() };
}

void MainKorvalaComponent::setScrollPosition (double vertical, double horizontal)
{
    mainViewport.getVerticalScrollBar().setCurrentRangeStart (vertical);
    inputViewport->getStripScrollBar().setCurrentRangeStart (horizontal);
}

//==============================================================================
int MainKorvalaComponent::getNumViewFilters() const
{
    return inputSection->getNumViewFilters();
}

juce::String MainKorvalaComponent::getViewFilterName (int index) const
{
    return inputSection->getViewFilterName (index);
}

juce::String MainKorvalaComponent::getViewFilterDescription (int index) const
{
    return inputSection->getViewFilterDescription (index);
}

bool MainKorvalaComponent::isViewFilterEnabled (int index) const
{
    return inputSection->getViewFilterState (index);
}

void MainKorvalaComponent::toggleViewFilter (int index)
{
    inputSection->setViewFilterState (index, ! inputSection->getViewFilterState (index));
    // The new filter state shows only after this layout. The component's own size is not set here,
    // although getFullWidth follows the number of strips shown.
    inputSection->updateLayout();
    inputViewport->repaint();
}

void MainKorvalaComponent::fillTabView (juce::XmlElement& tabView) const
{
    auto* filters = tabView.createNewChildElement ("view_filter");
    filters->setAttribute ("version", 0);

    for (int i = 0; i < inputSection->getNumViewFilters(); ++i)
    {
        auto* filter = filters->createNewChildElement ("filter");
        // Filters are stored by name, and applyTabView looks them up by name, so a saved view does
        // not depend on their order.
        filter->setAttribute ("name", inputSection->getViewFilterName (i));
        filter->setAttribute ("state", inputSection->getViewFilterState (i) ? 1 : 0);
    }

    inputSection->saveSendViews (tabView);
}

void MainKorvalaComponent::applyTabView (const juce::XmlElement& tabView)
{
    for (auto* child : tabView.getChildIterator())
    {
        if (child->hasTagName ("view_filter"))
        {
            if (! XmlNumber::integer (*child, "version", 0))
                continue;

            // The condition tests whether a value was obtained, not whether it is true. A filter
            // without a "state" attribute yields false and is switched off, while one whose state
            // gives no value is skipped and keeps its setting.
            for (auto* filter : child->getChildWithTagNameIterator ("filter"))
                if (const auto state = filter->hasAttribute ("state") ? XmlNumber::flag (*filter, "state") : false)
                    inputSection->setViewFilterEnabled (filter->getStringAttribute ("name"), *state);

            // One layout after the loop covers all the filters just applied.
            inputSection->updateLayout();
            inputViewport->repaint();
        }
        else if (child->hasTagName ("send_views"))
        {
            inputSection->loadSendViews (*child);
        }
    }
}

void MainKorvalaComponent::updateContentLayout()
{
    // The strips are laid out first, so the snap width, the step sizes and the positions set by
    // resized are taken from the new layout.
    inputSection->updateLayout();
    inputViewport->setSnapWidth (inputSection->getStripWidth());
    inputViewport->setSingleStepSizes (inputSection->getStripWidth(), inputSection->getStripWidth());
    resized();
}

//==============================================================================
void MainKorvalaComponent::showLoadingOverlay()
{
    // A second call keeps the label already shown, so one removeLoadingOverlay ends it however
    // often it was asked for.
    if (loadingOverlay != nullptr)
        return;

    loadingOverlay = std::make_unique<juce::Label> ("Loading...", "Loading...");
    loadingOverlay->setFont (VexaLookAndFeel::getLabelFont().withHeight (48.0f));
    loadingOverlay->setJustificationType (juce::Justification::centred);
    loadingOverlay->setEditable (false, false, false);
    loadingOverlay->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    loadingOverlay->setColour (juce::Label::backgroundColourId, juce::Colour::fromRGB (42, 42, 42));
    loadingOverlay->setOpaque (true);
    // Sized here because resized adjusts the label only on later size changes.
    loadingOverlay->setBounds (getLocalBounds());
    addAndMakeVisible (loadingOverlay.get());
    // The label goes above the other children; false leaves the keyboard focus where it is.
    loadingOverlay->toFront (false);
}

void MainKorvalaComponent::removeLoadingOverlay()
{
    loadingOverlay.reset();
}

//==============================================================================
void MainKorvalaComponent::attachToMixerObject (DMixer::CMxObject* mixer)
{
    // The binding comes first because the layout at the end reads getContentHeight, which counts
    // the strips only while a mixer object is set.
    MixerBlockComponent::attachToMixerObject (mixer);
    inputSection->buildStrips (mixer);
    attachAgain (*masterSection, mixer);
    updateContentLayout();
}

void MainKorvalaComponent::detachFromMixerObject()
{
    if (inputSection != nullptr)
    {
        // The strips go before their section is detached, and both sections are detached before
        // this component gives up its own binding. The section objects stay for the next attach.
        inputSection->clearStrips();
        inputSection->detachFromMixerObject();
    }

    if (masterSection != nullptr)
        masterSection->detachFromMixerObject();

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}

//==============================================================================
void MainKorvalaComponent::paint (juce::Graphics& g)
{
    art.draw (g, *this, getLocalBounds(), [this] (juce::Graphics& artGraphics) { paintArt (artGraphics); });
}

void MainKorvalaComponent::paintArt (juce::Graphics& g) const
{
    const auto w = getWidth(), h = getHeight();

    if (background.isValid())
        g.drawImage (background, 0, 0, w, h, 0, 0, background.getWidth(), background.getHeight());
    else
        g.fillAll (juce::Colours::black);

    if (bottomEdge.isValid())
        g.drawImage (bottomEdge, 0, h - bottomEdge.getHeight(), w, bottomEdge.getHeight(), 0, 0, bottomEdge.getWidth(),
                     bottomEdge.getHeight());

    // The side edges are drawn after the bottom edge and over the full height, so they cover its
    // two ends.
    if (leftEdge.isValid())
        g.drawImage (leftEdge, 0, 0, leftEdge.getWidth(), h, 0, 0, leftEdge.getWidth(), leftEdge.getHeight());

    if (rightEdge.isValid())
        g.drawImage (rightEdge, w - rightEdge.getWidth(), 0, rightEdge.getWidth(), h, 0, 0, rightEdge.getWidth(),
                     rightEdge.getHeight());
}

void MainKorvalaComponent::resized()
{
    // The constructor makes the input section after the inner viewport and the master section, so
    // its presence stands for theirs in the code below.
    if (inputSection == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    const auto left = leftEdge.getWidth(), right = rightEdge.getWidth();
    const auto masterWidth = masterSection->getWidth();
    auto& bar = inputViewport->getStripScrollBar();
    const auto barHeight = 15;

    mainViewport.setBounds (left, 0, w - left, h - bottomEdge.getHeight());
    // The height is that of the content, not of the window, so a shorter window leaves something
    // to scroll.
    mainBackground->setSize (mainViewport.getWidth(), getContentHeight() - bottomEdge.getHeight());
    // With w 1000, a left edge of 10, a right edge of 16 and a master section of 325, the
    // background is 990 wide and the master section starts at 649. The inner viewport below is
    // also 649 wide, so the two meet exactly.
    masterSection->setTopLeftPosition (mainBackground->getWidth() - masterWidth - right, 0);
    inputViewport->setBounds (0, 0, juce::jmax (0, w - masterWidth - left - right),
                              barHeight + inputSection->getStripHeight() + 10);
    // The bar is placed in this component's coordinates, so it needs the left edge added, unlike
    // the viewport it belongs to.
    bar.setBounds (left, h - barHeight, inputViewport->getWidth(), barHeight);
    inputViewport->updateStripScrollBar();

    if (loadingOverlay != nullptr)
        loadingOverlay->setBounds (getLocalBounds());
}
