// The HUD's fallen line: while the local character lies fallen the band's ash
// line counts down to waking from the same content rows the zone uses; when it
// stands again the bone line says so.

#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VandrelCharacter.h"
#include "VandrelContentClient.h"
#include "VandrelFallenLine.h"
#include "VandrelHudWidget.h"
#include "VandrelRespawnRows.h"
#include "VandrelUILog.h"

void UVandrelHudWidget::RefreshFallenLine()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	const AVandrelCharacter* Pawn = Cast<AVandrelCharacter>(GetOwningPlayerPawn());
	const bool bFallen = Pawn != nullptr && Pawn->GetMaxHealth() > 0.0f && Pawn->GetHealth() <= 0.0f;
	// A preview HUD's health figures come with the capture preview.
	if (bFallen)
	{
		if (!bFallenShown)
		{
			FallTime = World->GetTimeSeconds();
			bFallenShown = true;
			LastFallenText.Reset();
		}
		FString Text = VandrelFallenLine::Text(false, 0.0, 0.0);
		FString Reason;
		FVandrelRespawnRows Rows;
		bool bRead = false;
		if (const UVandrelContentClient* Content =
		        UGameInstance::GetSubsystem<UVandrelContentClient>(GetGameInstance()))
		{
			bRead = VandrelRespawn::ReadRows([Content](FName Key, double& Out)
			                                 { return Content->FindBalanceNumber(Key, Out); },
			                                 Rows, Reason);
			if (bRead)
			{
				Text = VandrelFallenLine::Text(true, Rows.DelaySeconds, World->GetTimeSeconds() - FallTime);
			}
		}
		const FString Shown = HudRefusalText != nullptr ? HudRefusalText->GetText().ToString() : FString();
		if (Text == Shown && Text == LastFallenText)
		{
			return;
		}
		if (LastFallenText.IsEmpty())
		{
			const FString Counts =
			    bRead ? FString::Printf(TEXT("from %.0f s by the bundle's row"), Rows.DelaySeconds)
			          : FString::Printf(TEXT("nothing, because %s"), *Reason);
			UE_LOG(LogVandrelUI, Verbose, TEXT("%s: the local pawn is down; the band counts %s"), *GetName(),
			       *Counts);
		}
		LastFallenText = Text;
		ShowBand(EVandrelBandKind::Ash, FText::FromString(Text));
		// The line stays up until the character wakes.
		World->GetTimerManager().ClearTimer(BandTimer);
		BandTimer.Invalidate();
		return;
	}
	if (bFallenShown)
	{
		bFallenShown = false;
		LastFallenText.Reset();
		ShowBand(EVandrelBandKind::Bone, FText::FromString(VandrelFallenLine::WakeText()));
	}
}
