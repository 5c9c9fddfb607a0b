// libFuzzer target for what the game's client reads from its zone: the game's
// local player, and the game's actors (controller, player state, characters,
// creatures, persons, gathering nodes, the game state) arriving from the input
// with their replicated records and calling the client. A packet must be
// taken or end the join with a network failure, without a crash, a hang or a
// leak; the client's world is then torn down whole.

#include "NetFuzzHarness.h"

namespace
{
NetFuzz::FClient& Client()
{
	static NetFuzz::FClient Made(TEXT("/Game/Maps/Dezazar"), EProcessFlavour::Client);
	return Made;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	Client();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	Client().Run(Data, Size);
	return 0;
}
