#pragma once

// What the pawn and body tests share: an assembler that wears a plan's first
// part on the leader mesh and plays its idle clip (registered abstract, so that
// it is loaded only while a test installs it), two catalogues a game instance
// makes while a test lets it, and scratch content folders.

#include "Containers/UnrealString.h"
#include "VandrelBodyAssembler.h"
#include "VandrelBodyCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

class UVandrelTestBodyAssembler : public UVandrelBodyAssembler
{
	DECLARE_VANDREL_CLASS(UVandrelTestBodyAssembler, UVandrelBodyAssembler)

public:
	bool Apply(const FVandrelLookPlan& Plan, UVandrelBodyComponent* Body) override;
	void Clear(UVandrelBodyComponent* Body) override;
	FString ReadFingerprint(const UVandrelBodyComponent* Body) override;

	// Every call, as "apply <people>", "clear", in order (shared by all bodies).
	static std::vector<std::string> Calls;
	// What Apply answers.
	static bool bRefuse;
};

// Two catalogues a game instance makes while a test lets it (registered
// abstract, like the test assembler).
class UVandrelFirstTestCatalogue : public UVandrelFixedBodyCatalogue
{
	DECLARE_VANDREL_CLASS(UVandrelFirstTestCatalogue, UVandrelFixedBodyCatalogue)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return true; }
};
class UVandrelSecondTestCatalogue : public UVandrelFixedBodyCatalogue
{
	DECLARE_VANDREL_CLASS(UVandrelSecondTestCatalogue, UVandrelFixedBodyCatalogue)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return true; }
};

// While it lives, game instances make both test catalogues.
struct FInstalledTestCatalogues
{
	FInstalledTestCatalogues();
	~FInstalledTestCatalogues();
};

// While it lives the test assembler is the loaded one.
struct FInstalledTestAssembler
{
	FInstalledTestAssembler();
	~FInstalledTestAssembler();
};

// A scratch content folder that /Game/ reads from while it lives. The player
// pawn's construction-time lookups are made first, from the project's own
// content (unless bPawnLookupsFirst is false), so that they are not spoilt by
// the scratch folder.
struct FScratchContent
{
	explicit FScratchContent(bool bPawnLookupsFirst = true);
	~FScratchContent();
	// Writes Content/<Package>.json.
	void Write(const std::string& Package, const std::string& Json) const;

	std::filesystem::path Dir;
};
