#pragma once
// The sound facade as the generated core bindings see it. Their code names
// every bound class without a namespace (it is compiled under "using
// namespace kite"), while the facade lives in KiteSound; its name is declared
// at global scope here. Only the generated bindings include this header.

#include "kite/audio/SimpleAudioEngine.h"

using KiteSound::SimpleAudioEngine;
