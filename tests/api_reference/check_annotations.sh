#!/bin/sh
# The language-server annotations (docs/api/lua/) parse as Lua, and a sample
# of classes, inheritance, overloads, fields and constants is there.
# Argument: the annotations folder.
set -u
dir=$1
failed=0
count=0
for file in "$dir"/*.lua; do
    count=$((count + 1))
    if ! luac5.1 -p "$file"; then
        echo "FAILED: $file does not parse"
        failed=1
    fi
    if [ "$(head -n 1 "$file")" != "---@meta" ]; then
        echo "FAILED: $file does not start with ---@meta"
        failed=1
    fi
done
[ "$count" -ge 10 ] || { echo "FAILED: only $count annotation files in $dir"; failed=1; }

# file|line that must be there, exactly
while IFS='|' read -r file line; do
    [ -n "$file" ] || continue
    if ! grep -qxF -- "$line" "$dir/$file"; then
        echo "FAILED: $file lacks: $line"
        failed=1
    fi
done <<'SAMPLES'
core.lua|---@class KTNode : KTScriptEventDispatcher
core.lua|---@class KTSprite : KTNode
core.lua|---@overload fun(self: KTNode, child: KTNode, zOrder: number)
core.lua|---@param arrayOfActions KTArray
core.lua|function KTSequence:create(arrayOfActions) end
core.lua|---@field x number
core.lua|NODE_EVENT = 0
studio.lua|---@class Widget : KTNode
studio.lua|function Widget:addTouchEventListener(listener) end
physics.lua|---@class KTPhysicsWorld : KTNode
network.lua|function WebSocket:create(url) end
lua_modules.lua|function string.pack(format, ...) end
lua_modules.lua|---@class pb
bridge.lua|function KTLuaObjcBridge.callStaticMethod(className, methodName, argument) end
SAMPLES
[ $failed -eq 0 ] && echo "$count annotation files parse; the samples are there"
exit $failed
