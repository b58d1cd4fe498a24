-- KTBProxy from a game's script: argument errors read like every other
-- binding's (the function named, the argument line after it), and the
-- class is made and destroyed like other collected classes (new,
-- new_local, calling the class table, delete).
local testing = require("testing")

local function errorOf(f)
    local ok, message = pcall(f)
    testing.check(not ok, "no error raised")
    return message
end

local function expectArgumentError(message, functionName, argumentLine, what)
    testing.check(string.find(message, "#f", 1, true) == nil, what .. ": the raw marker shows: " .. message)
    local expected = "error in function '" .. functionName .. "'.\n     argument " .. argumentLine
    testing.check(string.find(message, expected, 1, true) ~= nil, what .. ": " .. message)
end

-- A number as the file name is refused with the argument that is wrong.
expectArgumentError(errorOf(function() return KTBProxy:create():createKTBReader():load(5) end), "load",
    "#2 is 'number'; 'string' expected.", "load(5)")
expectArgumentError(errorOf(function() return KTBProxy:create():createKTBReader():load(nil) end), "load",
    "#2 is 'nil'; 'string' expected.", "load(nil)")
-- Four arguments match no overload.
local fourArguments = errorOf(function()
    return KTBProxy:create():createKTBReader():load("members", nil, KTSize(1, 1), 4)
end)
expectArgumentError(fourArguments, "load", "#", "four arguments")
-- The reader maker's error names it as scripts have always seen it.
expectArgumentError(errorOf(function() return KTBProxy:create():createKTBReader(5) end), "CreateKTBreader",
    "#2", "createKTBReader(5)")
expectArgumentError(errorOf(function() return KTBProxy.createKTBReader(KTNode:create()) end), "CreateKTBreader",
    "#1", "a node as self")
expectArgumentError(errorOf(function() return KTBProxy:create():getNodeTypeName(5) end), "getNodeTypeName",
    "#2", "getNodeTypeName(5)")

-- A proxy made with new is a bare layer; delete destroys it.
local made = KTBProxy:new()
testing.equal("KTBProxy", tolua.type(made), "new")
testing.equal("KTNode", made:getNodeTypeName(KTNode:create()), "a bare proxy names classes")
testing.equal("KTBReader", tolua.type(made:createKTBReader()), "a bare proxy makes readers")
testing.equal(nil, made:readKTBFromFile("missing", made:createKTBReader(), true), "nothing to read")
made:delete()
testing.check(tolua.isnull(made), "delete destroys the proxy")
testing.check(string.find(errorOf(function() return made:getNodeTypeName(nil) end), "invalid 'self'", 1, true)
    ~= nil, "a deleted proxy refuses calls")

-- The script owns what new_local and a call of the class table made.
local localProxy = KTBProxy:new_local()
local calledProxy = KTBProxy()
testing.equal("KTBProxy", tolua.type(localProxy), "new_local")
testing.equal("KTBProxy", tolua.type(calledProxy), "calling the class table")
localProxy:autorelease()
calledProxy:autorelease()

testing.finish()
