-- What the API reference knows of names that hand-written code registers
-- (no package declares them): their pages, signatures and summaries, and
-- the events that listeners receive, as the engine code that calls the
-- scripts builds them (KTLuaEngine.cpp, LuaWebSocket.cpp, the studio and
-- extension adapters). A signature is written "(name: type, name?: type) →
-- result, result"; static = true marks a function called on the class
-- table. The drift test checks the names; these texts follow the sources
-- named beside them.

local S = {}

local function sig(static, ...)
    return { static = static, variants = { ... } }
end

------------------------------------------------------------ WebSocket
-- LuaWebSocket.cpp
S["WebSocket.create"] = sig(true, "(url: string) → WebSocket")
S["WebSocket.createByAProtocol"] = sig(true, "(url: string, protocol: string) → WebSocket")
S["WebSocket.createByProtocolArray"] = sig(true, "(url: string, protocols: KTArray) → WebSocket")
S["WebSocket.getReadyState"] = sig(false, "() → number")
S["WebSocket.sendTextMsg"] = sig(false, "(text: string)")
S["WebSocket.sendBinaryStringMsg"] = sig(false, "(bytes: string)")
S["WebSocket.sendBinaryMsg"] = sig(false, "(bytes: table, count: number)")
S["WebSocket.close"] = sig(false, "()")
S["WebSocket.registerScriptHandler"] = sig(false, "(handler: function, kind: number)")
S["WebSocket.unregisterScriptHandler"] = sig(false, "(kind: number)")

----------------------------------------------------- studio and ui listeners
-- LuaKiteStudioManual.cpp, LuaKiteStudioEventListener.cpp
for _, path in ipairs({ "Widget.addTouchEventListener", "CheckBox.addEventListenerCheckBox",
        "Slider.addEventListenerSlider", "TextField.addEventListenerTextField", "PageView.addEventListenerPageView",
        "ScrollView.addEventListenerScrollView", "ListView.addEventListenerListView" }) do
    S[path] = sig(false, "(listener: function)")
end
S["LayoutParameter.setMargin"] = sig(false, "(margin: table)")
S["LayoutParameter.getMargin"] = sig(false, "() → table")
S["ActionTimeline.setFrameEventCallFunc"] = sig(false, "(callback: function)")
S["ActionTimeline.clearFrameEventCallFunc"] = sig(false, "()")
S["KTArmatureAnimation.setMovementEventCallFunc"] = sig(false, "(callback: function)")
S["KTArmatureAnimation.setFrameEventCallFunc"] = sig(false, "(callback: function)")
S["KTArmatureDataManager.addArmatureFileInfoAsync"] = sig(false, "(configFilePath: string, handler: function)",
    "(imagePath: string, plistPath: string, configFilePath: string, handler: function)")

---------------------------------------------- scroll and table view handlers
-- LuaExtensionsManual.cpp, LuaEventHandler.cpp
S["KTScrollView.registerScriptHandler"] = sig(false, "(handler: function, kind: number)")
S["KTScrollView.setDelegate"] = sig(false, "()")
S["KTTableView.registerScriptHandler"] = sig(false, "(handler: function, kind: number)")
S["KTTableView.setDelegate"] = sig(false, "()")
S["KTTableView.setDataSource"] = sig(false, "()")
S["KTTableView.create"] = sig(true, "(size: KTSize) → KTTableView", "(size: KTSize, container: KTNode) → KTTableView")
S["KTTableViewCell.new"] = sig(true, "() → KTTableViewCell")

------------------------------------------------------------ other classes
S["KTApplication.isIOS64bit"] = sig(false, "() → boolean")

------------------------------------------------------------ root functions
-- kite_lua_loader.h, KTLuaStackSnapshot.h
S["KTLuaLoadChunksFromZIP"] = sig(true, "(path: string) → boolean")
S["KTLuaStackSnapshot"] = sig(true, "() → table")

------------------------------------------------------------ the bridge
-- KTLuaObjcBridge.h
S["KTLuaObjcBridge.callStaticMethod"] = sig(true, "(className: string, methodName: string, argument?: any) → boolean, any")

------------------------------------------------------- Lua-side modules
-- KTLuaBinaryPack.cpp, KTLuaProtobufWire.cpp, KTLuaSqlite.cpp
S["string.pack"] = sig(true, "(format: string, ...: any) → string")
S["string.unpack"] = sig(true, "(data: string, format: string, init?: number) → number, any")
S["pb.varint_encoder"] = sig(true, "(write: function, value: number)")
S["pb.signed_varint_encoder"] = sig(true, "(write: function, value: number)")
S["pb.varint_decoder"] = sig(true, "(buffer: string, position: number) → number, number")
S["pb.signed_varint_decoder"] = sig(true, "(buffer: string, position: number) → number, number")
S["pb.read_tag"] = sig(true, "(buffer: string, position: number) → string, number")
S["pb.zig_zag_encode32"] = sig(true, "(value: number) → number")
S["pb.zig_zag_decode32"] = sig(true, "(value: number) → number")
S["pb.zig_zag_encode64"] = sig(true, "(value: number) → number")
S["pb.zig_zag_decode64"] = sig(true, "(value: number) → number")
S["pb.struct_pack"] = sig(true, "(write: function, format: number, value: number)")
S["pb.struct_unpack"] = sig(true, "(format: number, buffer: string, position: number) → number")
S["pb.new_iostring"] = sig(true, "() → userdata")
S["sqlite3.open"] = sig(true, "(path: string) → userdata")
S["sqlite3.open_memory"] = sig(true, "() → userdata")

------------------------------------------------------------ tolua
S["tolua.type"] = sig(true, "(value: any) → string")
S["tolua.cast"] = sig(true, "(object: userdata, typeName: string) → userdata")
S["tolua.isnull"] = sig(true, "(object: userdata) → boolean")
S["tolua.takeownership"] = sig(true, "(object: userdata)")
S["tolua.releaseownership"] = sig(true, "(object: userdata)")
S["tolua.inherit"] = sig(true, "(table: table, object: userdata)")
S["tolua.setpeer"] = sig(true, "(object: userdata, peer: table)")
S["tolua.getpeer"] = sig(true, "(object: userdata) → table")
S["tolua.getcfunction"] = sig(true, "(class: table, name: string) → function")
S["tolua.resetcfunction"] = sig(true, "(class: table, name: string)")

------------------------------------------------------------------ events
-- The events a listener gets, from the code that calls the scripts.
local E = {}

-- KTLuaEngine.cpp: addNodeEventListener's kinds.
E["KTScriptEventDispatcher.addNodeEventListener"] = {
    summary = "the listener gets one table per event (a copy each); its kind is the first argument:",
    list = {
        { name = "NODE_EVENT", fields = "`{name}`, name one of \"enter\", \"exit\", \"enterTransitionFinish\","
            .. " \"exitTransitionStart\", \"cleanup\"" },
        { name = "NODE_ENTER_FRAME_EVENT", fields = "the frame's delta time in seconds (a number, no table)" },
        { name = "NODE_TOUCH_EVENT", fields = "single touch: `{name, x, y, prevX, prevY}`; all touches (touch"
            .. " mode 0): `{name, mode = 0, phase, points = {[id] = {id, x, y, prevX, prevY}}}`; name one of"
            .. " \"began\", \"moved\", \"ended\", \"cancelled\" (\"added\", \"removed\" in all-touches mode),"
            .. " phase \"capturing\" or \"targeting\"; returning false from \"began\" refuses the touch" },
        { name = "NODE_TOUCH_CAPTURE_EVENT", fields = "the same table as NODE_TOUCH_EVENT with phase"
            .. " \"capturing\"; returning false stops the touch before it reaches the children" },
        { name = "MENU_ITEM_CLICKED_EVENT", fields = "(tag, menuItem): the item's tag and the item" },
        { name = "ACCELERATE_EVENT", fields = "`{name = \"changed\", x, y, z, timestamp}`" },
        { name = "KEYPAD_EVENT", fields = "`{name = \"clicked\", key}`, key \"back\" or \"menu\"" },
    },
}

-- LuaWebSocket.cpp
E["WebSocket.registerScriptHandler"] = {
    summary = "kind is one of the kWebSocketScriptHandler constants:",
    list = {
        { name = "kWebSocketScriptHandlerOpen", fields = "the handler gets \"\"" },
        { name = "kWebSocketScriptHandlerMessage", fields = "text: the message; binary: (bytes, length)" },
        { name = "kWebSocketScriptHandlerClose", fields = "the handler gets \"\"" },
        { name = "kWebSocketScriptHandlerError", fields = "\"timeout\", \"connection\" or \"unknown\"" },
    },
}

-- LuaKiteStudioEventListener.cpp: (sender, eventType).
local function widgetEvents(kinds)
    return { summary = "the listener gets (sender, eventType), eventType a number:", list = kinds }
end
E["Widget.addTouchEventListener"] = widgetEvents({ { name = "0", fields = "began" }, { name = "1", fields = "moved" },
    { name = "2", fields = "ended" }, { name = "3", fields = "canceled" } })
E["CheckBox.addEventListenerCheckBox"] = widgetEvents({ { name = "0", fields = "selected" },
    { name = "1", fields = "unselected" } })
E["Slider.addEventListenerSlider"] = widgetEvents({ { name = "0", fields = "percent changed" } })
E["TextField.addEventListenerTextField"] = widgetEvents({ { name = "0", fields = "attach with IME" },
    { name = "1", fields = "detach with IME" }, { name = "2", fields = "insert text" },
    { name = "3", fields = "delete backward" } })
E["PageView.addEventListenerPageView"] = widgetEvents({ { name = "0", fields = "page turning" } })
E["ScrollView.addEventListenerScrollView"] = widgetEvents({ { name = "0-3", fields = "scrolled to top, bottom,"
    .. " left, right" }, { name = "4", fields = "scrolling" }, { name = "5-8", fields = "bounced top, bottom, left,"
    .. " right" } })
E["ListView.addEventListenerListView"] = widgetEvents({ { name = "0", fields = "on selected item start" },
    { name = "1", fields = "on selected item end" } })

-- LuaEventHandler.cpp
E["KTTableView.registerScriptHandler"] = {
    summary = "kind is one of the KTTableView handler constants; the handler gets (view, ...) by kind:",
    list = {
        { name = "cellSize", fields = "(view, index) → height, width" },
        { name = "cellAtIndex", fields = "(view, index) → a KTTableViewCell" },
        { name = "numberOfCells", fields = "(view) → a count" },
        { name = "scroll, zoom", fields = "(view)" },
        { name = "cell touched, highlight, unhighlight, will recycle", fields = "(view, cell)" },
    },
}
E["KTScrollView.registerScriptHandler"] = {
    summary = "kind is one of the KTScrollView handler constants:",
    list = { { name = "scroll, zoom", fields = "the handler gets (view)" } },
}

-- One-handler callbacks (KTLuaEngine.cpp and the classes that call them).
local function calls(summary, list)
    return { summary = summary, list = list or {} }
end
E["KTScheduler.scheduleScriptFunc"] = calls("the function gets the elapsed time in seconds since its last call.")
E["KTCallFunc.create"] = calls("the function gets the node that runs the action (nothing when none).")
E["KTCallFuncN.create"] = calls("the function gets the node that runs the action (nothing when none).")
E["LuaCallFuncInterval.create"] = calls("the function gets (\"start\", node) when the action starts, then"
    .. " (progress, node) on each step, progress from 0 to 1.")
E["KTNotificationCenter.registerScriptObserver"] = calls("the function gets (name, object): the notification's"
    .. " name and the object posted with it.")
E["KTTextureCache.addImageAsync"] = calls("the function gets (\"addImageAsync\", texture) once the image is"
    .. " loaded (texture nil when it did not load).")
E["KTControl.addHandleOfControlEvent"] = calls("the function gets (\"\", control) for each event of the mask"
    .. " (controlEvents, the KTControlEvent constants).")
E["KTPhysicsWorld.addCollisionScriptListener"] = calls("the function gets (phase, event), event a"
    .. " KTPhysicsCollisionEvent; a result of false (or 0, or none) from \"begin\" or \"preSolve\" ignores the"
    .. " contact:", { { name = "begin" }, { name = "preSolve" }, { name = "postSolve" }, { name = "separate" } })
local httpEvents = calls("the listener gets one table `{name, request}` (progress adds the byte counts):", {
    { name = "inprogress", fields = "`{name, dltotal, dlnow, ultotal, ulnow, request}`" },
    { name = "completed", fields = "`{name, request}`" }, { name = "cancelled", fields = "`{name, request}`" },
    { name = "failed", fields = "`{name, request}`" } })
E["KTHTTPRequest.createWithUrl"] = httpEvents
E["KTNetwork.createHTTPRequest"] = httpEvents
local editBoxEvents = calls("the handler gets (eventName, editBox):", {
    { name = "began" }, { name = "changed" }, { name = "return, returnSend, returnDone, returnGo",
        fields = "by the keyboard's return type" }, { name = "ended" }, { name = "keyboardshow" },
    { name = "keyboardhide" } })
E["KTEditBox.registerScriptEditBoxHandler"] = editBoxEvents
E["KTEditBox.addEditBoxEventListener"] = editBoxEvents
E["KTSkeleton.registerScriptHandler"] = calls("the handler of an event type gets the skeleton event (an Event"
    .. " with its type); the types:", { { name = "start" }, { name = "complete" }, { name = "loopComplete" },
    { name = "fadeIn" }, { name = "fadeOut" }, { name = "fadeInComplete" }, { name = "fadeOutComplete" },
    { name = "animationFrameEvent" }, { name = "boneFrameEvent" } })
E["AssetsManager.registerScriptHandler"] = calls("the handler gets one text: \"success\", a progress percent"
    .. " (\"0\" to \"100\"), or an error:", { { name = "errorCreateFile" }, { name = "errorNetwork" },
    { name = "errorNoNewVersion" }, { name = "errorUncompress" } })
E["RVUpdater.registerScriptHandler"] = calls("the handler gets (kind, value):", {
    { name = "success", fields = "KTString \"success\"" },
    { name = "state", fields = "KTString: downloadStart, downloadDone, uncompressStart, uncompressDone" },
    { name = "progress", fields = "KTInteger: the percent" },
    { name = "error", fields = "KTString: errorCreateFile, errorNetwork, errorUncompress, errorUnknown" } })
E["DownLoad.create"] = calls("the handler gets one text: a progress percent, then \"ok:<file path>\","
    .. " \"error:CreateFile\", \"error:Network\", \"error:Uncompress:<reason>\" or \"error:Unknown\".")
E["KTArmatureAnimation.setMovementEventCallFunc"] = calls("the callback gets (armature, movementType,"
    .. " movementID): movementType 0 start, 1 complete, 2 loop complete.")
E["KTArmatureAnimation.setFrameEventCallFunc"] = calls("the callback gets (bone, frameEventName,"
    .. " originFrameIndex, currentFrameIndex).")
E["ActionTimeline.setFrameEventCallFunc"] = calls("the callback gets the Frame that was reached.")

------------------------------------------------------------------ pages

-- The page of a name nothing declares, by its longest placed prefix.
local pages = {
    WebSocket = "network", kWebSocketScriptHandlerOpen = "network", kWebSocketScriptHandlerMessage = "network",
    kWebSocketScriptHandlerClose = "network", kWebSocketScriptHandlerError = "network",
    kStateConnecting = "network", kStateOpen = "network", kStateClosing = "network", kStateClosed = "network",
    KTLuaObjcBridge = "bridge",
    pb = "lua_modules", string = "lua_modules", sqlite3 = "lua_modules", cjson = "lua_modules",
    zlib = "lua_modules", socket = "lua_modules", lfs = "lua_modules", ltn12 = "lua_modules", mime = "lua_modules",
    mbox = "lua_modules",
    tolua = "runtime", KTLuaLoadChunksFromZIP = "runtime", KTLuaStackSnapshot = "runtime",
    skeleton = "skeleton",
}

local summaries = {
    pb = "Protocol-buffer wire pieces for encoders written in Lua: varints, zigzag, fixed-width numbers,"
        .. " field tags, and the output buffer \"protobuf.IOString\" (pb.new_iostring).",
    sqlite3 = "SQLite databases: sqlite3.open(path) or sqlite3.open_memory() gives a database with close,"
        .. " exec, prepare, rows, nrows, urows, errcode, errmsg, last_insert_rowid and changes; a prepared"
        .. " statement has step, reset, finalize, bind, bind_values, columns, get_value, get_values,"
        .. " get_named_values, rows, nrows and urows. Values are always bound, never spliced into the SQL.",
    cjson = "JSON encoding and decoding (the Lua CJSON module, preloaded).",
    zlib = "Deflate and inflate streams (the lua-zlib module, preloaded).",
    socket = "LuaSocket (preloaded): TCP and UDP sockets, and its http, ftp, smtp, url and dns tables.",
    lfs = "LuaFileSystem (preloaded): directories and file attributes.",
    ltn12 = "LuaSocket's sources, sinks, filters and pumps (preloaded).",
    mime = "LuaSocket's MIME encoders and decoders (preloaded).",
    mbox = "LuaSocket's mailbox parser (preloaded).",
    tolua = "The binding runtime's helpers: the type of a value, casts, null checks, ownership and peers.",
    KTLuaObjcBridge = "Calls class methods that native code registered:"
        .. " KTLuaObjcBridge.callStaticMethod(className, methodName, argument) gives (true, result) or"
        .. " (false, code).",
    skeleton = "The skeleton module's table (skeleton.KTDBNode).",
    WebSocket = "A WebSocket client whose events reach Lua handlers registered per kind.",
}

local introductions = {
    index = "Every class, function, field and constant a game script can reach, generated from the binding"
        .. " packages and checked against a running engine (a test fails when the two differ). The guide,"
        .. " [docs/scripting.md](../scripting.md), explains how to use them; [lua/](lua/) holds annotations"
        .. " for an editor's Lua language server (see the guide's \"Completion in your editor\").",
    core = "The engine core: objects and containers, geometry and colours, the director and scheduler, nodes,"
        .. " sprites, labels, menus, actions, transitions, particles, tile maps, textures, sound and files.",
    network = "The WebSocket client (hand-written module). Handlers are registered per kind:"
        .. " `ws:registerScriptHandler(function(text) ... end, kWebSocketScriptHandlerMessage)`.",
    lua_modules = "Modules written for Lua rather than bound from engine classes. pb, sqlite3, string.pack and"
        .. " string.unpack are the engine's own; cjson, zlib, socket (with ltn12, mime, mbox) and lfs are the"
        .. " Debian Lua modules, preloaded: `require(\"cjson\")` and so on, documented by their authors.",
    runtime = "The binding runtime's helpers and the root names no module page holds.",
    game_client = "The game client layer's labels. Its connection to the game server (GSClient), voice"
        .. " messages (AMRClient), device utilities (Utils) and the native kits are reached through the native"
        .. " bridge: [bridge.md](bridge.md#class-methods-reached-through-the-bridge) lists every class method.",
    bridge = "The native class-method bridge. A selector without a colon takes no argument (pass nil), one"
        .. " ending in a single colon takes one table with string keys, one with several colons a sequence of"
        .. " that many values. Lua functions in the argument reach native code as ids it calls back; the"
        .. " result is (true, value) or (false, code), code -1 invalid parameters, -2 class not found, -3 method"
        .. " not found, -4 an exception in the method, -5 a bad method signature.",
}

return { signatures = S, events = E, pages = pages, summaries = summaries, introductions = introductions }
