#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"

TEST_F (MixerTest, DriverProxyForwardsUnitWritesAndAnswersTheDriverResult)
{
    setUnits ({ { 32768, 6, 2 } });
    const int32_t buses[] = { 0, 3 };
    const int32_t sides[] = { 0, 1 };
    const float gains[] = { 1.0f, 0.5f };

    ASSERT_EQ (proxy->SetDeviceParam (32768, 11, 65535), 0);
    ASSERT_EQ (proxy->SetChannelParam (32768, 16, 5, 0x3F000000u), 0);
    ASSERT_EQ (proxy->SetMixerBusParams (32768, 4, buses, 2, sides, gains), 0);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceParam (32768, 11), 65535u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 16, 5), 0x3F000000u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getMixerBusParam (32768, 4, 3, 1), 0.5f);

    // Whatever the driver answers comes back unchanged.
    Vexa2Simulation::setResult (Vexa2Simulation::Call::setDeviceParam, 7);
    Vexa2Simulation::setResult (Vexa2Simulation::Call::setChannelParam, -21);
    EXPECT_EQ (proxy->SetDeviceParam (32768, 11, 0), 7);
    EXPECT_EQ (proxy->SetChannelParam (32768, 16, 5, 0), -21);

    // Without a driver every write answers -9.
    CVexa2InfoDebugProxy detached (nullptr);
    EXPECT_EQ (detached.SetDeviceParam (32768, 11, 0), -9);
    EXPECT_EQ (detached.SetChannelParam (32768, 16, 5, 0), -9);
    EXPECT_EQ (detached.SetMixerBusParams (32768, 4, buses, 2, sides, gains), -9);
    EXPECT_EQ (detached.SetDeviceSampleRate (32768, 48000), -9);
}
