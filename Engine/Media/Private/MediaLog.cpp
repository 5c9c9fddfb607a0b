/*
 * Gives the three log categories declared extern in the header their single definition.
 */
#include "MediaLog.h"

DEFINE_LOG_CATEGORY(LogAnimation);
DEFINE_LOG_CATEGORY(LogSkinnedMeshComp);
DEFINE_LOG_CATEGORY(LogTexture);
