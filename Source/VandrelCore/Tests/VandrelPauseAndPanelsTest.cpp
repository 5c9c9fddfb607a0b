// The pause, panel and body-stand decisions walked over their whole tables.

#include "VandrelBodyStand.h"
#include "VandrelPanels.h"
#include "VandrelPause.h"

#include <gtest/gtest.h>

namespace
{
using Press = EVandrelPausePress;
using Outcome = EVandrelPauseOutcome;

// Asks DecideOutcome about each press twice, with and without the shell. The first four open or
// close something on the spot and ignore the shell; Characters, LogOut and Quit depend on it and
// are refused when it is absent.
TEST(VandrelPause, EveryPressWithAndWithoutTheShell)
{
	struct FCell
	{
		Press P;
		Outcome WithShell;
		Outcome WithoutShell;
	};
	const FCell Cells[] = {
	    {Press::Resume, Outcome::Resume, Outcome::Resume},
	    {Press::Settings, Outcome::OpenSettings, Outcome::OpenSettings},
	    {Press::ReportBug, Outcome::OpenBugReport, Outcome::OpenBugReport},
	    {Press::WhatsNew, Outcome::OpenWhatsNew, Outcome::OpenWhatsNew},
	    {Press::Characters, Outcome::ForgetSelectionThenLeave, Outcome::RefusedNoShell},
	    {Press::LogOut, Outcome::LogOutThenForgetSessionThenLeave, Outcome::RefusedNoShell},
	    {Press::Quit, Outcome::Quit, Outcome::RefusedNoShell},
	};
	for (const FCell& Cell : Cells)
	{
		EXPECT_EQ(VandrelPause::DecideOutcome(Cell.P, true), Cell.WithShell) << static_cast<int>(Cell.P);
		EXPECT_EQ(VandrelPause::DecideOutcome(Cell.P, false), Cell.WithoutShell) << static_cast<int>(Cell.P);
	}
	// Values outside the table are refused even with the shell present, so a bad cast cannot end
	// in leaving or quitting.
	EXPECT_EQ(VandrelPause::DecideOutcome(static_cast<Press>(7), true), Outcome::RefusedNoShell);
	EXPECT_EQ(VandrelPause::DecideOutcome(static_cast<Press>(200), false), Outcome::RefusedNoShell);
}

TEST(VandrelPanels, PanelWords)
{
	// Indexed by the enum's numeric value, so the order here must follow EVandrelPanel. A panel
	// inserted in the middle shifts the words after it.
	const TCHAR* Words[] = {TEXT("none"),     TEXT("crafting"),  TEXT("bag"),  TEXT("pause"),
	                        TEXT("settings"), TEXT("bug"),       TEXT("loot"), TEXT("weave"),
	                        TEXT("journal"),  TEXT("character"), TEXT("map"),  TEXT("guild"),
	                        TEXT("vendor"),   TEXT("what's new")};
	for (int32 Value = 0; Value < 14; ++Value)
	{
		EXPECT_EQ(VandrelPanels::PanelName(static_cast<EVandrelPanel>(Value)), FString(Words[Value]))
		    << Value;
	}
	// Values past the last panel share the word of panel 0.
	EXPECT_EQ(VandrelPanels::PanelName(static_cast<EVandrelPanel>(14)), FString(TEXT("none")));
	EXPECT_EQ(VandrelPanels::PanelName(static_cast<EVandrelPanel>(255)), FString(TEXT("none")));
}

// The first flag says whether the person's own body is loaded, the second whether the fallback is.
// A missing catalogue means waiting in both runs, since the lookup has not yet failed.
TEST(VandrelBody, StandChoiceForEveryLookup)
{
	const EVandrelBodyLookup Lookups[] = {EVandrelBodyLookup::NoCatalogue, EVandrelBodyLookup::UnknownPeople,
	                                      EVandrelBodyLookup::NoBodyRecorded, EVandrelBodyLookup::Found};
	// Read in step with Lookups: index 1, an unknown people, expects the fallback here and nothing
	// below.
	const uint8 BothLoaded[] = {VandrelBody::StandWaiting, VandrelBody::StandFallback,
	                            VandrelBody::StandFallback, VandrelBody::StandOwn};
	const uint8 NeitherLoaded[] = {VandrelBody::StandWaiting, VandrelBody::StandNothing,
	                               VandrelBody::StandNothing, VandrelBody::StandNothing};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		EXPECT_EQ(VandrelBody::StandChoice(Lookups[Index], true, true), BothLoaded[Index]) << Index;
		EXPECT_EQ(VandrelBody::StandChoice(Lookups[Index], false, false), NeitherLoaded[Index]) << Index;
	}
	// A found body that is not loaded falls back like any other miss.
	EXPECT_EQ(VandrelBody::StandChoice(EVandrelBodyLookup::Found, false, true), VandrelBody::StandFallback);
	// The first flag cannot help an unknown people, which has no body of its own to stand in.
	EXPECT_EQ(VandrelBody::StandChoice(EVandrelBodyLookup::UnknownPeople, true, false),
	          VandrelBody::StandNothing);
}
} // namespace
