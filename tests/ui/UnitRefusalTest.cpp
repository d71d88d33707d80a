/*
 * Simulates a unit that refuses chosen settings and checks that a refused edit leaves no trace in
 * the mixer model. One table drives the test: a row names the object, the property, the new value,
 * the refusal to install and the other properties that must stay put. For each row the state is
 * recorded, the edit is tried under the refusal and compared with the record, then the refusal is
 * lifted and the same edit must succeed. Accepted values stay in the model, so later rows start
 * from what earlier ones left.
 */
#include "BlockTestFixture.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/objects/CMxOutput.h"
#include "model/CMxPropertyTable.h"
#include "platform/simulation/SimulationScenarioSource.h"

#include <functional>

namespace
{
/** A block that records the values it is told, as a control of the window would show them. */
class ShownValues : public MixerBlockComponent
{
public:
    using MixerBlockComponent::MixerBlockComponent;

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*) override
    {
        shown.push_back ({ propertyId, valueOf (propertyId, value.getData()) });
    }

    // Reads a raw property value as a double so that floats, booleans and integers can share one
    // table and one comparison. The pointer carries no type, so the id must be that of the
    // property the value belongs to; another id could misread the bytes.
    static double valueOf (int propertyId, const void* value)
    {
        switch (CMxPropertyTable::GetValueType (propertyId))
        {
            case kPTFloat: return CMxValueBuffer::GetFloat (value);
            case kPTBoolean: return CMxValueBuffer::GetBool (value) ? 1.0 : 0.0;
            default: return CMxValueBuffer::GetInt (value);
        }
    }

    std::vector<std::pair<int, double>> shown;
};

// Property change callback that appends to the vector of doubles passed as user data. That vector
// has to outlive the registration.
int recordValue (int propertyId, const void* value, void* userData, DMixer::CMxObject*)
{
    static_cast<std::vector<double>*> (userData)->push_back (ShownValues::valueOf (propertyId, value));
    return kMxSuccess;
}

// Reads the current value from the object itself, not from what a listener was told. A failed read
// is reported with the property id, but the caller still gets a number back.
double held (CMxBase& object, int propertyId)
{
    CMxValueBuffer value;
    EXPECT_EQ (object.GetPropertyValue (propertyId, value.data()), kMxSuccess) << propertyId;
    return ShownValues::valueOf (propertyId, value.data());
}

using Refusal = std::function<void (SimulationScenario::Unit&)>;

Refusal channelParam (uint32_t channel, uint32_t parameter)
{
    // Captures by copy, because the refusal runs later, inside setRefusal, when the arguments of
    // this call are gone.
    return [=] (SimulationScenario::Unit& unit) { unit.refusedChannelParams.emplace_back (channel, parameter); };
}

Refusal deviceParam (uint32_t parameter)
{
    return [=] (SimulationScenario::Unit& unit) { unit.refusedDeviceParams.push_back (parameter); };
}

/** Makes the unit refuse what a refusal names, or nothing. */
void setRefusal (uint64_t hardwareId, const Refusal& refusal)
{
    // A failed assertion here leaves only this helper; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE (SimulationScenarioSource::modify (
                     [&] (SimulationScenario& scenario)
                     {
                         for (auto& unit : scenario.units)
                         {
                             if (unit.hardwareId != hardwareId)
                                 continue;

                             // Earlier refusals are wiped before the new one is added, so rows do
                             // not pile up and an empty refusal makes the unit accept everything
                             // again.
                             unit.refusedChannelParams.clear();
                             unit.refusedDeviceParams.clear();
                             unit.refusesSampleRate = false;

                             if (refusal)
                                 refusal (unit);
                         }
                     })
                     .wasOk());
}
} // namespace

class UnitRefusalTest : public BlockTest
{
protected:
    /** The output of a mixer at a hardware index. */
    static CMxBase& outputAt (CMxMixer& mixer, int hardwareIndex)
    {
        for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer.FindChild (kOutput, i); output->GetIntValue (kPropSynchOut) == hardwareIndex)
                return *output;

        // Marks the test as failed without stopping it. A reference still has to be returned, so
        // the first output stands in.
        ADD_FAILURE() << "no output at " << hardwareIndex;
        return *mixer.FindChild (kOutput, 0);
    }

    /** The first output of a mixer of an I/O type. */
    static CMxBase& outputOfIOType (CMxMixer& mixer, int ioType)
    {
        for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer.FindChild (kOutput, i); output->GetIntValue (kPropIOType) == ioType)
                return *output;

        ADD_FAILURE() << "no output of I/O type " << ioType;
        return *mixer.FindChild (kOutput, 0);
    }
};

// A value the unit refuses, set from the window as an undoable edit, is answered with the refusal and leaves
// everything as the unit holds it: the object and the values that move with it (a level and its position, the
// other member of a pair), what its listeners and the window's control were told, the undo history and the saved
// session. Once the unit takes the value, the same edit goes through.
TEST_F (UnitRefusalTest, ARefusedSettingLeavesEverythingAsTheUnitHoldsIt)
{
    auto& talvern = loadTemplate (kMixerTypeTalvern);

    using Find = std::function<CMxBase&()>;
    // These helpers build finders that look the object up on each call. The index is copied
    // because it is a parameter that ends with the helper, while the mixer is captured by
    // reference. The return type is spelled out because a lambda would otherwise deduce a plain
    // value and drop the reference.
    const auto in = [&] (int hardwareInput) -> Find
    {
        return [&, hardwareInput]() -> CMxBase& { return inputOn (talvern, hardwareInput); };
    };
    const auto aux = [&] (int index) -> Find
    {
        return [&, index]() -> CMxBase& { return *talvern.FindChild (kAuxBus, index); };
    };
    const auto out = [&] (int hardwareIndex) -> Find
    {
        return [&, hardwareIndex]() -> CMxBase& { return outputAt (talvern, hardwareIndex); };
    };
    const Find monitor = [&]() -> CMxBase& { return outputOfIOType (talvern, kMonitorIOType); };
    const Find mixer = [&]() -> CMxBase& { return talvern; };
    const Find rootObject = [&]() -> CMxBase& { return root(); };

    struct Case
    {
        const char* what;
        Find object;
        int propertyId;
        double value;
        Refusal refusal;
        // Properties on this or another object that move with the edited one, and so must also
        // keep their values when it is refused.
        std::vector<std::pair<Find, int>> alsoKept;
    };

    // The stereo row edits input 0 and also watches input 1, the other half of the pair. Level and
    // position rows name the same device parameter, so a refusal has to hold whichever of the two
    // is edited, and each row watches the other one. The fractional and negative values are exact
    // as floats, which the exact comparison at the end of the loop relies on.
    const Case cases[] = {
        { "Mic/Line", in (1), kPropIOType, kMicIOType, channelParam (1, 0), {} },
        { "pad", in (1), kPropPad, 1, channelParam (1, 1), {} },
        { "+48V", in (1), kProp48VEnable, 1, channelParam (1, 3), {} },
        { "low cut", in (1), kPropLowCut, 1, channelParam (1, 4), {} },
        { "impedance", in (1), kPropImpedance, 300, channelParam (1, 7), {} },
        { "stereo link",
          in (0),
          kPropStereo,
          1,
          channelParam (0, 2),
          { { in (1), kPropStereo }, { in (1), kPropFaderLevel }, { in (0), kPropCRPanPosition } } },
        { "sample-rate converter", in (8), kPropSRCActive, 1, deviceParam (31), { { in (9), kPropSRCActive } } },
        { "direct output", in (3), kPropOutputDestination, 16, channelParam (3, 19), {} },
        { "aux fader",
          aux (0),
          kPropFaderLevel,
          -12,
          deviceParam (CMxAuxBus::kFaderParameter),
          { { aux (0), kPropFaderLevelTapered } } },
        { "aux fader position",
          aux (0),
          kPropFaderLevelTapered,
          0.5,
          deviceParam (CMxAuxBus::kFaderParameter),
          { { aux (0), kPropFaderLevel } } },
        { "aux send",
          aux (0),
          kPropHP1SendLevel,
          -6,
          deviceParam (CMxAuxBus::kHP1SendParameter),
          { { aux (0), kPropHP1SendLevelTapered } } },
        { "second aux's send position",
          aux (1),
          kPropHP2SendLevelTapered,
          0.5,
          deviceParam (CMxAuxBus::kHP2SendParameter2),
          { { aux (1), kPropHP2SendLevel } } },
        { "aux mute", aux (1), kPropMute, 1, deviceParam (CMxAuxBus::kMuteMonoParameter2), {} },
        { "output pad", out (8), kPropPad, 1, deviceParam (25), { { out (9), kPropPad } } },
        { "monitor level",
          monitor,
          kPropCRMonitorLevel,
          -20,
          deviceParam (CMxOutput::kMonitorLevelParameter),
          { { monitor, kPropCRMonitorLevelTapered } } },
        { "post-fader metering", mixer, kPropPostFaderMetering, 1, deviceParam (21), {} },
        { "clip hold", rootObject, kPropClipHold, 3, deviceParam (19), {} },
        { "sample rate",
          rootObject,
          kPropSampleRate,
          96000,
          [] (SimulationScenario::Unit& unit) { unit.refusesSampleRate = true; },
          {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& object = c.object();
        const auto id = c.propertyId;
        const auto before = held (object, id);
        // Guards against a row whose value is already held, perhaps through an earlier row;
        // refusal and acceptance would then look alike.
        ASSERT_NE (before, c.value) << "the case sets a new value";

        std::vector<double> keptBefore;

        for (const auto& [find, keptId] : c.alsoKept)
            keptBefore.push_back (held (find(), keptId));

        // The session is compared as text, so a change to any saved property shows, even one the
        // row does not list.
        const auto saved = root().SaveToXml()->toString();
        std::vector<double> told;
        CMxCallbackHandle handle = nullptr;
        ASSERT_EQ (object.AddPropertyChangeCallback (id, recordValue, &told, &handle), kMxSuccess);
        // Stands for the on-screen control: the edit goes out through it, and it records what it
        // is told in return.
        ShownValues window (&object);
        // Without this, undo steps from the previous row's accepted edit would make canUndo true
        // after the refusal.
        undoManager.clearUndoHistory();

        // Shared by the refused and the accepted attempt, so the two differ only in what the unit
        // allows. The setter is picked by the property's declared type, since the table holds
        // every value as a double.
        const auto set = [&]
        {
            switch (CMxPropertyTable::GetValueType (id))
            {
                case kPTFloat: return window.setFloatProperty (id, (float) c.value, true);
                case kPTBoolean: return window.setBoolProperty (id, c.value != 0, true);
                default: return window.setIntProperty (id, (int32_t) c.value, true);
            }
        };

        setRefusal (32768, c.refusal);
        EXPECT_NE (set(), kMxSuccess);
        EXPECT_EQ (held (object, id), before);

        for (size_t k = 0; k < c.alsoKept.size(); ++k)
            EXPECT_EQ (held (c.alsoKept[k].first(), c.alsoKept[k].second), keptBefore[k])
                << CMxPropertyTable::GetPropertyName (c.alsoKept[k].second);

        // Hearing nothing is fine, and so is hearing the old value again; only a different value
        // fails.
        for (const auto value : told)
            EXPECT_EQ (value, before) << "a listener heard the refused value";

        // Unlike the listener, the control must have been told something, because it may already
        // display the value the user tried. Only the last message counts, and the pair with id -1
        // makes an empty list fail instead of reading past it.
        EXPECT_EQ (window.shown.empty() ? std::make_pair (-1, 0.0) : window.shown.back(), std::make_pair (id, before))
            << "the window's control is told the value held";
        EXPECT_FALSE (undoManager.canUndo()) << "a refused edit is no undo step";
        EXPECT_EQ (root().SaveToXml()->toString(), saved);

        // The unit takes it now.
        setRefusal (32768, nullptr);
        EXPECT_EQ (set(), kMxSuccess);
        EXPECT_EQ (held (object, id), c.value);
        EXPECT_TRUE (undoManager.canUndo());
        // The callback points at a vector local to this pass, so it is removed before the vector
        // goes away.
        EXPECT_EQ (object.RemovePropertyChangeCallback (id, handle), kMxSuccess);
    }
}
