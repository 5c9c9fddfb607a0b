// libFuzzer target for what a client reads from its zone: the answer to
// hello, a welcome, failures, batches, actors arriving with their state and
// properties, updates, destructions and remote calls. A packet must be taken
// or end the join with a network failure, without a crash, a hang or a leak;
// the client's world is then torn down whole.

#include "NetFuzzHarness.h"

namespace
{
NetFuzz::FClient& Client()
{
	static NetFuzz::FClient Made(TEXT("/Game/Maps/Dezazar"));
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
