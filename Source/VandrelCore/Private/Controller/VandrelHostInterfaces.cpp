// The registration of the ten host interfaces in the core module's package. They
// carry no properties and no reflected functions: their operations are plain
// virtual functions that scripts and the network cannot call.

#include "VandrelChatHost.h"
#include "VandrelChoiceHost.h"
#include "VandrelCombatHost.h"
#include "VandrelCraftHost.h"
#include "VandrelEquipHost.h"
#include "VandrelGatherHost.h"
#include "VandrelLogoutHost.h"
#include "VandrelLootHost.h"
#include "VandrelTalkHost.h"
#include "VandrelVendorHost.h"

#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(UVandrelCraftHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelCombatHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelChatHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelTalkHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelVendorHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelLootHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelGatherHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelLogoutHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelChoiceHost, VandrelCore)
{
	Class.Abstract();
}
IMPLEMENT_VANDREL_CLASS(UVandrelEquipHost, VandrelCore)
{
	Class.Abstract();
}
