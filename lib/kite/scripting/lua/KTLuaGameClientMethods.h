#pragma once
// Enters the class methods of the game client layer ("Utils", "GSClient",
// "AMRClient"...) and of the edit boxes ("EditBoxImplIOS") into the native
// bridge's registry: each entry checks and converts the bridge's arguments,
// calls the class and converts the result back.

namespace kite {

/// Idempotent; the bridge calls it when it opens in a Lua state.
void registerGameClientMethods();

} // namespace kite
