/*
 * Registers the sound asset classes with the object system; USoundWave alone exposes properties by
 * name here, its length and its loop flag.
 */
#include "Sound/SoundAttenuation.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundConcurrency.h"
#include "Sound/SoundWave.h"
#include "UObject/ClassBuilder.h"

IMPLEMENT_VANDREL_CLASS(USoundBase, Engine)
{
	// Only classes derived from it are meant to be instantiated.
	Class.Abstract();
}

IMPLEMENT_VANDREL_CLASS(USoundWave, Engine)
{
	Class.Property(TEXT("Duration"), &USoundWave::Duration, CPF_None)
	    .Property(TEXT("bLooping"), &USoundWave::bLooping, CPF_None);
}

IMPLEMENT_VANDREL_CLASS(USoundAttenuation, Engine) {}

IMPLEMENT_VANDREL_CLASS(USoundConcurrency, Engine) {}
