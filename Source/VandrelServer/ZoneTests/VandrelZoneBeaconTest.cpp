// The zone server's liveness beacon as a prober meets it: a connect to its
// port completes and reads the end of the stream while the pump stamps the
// heartbeat, is refused once stamping stopped past the threshold (here one
// second, far under the pump's fifteen), opens again at the next stamp, and
// is refused after the process ended.

#include "VandrelBeaconSocket.h"
#include "VandrelZoneProgramSupport.h"

#include <csignal>

namespace
{
using namespace VandrelZoneTests;
using VandrelBeaconProbe::EProbe;

class VandrelZoneBeacon : public FZoneProgramTest
{
};

TEST_F(VandrelZoneBeacon, TheBeaconAnswersWhileThePumpStampsAndIsRefusedWhenStaleOrGone)
{
	FZoneServices Services;
	const int BeaconPort = VandrelBeaconProbe::FreePort();
	const fs::path Project = MakeZoneProject("zone");
	std::ofstream(Project / "Config" / "DefaultGame.ini", std::ios::app)
	    << ZoneIni(Services, Project) << "[/Script/VandrelServer.VandrelGameMode]\nBeaconPort=" << BeaconPort
	    << "\nBeaconStaleSeconds=1\nBeaconAddress=\"127.0.0.1\"\n";
	int Port = 0;
	std::unique_ptr<FProgram> Zone = StartZone(Project, "Landing", {}, Port);
	ASSERT_GT(Port, 0) << Zone->Log() << Zone->Output();

	const std::string Stale = "has not ticked for more than 1 seconds, so tcp/" + std::to_string(BeaconPort);
	const std::string Opened = "beacon: listening on tcp/" + std::to_string(BeaconPort);
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(BeaconPort, EProbe::AnsweredEmpty, 40.0)) << Zone->Log();
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(BeaconPort, EProbe::Refused, 10.0)) << Zone->Log();
	ASSERT_TRUE(Zone->WaitForLog(Stale));
	const size_t Closings = CountOf(Zone->Log(), Stale);
	EXPECT_EQ(Closings, CountOf(Zone->Log(), Opened)) << "one Error for each closing";

	// The next pump's stamp opens the port again. One second after that stamp
	// the port closes again, perhaps before the log is read here, so the log
	// holds one opening more than closings, or as many.
	ASSERT_TRUE(VandrelBeaconProbe::WaitForProbe(BeaconPort, EProbe::AnsweredEmpty, 40.0)) << Zone->Log();
	const std::string Log = Zone->Log();
	const size_t Openings = CountOf(Log, Opened);
	const size_t Stales = CountOf(Log, Stale);
	EXPECT_GE(Openings, 2u) << Log;
	EXPECT_TRUE(Openings == Stales + 1 || Openings == Stales) << Log;

	Zone->Signal(SIGTERM);
	Zone->WaitForExit();
	EXPECT_EQ(VandrelBeaconProbe::Probe(BeaconPort), EProbe::Refused);
}
} // namespace
