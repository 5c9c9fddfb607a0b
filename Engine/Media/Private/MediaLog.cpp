#include "MediaLog.h"

DEFINE_LOG_CATEGORY(LogAnimation);
DEFINE_LOG_CATEGORY(LogSkinnedMeshComp);
