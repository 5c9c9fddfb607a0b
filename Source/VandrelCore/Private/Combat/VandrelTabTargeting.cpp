/*
 * Steps through visible targets one key press at a time. Each press filters and sorts the
 * candidates afresh, then answers the first one not yet visited, or walks back along the visited
 * list. That list lives in the caller's cycle object, which must be the same one from press to
 * press.
 */
#include "VandrelTabTargeting.h"

#include <cmath>

namespace VandrelTarget
{
bool IsTabCandidateBefore(const FVandrelTabCandidate& A, const FVandrelTabCandidate& B)
{
	// Distances are grouped by whole metres: 310 and 390 share a band and the screen angle
	// decides, while 410 comes after both.
	const double BandA = std::floor(A.DistanceCentimetres * 0.01);
	const double BandB = std::floor(B.DistanceCentimetres * 0.01);
	if (BandA != BandB)
	{
		return BandA < BandB;
	}
	if (A.ScreenAngle < B.ScreenAngle)
	{
		return true;
	}
	if (B.ScreenAngle < A.ScreenAngle)
	{
		return false;
	}
	const int32 NameOrder = A.Name.Compare(B.Name, ESearchCase::IgnoreCase);
	if (NameOrder != 0)
	{
		return NameOrder < 0;
	}
	return static_cast<uint32>(A.Id) < static_cast<uint32>(B.Id);
}

TArray<FVandrelTabCandidate> EligibleTabCandidates(const TArray<FVandrelTabCandidate>& Candidates,
                                                   double RangeCentimetres)
{
	TArray<FVandrelTabCandidate> Eligible;
	for (const FVandrelTabCandidate& Candidate : Candidates)
	{
		if (Candidate.Id != 0 && Candidate.bAlive && Candidate.bOnScreen && Candidate.bInSight &&
		    Candidate.DistanceCentimetres <= RangeCentimetres)
		{
			Eligible.Add(Candidate);
		}
	}
	// A stable sort keeps the result the same for any input order, and stays
	// within bounds even should a caller hand in an angle that is not a number.
	Eligible.StableSort(IsTabCandidateBefore);
	return Eligible;
}

int32 NextTabTarget(const TArray<FVandrelTabCandidate>& Candidates, int32 CurrentId, bool bBackwards,
                    double NowSeconds, double RangeCentimetres, double ResetSeconds, FVandrelTabCycle& Cycle)
{
	const TArray<FVandrelTabCandidate> Eligible = EligibleTabCandidates(Candidates, RangeCentimetres);
	// A negative LastPressSeconds marks a cycle with no press yet.
	const bool bRestart = Cycle.LastPressSeconds < 0.0 || NowSeconds - Cycle.LastPressSeconds > ResetSeconds;
	Cycle.LastPressSeconds = NowSeconds;
	if (Eligible.Num() == 0)
	{
		return 0;
	}

	const auto IsEligible = [&Eligible](int32 Id)
	{
		return Id != 0 &&
		       Eligible.ContainsByPredicate([Id](const FVandrelTabCandidate& C) { return C.Id == Id; });
	};
	const bool bCurrentEligible = IsEligible(CurrentId);
	TArray<int32>& Visited = Cycle.VisitedIds;
	const auto StartFromCurrent = [&Visited, bCurrentEligible, CurrentId]()
	{
		Visited.Reset();
		if (bCurrentEligible)
		{
			Visited.Add(CurrentId);
		}
	};

	// The cycle goes on only while the selection is still its last answer; a target picked some
	// other way starts the list over.
	const bool bGoesOn = !bRestart && bCurrentEligible && Visited.Num() > 0 && Visited.Last() == CurrentId;
	if (!bGoesOn)
	{
		StartFromCurrent();
	}

	if (bBackwards)
	{
		// Entries no longer eligible are dropped on the way: from 7, 4, 9 with 4 dead, the answer
		// is 7.
		while (Visited.Num() > 1)
		{
			Visited.Pop();
			const int32 Previous = Visited.Last();
			if (IsEligible(Previous))
			{
				return Previous;
			}
		}
		// With nothing earlier left, a backward press acts as a forward one.
		StartFromCurrent();
	}

	for (const FVandrelTabCandidate& Candidate : Eligible)
	{
		if (!Visited.Contains(Candidate.Id))
		{
			Visited.Add(Candidate.Id);
			return Candidate.Id;
		}
	}

	// Every eligible creature was answered in this cycle: wrap to the first other
	// than the current selection.
	StartFromCurrent();
	for (const FVandrelTabCandidate& Candidate : Eligible)
	{
		if (Candidate.Id != CurrentId)
		{
			Visited.Add(Candidate.Id);
			return Candidate.Id;
		}
	}
	// The current selection is the only eligible target, so there is no other to offer.
	return 0;
}
} // namespace VandrelTarget
