#pragma once

// Keys as the engine names them. A key is a name: `EKeys::SpaceBar.ToString()`
// is "SpaceBar", its short display name "Space" and its long one "Space Bar".
// Keys compare case-insensitively by name, as names do.

#include "Containers/UnrealString.h"
#include "Internationalization/Text.h"
#include "Records/ValueTraits.h"
#include "UObject/NameTypes.h"

struct FKey
{
	FKey() = default;
	explicit FKey(FName InName) : KeyName(InName) {}
	explicit FKey(const TCHAR* InName) : KeyName(InName) {}

	// True for a key the engine knows; the default key and unknown names are invalid.
	bool IsValid() const;
	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	// The long name ("Left Mouse Button") or, with false, the short one the
	// heads-up display shows ("LMB", "Esc", "Space", "1"). An unknown key
	// answers with its name.
	FText GetDisplayName(bool bLongDisplayName = true) const;

	// Axis keys carry a value each frame instead of a press; mouse axes are
	// relative (the frame's movement), the others absolute.
	bool IsAxis1D() const;
	bool IsAxis2D() const;
	bool IsAxis3D() const;
	bool IsAnalog() const { return IsAxis1D() || IsAxis2D() || IsAxis3D(); }
	bool IsMouseButton() const;
	bool IsDigital() const { return IsValid() && !IsAnalog(); }

	bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
	bool operator!=(const FKey& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
	FName KeyName;
};

// Keys are saved and travel as their names ("SpaceBar"); any name reads, an
// unknown one as an invalid key.
namespace UE::Records
{
template <> struct TValueTraits<FKey>
{
	static constexpr bool bSupported = true;
	static constexpr int32 MinWireBytes = 4;
	static void Serialize(FArchive& Ar, FKey& Value)
	{
		FName Name = Value.GetFName();
		Ar << Name;
		if (Ar.IsLoading())
		{
			Value = FKey(Name);
		}
	}
	static bool Equals(const FKey& A, const FKey& B) { return A == B; }
	static void AppendDebugString(FString& Out, const FKey& Value) { Out += Value.ToString(); }
	static void ExportText(FString& Out, const FKey& Value) { Out += Value.ToString(); }
	static bool ImportText(const FString& Text, FKey& Value)
	{
		Value = FKey(FName(Text.TrimStartAndEnd()));
		return true;
	}
};
} // namespace UE::Records

// The keys the game names. `EKeys::Invalid` is the default key.
struct EKeys
{
	static const FKey Invalid;

	static const FKey MouseX;
	static const FKey MouseY;
	static const FKey Mouse2D;
	static const FKey MouseWheelAxis;
	static const FKey LeftMouseButton;
	static const FKey RightMouseButton;
	static const FKey MiddleMouseButton;

	static const FKey BackSpace;
	static const FKey Tab;
	static const FKey Enter;
	static const FKey Escape;
	static const FKey SpaceBar;
	static const FKey LeftShift;
	static const FKey RightShift;
	static const FKey LeftControl;
	static const FKey RightControl;
	static const FKey LeftAlt;
	static const FKey RightAlt;
	static const FKey Left;
	static const FKey Up;
	static const FKey Right;
	static const FKey Down;

	static const FKey Zero;
	static const FKey One;
	static const FKey Two;
	static const FKey Three;
	static const FKey Four;
	static const FKey Five;
	static const FKey Six;
	static const FKey Seven;
	static const FKey Eight;
	static const FKey Nine;
	static const FKey Hyphen;
	static const FKey Equals;

	static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M;
	static const FKey N, O, P, Q, R, S, T, U, V, W, X, Y, Z;

	static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;
};

// What happened to a key, as a window or an injection reports it.
enum EInputEvent : uint8
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
};

// Which input device an event came from. Every id is let through: injected
// events carry the default one.
struct FInputDeviceId
{
	FInputDeviceId() = default;
	static FInputDeviceId CreateFromInternalId(int32 InId)
	{
		FInputDeviceId Result;
		Result.Id = InId;
		return Result;
	}
	int32 GetId() const { return Id; }
	bool IsValid() const { return Id >= 0; }
	bool operator==(const FInputDeviceId& Other) const { return Id == Other.Id; }

private:
	int32 Id = 0;
};
