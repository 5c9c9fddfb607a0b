// The logout countdown the zone answers from its content: timed by
// logout_seconds, with combat_disengage_seconds as the window a fight keeps a
// player from leaving; untimed, warned once, while the bundle has no row.

#include "Engine/GameInstance.h"
#include "VandrelContentClient.h"
#include "VandrelGameMode.h"
#include "VandrelSaidOnce.h"
#include "VandrelServerLog.h"

namespace
{
const FName LogoutRow(TEXT("logout_seconds"));
const FName DisengageRow(TEXT("combat_disengage_seconds"));

void ReadDisengageWindow(const UVandrelContentClient& Content, FVandrelLogoutRules& Rules)
{
	double Window = 0.0;
	if (Content.FindBalanceNumber(DisengageRow, Window) && Window > 0.0)
	{
		Rules.DisengageSeconds = Window;
	}
}
} // namespace

// From logout_seconds and combat_disengage_seconds; untimed, with one
// Warning per game mode, while the bundle carries no positive logout row.
FVandrelLogoutRules AVandrelGameMode::GetLogoutRules()
{
	FVandrelLogoutRules Rules;
	const UVandrelContentClient* Content =
	    UGameInstance::GetSubsystem<UVandrelContentClient>(FindGameInstance());
	double Seconds = 0.0;
	if (Content != nullptr && Content->FindBalanceNumber(LogoutRow, Seconds) && Seconds > 0.0)
	{
		Rules.bTimed = true;
		Rules.LogoutSeconds = Seconds;
		ReadDisengageWindow(*Content, Rules);
		return Rules;
	}
	if (VandrelZone::SayOnce(bLogoutRowMissingSaid))
	{
		UE_LOG(
		    LogVandrelServer, Warning,
		    TEXT(
		        "zone %s: the bundle carries no positive balance_config row %s, so a logout finishes at once "
		        "and a closed connection's pawn goes at once -- the behaviour before VDL-0268, until the "
		        "database carries the row"),
		    *RegionText(), *LogoutRow.ToString());
	}
	if (Content != nullptr)
	{
		ReadDisengageWindow(*Content, Rules);
	}
	return Rules;
}
