#pragma once
// What the generated modules of the downloader and the updater name: their
// classes and the node they derive from.

#include "kite/core/nodes/KTNode.h"
#include "kite/game_client/DownLoad.h"
#include "kite/game_client/RVUpdater.h"
