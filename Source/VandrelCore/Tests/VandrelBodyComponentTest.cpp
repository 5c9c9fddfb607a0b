// The body machinery the pawns dress through: the body catalogues, the loaded
// assembler, the plan's text form, and the body component's dressing, parts and
// failure paths.

#include "VandrelBodyComponent.h"
#include "Animation/AnimSequence.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/Actor.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ClassBuilder.h"
#include "VandrelBody.h"
#include "VandrelBodyAssembler.h"
#include "VandrelBodyCatalogue.h"
#include "VandrelBodyTestTypes.h"
#include "VandrelCharacter.h"
#include "VandrelLookResolver.h"
#include "VandrelNpc.h"
#include "VandrelTestDriver.h"
#include "VandrelZoneTestTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
const FName Reedfolk(TEXT("reedfolk"));
const TCHAR* const IdlePath = TEXT("/Game/Characters/Rigged/Anims/Reedfolk/VN_MM_Idle.VN_MM_Idle");

// The defaults make a complete height row, so a test spells out only the selectors and the trait
// it cares about.
FVandrelAppearanceBinding Row(const TCHAR* People, const TCHAR* Base, const TCHAR* Trait = TEXT("height"),
                              const TCHAR* Effect = TEXT("scale_band"), const TCHAR* Value = TEXT("150-190"))
{
	FVandrelAppearanceBinding Binding;
	Binding.TraitId = Trait;
	Binding.PeopleId = People;
	Binding.BaseBody = Base;
	Binding.Effect = Effect;
	Binding.Target = TEXT("body");
	Binding.Value = Value;
	return Binding;
}

// An actor with a skeletal mesh to lead and a body component, in a world.
struct FBodyStage
{
	// The mode is a parameter because dressing differs on a dedicated server, which the last test
	// asks for.
	explicit FBodyStage(ENetMode Mode = NM_Standalone)
	{
		World = Driver.CreateWorld(Mode);
		Figure = World->SpawnActor<AVandrelNpc>();
		Body = Figure->GetBody();
		Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
		// The body dresses the leader mesh and attaches its parts to it, so it is named before any
		// test dresses the figure.
		Body->SetLeader(Figure->GetMesh());
		// The override stands in for a catalogue registered on a game instance; this world is
		// given none, so without it the body would find no catalogue.
		Body->SetCatalogueOverride(Catalogue);
	}

	// Declared first, so it is destroyed last. The pointers below refer to objects made in its
	// world and own nothing.
	FVandrelTestDriver Driver;
	UWorld* World = nullptr;
	AVandrelNpc* Figure = nullptr;
	UVandrelBodyComponent* Body = nullptr;
	UVandrelFixedBodyCatalogue* Catalogue = nullptr;
};
} // namespace

TEST(VandrelBodyCatalogue, TheFixedCatalogueAnswersFromItsEntries)
{
	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	// A path no entry uses, so a lookup that wrote to its out value without finding anything would
	// show.
	const FSoftObjectPath Untouched(TEXT("/Game/Untouched.Untouched"));
	FSoftObjectPath Body = Untouched;
	// One row to start with tells "left alone" from "emptied": the unpublished lookup keeps it,
	// the published empty set below removes it.
	TArray<FVandrelAppearanceBinding> Rows = {Row(TEXT("x"), TEXT("y"))};

	// New: every people unknown, bindings unpublished, version 0; nothing written.
	EXPECT_EQ(Catalogue->LookUpBody(Reedfolk, Body), EVandrelBodyLookup::UnknownPeople);
	EXPECT_EQ(Catalogue->LookUpBindings(Reedfolk, TEXT("feminine"), Rows),
	          EVandrelBindingsLookup::NotPublished);
	EXPECT_EQ(Catalogue->GetCatalogueVersion(), 0);
	EXPECT_EQ(Body, Untouched);
	EXPECT_EQ(Rows.Num(), 1);
	// A game instance is told not to make this class for itself, so tests create it with NewObject
	// and hand it over.
	EXPECT_FALSE(Catalogue->ShouldCreateSubsystem(nullptr));

	// An empty path is an entry too: the people is known but has no body. That is a different
	// answer from UnknownPeople, and the out path still stays untouched.
	Catalogue->SetBody(Reedfolk, FSoftObjectPath());
	EXPECT_EQ(Catalogue->LookUpBody(Reedfolk, Body), EVandrelBodyLookup::NoBodyRecorded);
	EXPECT_EQ(Body, Untouched);
	Catalogue->SetBody(Reedfolk, FSoftObjectPath(TEXT("/Game/A/first.first")));
	Catalogue->SetBody(FName(TEXT("ReedFolk")), FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	// People ids match as names do: one entry, the second path.
	EXPECT_EQ(Catalogue->Bodies.Num(), 1);
	EXPECT_EQ(Catalogue->LookUpBody(Reedfolk, Body), EVandrelBodyLookup::Found);
	EXPECT_EQ(Body.ToString(), AVandrelCharacter::SkeletalBodyPath);

	// Setting no rows still counts as publishing. The lookup answers Published and replaces the
	// caller's rows with an empty list.
	Catalogue->SetBindings({});
	EXPECT_EQ(Catalogue->LookUpBindings(Reedfolk, TEXT("feminine"), Rows), EVandrelBindingsLookup::Published);
	EXPECT_TRUE(Rows.IsEmpty());

	// This flag wins over the stored data. A body and a published set are both in place by now,
	// yet each lookup answers NoCatalogue.
	Catalogue->bHasCatalogue = false;
	EXPECT_EQ(Catalogue->LookUpBody(Reedfolk, Body), EVandrelBodyLookup::NoCatalogue);
	EXPECT_EQ(Catalogue->LookUpBindings(Reedfolk, TEXT("feminine"), Rows),
	          EVandrelBindingsLookup::NoCatalogue);

	int32 Broadcasts = 0;
	Catalogue->OnBodiesChanged.AddLambda([&] { ++Broadcasts; });
	// The request is answered by a broadcast inside the call, even while the flag says there is no
	// catalogue. Tests of the waiting path lean on this re-entry.
	Catalogue->RequestBodies();
	EXPECT_EQ(Broadcasts, 1);

	EXPECT_EQ(VandrelBody::BodyLookupName(EVandrelBodyLookup::UnknownPeople), TEXT("UnknownPeople"));
	// A value outside the enum gives "?" and does not fail, so it can go straight into a log line.
	EXPECT_EQ(VandrelBody::BodyLookupName(static_cast<EVandrelBodyLookup>(9)), TEXT("?"));
}

TEST(VandrelBodyCatalogue, BindingRowsAreSelectedByPeopleAndBaseExactly)
{
	// Asked for reedfolk and feminine, the first and last rows match. The second differs in letter
	// case, the third in base body, and the fourth and fifth each have an empty selector.
	const TArray<FVandrelAppearanceBinding> Rows = {
	    Row(TEXT("reedfolk"), TEXT("feminine"), TEXT("height")),
	    Row(TEXT("Reedfolk"), TEXT("feminine"), TEXT("build")),
	    Row(TEXT("reedfolk"), TEXT("masculine"), TEXT("build")),
	    Row(TEXT(""), TEXT("feminine"), TEXT("hair")),
	    Row(TEXT("reedfolk"), TEXT(""), TEXT("hair")),
	    Row(TEXT("reedfolk"), TEXT("feminine"), TEXT("height")),
	};
	const TArray<FVandrelAppearanceBinding> Chosen =
	    VandrelAppearance::BindingsFor(Rows, Reedfolk, TEXT("feminine"));
	// Letter case counts, empty selectors never match, order and duplicates stay.
	ASSERT_EQ(Chosen.Num(), 2);
	EXPECT_EQ(Chosen[0].TraitId, TEXT("height"));
	EXPECT_EQ(Chosen[1].TraitId, TEXT("height"));
	EXPECT_TRUE(VandrelAppearance::BindingsFor(Rows, NAME_None, TEXT("feminine")).IsEmpty());
	EXPECT_TRUE(VandrelAppearance::BindingsFor(Rows, Reedfolk, TEXT("")).IsEmpty());
	// Rows hold their people as text and compare it with case, unlike the bodies of the fixed
	// catalogue, whose FName keys ignore case.
	EXPECT_FALSE(Rows[1].Matches(TEXT("reedfolk"), TEXT("feminine")));
	// Both sides are empty here, so plain equality would say yes. An empty people has to be
	// refused outright.
	EXPECT_FALSE(Rows[3].Matches(TEXT(""), TEXT("feminine")));

	// The catalogue must pick rows by the same rule as BindingsFor: of the six, one is reedfolk
	// and masculine.
	UVandrelFixedBodyCatalogue* Catalogue = NewObject<UVandrelFixedBodyCatalogue>();
	Catalogue->SetBindings(Rows);
	TArray<FVandrelAppearanceBinding> Out;
	EXPECT_EQ(Catalogue->LookUpBindings(Reedfolk, TEXT("masculine"), Out), EVandrelBindingsLookup::Published);
	ASSERT_EQ(Out.Num(), 1);
	EXPECT_EQ(Out[0].TraitId, TEXT("build"));
}

TEST(VandrelBodyCatalogue, TheRegisteredCatalogueIsTheGameInstancesFirst)
{
	EXPECT_EQ(UVandrelBodyCatalogue::FindRegistered(nullptr), nullptr);
	UGameInstance* Instance = NewObject<UGameInstance>();
	// Init is what creates the subsystems, so an empty list after it shows that the fixed
	// catalogue was passed over, not that nothing had run yet.
	Instance->Init();
	// The fixed catalogue is never made by a game instance.
	EXPECT_TRUE(VandrelBody::RegisteredCatalogues(Instance).IsEmpty());
	EXPECT_EQ(UVandrelBodyCatalogue::FindRegistered(Instance), nullptr);
	Instance->Shutdown();
}

TEST(VandrelBodyCatalogue, TwoRegisteredCataloguesGiveTheFirstWithAnErrorAtEveryLookup)
{
	// The test catalogues have to be in place before Init, which makes one subsystem for each
	// class it finds at that moment.
	FInstalledTestCatalogues Installed;
	FInstalledTestAssembler Assembler;
	FVandrelTestDriver Driver;
	UWorld* World = Driver.CreateWorld(NM_Standalone);
	UGameInstance* Instance = NewObject<UGameInstance>();
	Instance->Init();
	// The body reaches its catalogue through its world's game instance, so the link is made before
	// the figure is spawned.
	World->SetGameInstance(Instance);
	const TArray<UVandrelBodyCatalogue*> Registered = VandrelBody::RegisteredCatalogues(Instance);
	ASSERT_EQ(Registered.Num(), 2);
	// Both catalogues know the people, so a lookup cannot give the second a turn merely because
	// the first has no answer.
	for (UVandrelBodyCatalogue* Catalogue : Registered)
	{
		Cast<UVandrelFixedBodyCatalogue>(Catalogue)->SetBody(
		    Reedfolk, FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	}
	const FString Line = VandrelLine(
	    TEXT("Error"),
	    FString::Printf(TEXT("2 body catalogues are registered on this game instance and there is no "
	                         "rule for choosing between them. Using %s"),
	                    *Registered[0]->GetName()));
	FOutputDeviceCapture Log;
	EXPECT_EQ(UVandrelBodyCatalogue::FindRegistered(Instance), Registered[0]);
	EXPECT_EQ(UVandrelBodyCatalogue::FindRegistered(Instance), Registered[0]);
	// The error is not limited to once per session: two lookups, two lines.
	EXPECT_EQ(Log.CountLine(Line), 2);

	// A body in that game instance's world dresses from the first, and the line
	// is written at every dress.
	AVandrelNpc* Figure = World->SpawnActor<AVandrelNpc>();
	UVandrelBodyComponent* Body = Figure->GetBody();
	Body->SetLeader(Figure->GetMesh());
	Log.Clear();
	int32 Asked = 0;
	Registered[1]->OnBodiesChanged.AddLambda([&] { ++Asked; });
	// With the second catalogue out of service, a dress that consulted it would come back Waiting
	// instead of OwnBody. The counter above would also move if it were asked for its bodies.
	Cast<UVandrelFixedBodyCatalogue>(Registered[1])->bHasCatalogue = false;
	EXPECT_EQ(Body->FindCatalogue(), Registered[0]);
	EXPECT_EQ(Body->DressFromLook(FVandrelLook(), Reedfolk), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Body->DressFromLook(FVandrelLook(), Reedfolk), EVandrelBodySource::OwnBody);
	// One line from FindCatalogue and one from each of the two dresses, counted since the log was
	// cleared.
	EXPECT_EQ(Log.CountLine(Line), 3);
	EXPECT_EQ(Asked, 0);
	Instance->Shutdown();
}

TEST(VandrelBodyAssembler, NoneIsLoadedUntilOneIsAndTheFirstByNameWins)
{
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), nullptr);
	{
		FInstalledTestAssembler Installed;
		// The assembler is used through its class default object; no instance is made, so what it
		// remembers is shared by all who call it.
		EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), GetDefault<UVandrelTestBodyAssembler>());
	}
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), nullptr);

	// Letter case is ignored: an "a" sorts before a "B".
	UClass* Upper =
	    UClass::MakeDerivedClass(UVandrelTestBodyAssembler::StaticClass(),
	                             FName(TEXT("VandrelSortBAssembler")), FName(TEXT("VandrelCore")));
	// The two names first differ at "a" against "B". By character code "B" (66) comes before "a"
	// (97), so a plain comparison would put the other class first.
	UClass* Lower =
	    UClass::MakeDerivedClass(UVandrelTestBodyAssembler::StaticClass(),
	                             FName(TEXT("VandrelSortaAssembler")), FName(TEXT("VandrelCore")));
	ASSERT_NE(Upper, nullptr);
	ASSERT_NE(Lower, nullptr);
	TArray<UClass*> Classes = {Upper, Lower};
	VandrelBody::SortAssemblerClasses(Classes);
	EXPECT_EQ(Classes[0], Lower);

	FOutputDeviceCapture Log;
	Upper->ClearClassFlags(CLASS_Abstract);
	Lower->ClearClassFlags(CLASS_Abstract);
	// A deprecated class is passed over like an abstract one. That leaves a single candidate, so
	// the later name is used and no error is written.
	Lower->SetClassFlags(CLASS_Deprecated);
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), Upper->GetDefaultObject(true));
	EXPECT_EQ(Log.Num(), 0);
	Lower->ClearClassFlags(CLASS_Deprecated);
	Lower->SetClassFlags(CLASS_Abstract);
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), Upper->GetDefaultObject(true));
	EXPECT_EQ(Log.Num(), 0);
	Lower->ClearClassFlags(CLASS_Abstract);
	// With both classes eligible the sorted order decides. As with the catalogues, the error is
	// written at each call, so two calls give two lines.
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), Lower->GetDefaultObject(true));
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), Lower->GetDefaultObject(true));
	EXPECT_EQ(
	    Log.CountLine(VandrelLine(TEXT("Error"), TEXT("2 body assemblers are loaded and there is no rule for "
	                                                  "choosing between them; using VandrelSortaAssembler"))),
	    2);
	// Marked abstract again, neither class can be picked up by a later test that expects no
	// assembler, or just its own.
	Upper->SetClassFlags(CLASS_Abstract);
	Lower->SetClassFlags(CLASS_Abstract);
	EXPECT_EQ(UVandrelBodyAssembler::GetLoaded(), nullptr);
}

TEST(VandrelBody, PathsOfBodiesAndTheirClips)
{
	// The object name is left off on purpose. The loader takes the path by reference and completes
	// it in place, repeating the last segment after a dot: savfolk_rigged becomes
	// savfolk_rigged.savfolk_rigged.
	FString Path = TEXT("/Game/Characters/Rigged/Reedfolk/savfolk_rigged");
	const USkeletalMesh* Mesh = VandrelAssets::LoadSkeletalMeshByPath(Path, LOAD_None);
	EXPECT_EQ(Path, AVandrelCharacter::SkeletalBodyPath);
	ASSERT_NE(Mesh, nullptr);
	// The people's folder is the one the mesh lies in, and the idle path is built from it: folder
	// Reedfolk and clip VN_MM_Idle give IdlePath.
	EXPECT_EQ(VandrelBody::PeopleFolderOf(Mesh), TEXT("Reedfolk"));
	EXPECT_EQ(VandrelBody::DefaultIdlePath(Mesh), IdlePath);
	EXPECT_EQ(VandrelBody::IdlePathFor(Mesh, TEXT("VN_MM_Idle")), IdlePath);
	// Without a clip name, or without a mesh, the result is an empty path, not a half-built one
	// that would fail to load later.
	EXPECT_TRUE(VandrelBody::IdlePathFor(Mesh, TEXT("")).IsEmpty());
	EXPECT_TRUE(VandrelBody::IdlePathFor(Mesh, nullptr).IsEmpty());
	EXPECT_TRUE(VandrelBody::DefaultIdlePath(nullptr).IsEmpty());
	// The default clip of the rigged body is a clip on that body's skeleton.
	const UAnimSequence* Idle = LoadObject<UAnimSequence>(nullptr, IdlePath);
	ASSERT_NE(Idle, nullptr);
	// A clip's tracks are bound to a skeleton, so a well-formed path is not enough: the clip has
	// to share the mesh's skeleton.
	EXPECT_EQ(Idle->GetSkeleton(), Mesh->GetSkeleton());

	struct FPathRow
	{
		const TCHAR* Given;
		const TCHAR* Completed;
	};
	// Completion depends on the text alone and happens even when the load fails, as all four do. A
	// path that has its object name or has no slash stays as it is; "/Solo" becomes "/Solo.Solo".
	for (const FPathRow& Row :
	     {FPathRow{TEXT("/Game/A/B.B"), TEXT("/Game/A/B.B")}, FPathRow{TEXT("NoSlash"), TEXT("NoSlash")},
	      FPathRow{TEXT("/Solo"), TEXT("/Solo.Solo")},
	      FPathRow{TEXT("/Game/Missing/Thing"), TEXT("/Game/Missing/Thing.Thing")}})
	{
		FString Given = Row.Given;
		EXPECT_EQ(VandrelAssets::LoadSkeletalMeshByPath(Given, LOAD_NoWarn | LOAD_Quiet), nullptr);
		EXPECT_EQ(Given, Row.Completed);
	}
	// A path to something that is no skeletal mesh loads nothing.
	FString Clip = IdlePath;
	// The clip did load as an animation above, so null here comes from its type and not from a
	// missing file.
	EXPECT_EQ(VandrelAssets::LoadSkeletalMeshByPath(Clip, LOAD_NoWarn | LOAD_Quiet), nullptr);
}

TEST(VandrelBodyComponent, PartsAreMadeOnceAndRemovedByRole)
{
	FBodyStage Stage;
	UVandrelBodyComponent* Body = Stage.Body;
	USkeletalMeshComponent* Face = Body->AddPartComponent(FName(TEXT("face")));
	ASSERT_NE(Face, nullptr);
	// The component's name is built from the role.
	EXPECT_EQ(Face->GetName(), TEXT("BodyPart_face"));
	EXPECT_EQ(Face->GetAttachParent(), Stage.Figure->GetMesh());
	EXPECT_EQ(Face->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	// Asking again for a role hands back the part already made, so a caller may ask on each dress
	// without piling up components.
	EXPECT_EQ(Body->AddPartComponent(FName(TEXT("face"))), Face);
	USkeletalMeshComponent* Hair = Body->AddPartComponent(FName(TEXT("hair")));
	USkeletalMeshComponent* Torso = Body->AddPartComponent(FName(TEXT("torso")));
	EXPECT_EQ(Body->GetParts().Num(), 3);
	EXPECT_EQ(Body->FindPart(FName(TEXT("hair"))), Hair);
	EXPECT_EQ(Body->FindPart(FName(TEXT("cape"))), nullptr);

	// A raw pointer could not tell that the component is gone; the weak one turns invalid when it
	// is destroyed.
	const TWeakObjectPtr<USkeletalMeshComponent> WeakHair(Hair);
	// The argument lists what to keep, not what to remove. Of face, hair and torso, hair is the
	// one not named.
	Body->RemovePartsNotIn({FName(TEXT("face")), FName(TEXT("torso"))});
	EXPECT_FALSE(WeakHair.IsValid());
	// The roles that are left keep the order in which they were added.
	const TArray<FName> Left = {FName(TEXT("face")), FName(TEXT("torso"))};
	EXPECT_EQ(Body->GetPartRoles(), Left);
	EXPECT_EQ(Body->FindPart(FName(TEXT("torso"))), Torso);
	EXPECT_EQ(Body->GetParts().Num(), 2);
	// An empty keep list therefore removes all parts.
	Body->RemovePartsNotIn({});
	EXPECT_TRUE(Body->GetParts().IsEmpty());
	EXPECT_TRUE(Body->GetPartRoles().IsEmpty());
	EXPECT_EQ(Body->FindPart(FName(TEXT("face"))), nullptr);

	// Without a leader and without a skeletal mesh on the owner, no part.
	AActor* Bare = Stage.World->SpawnActor<AActor>();
	// The owner is a plain actor and no leader was set, so there is no mesh for a part to follow.
	// The caller gets null and has to check for it.
	UVandrelBodyComponent* Loose = NewObject<UVandrelBodyComponent>(Bare);
	Loose->RegisterComponent();
	EXPECT_EQ(Loose->GetLeaderMesh(), nullptr);
	EXPECT_EQ(Loose->AddPartComponent(FName(TEXT("face"))), nullptr);
}

TEST(VandrelBodyComponent, LoadsADefinitionOrWrapsABareMesh)
{
	FVandrelBodyDefinitionData Definition;
	// One error text and one definition serve the whole test, so each check also shows that the
	// call replaced what the previous one left.
	FString Error;
	EXPECT_FALSE(UVandrelBodyComponent::LoadDefinition(FString(), Definition, Error));
	EXPECT_EQ(Error, TEXT("no path was named"));
	// The asset exists but has the wrong type. The message names its class, which sets this case
	// apart from a path that does not load.
	EXPECT_FALSE(UVandrelBodyComponent::LoadDefinition(IdlePath, Definition, Error));
	EXPECT_EQ(Error,
	          FString::Printf(TEXT("%s is a AnimSequence, neither a body definition nor a skeletal mesh"),
	                          IdlePath));
	EXPECT_FALSE(UVandrelBodyComponent::LoadDefinition(TEXT("/Game/Nowhere/x.x"), Definition, Error));
	EXPECT_TRUE(Error.Contains(TEXT("/Game/Nowhere/x.x did not load in this build")));

	// A bare mesh is wrapped as a definition with one part. The clip follows from the mesh's
	// folder, as in DefaultIdlePath, and the morph names and height are filled in too, so callers
	// can treat both kinds of asset alike.
	ASSERT_TRUE(
	    UVandrelBodyComponent::LoadDefinition(AVandrelCharacter::SkeletalBodyPath, Definition, Error));
	ASSERT_EQ(Definition.Parts.Num(), 1);
	EXPECT_EQ(Definition.Parts[0].Mesh.ToString(), AVandrelCharacter::SkeletalBodyPath);
	const TArray<FName> Morphs = {FName(TEXT("build_neg")), FName(TEXT("build_pos"))};
	EXPECT_EQ(Definition.Parts[0].MorphNames, Morphs);
	EXPECT_EQ(Definition.IdleAnimation.ToString(), IdlePath);
	EXPECT_FLOAT_EQ(Definition.HeightCentimetres, 178.f);

	// A definition asset gives its data as its file wrote it.
	ASSERT_TRUE(UVandrelBodyComponent::LoadDefinition(TEXT("/Game/Test/DA_Reedfolk_F.DA_Reedfolk_F"),
	                                                  Definition, Error));
	ASSERT_EQ(Definition.Parts.Num(), 2);
	// FName comparison ignores case, so the text is compared with case to show that the role kept
	// the spelling of its file.
	EXPECT_TRUE(Definition.Parts[0].Role.ToString().Equals(TEXT("body"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Definition.Parts[0].Mesh.ToString(), TEXT("/Game/Test/SKM_Body.SKM_Body"));
	EXPECT_EQ(Definition.Parts[1].Role, FName(TEXT("face")));
	EXPECT_EQ(Definition.Parts[1].MorphNames.Num(), 6);
	EXPECT_EQ(Definition.IdleAnimation.ToString(), TEXT("/Game/Test/VN_Idle.VN_Idle"));
	EXPECT_TRUE(Definition.AnimClass.IsNull());
	EXPECT_FLOAT_EQ(Definition.HeightCentimetres, 170.f);
	EXPECT_EQ(Definition.CustomDataLayoutVersion, 1);
	// One without parts is refused, and its data is still handed over.
	EXPECT_FALSE(
	    UVandrelBodyComponent::LoadDefinition(TEXT("/Game/Test/DA_NoParts.DA_NoParts"), Definition, Error));
	// False here does not mean the out value was left alone. The previous load had two parts and
	// layout version 1; now there are none and the version is 3, so this asset's data did arrive.
	EXPECT_EQ(Error, TEXT("the definition /Game/Test/DA_NoParts.DA_NoParts names no part"));
	EXPECT_TRUE(Definition.Parts.IsEmpty());
	EXPECT_EQ(Definition.CustomDataLayoutVersion, 3);
}

TEST(VandrelBodyComponent, EveryRiggedBodyLoadsAsAOnePartDefinitionWithItsClip)
{
	// Every skeletal mesh of the game's character content.
	int32 Meshes = 0;
	// The folder is walked on disk, so a body added later is checked without touching this test.
	// The project root is a macro that the build has to define.
	const std::filesystem::path Rigged =
	    std::filesystem::path(VANDREL_PROJECT_DIR) / "Content/Characters/Rigged";
	for (const auto& Entry : std::filesystem::recursive_directory_iterator(Rigged))
	{
		if (Entry.path().extension() != ".json")
		{
			continue;
		}
		std::ifstream File(Entry.path());
		const std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
		// A text search for the quoted class path is enough to pick out the meshes; clips and
		// other assets in the same tree are skipped without parsing the file.
		if (Text.find("\"/Script/Engine.SkeletalMesh\"") == std::string::npos)
		{
			continue;
		}
		++Meshes;
		// The asset path is built from the file's place: Reedfolk/savfolk_rigged.json gives
		// /Game/Characters/Rigged/Reedfolk/savfolk_rigged.savfolk_rigged.
		const std::string Relative =
		    std::filesystem::relative(Entry.path(), Rigged).replace_extension().string();
		const std::string Name = Entry.path().stem().string();
		const FString Path(("/Game/Characters/Rigged/" + Relative + "." + Name).c_str());
		FVandrelBodyDefinitionData Definition;
		FString Error;
		ASSERT_TRUE(UVandrelBodyComponent::LoadDefinition(Path, Definition, Error)) << Error.ToUtf8();
		ASSERT_EQ(Definition.Parts.Num(), 1) << Relative;
		EXPECT_GT(Definition.HeightCentimetres, 0.f) << Relative;
		const FString Idle = Definition.IdleAnimation.ToString();
		EXPECT_TRUE(Idle.StartsWith(TEXT("/Game/Characters/Rigged/Anims/"), ESearchCase::CaseSensitive))
		    << Idle.ToUtf8();
		// The clip is there, on the body's skeleton.
		FString MeshPath = Path;
		const USkeletalMesh* Mesh = VandrelAssets::LoadSkeletalMeshByPath(MeshPath, LOAD_None);
		const UAnimSequence* Clip = LoadObject<UAnimSequence>(nullptr, *Idle);
		ASSERT_NE(Clip, nullptr) << Idle.ToUtf8();
		EXPECT_EQ(Clip->GetSkeleton(), Mesh->GetSkeleton()) << Relative;
	}
	// If the folder held no mesh, the loop would check nothing and the test would still pass; this
	// makes that case fail.
	EXPECT_GE(Meshes, 1);
}

TEST(VandrelBodyComponent, DressesFromTheCatalogueOrTheFallbackAndLogsThePlan)
{
	// Made before the stage so that it is in place for the first dress, and destroyed after it.
	FInstalledTestAssembler Assembler;
	FOutputDeviceCapture Log;
	FBodyStage Stage;
	UVandrelBodyComponent* Body = Stage.Body;
	FVandrelLook Look;
	int32 Applied = 0;
	// A broadcast counts only if it names this body, so a wrong sender would show as a missing
	// count.
	Body->OnLookApplied.AddLambda([&](UVandrelBodyComponent* Which) { Applied += Which == Body ? 1 : 0; });
	const FString Owner = Stage.Figure->GetName();

	// A people whose body is recorded wears its own body.
	Stage.Catalogue->SetBody(Reedfolk, FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	EXPECT_EQ(Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Body->GetLastLookup(), EVandrelBodyLookup::Found);
	EXPECT_EQ(Applied, 1);
	// Log lines carry the first 16 characters of the plan's hash, which tie the plan's line to its
	// fallback lines.
	const FString Short = Body->GetCurrentPlan().PlanHash.Left(16);
	EXPECT_TRUE(Log.HasLine(VandrelLine(
	    TEXT(""),
	    FString::Printf(TEXT("look plan %s for %s (1 parts, 0 fallbacks): people 'reedfolk' wears %s, its "
	                         "own body"),
	                    *Short, *Owner, AVandrelCharacter::SkeletalBodyPath))));
	EXPECT_EQ(Stage.Figure->GetMesh()->GetSkeletalMeshAsset()->GetPathName(),
	          AVandrelCharacter::SkeletalBodyPath);
	EXPECT_TRUE(Body->ReadFingerprint().Contains(TEXT("mips forced 0")));

	// The same plan again, on a body that still wears it: no second wear, no
	// second line, no second broadcast.
	EXPECT_EQ(Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::OwnBody);
	// Calls records what reached the assembler. One entry after two dresses shows that the second
	// stopped at the comparison with the worn plan, while its return value stayed the same.
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 1u);
	EXPECT_EQ(Applied, 1);
	EXPECT_EQ(Log.CountContaining(TEXT("look plan ")), 1);

	// No body recorded, or a people the catalogue does not hold: the pawn's
	// fallback, with the reason among the plan's fallbacks.
	struct FFallbackRow
	{
		const TCHAR* People;
		bool bRecorded;
		EVandrelBodyLookup Lookup;
		const TCHAR* Note;
	};
	// mirefolk is entered with an empty path and ghostfolk is never entered. Both end on the
	// pawn's fallback, but the lookup and the note keep the reasons apart.
	const FFallbackRow Rows[] = {
	    {TEXT("mirefolk"), true, EVandrelBodyLookup::NoBodyRecorded,
	     TEXT("people 'mirefolk' has no body recorded (peoples.mesh_ref is NULL); the pawn's fallback "
	          "stands")},
	    {TEXT("ghostfolk"), false, EVandrelBodyLookup::UnknownPeople,
	     TEXT("the creation catalogue holds no people 'ghostfolk' (a stale catalogue or an id nothing "
	          "seeded); the "
	          "pawn's fallback stands")},
	};
	for (const FFallbackRow& Row : Rows)
	{
		if (Row.bRecorded)
		{
			Stage.Catalogue->SetBody(FName(Row.People), FSoftObjectPath());
		}
		EXPECT_EQ(Body->DressFromLook(Look, FName(Row.People)), EVandrelBodySource::PawnFallback);
		EXPECT_EQ(Body->GetLastLookup(), Row.Lookup);
		// The hash is read from the pending plan, the one just built, because the fallback notes
		// belong to it whether or not it came to be worn.
		const FString RowShort = Body->GetPendingPlan().PlanHash.Left(16);
		EXPECT_TRUE(Log.HasLine(
		    VandrelLine(TEXT(""), FString::Printf(TEXT("look plan %s fallback: %s"), *RowShort, Row.Note))))
		    << FString(Row.People).ToUtf8();
	}

	// A recorded body that does not load: the fallback, with the load error.
	Stage.Catalogue->SetBody(FName(TEXT("lostfolk")),
	                         FSoftObjectPath(TEXT("/Game/Characters/Rigged/Lost/lost.lost")));
	EXPECT_EQ(Body->DressFromLook(Look, FName(TEXT("lostfolk"))), EVandrelBodySource::PawnFallback);
	ASSERT_FALSE(Body->GetPendingPlan().Fallbacks.IsEmpty());
	// The path appears twice because the note joins two texts: what the people names, then the
	// load error, which opens with the path again.
	EXPECT_TRUE(Body->GetPendingPlan().Fallbacks[0].StartsWith(
	    TEXT("people 'lostfolk' names /Game/Characters/Rigged/Lost/lost.lost and "
	         "/Game/Characters/Rigged/Lost/lost.lost "
	         "did not load in this build")));

	// The assembler refuses: nothing counts as worn.
	UVandrelTestBodyAssembler::bRefuse = true;
	Body->DressFromLook(Look, FName(TEXT("ghostfolk2")));
	// A refusal leaves no valid current plan, so the earlier one cannot pass for what is being
	// worn.
	EXPECT_FALSE(Body->GetCurrentPlan().bValid);

	// Clearing strips the body and keeps the look for the next catalogue change.
	UVandrelTestBodyAssembler::bRefuse = false;
	const int32 Before = Applied;
	// ClearLook takes the mesh off the leader and broadcasts once, but the look and the people id
	// are kept.
	Body->ClearLook();
	EXPECT_EQ(Applied, Before + 1);
	EXPECT_EQ(Stage.Figure->GetMesh()->GetSkeletalMeshAsset(), nullptr);
	EXPECT_TRUE(Body->HasLook());
	// The catalogue's broadcast alone puts a body back on. The people kept is the one the
	// assembler refused, and since the catalogue does not hold it, what returns is the pawn's
	// fallback.
	Stage.Catalogue->OnBodiesChanged.Broadcast();
	EXPECT_EQ(Body->GetKeptPeopleId(), FName(TEXT("ghostfolk2")));
	EXPECT_NE(Stage.Figure->GetMesh()->GetSkeletalMeshAsset(), nullptr);
}

TEST(VandrelBodyComponent, WaitsForACatalogueAndAsksForBodiesOnce)
{
	FInstalledTestAssembler Assembler;
	FOutputDeviceCapture Log;
	FBodyStage Stage;
	UVandrelBodyComponent* Body = Stage.Body;
	const FString Owner = Stage.Figure->GetName();
	FVandrelLook Look;

	// A second figure, and a third that never gets a look.
	AVandrelNpc* Second = Stage.World->SpawnActor<AVandrelNpc>();
	UVandrelBodyComponent* SecondBody = Second->GetBody();
	SecondBody->SetLeader(Second->GetMesh());
	AVandrelNpc* Third = Stage.World->SpawnActor<AVandrelNpc>();
	Third->GetBody()->SetLeader(Third->GetMesh());
	// The third figure shares the catalogue but is never asked to dress, so it shows what a
	// catalogue change does to a body without a look.
	Third->GetBody()->SetCatalogueOverride(Stage.Catalogue);

	// No catalogue anywhere: one warning for each component however often it is asked.
	Body->SetCatalogueOverride(nullptr);
	// Three rounds over two bodies make six attempts, yet each body warns once. The limit is kept
	// per component, so one figure's warning does not hide another's.
	for (int32 Ask = 0; Ask < 3; ++Ask)
	{
		EXPECT_EQ(Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
		EXPECT_EQ(SecondBody->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
	}
	for (const AVandrelNpc* Figure : {Stage.Figure, Second})
	{
		EXPECT_EQ(Log.CountLine(VandrelLine(
		              TEXT("Warning"),
		              FString::Printf(
		                  TEXT("%s: people 'reedfolk' cannot be dressed because no body catalogue is "
		                       "registered on this game instance. VandrelNet did not load, or its content "
		                       "client did not start"),
		                  *Figure->GetName()))),
		          1);
	}
	EXPECT_EQ(Body->GetLastLookup(), EVandrelBodyLookup::NoCatalogue);

	// A catalogue that has not been fetched: asked once; its answer (at once,
	// inside the call) re-enters and waits too.
	Stage.Catalogue->bHasCatalogue = false;
	Body->SetCatalogueOverride(Stage.Catalogue);
	SecondBody->SetCatalogueOverride(Stage.Catalogue);
	int32 Requests = 0;
	Stage.Catalogue->OnBodiesChanged.AddLambda([&] { ++Requests; });
	// The first dress sends the request, and the broadcast re-enters this body before the call
	// returns. If the body did not note beforehand that it had asked, the re-entry would ask again
	// without end.
	EXPECT_EQ(Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
	EXPECT_EQ(Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
	EXPECT_EQ(Requests, 1);
	EXPECT_EQ(SecondBody->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
	// The second body makes its own request. The broadcast that answers it reaches the first body
	// too, which has already asked and does not ask again, so the count is 2.
	EXPECT_EQ(Requests, 2);
	EXPECT_EQ(Log.CountContaining(TEXT("nothing has fetched the creation catalogue in this session")), 2);
	EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());

	// The bodies land: every component that kept a look dresses without its
	// owner asking; the one without a look stays as it is.
	Stage.Catalogue->bHasCatalogue = true;
	Stage.Catalogue->SetBody(Reedfolk, FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
	// One broadcast dresses both waiting bodies, which accounts for the two assembler calls below.
	Stage.Catalogue->OnBodiesChanged.Broadcast();
	EXPECT_EQ(Body->GetBodySource(), EVandrelBodySource::OwnBody);
	EXPECT_EQ(SecondBody->GetBodySource(), EVandrelBodySource::OwnBody);
	EXPECT_EQ(Third->GetBody()->GetBodySource(), EVandrelBodySource::Waiting);
	EXPECT_FALSE(Third->GetBody()->HasLook());
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 2u);
	Second->Destroy();

	// After end of play the catalogue no longer reaches the component.
	Stage.Figure->Destroy();
	// Both dressed figures are gone and the third has no look, so the count must stay at 2. A
	// binding left in place would run the dress on a component whose play has ended.
	Stage.Catalogue->OnBodiesChanged.Broadcast();
	EXPECT_EQ(UVandrelTestBodyAssembler::Calls.size(), 2u);
}

TEST(VandrelBodyComponent, WithoutAnAssemblerOrOnADedicatedServerNothingIsWorn)
{
	{
		FOutputDeviceCapture Log;
		FBodyStage Stage;
		Stage.Catalogue->SetBody(Reedfolk, FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
		const FString Owner = Stage.Figure->GetName();
		// The result names the body the plan chose, not what is on the mesh: it is OwnBody
		// although no assembler exists to put it on.
		EXPECT_EQ(Stage.Body->DressFromLook(FVandrelLook(), Reedfolk), EVandrelBodySource::OwnBody);
		EXPECT_EQ(Stage.Body->DressFromLook(FVandrelLook(), Reedfolk), EVandrelBodySource::OwnBody);
		EXPECT_EQ(Log.CountLine(VandrelLine(
		              TEXT("Error"),
		              FString::Printf(
		                  TEXT("%s: a plan for people 'reedfolk' is ready and no body assembler is loaded. "
		                       "VandrelBody is a ClientOnly module; on a client this is a build without "
		                       "it"),
		                  *Owner))),
		          1);
		// The plan waits as pending and the current one stays invalid, so the two together tell
		// "ready" from "worn".
		EXPECT_TRUE(Stage.Body->GetPendingPlan().bValid);
		EXPECT_FALSE(Stage.Body->GetCurrentPlan().bValid);
		EXPECT_TRUE(Stage.Body->ReadFingerprint().IsEmpty());
	}
	{
		FInstalledTestAssembler Assembler;
		FOutputDeviceCapture Log;
		FBodyStage Stage(NM_DedicatedServer);
		Stage.Catalogue->SetBody(Reedfolk, FSoftObjectPath(AVandrelCharacter::SkeletalBodyPath));
		FVandrelLook Look;
		// A set revision marks this look, so the copy the body keeps can be recognised below.
		Look.Revision = 2;
		// Spawning and setup may log; clearing here leaves just what the dress itself writes.
		Log.Clear();
		// The catalogue does know the body, so Waiting comes from the server mode and not from a
		// failed lookup. The look and people id are still kept.
		EXPECT_EQ(Stage.Body->DressFromLook(Look, Reedfolk), EVandrelBodySource::Waiting);
		EXPECT_EQ(Log.Num(), 0);
		EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());
		EXPECT_TRUE(Stage.Body->GetParts().IsEmpty());
		EXPECT_EQ(Stage.Body->GetKeptLook().Revision, 2);
		EXPECT_EQ(Stage.Body->GetKeptPeopleId(), Reedfolk);
		// Nothing is bound: a catalogue change dresses nothing here.
		Stage.Catalogue->OnBodiesChanged.Broadcast();
		EXPECT_TRUE(UVandrelTestBodyAssembler::Calls.empty());
	}
	EXPECT_EQ(VandrelBody::BodySourceWords(EVandrelBodySource::PawnFallback), TEXT("the pawn's fallback"));
	EXPECT_EQ(VandrelBody::BodySourceWords(static_cast<EVandrelBodySource>(7)), TEXT("?"));
}
