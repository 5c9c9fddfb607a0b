/*
 * Defines the key constants and answers questions about keys from one fixed table. An FKey carries
 * just a name; FindDetails looks that name up in a map built from KeyTable, and validity, display
 * names and axis or button kinds all follow from the row it finds. A key therefore needs both a
 * table row and a constant of exactly the same name.
 */
#include "InputCoreTypes.h"

#include "Containers/Map.h"

namespace
{
// Each key has exactly one kind, so the FKey kind queries exclude one another: Mouse2D is Axis2D
// and not Axis1D.
enum class EKeyKind : uint8
{
	Digital,
	MouseButton,
	Axis1D,
	Axis2D,
};

// One row of KeyTable. It holds only literals and an enum, which lets the table be constexpr and
// ready before any dynamic initialization runs.
struct FKeyDetails
{
	// The lookup key, which has to match the name an FKey was built with; the other two names are
	// for display.
	const TCHAR* Name;
	const TCHAR* LongName;
	// Empty when the short name is the long one.
	const TCHAR* ShortName;
	// Decides the answers of IsAxis1D, IsAxis2D and IsMouseButton.
	EKeyKind Kind;
};

// Every key the engine knows, with the names it shows for it.
constexpr FKeyDetails KeyTable[] = {
    {TEXT("MouseX"), TEXT("Mouse X"), TEXT(""), EKeyKind::Axis1D},
    {TEXT("MouseY"), TEXT("Mouse Y"), TEXT(""), EKeyKind::Axis1D},
    {TEXT("Mouse2D"), TEXT("Mouse XY 2D-Axis"), TEXT(""), EKeyKind::Axis2D},
    {TEXT("MouseWheelAxis"), TEXT("Mouse Wheel Axis"), TEXT(""), EKeyKind::Axis1D},
    {TEXT("LeftMouseButton"), TEXT("Left Mouse Button"), TEXT("LMB"), EKeyKind::MouseButton},
    {TEXT("RightMouseButton"), TEXT("Right Mouse Button"), TEXT("RMB"), EKeyKind::MouseButton},
    {TEXT("MiddleMouseButton"), TEXT("Middle Mouse Button"), TEXT(""), EKeyKind::MouseButton},
    {TEXT("BackSpace"), TEXT("Backspace"), TEXT(""), EKeyKind::Digital},
    {TEXT("Tab"), TEXT("Tab"), TEXT(""), EKeyKind::Digital},
    {TEXT("Enter"), TEXT("Enter"), TEXT(""), EKeyKind::Digital},
    {TEXT("Escape"), TEXT("Escape"), TEXT("Esc"), EKeyKind::Digital},
    {TEXT("SpaceBar"), TEXT("Space Bar"), TEXT("Space"), EKeyKind::Digital},
    {TEXT("LeftShift"), TEXT("Left Shift"), TEXT(""), EKeyKind::Digital},
    {TEXT("RightShift"), TEXT("Right Shift"), TEXT(""), EKeyKind::Digital},
    {TEXT("LeftControl"), TEXT("Left Ctrl"), TEXT(""), EKeyKind::Digital},
    {TEXT("RightControl"), TEXT("Right Ctrl"), TEXT(""), EKeyKind::Digital},
    {TEXT("LeftAlt"), TEXT("Left Alt"), TEXT(""), EKeyKind::Digital},
    {TEXT("RightAlt"), TEXT("Right Alt"), TEXT(""), EKeyKind::Digital},
    {TEXT("Left"), TEXT("Left"), TEXT(""), EKeyKind::Digital},
    {TEXT("Up"), TEXT("Up"), TEXT(""), EKeyKind::Digital},
    {TEXT("Right"), TEXT("Right"), TEXT(""), EKeyKind::Digital},
    {TEXT("Down"), TEXT("Down"), TEXT(""), EKeyKind::Digital},
    {TEXT("Zero"), TEXT("0"), TEXT(""), EKeyKind::Digital},
    {TEXT("One"), TEXT("1"), TEXT(""), EKeyKind::Digital},
    {TEXT("Two"), TEXT("2"), TEXT(""), EKeyKind::Digital},
    {TEXT("Three"), TEXT("3"), TEXT(""), EKeyKind::Digital},
    {TEXT("Four"), TEXT("4"), TEXT(""), EKeyKind::Digital},
    {TEXT("Five"), TEXT("5"), TEXT(""), EKeyKind::Digital},
    {TEXT("Six"), TEXT("6"), TEXT(""), EKeyKind::Digital},
    {TEXT("Seven"), TEXT("7"), TEXT(""), EKeyKind::Digital},
    {TEXT("Eight"), TEXT("8"), TEXT(""), EKeyKind::Digital},
    {TEXT("Nine"), TEXT("9"), TEXT(""), EKeyKind::Digital},
    {TEXT("Hyphen"), TEXT("-"), TEXT(""), EKeyKind::Digital},
    {TEXT("Equals"), TEXT("="), TEXT(""), EKeyKind::Digital},
    {TEXT("A"), TEXT("A"), TEXT(""), EKeyKind::Digital},
    {TEXT("B"), TEXT("B"), TEXT(""), EKeyKind::Digital},
    {TEXT("C"), TEXT("C"), TEXT(""), EKeyKind::Digital},
    {TEXT("D"), TEXT("D"), TEXT(""), EKeyKind::Digital},
    {TEXT("E"), TEXT("E"), TEXT(""), EKeyKind::Digital},
    {TEXT("F"), TEXT("F"), TEXT(""), EKeyKind::Digital},
    {TEXT("G"), TEXT("G"), TEXT(""), EKeyKind::Digital},
    {TEXT("H"), TEXT("H"), TEXT(""), EKeyKind::Digital},
    {TEXT("I"), TEXT("I"), TEXT(""), EKeyKind::Digital},
    {TEXT("J"), TEXT("J"), TEXT(""), EKeyKind::Digital},
    {TEXT("K"), TEXT("K"), TEXT(""), EKeyKind::Digital},
    {TEXT("L"), TEXT("L"), TEXT(""), EKeyKind::Digital},
    {TEXT("M"), TEXT("M"), TEXT(""), EKeyKind::Digital},
    {TEXT("N"), TEXT("N"), TEXT(""), EKeyKind::Digital},
    {TEXT("O"), TEXT("O"), TEXT(""), EKeyKind::Digital},
    {TEXT("P"), TEXT("P"), TEXT(""), EKeyKind::Digital},
    {TEXT("Q"), TEXT("Q"), TEXT(""), EKeyKind::Digital},
    {TEXT("R"), TEXT("R"), TEXT(""), EKeyKind::Digital},
    {TEXT("S"), TEXT("S"), TEXT(""), EKeyKind::Digital},
    {TEXT("T"), TEXT("T"), TEXT(""), EKeyKind::Digital},
    {TEXT("U"), TEXT("U"), TEXT(""), EKeyKind::Digital},
    {TEXT("V"), TEXT("V"), TEXT(""), EKeyKind::Digital},
    {TEXT("W"), TEXT("W"), TEXT(""), EKeyKind::Digital},
    {TEXT("X"), TEXT("X"), TEXT(""), EKeyKind::Digital},
    {TEXT("Y"), TEXT("Y"), TEXT(""), EKeyKind::Digital},
    {TEXT("Z"), TEXT("Z"), TEXT(""), EKeyKind::Digital},
    {TEXT("F1"), TEXT("F1"), TEXT(""), EKeyKind::Digital},
    {TEXT("F2"), TEXT("F2"), TEXT(""), EKeyKind::Digital},
    {TEXT("F3"), TEXT("F3"), TEXT(""), EKeyKind::Digital},
    {TEXT("F4"), TEXT("F4"), TEXT(""), EKeyKind::Digital},
    {TEXT("F5"), TEXT("F5"), TEXT(""), EKeyKind::Digital},
    {TEXT("F6"), TEXT("F6"), TEXT(""), EKeyKind::Digital},
    {TEXT("F7"), TEXT("F7"), TEXT(""), EKeyKind::Digital},
    {TEXT("F8"), TEXT("F8"), TEXT(""), EKeyKind::Digital},
    {TEXT("F9"), TEXT("F9"), TEXT(""), EKeyKind::Digital},
    {TEXT("F10"), TEXT("F10"), TEXT(""), EKeyKind::Digital},
    {TEXT("F11"), TEXT("F11"), TEXT(""), EKeyKind::Digital},
    {TEXT("F12"), TEXT("F12"), TEXT(""), EKeyKind::Digital},
};

// Returns the row for a name, or null when the table has none; the callers here all test for that.
const FKeyDetails* FindDetails(FName Name)
{
	// Built on the first call and kept for the rest of the program. Initialization of a local
	// static is thread-safe, and it also works if another static initializer asks about a key
	// early.
	static const TMap<FName, const FKeyDetails*> ByName = []
	{
		TMap<FName, const FKeyDetails*> Result;
		for (const FKeyDetails& Details : KeyTable)
		{
			// The map points into KeyTable, which has static storage, so the pointers stay good.
			Result.Add(FName(Details.Name), &Details);
		}
		return Result;
	}();
	// Find gives a pointer to the stored pointer, hence the second dereference.
	const FKeyDetails* const* Found = ByName.Find(Name);
	return Found != nullptr ? *Found : nullptr;
}

// A name outside the table is of no kind, so unknown keys answer false to every kind query built
// on this.
bool IsKind(FName Name, EKeyKind Kind)
{
	const FKeyDetails* Details = FindDetails(Name);
	return Details != nullptr && Details->Kind == Kind;
}
} // namespace

bool FKey::IsValid() const
{
	// A key built from an arbitrary name is valid only if the table lists it; the None name is
	// turned away before the lookup.
	return !KeyName.IsNone() && FindDetails(KeyName) != nullptr;
}

// Picks the short or long name from the table. LeftMouseButton gives "Left Mouse Button" or "LMB";
// Tab has no short name and gives "Tab" both ways.
FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	const FKeyDetails* Details = FindDetails(KeyName);
	if (Details == nullptr)
	{
		// An unknown key shows its raw name, so the text still tells which key was meant.
		return FText::AsCultureInvariant(KeyName.ToString());
	}
	// An empty short name is a literal holding just its terminator, so testing the first character
	// is enough.
	const bool bHasShort = Details->ShortName[0] != 0;
	// The long name also serves when a short one is asked for but not set. The text is culture
	// invariant, so key names are not translated.
	return FText::AsCultureInvariant(
	    FString(!bLongDisplayName && bHasShort ? Details->ShortName : Details->LongName));
}

bool FKey::IsAxis1D() const
{
	return IsKind(KeyName, EKeyKind::Axis1D);
}
bool FKey::IsAxis2D() const
{
	return IsKind(KeyName, EKeyKind::Axis2D);
}
bool FKey::IsAxis3D() const
{
	// The table has no three-axis kind, so no key can qualify.
	return false;
}
bool FKey::IsMouseButton() const
{
	return IsKind(KeyName, EKeyKind::MouseButton);
}

// Default-constructed, without a name from the table.
const FKey EKeys::Invalid;
// Stringizes the constant's identifier to make the key name, so MouseX becomes "MouseX". A
// spelling that differs from its table row still compiles, but the key then fails IsValid.
#define VANDREL_KEY(Name) const FKey EKeys::Name(TEXT(#Name));
// The order here carries no meaning, since rows are found by name. A new key needs a line here, a
// row in KeyTable and a declaration in EKeys.
VANDREL_KEY(MouseX)
VANDREL_KEY(MouseY)
VANDREL_KEY(Mouse2D)
VANDREL_KEY(MouseWheelAxis)
VANDREL_KEY(LeftMouseButton)
VANDREL_KEY(RightMouseButton)
VANDREL_KEY(MiddleMouseButton)
VANDREL_KEY(BackSpace)
VANDREL_KEY(Tab)
VANDREL_KEY(Enter)
VANDREL_KEY(Escape)
VANDREL_KEY(SpaceBar)
VANDREL_KEY(LeftShift)
VANDREL_KEY(RightShift)
VANDREL_KEY(LeftControl)
VANDREL_KEY(RightControl)
VANDREL_KEY(LeftAlt)
VANDREL_KEY(RightAlt)
VANDREL_KEY(Left)
VANDREL_KEY(Up)
VANDREL_KEY(Right)
VANDREL_KEY(Down)
VANDREL_KEY(Zero)
VANDREL_KEY(One)
VANDREL_KEY(Two)
VANDREL_KEY(Three)
VANDREL_KEY(Four)
VANDREL_KEY(Five)
VANDREL_KEY(Six)
VANDREL_KEY(Seven)
VANDREL_KEY(Eight)
VANDREL_KEY(Nine)
VANDREL_KEY(Hyphen)
VANDREL_KEY(Equals)
VANDREL_KEY(A)
VANDREL_KEY(B)
VANDREL_KEY(C)
VANDREL_KEY(D)
VANDREL_KEY(E)
VANDREL_KEY(F)
VANDREL_KEY(G)
VANDREL_KEY(H)
VANDREL_KEY(I)
VANDREL_KEY(J)
VANDREL_KEY(K)
VANDREL_KEY(L)
VANDREL_KEY(M)
VANDREL_KEY(N)
VANDREL_KEY(O)
VANDREL_KEY(P)
VANDREL_KEY(Q)
VANDREL_KEY(R)
VANDREL_KEY(S)
VANDREL_KEY(T)
VANDREL_KEY(U)
VANDREL_KEY(V)
VANDREL_KEY(W)
VANDREL_KEY(X)
VANDREL_KEY(Y)
VANDREL_KEY(Z)
VANDREL_KEY(F1)
VANDREL_KEY(F2)
VANDREL_KEY(F3)
VANDREL_KEY(F4)
VANDREL_KEY(F5)
VANDREL_KEY(F6)
VANDREL_KEY(F7)
VANDREL_KEY(F8)
VANDREL_KEY(F9)
VANDREL_KEY(F10)
VANDREL_KEY(F11)
VANDREL_KEY(F12)
#undef VANDREL_KEY
