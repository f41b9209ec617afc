#pragma once
#include "engine/ProcessState.h"

namespace Oriel {

/// The one reset of everything a process keeps, for every boot, harness and
/// fixture; the registry itself sits in the engine so that every layer can
/// register its state beside it.
using ProcessState = Engine::ProcessState;

}  // namespace Oriel
