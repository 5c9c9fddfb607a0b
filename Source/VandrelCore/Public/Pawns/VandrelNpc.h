#pragma once

// The pawn of a person: a non-player character that players talk to, buy from
// and take quests from. It never moves and never thinks. It carries a
// replicated identity (id, display name, people, marker) and a replicated look,
// and wears a body that matches them: a placeholder cube until its people's
// body is worn, then that body. A dedicated server dresses nobody. Only the
// zone writes the identity, through InitialiseFromContent. Game thread only.

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/MulticastDelegate.h"
#include "GameFramework/Character.h"
#include "UObject/NameTypes.h"
#include "VandrelLook.h"
#include "VandrelNpcDefinition.h"

class AVandrelNpc;
class UStaticMeshComponent;
class UVandrelBodyComponent;

DECLARE_MULTICAST_DELEGATE_OneParam(FVandrelNpcPlayEvent, AVandrelNpc* /* Person */);

class AVandrelNpc : public ACharacter
{
	DECLARE_VANDREL_CLASS(AVandrelNpc, ACharacter)

public:
	AVandrelNpc();
	~AVandrelNpc() override;

	// Raised in this process as a person begins and ends play, never on a
	// dedicated server.
	static FVandrelNpcPlayEvent OnNpcBeginPlay;
	static FVandrelNpcPlayEvent OnNpcEndPlay;

	FString GetDisplayName() const { return DisplayName; }
	FName GetMarker() const { return Marker; }
	FName GetNpcId() const { return NpcId; }
	FName GetPeopleId() const { return PeopleId; }
	const FVandrelLook& GetLook() const { return Look; }
	UStaticMeshComponent* GetVisibleBody() const { return VisibleBody; }
	UVandrelBodyComponent* GetBody() const { return Body; }

	// Zone only: takes the row's identity and look. False without authority
	// (with a warning) or for a row without an id. Dressing follows at begin
	// play and, on clients, through replication.
	bool InitialiseFromContent(const FVandrelNpcDefinition& Row);

	// The one dressing step of begin play and both replication handlers.
	void DressFromIdentity();

	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

protected:
	void OnRep_Identity();
	void OnRep_Look();
	void LogLookApplied(UVandrelBodyComponent* BodyComponent);
	void LogWornBody();

	FName NpcId;
	FString DisplayName;
	FName PeopleId;
	FName Marker;
	UStaticMeshComponent* VisibleBody = nullptr;
	UVandrelBodyComponent* Body = nullptr;
	FVandrelLook Look;
};

namespace VandrelBody
{
// What the person wears: its skeletal mesh's path name, else "the fallback
// cube" while the placeholder still carries a mesh, else "NOTHING".
FString WornWords(const AVandrelNpc* Person);
} // namespace VandrelBody
