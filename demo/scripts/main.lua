-- The demo game's first script. The engine runs it once at launch, after
-- setting __LUA_STARTUP_FILE__ to its full path. Until the script bindings
-- arrive there is nothing to build a scene with: it says hello and returns,
-- and the player keeps drawing the (empty) frame.
print("Kite demo: started from " .. tostring(__LUA_STARTUP_FILE__))
