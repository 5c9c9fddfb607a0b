/*
 * Registers the listener's class and its two answer handlers under the names given here.
 */
#include "UObject/ClassBuilder.h"
#include "VandrelActsWorld.h"

IMPLEMENT_VANDREL_CLASS(UVandrelServerTestActsListener, VandrelServerTests)
{
	Class.Function(TEXT("HandleGather"), &UVandrelServerTestActsListener::HandleGather)
	    .Function(TEXT("HandleEquip"), &UVandrelServerTestActsListener::HandleEquip);
}
