// The character's stats and vitals pools: sized by the sheet, drained by
// damage, healed, paid from, refilled and revived on the zone; read everywhere.

#include "Containers/UnrealString.h"
#include "GameFramework/Controller.h"
#include "HAL/PlatformTime.h"
#include "VandrelActionCueComponent.h"
#include "VandrelCharacter.h"
#include "VandrelLog.h"
#include "VandrelPools.h"
#include "VandrelVitals.h"

#include <algorithm>

namespace
{
// Keeps health and three spendable pools (stamina, focus, weave) in step with a stat sheet and
// applies damage, healing, costs and refills to them. SetStats stores the sheet, rebuilds the name
// lookup through OnRep_Stats and then resizes the pools from that lookup, so this order matters.
// Methods that change pools for play act only with authority, while the getters answer anywhere
// and give 0 for unknown names. HealthDrainStartSeconds is shared by damage, healing, resizing and
// revival: it holds when the current loss of health began, or -1 when none is running.
FName DamageTakenScaleKey()
{
	static const FName Key(TEXT("damage_taken_scale"));
	return Key;
}
} // namespace

// Stays within 0 to 1: an empty or unsized pool gives 0 without dividing, and 120 of 100 gives 1.
float AVandrelCharacter::GetHealthFraction() const
{
	if (Health > 0.f && MaxHealth > 0.f)
	{
		return std::min(Health / MaxHealth, 1.f);
	}
	return 0.f;
}

// Maps a pool name to pointers to its current value and maximum, so callers can read or write
// either. Health has no branch here, so it cannot be spent or refilled by name. Any other name
// gets the empty pair, which FindPool's callers test for null.
AVandrelCharacter::FPoolPair AVandrelCharacter::PoolPair(FName Pool)
{
	const FName Spendable = VandrelPools::FindSpendable(Pool);
	if (Spendable == VandrelPools::StaminaName())
	{
		return {&Stamina, &MaxStamina};
	}
	if (Spendable == VandrelPools::FocusName())
	{
		return {&Focus, &MaxFocus};
	}
	if (Spendable == VandrelPools::WeaveName())
	{
		return {&Weave, &MaxWeave};
	}
	return {};
}

float* AVandrelCharacter::FindPool(FName Pool)
{
	return PoolPair(Pool).Current;
}

float* AVandrelCharacter::FindPoolMaximum(FName Pool)
{
	return PoolPair(Pool).Maximum;
}

float AVandrelCharacter::GetPool(FName Resource) const
{
	// The const_cast only lets this const getter reuse the non-const lookup; nothing is written
	// through the pointer.
	const float* Value = const_cast<AVandrelCharacter*>(this)->FindPool(Resource);
	return Value != nullptr ? *Value : 0.f;
}

float AVandrelCharacter::GetPoolMaximum(FName Resource) const
{
	const float* Value = const_cast<AVandrelCharacter*>(this)->FindPoolMaximum(Resource);
	return Value != nullptr ? *Value : 0.f;
}

float AVandrelCharacter::GetStat(FName StatName) const
{
	const float* Value = StatLookup.Find(StatName);
	return Value != nullptr ? *Value : 0.f;
}

// The maximum must be above zero, so a pawn whose sheet has not sized a pool (0 of 0) is not dead,
// while 0 of 100 is.
bool AVandrelCharacter::IsDead() const
{
	return MaxHealth > 0.f && Health <= 0.f;
}

TArray<FName> AVandrelCharacter::GetStatNames() const
{
	TArray<FName> Names;
	Names.Reserve(Stats.Num());
	for (const FVandrelStat& Stat : Stats)
	{
		Names.Add(Stat.Name);
	}
	return Names;
}

void AVandrelCharacter::SetStats(const TMap<FName, float>& InStats)
{
	if (!HasAuthority())
	{
		UE_LOG(LogVandrel, Warning, TEXT("SetStats called without authority; ignored"));
		return;
	}
	TArray<FName> Names;
	InStats.GenerateKeyArray(Names);
	// Map order is not something to rely on, so names are sorted to give the same sheet the same
	// array order each time.
	Names.Sort([](const FName& A, const FName& B) { return A.LexicalLess(B); });
	Stats.Reset();
	for (const FName& Name : Names)
	{
		Stats.Add(FVandrelStat{Name, InStats.FindRef(Name)});
	}
	// Called by hand because C++ code that sets a property gets no replication callback itself. It
	// must run before the two calls below, which size pools from StatLookup. Its broadcast
	// therefore reaches listeners before the pools are resized.
	OnRep_Stats();
	RederiveHealthPool();
	RederivePools();
}

void AVandrelCharacter::OnRep_Stats()
{
	StatLookup.Reset();
	for (const FVandrelStat& Stat : Stats)
	{
		StatLookup.Add(Stat.Name, Stat.Value);
	}
	OnStatsChanged.Broadcast();
}

// Resizes one pool through the references it is given. A missing stat makes the new maximum 0, and
// the separate flag lets RescalePool tell that from a stat that is present with value 0.
void AVandrelCharacter::RescaleToStat(FName PoolName, float& Current, float& Maximum) const
{
	const float* Stat = StatLookup.Find(PoolName);
	const float NewMaximum = Stat != nullptr ? *Stat : 0.f;
	// Needs the old maximum, so Maximum may only be overwritten afterwards.
	Current = VandrelVitals::RescalePool(Current, Maximum, Stat != nullptr, NewMaximum);
	Maximum = NewMaximum;
}

void AVandrelCharacter::RederiveHealthPool()
{
	const float OldMaximum = MaxHealth;
	RescaleToStat(VandrelPools::HealthName(), Health, MaxHealth);
	if (MaxHealth > 0.f)
	{
		// A full pool ends the running loss, so the next damage starts a new time to death.
		if (Health >= MaxHealth)
		{
			HealthDrainStartSeconds = -1.0;
		}
		UE_LOG(LogVandrel, Log, TEXT("%s: health pool %.0f/%.0f (was max %.0f)"), *GetName(), Health,
		       MaxHealth, OldMaximum);
		return;
	}
	Health = 0.f;
	TArray<FString> Carried;
	for (const FVandrelStat& Stat : Stats)
	{
		Carried.Add(Stat.Name.ToString());
	}
	UE_LOG(LogVandrel, Error,
	       TEXT("%s: a stat block of %d stat(s) sizes NO health pool. This build reads `%s` and the sheet "
	            "carried "
	            "[%s]. The pawn cannot be hurt and cannot die, which reads exactly like a healthy one"),
	       *GetName(), Stats.Num(), *VandrelPools::HealthName().ToString(),
	       *FString::Join(Carried, TEXT(", ")));
}

void AVandrelCharacter::RederivePools()
{
	for (const FName& Pool : VandrelPools::SpendablePools())
	{
		const FPoolPair Pair = PoolPair(Pool);
		// Dereferenced without a null test: every name in SpendablePools must have a branch in
		// PoolPair. Add a new pool in both places; Revive and RegenPools rely on the same match.
		RescaleToStat(Pool, *Pair.Current, *Pair.Maximum);
	}
	UE_LOG(LogVandrel, Log, TEXT("%s: pools stamina %.0f/%.0f, focus %.0f/%.0f, weave %.0f/%.0f"), *GetName(),
	       Stamina, MaxStamina, Focus, MaxFocus, Weave, MaxWeave);
}

// Returns the health actually taken, not the amount asked for, and 0 without authority or without
// a sized pool. Modifiers scale the damage before it is applied.
float AVandrelCharacter::TakeDamage(float DamageAmount, const FDamageEvent& DamageEvent,
                                    AController* EventInstigator, AActor* DamageCauser)
{
	float Damage = Super::TakeDamage(DamageAmount, DamageEvent, EventInstigator, DamageCauser);
	if (!HasAuthority())
	{
		return 0.f;
	}
	if (!(MaxHealth > 0.f))
	{
		// The flag limits this warning to one per pawn, however often it is hit.
		if (!bWarnedNoHealthPool)
		{
			bWarnedNoHealthPool = true;
			UE_LOG(LogVandrel, Warning,
			       TEXT("%s: took %.1f damage with NO health pool, so nothing happened. This pawn has no "
			            "character "
			            "sheet -- it is invulnerable, not healthy"),
			       *GetName(), Damage);
		}
		return 0.f;
	}

	const double Now = FPlatformTime::Seconds();
	Modifiers.PruneExpired(Now);
	Damage = VandrelVitals::ScaleDamageTaken(Damage, Modifiers.Product(DamageTakenScaleKey(), Now));
	const VandrelVitals::FDamageStep Step = VandrelVitals::ApplyDamage(Health, Damage);

	const double Now2 = FPlatformTime::Seconds();
	// Only the first damage of a loss sets the start. It must be set before the fatal branch: a
	// single killing hit at 500 s then reports 500 - 500 = 0 s, where the -1 marker would give
	// 501.
	if (Step.Applied > 0.f && HealthDrainStartSeconds < 0.0)
	{
		HealthDrainStartSeconds = Now2;
	}
	if (Step.bFatal)
	{
		++DeathCount;
		const double Seconds = std::max(Now2 - HealthDrainStartSeconds, 0.0);
		UE_LOG(LogVandrel, Log,
		       TEXT("%s: died -- %.1f damage from %s (instigator %s) emptied a pool of %.0f in %.1f s"),
		       *GetName(), Step.Applied, DamageCauser != nullptr ? *DamageCauser->GetName() : TEXT("None"),
		       EventInstigator != nullptr ? *EventInstigator->GetName() : TEXT("None"), MaxHealth, Seconds);
		// Seconds and Step are already worked out, so a listener that revives the pawn here does
		// not change the reported time or the cue below.
		OnDied.Broadcast(this, DamageCauser, Seconds);
	}
	if (Step.Applied > 0.f && ActionCue != nullptr)
	{
		ActionCue->PlayCue(Step.bFatal ? EVandrelActionCueKind::Died : EVandrelActionCueKind::Hit,
		                   DamageCauser, Step.Applied, NAME_None);
	}
	return Step.Applied;
}

float AVandrelCharacter::Heal(float Amount)
{
	if (!HasAuthority() || !(MaxHealth > 0.f))
	{
		return 0.f;
	}
	const float Applied = VandrelVitals::ApplyHeal(Health, MaxHealth, Amount);
	// Only a full pool ends the loss. Hit from 100 to 40 and healed to 90, the pawn keeps its
	// first start time; healed to 100, the next hit sets a new one.
	if (Health >= MaxHealth)
	{
		HealthDrainStartSeconds = -1.0;
	}
	return Applied;
}

// Sets each pool from its own maximum and the same fraction, replacing the current value instead
// of adding to it. It does not ask whether the pawn is dead.
void AVandrelCharacter::Revive(double Fraction)
{
	if (!HasAuthority())
	{
		return;
	}
	Health = VandrelVitals::RevivedValue(MaxHealth, Fraction);
	for (const FName& Pool : VandrelPools::SpendablePools())
	{
		const FPoolPair Pair = PoolPair(Pool);
		*Pair.Current = VandrelVitals::RevivedValue(*Pair.Maximum, Fraction);
	}
	HealthDrainStartSeconds = -1.0;
	UE_LOG(LogVandrel, Log,
	       TEXT("%s: revived at %.2f of every pool -- health %.0f/%.0f, stamina %.0f/%.0f, focus %.0f/%.0f, "
	            "weave "
	            "%.0f/%.0f"),
	       *GetName(), Fraction, Health, MaxHealth, Stamina, MaxStamina, Focus, MaxFocus, Weave, MaxWeave);
}

// False covers three cases alike: no authority, an unknown pool, or a payment that PayFrom
// refuses.
bool AVandrelCharacter::SpendPool(FName Pool, int32 Amount)
{
	if (!HasAuthority())
	{
		return false;
	}
	float* Current = FindPool(Pool);
	return Current != nullptr && VandrelVitals::PayFrom(*Current, Amount);
}

void AVandrelCharacter::RegenPools(const TMap<FName, double>& Rates, double Seconds)
{
	if (!HasAuthority())
	{
		return;
	}
	for (const FName& Pool : VandrelPools::SpendablePools())
	{
		const double* Rate = Rates.Find(Pool);
		// A pool with no rate is left alone, and a rate for a name outside SpendablePools is never
		// looked up.
		if (Rate == nullptr)
		{
			continue;
		}
		const FPoolPair Pair = PoolPair(Pool);
		*Pair.Current = VandrelPools::RegenStep(*Pair.Current, *Pair.Maximum, *Rate, Seconds);
	}
}

void AVandrelCharacter::AddModifier(const FVandrelModifier& Modifier)
{
	if (HasAuthority())
	{
		Modifiers.Add(Modifier);
	}
}

void AVandrelCharacter::ClearModifiers()
{
	if (HasAuthority())
	{
		Modifiers.Empty();
	}
}

// Not const, because it removes expired modifiers before multiplying. Now must come from the clock
// TakeDamage uses, FPlatformTime::Seconds, since both prune the same list.
float AVandrelCharacter::GetModifierProduct(FName Key, double Now)
{
	Modifiers.PruneExpired(Now);
	return Modifiers.Product(Key, Now);
}
