/*
 * Registers the asset tests' classes, tying each listed member to the text name by which an asset
 * file gives its value, and fills one class's pointers from asset paths. A registration block
 * chains its Property calls on Class, and an empty block adds no properties of its own. The
 * finders are function-local statics, so they run when the first object is constructed, and later
 * objects copy the same results.
 */
#include "AssetTestClasses.h"

#include "UObject/ConstructorHelpers.h"

IMPLEMENT_VANDREL_CLASS(UTestAsset, ObjectTests)
{
	Class.Property(TEXT("Health"), &UTestAsset::Health, CPF_None)
	    .Property(TEXT("Speed"), &UTestAsset::Speed, CPF_None)
	    .Property(TEXT("bHostile"), &UTestAsset::bHostile, CPF_None)
	    .Property(TEXT("Title"), &UTestAsset::Title, CPF_None)
	    .Property(TEXT("PeopleId"), &UTestAsset::PeopleId, CPF_None)
	    .Property(TEXT("Mood"), &UTestAsset::Mood, CPF_None)
	    .Property(TEXT("Offset"), &UTestAsset::Offset, CPF_None)
	    .Property(TEXT("Facing"), &UTestAsset::Facing, CPF_None)
	    .Property(TEXT("Tints"), &UTestAsset::Tints, CPF_None)
	    .Property(TEXT("Labels"), &UTestAsset::Labels, CPF_None)
	    .Property(TEXT("Points"), &UTestAsset::Points, CPF_None)
	    .Property(TEXT("Next"), &UTestAsset::Next, CPF_None)
	    .Property(TEXT("Friends"), &UTestAsset::Friends, CPF_None)
	    .Property(TEXT("Icon"), &UTestAsset::Icon, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UTestOtherAsset, ObjectTests) {}

IMPLEMENT_VANDREL_CLASS(UTestFigureAsset, ObjectTests)
{
	Class.Property(TEXT("Data"), &UTestFigureAsset::Data, CPF_None)
	    .Property(TEXT("Spares"), &UTestFigureAsset::Spares, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UTestEffectSet, ObjectTests)
{
	// These names are the keys of a file's "Properties" object. "CastSystem":
	// "/Game/VFX/NS_Cast.NS_Cast" in the JSON arrives here as a pointer to that loaded asset.
	Class.Property(TEXT("School"), &UTestEffectSet::School, CPF_None)
	    .Property(TEXT("CastSystem"), &UTestEffectSet::CastSystem, CPF_None)
	    .Property(TEXT("CastScale"), &UTestEffectSet::CastScale, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(UTestFinderUser, ObjectTests) {}

UTestFinderUser::UTestFinderUser()
{
	// The asset tests write these files before they make the first object.
	static ConstructorHelpers::FObjectFinder<UTestAsset> Asset(TEXT("/Game/Finder/DA_Found.DA_Found"));
	static ConstructorHelpers::FObjectFinder<UTestAsset> Absent(TEXT("/Game/Finder/DA_Absent.DA_Absent"));
	static ConstructorHelpers::FClassFinder<UTestAsset> Blueprint(TEXT("/Game/Finder/BP_Found"));
	Found = Asset.Object;
	Missing = Absent.Object;
	FoundClass = Blueprint.Class;
}
