/*
 * Reads ability rows from JSON content into FVandrelAbility values, one row at a time or a whole
 * bundle. ParseAbilities finds the array and hands its object rows to ParseAbility, which builds
 * each ability through the two number readers and the shared content helpers. A row that is
 * refused is logged and skipped without failing the bundle, and an effect key of an unusable type
 * is dropped without failing its row.
 */
#include "VandrelAbilityRows.h"

#include "Misc/CString.h"
#include "VandrelContentRead.h"
#include "VandrelNetLog.h"

#include <cmath>

using namespace VandrelContentRead;

namespace
{
// Takes an optional sign, digits and at most one point: "+.5" and "5." pass, while "1e3", "1.2.3",
// "-" and empty text fail.
bool IsPlainNumeral(const FString& Text)
{
	int32 Index = Text.Len() > 0 && (Text[0] == u'+' || Text[0] == u'-') ? 1 : 0;
	bool bDigit = false;
	bool bPoint = false;
	for (; Index < Text.Len(); ++Index)
	{
		const TCHAR Unit = Text[Index];
		if (Unit >= u'0' && Unit <= u'9')
		{
			bDigit = true;
		}
		else if (Unit == u'.' && !bPoint)
		{
			bPoint = true;
		}
		else
		{
			return false;
		}
	}
	return bDigit;
}

FString IdText(const FJsonObject& Row)
{
	const FString Id = ReadString(Row, TEXT("id"));
	return Id.IsEmpty() ? ReadString(Row, TEXT("ability_id")) : Id;
}
} // namespace

namespace VandrelContent
{
// Halves go up, toward positive infinity: 2.5 gives 3 and -2.5 gives -2. A number written as a
// string gives Default, since the type is checked before TryGetNumber could convert it.
int32 ReadRoundedInt(const FJsonObject& Row, const FString& Name, int32 Default)
{
	const TSharedPtr<FJsonValue> Value = Row.TryGetField(Name);
	double Number = 0.0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number))
	{
		return Default;
	}
	return SaturateToInt32(std::floor(Number + 0.5));
}

bool ReadNumber(const FJsonObject& Row, const FString& Name, bool bAllowNumericStrings, double& OutNumber)
{
	const TSharedPtr<FJsonValue> Value = Row.TryGetField(Name);
	if (!Value.IsValid())
	{
		return false;
	}
	double Number = 0.0;
	if (Value->Type == EJson::Number && Value->TryGetNumber(Number))
	{
		OutNumber = Number;
		return true;
	}
	FString Text;
	if (!bAllowNumericStrings || Value->Type != EJson::String || !Value->TryGetString(Text))
	{
		return false;
	}
	Text.TrimStartAndEndInline();
	// Atod would read "5m" as 5 and "abc" as 0, so the whole text has to pass first.
	if (!IsPlainNumeral(Text))
	{
		return false;
	}
	OutNumber = FCString::Atod(*Text);
	return true;
}

bool ParseAbility(const TSharedPtr<FJsonObject>& Row, int32 ContentVersion, bool bAllowNumericStrings,
                  FVandrelAbility& OutAbility, FString& OutReason)
{
	OutReason.Empty();
	if (!Row.IsValid())
	{
		OutReason = TEXT("not an object");
		return false;
	}
	const FJsonObject& Object = *Row;
	const FString Id = IdText(Object);
	if (NameOf(Id).IsNone())
	{
		OutReason = TEXT("no id");
		return false;
	}

	// The row is built in a local and moved out last, so a refused row leaves OutAbility untouched
	// and only sets OutReason.
	FVandrelAbility Ability;
	Ability.Id = FName(Id);
	Ability.DisplayName = ReadText(Object, TEXT("name"));
	Ability.CallingId = ReadName(Object, TEXT("calling_id"));
	Ability.Description = ReadString(Object, TEXT("description"));
	Ability.Cost = ReadRoundedInt(Object, TEXT("cost"), Ability.Cost);
	Ability.CostResource = ReadName(Object, TEXT("cost_resource"));
	Ability.CooldownMs = ReadRoundedInt(Object, TEXT("cooldown_ms"), Ability.CooldownMs);
	Ability.GcdMs = ReadRoundedInt(Object, TEXT("gcd_ms"), Ability.GcdMs);
	Ability.CastTimeMs = ReadRoundedInt(Object, TEXT("cast_time_ms"), Ability.CastTimeMs);

	// Members listed here are mandatory: a missing one rejects the row with the same reason as a
	// wrong type, such as "range_m is not a number".
	const struct
	{
		const TCHAR* Member;
		float* Field;
	} Required[] = {
	    {TEXT("range_m"), &Ability.RangeM},
	    {TEXT("min_range_m"), &Ability.MinRangeM},
	    {TEXT("pressure_multiplier"), &Ability.PressureMultiplier},
	};
	for (const auto& Number : Required)
	{
		double Value = 0.0;
		if (!ReadNumber(Object, Number.Member, bAllowNumericStrings, Value))
		{
			OutReason = FString::Printf(TEXT("%s is not a number"), Number.Member);
			return false;
		}
		*Number.Field = NarrowToFloat(Value);
	}
	// Optional, unlike the three above: without a readable arc the row is kept and the flag is not
	// set, which tells no arc from an arc of 0.
	double Arc = 0.0;
	if (ReadNumber(Object, TEXT("facing_arc_degrees"), bAllowNumericStrings, Arc))
	{
		Ability.bHasFacingArc = true;
		Ability.FacingArcDegrees = NarrowToFloat(Arc);
	}

	Ability.Intent = ReadName(Object, TEXT("intent"));
	Ability.TargetKind = ReadName(Object, TEXT("target_kind"));
	Ability.bIsInterruptible = ReadFlag(Object, TEXT("is_interruptible"), Ability.bIsInterruptible);
	Ability.InterruptLockoutMs =
	    ReadRoundedInt(Object, TEXT("interrupt_lockout_ms"), Ability.InterruptLockoutMs);
	Ability.RequiredLevel = ReadRoundedInt(Object, TEXT("required_level"), Ability.RequiredLevel);
	Ability.IconRef = ReadPath(Object, TEXT("icon_ref"));
	Ability.VfxRef = ReadPath(Object, TEXT("vfx_ref"));

	const TSharedPtr<FJsonObject>* Effect = nullptr;
	if (Object.TryGetObjectField(TEXT("effect"), Effect) && Effect && Effect->IsValid())
	{
		for (const auto& Member : (*Effect)->Values)
		{
			// FName ignores case, so "Stun" and "stun" are one key. Removing it from the other two
			// maps keeps a key in one map at a time, the last usable value winning.
			const FName Key(Member.Key);
			// A null pointer becomes None and so ends, like a JSON null, array or object, in the
			// dropping branch.
			const EJson Type = Member.Value.IsValid() ? Member.Value->Type : EJson::None;
			double Number = 0.0;
			bool bFlag = false;
			FString Word;
			if (Type == EJson::Number && Member.Value->TryGetNumber(Number))
			{
				Ability.EffectNumbers.Add(Key, Number);
				Ability.EffectFlags.Remove(Key);
				Ability.EffectWords.Remove(Key);
			}
			else if (Type == EJson::Boolean && Member.Value->TryGetBool(bFlag))
			{
				Ability.EffectFlags.Add(Key, bFlag);
				Ability.EffectNumbers.Remove(Key);
				Ability.EffectWords.Remove(Key);
			}
			else if (Type == EJson::String && Member.Value->TryGetString(Word))
			{
				Ability.EffectWords.Add(Key, Word);
				Ability.EffectNumbers.Remove(Key);
				Ability.EffectFlags.Remove(Key);
			}
			else
			{
				UE_LOG(LogVandrelNet, Warning,
				       TEXT("content version %d: ability %s carries effect key %s of a type no vocabulary "
				            "key has; the "
				            "key was dropped and the row kept"),
				       ContentVersion, *Id, *Member.Key);
			}
		}
	}

	Ability.ContentVersion = ContentVersion;
	OutAbility = std::move(Ability);
	return true;
}

// False means there was no array; an empty one, or one whose rows were all skipped, gives true.
// OutAbilities isn't cleared, and a row replaces an earlier one with the same id.
bool ParseAbilities(const TSharedPtr<FJsonObject>& Bundle, int32 ContentVersion,
                    TMap<FName, FVandrelAbility>& OutAbilities)
{
	const FJsonArray* Array = FindArray(Bundle, TEXT("abilities"));
	if (!Array)
	{
		return false;
	}
	for (int32 Index = 0; Index < Array->Num(); ++Index)
	{
		const TSharedPtr<FJsonValue>& Element = (*Array)[Index];
		TSharedPtr<FJsonObject> Row;
		if (!AsObject(Element) || !Element->TryGetObject(Row))
		{
			continue;
		}
		FVandrelAbility Ability;
		FString Reason;
		if (!ParseAbility(Row, ContentVersion, true, Ability, Reason))
		{
			const FString Id = ReadString(*Row, TEXT("id"));
			UE_LOG(LogVandrelNet, Warning,
			       TEXT("content version %d: ability %d in the bundle (%s) was skipped: %s"), ContentVersion,
			       Index, Id.IsEmpty() ? TEXT("no id") : *Id, *Reason);
			continue;
		}
		// Copied before the move so that the key is not read from an ability already moved from.
		const FName Key = Ability.Id;
		OutAbilities.Add(Key, std::move(Ability));
	}
	return true;
}
} // namespace VandrelContent
