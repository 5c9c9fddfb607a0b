#pragma once

#include "Logging/LogMacros.h"

// Animation assets and what components play.
DECLARE_LOG_CATEGORY_EXTERN(LogAnimation, Log, All);
// Skinned and skeletal mesh components: meshes worn, leader poses.
DECLARE_LOG_CATEGORY_EXTERN(LogSkinnedMeshComp, Log, All);
// Textures and their pictures.
DECLARE_LOG_CATEGORY_EXTERN(LogTexture, Log, All);
