// Assets loaded by path from their data files: properties of each kind,
// references, the cache, the failures, classes made from data, soft paths,
// constructor finders and the asset registry.

#include "AssetRegistry/AssetRegistry.h"
#include "AssetTestClasses.h"
#include "Containers/StringConv.h"
#include "Misc/OutputDeviceCapture.h"
#include "UObject/ConstructorHelpers.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
// Gives each test a content folder of its own under /Game/. TearDown removes the files and the
// mapping but does not itself destroy loaded objects, so the tests use different asset paths; a
// new test should do the same, or it may be handed an object loaded earlier.
class AssetLoadTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The test's name and the process id keep runs that go on at the same time out of each
		// other's files.
		ContentDir = std::filesystem::temp_directory_path() /
		             (std::string("vandrel-assets-") + Info->name() + "-" + std::to_string(::getpid()));
		// Clears what an interrupted run with the same id may have left; it does nothing when the
		// folder is not there.
		std::filesystem::remove_all(ContentDir);
		std::filesystem::create_directories(ContentDir);
		// From here /Game/Zone/DA_Node stands for Zone/DA_Node.json in ContentDir.
		FAssetRegistry::Get().SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	}
	void TearDown() override
	{
		// The mapping goes first, so the registry is not left pointing at a folder that has been
		// deleted.
		FAssetRegistry::Get().ResetContentDirs();
		std::filesystem::remove_all(ContentDir);
	}
	// Writes Content/<Relative>.json.
	void Write(const std::string& Relative, const std::string& Json)
	{
		// Relative may hold folders: "Zone/Props/DA_Rock" becomes Zone/Props/DA_Rock.json.
		const std::filesystem::path File = ContentDir / (Relative + ".json");
		// Opening a stream for writing does not make missing folders.
		std::filesystem::create_directories(File.parent_path());
		// The stream is a temporary, closed at the end of this statement, so the file is complete
		// before a test loads it.
		std::ofstream(File) << Json;
	}
	// Takes away the file alone; an object already loaded from it stays.
	void Remove(const std::string& Relative) { std::filesystem::remove(ContentDir / (Relative + ".json")); }

	std::filesystem::path ContentDir;
};

// Counts warnings of the load category alone, so messages from other categories do not disturb the
// number.
int32 CountLoadWarnings(const FOutputDeviceCapture& Capture)
{
	return Capture.CountVerbosity(FName(TEXT("LogUObjectGlobals")), ELogVerbosity::Warning);
}

TEST_F(AssetLoadTest, FileFillsEveryKindOfPropertyAndReferencesLoadInTurn)
{
	// The values mix the accepted spellings: vectors and colours as arrays or as text, a rotator
	// as an object, references with and without the object's name. Nothing is loaded until
	// LoadObject below, so the deer may name a fawn whose file is written after it.
	Write("Creatures/DA_Deer", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {
		"Health": 70, "Speed": 312.5, "bHostile": true, "Title": "Reed deer", "PeopleId": "Sumph",
		"Mood": "Eager", "Offset": [1, -2.5, 3], "Facing": {"Pitch": 0, "Yaw": 90, "Roll": 0},
		"Labels": ["flee", "herd"], "Points": [[0, 0, 0], "X=1 Y=2 Z=3"],
		"Tints": [[0.5, 0.25, 0], [1, 1, 1, 0.5], "R=0 G=0.5 B=1 A=1"],
		"Next": "/Game/Creatures/DA_Fawn.DA_Fawn", "Friends": ["/Game/Creatures/DA_Fawn", null],
		"Icon": "/Game/UI/Icons/T_Deer"}})");
	// Gives Health and nothing else, so the other properties can show their defaults.
	Write("Creatures/DA_Fawn", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Health": 20}})");

	UTestAsset* Deer = LoadObject<UTestAsset>(nullptr, TEXT("/Game/Creatures/DA_Deer.DA_Deer"));
	ASSERT_NE(Deer, nullptr);
	EXPECT_EQ(Deer->GetPathName(), TEXT("/Game/Creatures/DA_Deer.DA_Deer"));
	EXPECT_EQ(Deer->Health, 70);
	EXPECT_FLOAT_EQ(Deer->Speed, 312.5f);
	EXPECT_TRUE(Deer->bHostile);
	EXPECT_EQ(Deer->Title, TEXT("Reed deer"));
	EXPECT_EQ(Deer->PeopleId, FName(TEXT("Sumph")));
	EXPECT_EQ(Deer->Mood, ETestMood::Eager);
	EXPECT_EQ(Deer->Offset, FVector(1.0, -2.5, 3.0));
	EXPECT_EQ(Deer->Facing, FRotator(0.0, 90.0, 0.0));
	ASSERT_EQ(Deer->Labels.Num(), 2);
	EXPECT_EQ(Deer->Labels[1], FName(TEXT("herd")));
	ASSERT_EQ(Deer->Points.Num(), 2);
	EXPECT_EQ(Deer->Points[1], FVector(1.0, 2.0, 3.0));
	// Colours are linear: three numbers are opaque, a fourth is the alpha.
	ASSERT_EQ(Deer->Tints.Num(), 3);
	EXPECT_EQ(Deer->Tints[0], FLinearColor(0.5f, 0.25f, 0.0f, 1.0f));
	EXPECT_EQ(Deer->Tints[1], FLinearColor(1.0f, 1.0f, 1.0f, 0.5f));
	EXPECT_EQ(Deer->Tints[2], FLinearColor(0.0f, 0.5f, 1.0f, 1.0f));
	// No T_Deer file is written: the property holds a path, completed here with the object's name,
	// and the deer loads without it.
	EXPECT_EQ(Deer->Icon.ToString(), TEXT("/Game/UI/Icons/T_Deer.T_Deer"));

	// FindObject does not load, so finding the fawn shows that loading the deer brought it in.
	UTestAsset* Fawn = FindObject<UTestAsset>(nullptr, TEXT("/Game/Creatures/DA_Fawn.DA_Fawn"));
	ASSERT_NE(Fawn, nullptr) << "a reference loads the asset it names";
	EXPECT_EQ(Deer->Next, Fawn);
	EXPECT_EQ(Fawn->Health, 20);
	EXPECT_EQ(Fawn->Title, TEXT("untitled")) << "what the file leaves out keeps the constructor's value";
	ASSERT_EQ(Deer->Friends.Num(), 2);
	// Next and Friends spell the path differently, yet both lead to the one object.
	EXPECT_EQ(Deer->Friends[0], Fawn);
	// A JSON null keeps its place as a null element, which is why the count is 2.
	EXPECT_EQ(Deer->Friends[1], nullptr);
}

TEST_F(AssetLoadTest, LoadsOnceAndFindsOnlyWhatIsLoaded)
{
	Write("Items/DA_Blade", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Health": 5}})");
	EXPECT_EQ(FindObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade")), nullptr)
	    << "finding never loads";

	UTestAsset* First = LoadObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade"));
	ASSERT_NE(First, nullptr);
	// The file says 5, so a second read of it would show.
	First->Health = 99;
	// With the file gone, the loads below can succeed only from memory.
	Remove("Items/DA_Blade");
	EXPECT_EQ(LoadObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade")), First);
	EXPECT_EQ(LoadObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade")), First)
	    << "the bare package path";
	// Asking for UObject also accepts an object of a derived class.
	EXPECT_EQ(
	    StaticLoadObject(UObject::StaticClass(), nullptr, TEXT("TestAsset'/Game/Items/DA_Blade.DA_Blade'")),
	    First)
	    << "the export form";
	EXPECT_EQ(First->Health, 99) << "a second load does not read the file again";
	EXPECT_EQ(FindObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade")), First);
	// Finding checks the class too, even though the path matches.
	EXPECT_EQ(FindObject<UTestOtherAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade")), nullptr);
	// With an outer, the plain name is enough.
	EXPECT_EQ(FindObject<UTestAsset>(FindPackage(TEXT("/Game/Items/DA_Blade")), TEXT("DA_Blade")), First);

	// Marking does not destroy: until CollectGarbage the object still exists, and the load must
	// not return it.
	First->MarkAsGarbage();
	EXPECT_EQ(LoadObject<UTestAsset>(nullptr, TEXT("/Game/Items/DA_Blade.DA_Blade"), nullptr, LOAD_NoWarn),
	          nullptr)
	    << "an object on its way out is not handed out again";
	// Destroys the blade. First is a plain local pointer that is not set to null, so it must not
	// be used after this.
	CollectGarbage();
}

TEST_F(AssetLoadTest, WhatDoesNotLoadIsNullWithOneWarningUnlessQuiet)
{
	// The text stops after "Properties":, so it does not parse.
	Write("Bad/DA_Broken", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": )");
	Write("Bad/DA_Array", R"([1, 2])");
	Write("Bad/DA_NoClass", R"({"Properties": {}})");
	Write("Bad/DA_Unknown", R"({"Class": "/Script/ObjectTests.NoSuchThing"})");
	Write("Bad/DA_Other", R"({"Class": "/Script/ObjectTests.TestOtherAsset"})");
	Write("Bad/DA_Abstract", R"({"Class": "/Script/CoreUObject.Interface"})");
	// A file with ParentClass describes a class, not an object, so LoadObject has to refuse it.
	Write("Bad/BP_Class", R"({"ParentClass": "/Script/ObjectTests.TestAsset"})");

	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Why;
	};
	// The first rows are faults in the file or its class. In the later ones the path itself is
	// wrong, even where it points near a file that exists, as in DA_Other.SomethingElse.
	const FCase Cases[] = {
	    {TEXT("/Game/Bad/DA_Missing.DA_Missing"), TEXT("there is no file")},
	    {TEXT("/Game/Bad/DA_Broken.DA_Broken"), TEXT("not a JSON object")},
	    {TEXT("/Game/Bad/DA_Array.DA_Array"), TEXT("not a JSON object")},
	    {TEXT("/Game/Bad/DA_NoClass.DA_NoClass"), TEXT("names no Class")},
	    {TEXT("/Game/Bad/DA_Unknown.DA_Unknown"), TEXT("is unknown")},
	    {TEXT("/Game/Bad/DA_Other.DA_Other"), TEXT("it is a TestOtherAsset, not a TestAsset")},
	    {TEXT("/Game/Bad/DA_Abstract.DA_Abstract"), TEXT("not a TestAsset")},
	    {TEXT("/Game/Bad/BP_Class.BP_Class"), TEXT("load it as a class")},
	    {TEXT("/Game/Bad/DA_Other.SomethingElse"), TEXT("the package's object is called DA_Other")},
	    {TEXT("/Game/Bad/../Bad/DA_Other.DA_Other"), TEXT("not a path")},
	    {TEXT("/Game/Bad//DA_Other.DA_Other"), TEXT("not a package name")},
	    {TEXT("/Elsewhere/DA_Other.DA_Other"), TEXT("not a package name")},
	    {TEXT("Bad/DA_Other"), TEXT("not a path")},
	};
	for (const FCase& Case : Cases)
	{
		{
			// Each block has a capture of its own, so the quiet loads are not counted together
			// with the loud one.
			FOutputDeviceCapture Capture;
			EXPECT_EQ(LoadObject<UTestAsset>(nullptr, Case.Path), nullptr) << TCHAR_TO_UTF8(Case.Path);
			// Exactly one: a failed load must not be reported again on the way out.
			EXPECT_EQ(CountLoadWarnings(Capture), 1) << TCHAR_TO_UTF8(Case.Path);
			EXPECT_EQ(Capture.CountContaining(Case.Why), 1) << TCHAR_TO_UTF8(Case.Path);
		}
		{
			// Each flag is tried alone, since either is enough to silence the warning.
			FOutputDeviceCapture Capture;
			EXPECT_EQ(LoadObject<UTestAsset>(nullptr, Case.Path, nullptr, LOAD_NoWarn), nullptr);
			EXPECT_EQ(LoadObject<UTestAsset>(nullptr, Case.Path, nullptr, LOAD_Quiet), nullptr);
			EXPECT_EQ(CountLoadWarnings(Capture), 0) << TCHAR_TO_UTF8(Case.Path);
		}
	}
	// The wrong-class asset was never made; asked for as its own class it loads.
	EXPECT_NE(LoadObject<UTestOtherAsset>(nullptr, TEXT("/Game/Bad/DA_Other.DA_Other")), nullptr);
	// The object is in memory now, so this takes the path of a loaded asset, which must check the
	// class as well.
	EXPECT_EQ(LoadObject<UTestAsset>(nullptr, TEXT("/Game/Bad/DA_Other.DA_Other"), nullptr, LOAD_NoWarn),
	          nullptr)
	    << "a loaded object of another class is still refused";
}

TEST_F(AssetLoadTest, ValuesThatDoNotReadAreReportedAndTheRestApply)
{
	// The good values, Speed and Title, stand among the bad ones, and Title comes last: a fault
	// must not stop the reading of what follows.
	Write("Odd/DA_Odd", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {
		"Health": "lots", "Speed": 4, "Offset": [1, 2], "Mood": "Furious", "NoSuchKey": 1, "Tints": [[1, 0]],
		"Next": "/Game/Odd/DA_Gone.DA_Gone", "Friends": "/Game/Odd/DA_Odd", "Title": "kept"}})");
	FOutputDeviceCapture Capture;
	UTestAsset* Odd = LoadObject<UTestAsset>(nullptr, TEXT("/Game/Odd/DA_Odd.DA_Odd"));
	ASSERT_NE(Odd, nullptr) << "a bad value is a content fault, not a missing asset";
	// 1 is the constructor's value, left in place because "lots" is not a number.
	EXPECT_EQ(Odd->Health, 1);
	// Two numbers do not make a vector, and the first two components are not applied on their own.
	EXPECT_EQ(Odd->Offset, FVector::ZeroVector);
	// The one element has two numbers where a colour needs three or four, so the array stays as it
	// was.
	EXPECT_TRUE(Odd->Tints.IsEmpty());
	EXPECT_EQ(Odd->Mood, ETestMood::Calm);
	// A reference that does not load leaves null and does not fail the object that holds it.
	EXPECT_EQ(Odd->Next, nullptr);
	// A single path is not taken as an array of one.
	EXPECT_TRUE(Odd->Friends.IsEmpty());
	EXPECT_FLOAT_EQ(Odd->Speed, 4.0f);
	EXPECT_EQ(Odd->Title, TEXT("kept"));
	// Each message names the property or path at fault, so that the content can be mended from the
	// log.
	for (const TCHAR* Name :
	     {TEXT("property Health"), TEXT("property Offset"), TEXT("property Mood"),
	      TEXT("TestAsset has no property NoSuchKey"), TEXT("DA_Gone.DA_Gone does not load"),
	      TEXT("property Friends: expected an array"),
	      TEXT("property Tints: expected its numbers, as [R, G, B] or [R, G, B, A]")})
	{
		EXPECT_EQ(Capture.CountContaining(Name), 1) << TCHAR_TO_UTF8(Name);
	}
}

TEST_F(AssetLoadTest, RecordsAreFilledFieldByFieldAndAFaultKeepsTheValue)
{
	// The second limb spells its key "role" and leaves out Morphs, and the data gives no Version.
	Write("Figures/DA_Reed", R"({"Class": "/Script/ObjectTests.TestFigureAsset", "Properties": {
		"Data": {"Limbs": [{"Role": "body", "Mesh": "/Game/Figures/SKM_Body.SKM_Body", "Morphs": ["build_neg", "build_pos"]},
		                   {"role": "face", "Mesh": "/Game/Figures/SKM_Face"}],
		         "AnimClass": "/Game/Figures/ABP_Reed.ABP_Reed_C", "Height": 170.5},
		"Spares": [{"Role": "hand"}]}})");
	// The first limb and Height are valid here; the unknown field Colour in the second limb must
	// hold them back as well.
	Write("Figures/DA_Bad", R"({"Class": "/Script/ObjectTests.TestFigureAsset", "Properties": {
		"Data": {"Limbs": [{"Role": "body"}, {"Role": "face", "Colour": "red"}], "Height": 2},
		"Spares": {"Role": "hand"}}})");
	Write("Figures/DA_Worse", R"({"Class": "/Script/ObjectTests.TestFigureAsset", "Properties": {
		"Data": [1], "Spares": [{"Morphs": "jaw"}, 3]}})");
	// One capture covers all three files, so the order below matters.
	FOutputDeviceCapture Capture;
	const UTestFigureAsset* Reed =
	    LoadObject<UTestFigureAsset>(nullptr, TEXT("/Game/Figures/DA_Reed.DA_Reed"));
	ASSERT_NE(Reed, nullptr);
	ASSERT_EQ(Reed->Data.Limbs.Num(), 2);
	// Compared by case, because names that differ only in case count as equal.
	EXPECT_TRUE(Reed->Data.Limbs[0].Role.ToString().Equals(TEXT("body"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Reed->Data.Limbs[0].Mesh.ToString(), TEXT("/Game/Figures/SKM_Body.SKM_Body"));
	const TArray<FName> Morphs = {FName(TEXT("build_neg")), FName(TEXT("build_pos"))};
	EXPECT_EQ(Reed->Data.Limbs[0].Morphs, Morphs);
	// Field names ignore letter case; a bare package path names its object.
	EXPECT_EQ(Reed->Data.Limbs[1].Role, FName(TEXT("face")));
	EXPECT_EQ(Reed->Data.Limbs[1].Mesh.ToString(), TEXT("/Game/Figures/SKM_Face.SKM_Face"));
	EXPECT_TRUE(Reed->Data.Limbs[1].Morphs.IsEmpty());
	// Neither this class nor the meshes have files. The record keeps their paths, and the check of
	// Capture below shows that nothing is reported.
	EXPECT_EQ(Reed->Data.AnimClass.ToString(), TEXT("/Game/Figures/ABP_Reed.ABP_Reed_C"));
	EXPECT_FLOAT_EQ(Reed->Data.Height, 170.5f);
	// A field the data leaves out keeps its default.
	EXPECT_EQ(Reed->Data.Version, 7);
	ASSERT_EQ(Reed->Spares.Num(), 1);
	EXPECT_EQ(Reed->Spares[0].Role, FName(TEXT("hand")));
	// Must stand before the two faulty files are loaded, since their messages go to the same
	// capture.
	EXPECT_EQ(Capture.Num(), 0);

	// A fault anywhere in a record leaves the whole property as it was.
	for (const TCHAR* Path : {TEXT("/Game/Figures/DA_Bad.DA_Bad"), TEXT("/Game/Figures/DA_Worse.DA_Worse")})
	{
		const UTestFigureAsset* Bad = LoadObject<UTestFigureAsset>(nullptr, Path);
		ASSERT_NE(Bad, nullptr);
		EXPECT_TRUE(Bad->Data.Limbs.IsEmpty());
		// DA_Bad gives a Height of 2, yet 0 remains: the record is taken whole or not at all.
		EXPECT_EQ(Bad->Data.Height, 0.0f);
		EXPECT_TRUE(Bad->Spares.IsEmpty());
	}
	// A reason leads from the property down to the fault, counting elements from 0: "Limbs:
	// element 1" is the second limb.
	for (const TCHAR* Reason : {TEXT("property Data: Limbs: element 1: FTestLimb has no field Colour"),
	                            TEXT("property Spares: expected an array"),
	                            TEXT("property Data: expected an object of the fields of FTestFigure"),
	                            TEXT("property Spares: element 0: Morphs: expected an array")})
	{
		EXPECT_EQ(Capture.CountContaining(Reason), 1) << TCHAR_TO_UTF8(Reason);
	}
}

TEST_F(AssetLoadTest, ReferencesThatLoopEndInTheObjectsBeingLoaded)
{
	Write("Loop/DA_A",
	      R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Next": "/Game/Loop/DA_B"}})");
	Write("Loop/DA_B",
	      R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Next": "/Game/Loop/DA_A"}})");
	// Filling DA_A loads DA_B, whose Next asks for DA_A again while it is still being filled. That
	// inner request must get the unfinished object, or the two loads would call each other without
	// end.
	UTestAsset* A = LoadObject<UTestAsset>(nullptr, TEXT("/Game/Loop/DA_A.DA_A"));
	ASSERT_NE(A, nullptr);
	ASSERT_NE(A->Next, nullptr);
	// This holds only if an object can be found by its path before its properties are read.
	EXPECT_EQ(A->Next->Next, A);
}

TEST_F(AssetLoadTest, ClassesMadeFromDataGiveTheirObjectsTheFilesValues)
{
	// The class made from this file is called BP_Deer_C, after the file with _C added.
	Write("Blueprints/BP_Deer", R"({"ParentClass": "/Script/ObjectTests.TestAsset",
		"Properties": {"Health": 70, "Title": "deer"}})");
	// Sets Health and leaves Title to the parent.
	Write("Blueprints/BP_Stag", R"({"ParentClass": "/Game/Blueprints/BP_Deer.BP_Deer_C",
		"Properties": {"Health": 90}})");
	// Each of the two names the other as its parent, so neither has a C++ class to start from.
	Write("Blueprints/BP_LoopA", R"({"ParentClass": "/Game/Blueprints/BP_LoopB.BP_LoopB_C"})");
	Write("Blueprints/BP_LoopB", R"({"ParentClass": "/Game/Blueprints/BP_LoopA.BP_LoopA_C"})");

	// The stag's file names the deer as parent, so that class has to be made first.
	UClass* Stag = LoadClass<UTestAsset>(nullptr, TEXT("/Game/Blueprints/BP_Stag.BP_Stag_C"));
	ASSERT_NE(Stag, nullptr);
	UClass* Deer = UClass::FindClass(TEXT("/Game/Blueprints/BP_Deer.BP_Deer_C"));
	ASSERT_NE(Deer, nullptr) << "the parent loads with its child";
	EXPECT_EQ(Stag->GetSuperClass(), Deer);
	EXPECT_EQ(Deer->GetSuperClass(), UTestAsset::StaticClass());
	// Asked for through a wider base class, the same class comes back and no second one is made.
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Game/Blueprints/BP_Stag.BP_Stag_C")), Stag) << "once";

	UTestAsset* Made = NewObject<UTestAsset>(nullptr, Stag);
	ASSERT_NE(Made, nullptr);
	// Health goes from 1 in the constructor to 70 from the deer and 90 from the stag, so parents'
	// values must be applied before the child's.
	EXPECT_EQ(Made->Health, 90) << "the class's own value over its parent's";
	EXPECT_EQ(Made->Title, TEXT("deer")) << "the parent's value where the class has none";
	EXPECT_EQ(NewObject<UTestAsset>(nullptr, Deer)->Health, 70);
	// The values belong to the classes made from data; if they were written to the C++ class's own
	// defaults, this would no longer be 1.
	EXPECT_EQ(NewObject<UTestAsset>()->Health, 1) << "the C++ class keeps its constructor's values";

	// Starts after the good loads, so it holds the messages of the failures below.
	FOutputDeviceCapture Capture;
	EXPECT_EQ(LoadClass<UTestOtherAsset>(nullptr, TEXT("/Game/Blueprints/BP_Stag.BP_Stag_C")), nullptr);
	// The loop has to end in null instead of following the parents forever.
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Game/Blueprints/BP_LoopA.BP_LoopA_C")), nullptr);
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Game/Blueprints/BP_Deer.BP_Deer")), nullptr)
	    << "the class is the package's _C object";
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Game/Blueprints/BP_None.BP_None_C")), nullptr);
	EXPECT_EQ(Capture.CountContaining(TEXT("does not derive from TestOtherAsset")), 1);
	// At least one, as the check leaves room for both classes of the loop to report it.
	EXPECT_GE(Capture.CountContaining(TEXT("lead back to it")), 1);
	// A /Script/ path names a C++ class and needs no file.
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Script/ObjectTests.TestAsset")), UTestAsset::StaticClass());
}

TEST_F(AssetLoadTest, SoftPathsReadEveryFormAndLoadWhenAsked)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* String;
		const TCHAR* Package;
		const TCHAR* Asset;
	};
	// String is the full form that Text is brought to. A bare package path gets its object's name
	// and the export form loses its class, while a plain name or a path ending in a slash gives an
	// empty path. Asset stops at the colon, so Zone.Zone:PersistentLevel.Wall gives Zone.
	const FCase Cases[] = {
	    {TEXT("/Game/UI/Icons/T_Blade.T_Blade"), TEXT("/Game/UI/Icons/T_Blade.T_Blade"),
	     TEXT("/Game/UI/Icons/T_Blade"), TEXT("T_Blade")},
	    {TEXT("/Game/UI/Icons/T_Blade"), TEXT("/Game/UI/Icons/T_Blade.T_Blade"),
	     TEXT("/Game/UI/Icons/T_Blade"), TEXT("T_Blade")},
	    {TEXT("Texture2D'/Game/UI/T_Map.T_Map'"), TEXT("/Game/UI/T_Map.T_Map"), TEXT("/Game/UI/T_Map"),
	     TEXT("T_Map")},
	    {TEXT("/Game/Maps/Zone.Zone:PersistentLevel.Wall"), TEXT("/Game/Maps/Zone.Zone:PersistentLevel.Wall"),
	     TEXT("/Game/Maps/Zone"), TEXT("Zone")},
	    {TEXT(""), TEXT(""), TEXT(""), TEXT("")},
	    {TEXT("T_Blade"), TEXT(""), TEXT(""), TEXT("")},
	    {TEXT("/Game/UI/"), TEXT(""), TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		const FSoftObjectPath Path(Case.Text);
		EXPECT_EQ(Path.ToString(), Case.String) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Path.GetLongPackageName(), Case.Package) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Path.GetAssetName(), Case.Asset) << TCHAR_TO_UTF8(Case.Text);
		// An empty String marks the rows whose path must not be valid.
		EXPECT_EQ(Path.IsValid(), *Case.String != 0) << TCHAR_TO_UTF8(Case.Text);
	}

	Write("Items/DA_Cup", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Health": 3}})");
	const FSoftObjectPath Cup(TEXT("/Game/Items/DA_Cup"));
	EXPECT_EQ(Cup.GetAssetPathString(), TEXT("/Game/Items/DA_Cup.DA_Cup"));
	// Resolving looks among loaded objects and does not read the file.
	EXPECT_EQ(Cup.ResolveObject(), nullptr);
	TSoftObjectPtr<UTestAsset> Soft(Cup);
	// Pending means that the path names something that is not in memory yet.
	EXPECT_TRUE(Soft.IsPending());
	EXPECT_EQ(Soft.Get(), nullptr);
	UTestAsset* Loaded = Soft.LoadSynchronous();
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Health, 3);
	EXPECT_TRUE(Soft.IsValid());
	// The same path gave null before the load, so that earlier answer must not have been
	// remembered.
	EXPECT_EQ(Cup.ResolveObject(), Loaded);
	EXPECT_EQ(Cup.TryLoad(), Loaded);
	// Cup was made from the bare package path and this one from the object; they are equal because
	// both hold the full form.
	EXPECT_EQ(FSoftObjectPath(Loaded), Cup);
	// The cup is loaded by now, but it is a UTestAsset.
	EXPECT_EQ(TSoftObjectPtr<UTestOtherAsset>(Cup).LoadSynchronous(), nullptr) << "of another class";
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Items/DA_None")).TryLoad(), nullptr);

	Write("Items/BP_Cup", R"({"ParentClass": "/Script/ObjectTests.TestAsset"})");
	const FSoftClassPath CupClass(TEXT("/Game/Items/BP_Cup.BP_Cup_C"));
	// As with objects, a class is not loaded by resolving its path.
	EXPECT_EQ(CupClass.ResolveClass(), nullptr);
	UClass* Class = CupClass.TryLoadClass<UTestAsset>();
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(CupClass.ResolveClass(), Class);
	EXPECT_EQ(TSoftClassPtr<UTestAsset>(FSoftObjectPath(TEXT("/Game/Items/BP_Cup.BP_Cup_C"))).Get(), Class);
	EXPECT_EQ(FSoftClassPath(UTestAsset::StaticClass()).ToString(), TEXT("/Script/ObjectTests.TestAsset"));
}

TEST_F(AssetLoadTest, ConstructorFindersLookUpOncePerProcess)
{
	// The lookup results last as long as the process, so these files must be there before the
	// first UTestFinderUser is made. Making one in an earlier test of the same process would
	// settle the results too soon and break this one.
	Write("Finder/DA_Found", R"({"Class": "/Script/ObjectTests.TestAsset", "Properties": {"Health": 8}})");
	Write("Finder/BP_Found", R"({"ParentClass": "/Script/ObjectTests.TestAsset"})");
	FOutputDeviceCapture Capture;
	UTestFinderUser* First = NewObject<UTestFinderUser>();
	ASSERT_NE(First->Found, nullptr);
	EXPECT_EQ(First->Found->Health, 8);
	EXPECT_EQ(First->Missing, nullptr);
	ASSERT_NE(First->FoundClass, nullptr);
	EXPECT_EQ(First->FoundClass->GetPathName(), TEXT("/Game/Finder/BP_Found.BP_Found_C"));

	// The file missing so far now exists, so a repeated lookup would succeed and show up in
	// Second.
	Write("Finder/DA_Absent", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	UTestFinderUser* Second = NewObject<UTestFinderUser>();
	EXPECT_EQ(Second->Found, First->Found);
	EXPECT_EQ(Second->Missing, nullptr) << "the lookup is not repeated for the next object";
	// The capture spans both constructions: one message means that the second object did not
	// report the miss again.
	EXPECT_EQ(Capture.CountContaining(TEXT("the object /Game/Finder/DA_Absent.DA_Absent was not found")), 1);
}

TEST_F(AssetLoadTest, RegistryKnowsWhatExistsItsClassAndTheFolders)
{
	Write("Zone/DA_Node", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	Write("Zone/Props/DA_Rock", R"({"Class": "/Script/ObjectTests.TestOtherAsset"})");
	Write("Zone/BP_Gate", R"({"ParentClass": "/Script/ObjectTests.TestAsset"})");
	// Cut off after "Class":, to show that a file alone does not make an asset.
	Write("Zone/DA_Broken", R"({"Class": )");
	const FAssetRegistry& Registry = FAssetRegistry::Get();

	EXPECT_TRUE(Registry.DoesAssetExist(FSoftObjectPath(TEXT("/Game/Zone/DA_Node.DA_Node"))));
	// A class is known by its _C name; the next line checks that the name without it is not an
	// asset.
	EXPECT_TRUE(Registry.DoesAssetExist(FSoftObjectPath(TEXT("/Game/Zone/BP_Gate.BP_Gate_C"))));
	EXPECT_FALSE(Registry.DoesAssetExist(FSoftObjectPath(TEXT("/Game/Zone/BP_Gate.BP_Gate"))));
	EXPECT_FALSE(Registry.DoesAssetExist(FSoftObjectPath(TEXT("/Game/Zone/DA_None.DA_None"))));
	EXPECT_FALSE(Registry.DoesAssetExist(FSoftObjectPath(TEXT("/Game/Zone/DA_Broken.DA_Broken"))));
	// The bare package path is enough here too.
	const FAssetData Rock = Registry.GetAssetByObjectPath(FSoftObjectPath(TEXT("/Game/Zone/Props/DA_Rock")));
	ASSERT_TRUE(Rock.IsValid());
	EXPECT_EQ(Rock.AssetClassPath, TEXT("/Script/ObjectTests.TestOtherAsset"));
	// PackagePath is the folder, without the package's own name.
	EXPECT_EQ(Rock.PackagePath, FName(TEXT("/Game/Zone/Props")));
	EXPECT_EQ(Rock.GetObjectPathString(), TEXT("/Game/Zone/Props/DA_Rock.DA_Rock"));

	// Without the third argument the search stays in the folder itself, so DA_Rock in Props is
	// left out.
	TArray<FAssetData> Flat;
	ASSERT_TRUE(Registry.GetAssetsByPath(FName(TEXT("/Game/Zone")), Flat));
	ASSERT_EQ(Flat.Num(), 2) << "the broken file is no asset";
	// BP_Gate comes first although DA_Node was written before it, so the order is not that of
	// writing.
	EXPECT_EQ(Flat[0].GetObjectPathString(), TEXT("/Game/Zone/BP_Gate.BP_Gate_C"));
	EXPECT_TRUE(Flat[0].IsClass());
	EXPECT_EQ(Flat[1].GetObjectPathString(), TEXT("/Game/Zone/DA_Node.DA_Node"));
	TArray<FAssetData> Deep;
	ASSERT_TRUE(Registry.GetAssetsByPath(FName(TEXT("/Game/Zone")), Deep, true));
	// The two from before and DA_Rock from the folder below.
	EXPECT_EQ(Deep.Num(), 3);
	TArray<FAssetData> None;
	// A path that steps upwards is refused with false and leaves the array empty, so a folder name
	// cannot lead out of the content.
	EXPECT_FALSE(Registry.GetAssetsByPath(FName(TEXT("/Game/../etc")), None));
	EXPECT_TRUE(None.IsEmpty());

	FString File;
	EXPECT_TRUE(Registry.GetFilenameForPackage(TEXT("/Game/Zone/DA_Node"), File));
	EXPECT_TRUE(File.EndsWith(TEXT("/Zone/DA_Node.json")));
	// In turn: no name after the root, a step upwards, a backslash, a dot in the package name, a
	// slash at the end, an unknown root and no slash at the start.
	for (const TCHAR* Bad : {TEXT("/Game/"), TEXT("/Game/a/../b"), TEXT("/Game/a\\b"), TEXT("/Game/a.b"),
	                         TEXT("/Game/a/"), TEXT("/Other/a"), TEXT("Game/a")})
	{
		EXPECT_FALSE(Registry.GetFilenameForPackage(Bad, File)) << TCHAR_TO_UTF8(Bad);
	}
}

TEST_F(AssetLoadTest, AnOverlayAnswersForThePackagesItHoldsAndTheRootForTheRest)
{
	Write("Maps/Menu", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	Write("Maps/Zone", R"({"Class": "/Script/ObjectTests.TestAsset"})");
	// Lies beside ContentDir, not in it, so its files are not content of the root as well.
	// TearDown does not know this folder, hence the removal at the end of the test.
	const std::filesystem::path Overlay = ContentDir.string() + "-overlay";
	std::filesystem::create_directories(Overlay / "Maps");
	// The same package as in the root but of another class, so the class tells which file
	// answered.
	std::ofstream(Overlay / "Maps" / "Menu.json") << R"({"Class": "/Script/ObjectTests.TestOtherAsset"})";
	FAssetRegistry& Registry = FAssetRegistry::Get();
	// Asks the registry afresh on each call and returns the class path by value, as the asset data
	// it comes from is a temporary.
	const auto ClassOf = [&](const TCHAR* Path)
	{ return Registry.GetAssetByObjectPath(FSoftObjectPath(Path)).AssetClassPath; };

	Registry.SetContentOverlay(TEXT("/Game/"), FString(Overlay.string().c_str()));
	EXPECT_EQ(ClassOf(TEXT("/Game/Maps/Menu.Menu")), TEXT("/Script/ObjectTests.TestOtherAsset"));
	// The overlay has no Zone, so the root's file answers.
	EXPECT_EQ(ClassOf(TEXT("/Game/Maps/Zone.Zone")), TEXT("/Script/ObjectTests.TestAsset"));
	// Only the root it was laid over.
	FString File;
	// The same package name under /Engine/ must not be led into the overlay of /Game/.
	ASSERT_TRUE(Registry.GetFilenameForPackage(TEXT("/Engine/Maps/Menu"), File));
	EXPECT_FALSE(File.StartsWith(FString(Overlay.string().c_str()))) << TCHAR_TO_UTF8(*File);

	// An empty folder name takes the overlay away, and the root's Menu answers again at once.
	Registry.SetContentOverlay(TEXT("/Game/"), FString());
	EXPECT_EQ(ClassOf(TEXT("/Game/Maps/Menu.Menu")), TEXT("/Script/ObjectTests.TestAsset"));
	// Laid over once more, so that the reset below has an overlay to drop.
	Registry.SetContentOverlay(TEXT("/Game/"), FString(Overlay.string().c_str()));
	Registry.ResetContentDirs();
	// The reset drops the test's own /Game/ folder too, so it is set again; the overlay must not
	// come back with it.
	Registry.SetContentDir(TEXT("/Game/"), FString(ContentDir.string().c_str()));
	EXPECT_EQ(ClassOf(TEXT("/Game/Maps/Menu.Menu")), TEXT("/Script/ObjectTests.TestAsset"));
	std::filesystem::remove_all(Overlay);
}
} // namespace
