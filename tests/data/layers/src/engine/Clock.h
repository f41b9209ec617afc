#pragma once
// Reaches up into the game: the layer check must refuse it.
#include "core/Coin.h"
