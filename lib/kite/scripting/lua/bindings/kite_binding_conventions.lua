-- Kite binding conventions: the generator hook of tolua++ (given with -L).
--
-- tolua++ parses the binding packages (.pkg) and calls the functions below
-- to write C++. This file replaces the parts whose output differs from the
-- stock generator, so that every bound function has the engine's one shape:
--
--   check every argument (self first, the end of the arguments last) with
--   one error record; on failure fall back to the previous variant of the
--   overload chain, the first variant raising the argument error; convert
--   (numbers saturated to the parameter's type, handler arguments stored as
--   handler ids, value arguments copied); refuse a null self; call; push
--   (engine objects under their dynamic class, values as collected copies,
--   references and fields of values as views that keep their owner alive);
--   return the count of results.
--
-- Generator directives usable from a package (lines starting with "##"):
--   ## kite_object "KTTouch"        a registered type without class table
--                                    that is an engine object (KTObject)
--   ## kite_plain_type "X"           a type of another module (a base, a
--                                    pointer result) that is no engine
--                                    object; a base or pointer result the
--                                    module does not know stops the build
--   ## kite_no_type_mapping "X"      no run-time type mapping for type X
--   ## kite_type_name "X"            a registered type name (with its
--                                    run-time type mapping) that no bound
--                                    function of the module uses
--   ## kite_enum_range("T", lo, hi)  the values of enumeration T (named
--                                    enumerations written with their
--                                    values in a package need none; one
--                                    whose constants another module
--                                    registers is declared "enum T {};")
--   ## kite_using_namespace "ns"     the generated files also use namespace ns
--   ## kite_script_owned_values()    delete and collection of the module's
--                                    non-engine classes reach only what a
--                                    script made with new and still owns
--                                    (a runtime that takes such objects over
--                                    tells the bindings, see
--                                    tolua_kite_support.h)
--   ## kite_needs_init "Widget"      engine objects of class Widget (and
--                                    its subclasses) that a script may
--                                    construct without their init: each
--                                    method first asks self->isReadyFor(name)
--                                    and returns nothing when it says no
--   ## kite_init_on_new "KTBone"    new (and new_local) of class KTBone
--                                    call its init() at once: the engine
--                                    reaches such objects through paths no
--                                    binding guards (updates, colour
--                                    cascades, inherited methods), so the
--                                    script gets them as create leaves them
-- Parameter markers (written before the parameter's type):
--   kite_index       the number must be < self->count(), else a Lua error
--   kite_index_end   the number must be <= self->count()
--   kite_nan         a float the engine operation checks for NaN itself
--                    (it refuses it or gives it a meaning): NaN reaches it;
--                    every other float argument receives 0 for NaN. Also
--                    written before a variable's type.
--   kite_nonnull     an object argument that must be a live object, or a
--                    string or value pointer argument that must not be nil
-- Function markers (written before the result type):
--   kite_nan         every float argument is a kite_nan one
--   kite_writes      the function changes self's contents: refused with a
--                    Lua error while self is read-only to scripts
--   kite_names_operation  a glue function (tolua_outside) named after the
--                    engine operation it stands in for: the self error
--                    names that operation rather than the script's name
--   kite_reader      the self check names "const <Class>" although the
--                    engine operation is not const (the Lua interface
--                    treats it as a reader)
--
-- The script proxy module has a style of its own, switched on for the whole
-- module by the directive
--   ## kite_proxy_style()
-- Its argument errors name the Lua class and function ("Class.name"); a nil
-- or dead self makes a method do nothing and return nil. Its markers:
--   kite_returns_self        a void method returns self, for chaining
--   kite_unqualified_error   the argument error names the function alone
--   kite_error_as_<name>     the argument error names the class's function
--                            <name> (a second script name of one function)
--   kite_open_end            arguments beyond those declared are ignored

------------------------------------------------------------------ directives

local objectTypes = { KTObject = true }
local noTypeMapping = {}
local handlerTypes = { LUA_FUNCTION = "toluafix_isfunction", LUA_TABLE = "toluafix_istable" }

function kite_object(name)
	objectTypes[name] = true
end

local plainTypes = {}

function kite_plain_type(name)
	plainTypes[name] = true
end

function kite_no_type_mapping(name)
	noTypeMapping[name] = true
end

function kite_type_name(name)
	_usertype[name] = name
end

local needsInit = {}

local initOnNew = {}

function kite_init_on_new(name)
	initOnNew[name] = true
end

function kite_needs_init(name)
	needsInit[name] = true
end

local enumRanges = {}

local proxyStyle = false

local usingNamespaces = {}

function kite_using_namespace(name)
	table.insert(usingNamespaces, name)
end

local scriptOwnedValues = false

function kite_script_owned_values()
	scriptOwnedValues = true
end

-- The using lines of every generated file of the module.
local function usingLines()
	local text = "\nusing namespace kite;\n"
	for _, name in ipairs(usingNamespaces) do
		-- Declared first: a shard may include nothing of that namespace.
		text = text .. "namespace " .. name .. " {}\nusing namespace " .. name .. ";\n"
	end
	return text
end

function kite_proxy_style()
	proxyStyle = true
end

function kite_enum_range(name, low, high)
	enumRanges[name] = { low = low, high = high }
end

-- Any generator error stops the build (stock tolua++ only prints it).
local stockError = tolua_error
function tolua_error(s, f)
	stockError(s, f)
	os.exit(1)
end

--------------------------------------------------------------------- helpers

-- One line of generated code (tolua's output() joins and breaks lines by
-- their last character; the conventions write whole lines).
local function line(text)
	write(text .. "\n")
end

-- tolua++'s dofile rewrites an ellipsis before a parenthesis in this file,
-- strings included, so the catch-all handler is spelled out of parts.
local CATCH_ALL = "catch (" .. string.rep(".", 3) .. ")"

local function trim(s)
	return (string.gsub(string.gsub(s, "^%s+", ""), "%s+$", ""))
end

-- The type without "const".
local function plainType(t)
	return trim(string.gsub(t, "^%s*const%s+", ""))
end

-- Modifiers that do not belong to the C++ type.
local function typeModifiers(mod)
	mod = string.gsub(mod or "", "kite_[%w_]+", "")
	for _, word in ipairs({ "static", "virtual", "extern", "tolua_outside", "tolua_owned", "tolua_readonly", "const" }) do
		mod = string.gsub(mod, "%f[%w_]" .. word .. "%f[^%w_]", "")
	end
	return trim(mod)
end

-- The full C++ type of a basic declaration (modifiers such as "unsigned"
-- live in mod after typedefs were applied).
local function cType(decl)
	local mod = typeModifiers(decl.mod)
	local t = plainType(decl.type)
	if mod ~= "" then
		return mod .. " " .. t
	end
	return t
end

local function hasMarker(decl, marker)
	return string.find(decl.mod or "", "%f[%w_]" .. marker .. "%f[^%w_]") ~= nil
end

-- Whether a type name is an engine object (a class whose chain of bases
-- reaches KTObject, or a type declared with kite_object).
-- Whether the class t or one of its bases is named in the set.
local function chainReaches(t, set)
	t = plainType(t)
	local seen = {}
	while t and t ~= "" and not seen[t] do
		if set[t] then
			return true
		end
		seen[t] = true
		local c = _global_classes[t]
		t = c and c.btype
	end
	return false
end

local function isObjectType(t)
	return chainReaches(t, objectTypes)
end

-- A pointer result of a type the module does not know could be an engine
-- object pushed untracked: the type must be a class of the module or be
-- declared with kite_object or kite_plain_type.
local function requireKnownType(t, where)
	if not _global_classes[t] and not objectTypes[t] and not plainTypes[t] then
		error("#the type " .. t .. " (" .. where .. ") is unknown to this module"
			.. " (declare it with kite_object or kite_plain_type)")
	end
end

-- The declared arguments of a function (none for "void").
local function allArguments(f)
	local list = {}
	local i = 1
	while f.args[i] do
		if f.args[i].type ~= "void" then
			table.insert(list, f.args[i])
		end
		i = i + 1
	end
	return list
end

-- The arguments that take a Lua value (a lua_State* parameter takes none).
local function luaArguments(f)
	local list = {}
	for _, a in ipairs(allArguments(f)) do
		if isbasic(a.type) ~= "state" then
			table.insert(list, a)
		end
	end
	return list
end

-- The engine operation's name as the self error shows it; a function
-- written outside the class (glue) shows the name scripts call it by,
-- unless the glue carries the operation's own name.
local function operationName(f)
	if string.find(f.mod, "tolua_outside") and not hasMarker(f, "kite_names_operation") then
		return f.lname
	end
	return (string.gsub(f.name, "^.*::", ""))
end

local function isStatic(f)
	return string.find(f.mod, "^%s*static") ~= nil
end

local floatingTypes = { float = true, double = true }

-- The NumberRule of a number declaration (nil for the common one); f is the
-- function the declaration is a parameter of (nil for a variable).
local function numberRule(decl, f)
	local t = cType(decl)
	if hasMarker(decl, "kite_nan") or (f and hasMarker(f, "kite_nan") and floatingTypes[t]) then
		if not floatingTypes[t] then
			error("#kite_nan on " .. decl.name .. " of type " .. t .. ": only floats hold NaN")
		end
		return "keepsNaN"
	end
end

-- The conversion of the number argument at narg to the declaration's type:
-- enumerations are kept within their values; a required argument is there.
local function numberConversion(decl, narg, def)
	local t = cType(decl)
	local rule = decl.kiteNumberRule
	local templateArguments = t .. (rule and (",kite::bindings::NumberRule::" .. rule) or "")
	if not def and not isenum(t) then
		local read = decl.kiteNumberRead and ("tolua_n" .. narg) or ("lua_tonumber(tolua_S," .. narg .. ")")
		return "kite::bindings::numberAs<" .. templateArguments .. ">(" .. read .. ")"
	end
	def = def or "0"
	if isenum(t) then
		local range = enumRanges[t]
		if not range then
			error("#enumeration " .. t .. " has no known range (declare it with its values or kite_enum_range)")
		end
		return "kite::bindings::toEnum<" .. t .. ">(tolua_S," .. narg .. ",static_cast<" .. t .. ">(" .. def .. "),"
			.. range.low .. "," .. range.high .. ")"
	end
	return "kite::bindings::toNumber<" .. templateArguments .. ">(tolua_S," .. narg .. ",static_cast<" .. t .. ">(" .. def .. "))"
end

------------------------------------------------------------- argument checks

-- Whether the argument's check also reads it: a required number (not an
-- enumeration, not an array).
local function isReadOnce(decl)
	return isbasic(decl.type) == "number" and decl.def == "" and decl.dim == "" and not isenum(cType(decl))
end

function classDeclaration:outchecktype(narg)
	local def = self.def ~= "" and 1 or 0
	if self.dim ~= "" then
		return "!tolua_istable(tolua_S," .. narg .. ",0,&tolua_err)"
	end
	local basic = isbasic(self.type)
	if basic == "number" then
		return "!kite::bindings::isNumber(tolua_S," .. narg .. "," .. def .. ",&tolua_err)"
	elseif basic == "boolean" then
		return "!kite::bindings::isBoolean(tolua_S," .. narg .. "," .. def .. ",&tolua_err)"
	elseif basic == "string" and hasMarker(self, "kite_nonnull") then
		return "(tolua_isvaluenil(tolua_S," .. narg .. ",&tolua_err) || !tolua_isstring(tolua_S," .. narg .. ","
			.. def .. ",&tolua_err))"
	elseif basic then
		return "!tolua_is" .. basic .. "(tolua_S," .. narg .. "," .. def .. ",&tolua_err)"
	end
	local plain = plainType(self.type)
	local check, refuseNil
	if handlerTypes[plain] then
		check, refuseNil = handlerTypes[plain], plain == "LUA_FUNCTION"
	elseif isObjectType(plain) then
		-- An object passed by reference is dereferenced: nil is refused.
		local nonNull = hasMarker(self, "kite_nonnull") or self.ptr == "&"
		check = nonNull and "kite::bindings::isLiveObject" or "tolua_isusertype"
	else
		check, refuseNil = "kite::bindings::isValue", self.ptr ~= "*" or hasMarker(self, "kite_nonnull")
	end
	local call = "!" .. check .. "(tolua_S," .. narg .. ',"' .. self.type .. '",' .. def .. ",&tolua_err)"
	if refuseNil then
		return "(tolua_isvaluenil(tolua_S," .. narg .. ",&tolua_err) || " .. call .. ")"
	end
	return call
end

------------------------------------------------------- argument conversions

local stockBuildDeclaration = classDeclaration.builddeclaration

function classDeclaration:builddeclaration(narg, cplusplus)
	if self.dim ~= "" then
		return stockBuildDeclaration(self, narg, cplusplus)
	end
	local name = self.name
	local def = self.def ~= "" and self.def or nil
	local basic = isbasic(self.type)
	if basic == "state" then
		return "lua_State* " .. name .. " = tolua_S;"
	elseif basic == "number" then
		return cType(self) .. " " .. name .. " = " .. numberConversion(self, narg, def) .. ";"
	elseif basic == "string" then
		return "const char* " .. name .. " = kite::bindings::toString(tolua_S," .. narg .. "," .. (def or "nullptr") .. ");"
	elseif basic == "cppstring" then
		return "const std::string " .. name .. " = tolua_tocppstring(tolua_S," .. narg .. "," .. (def or "nullptr") .. ");"
	elseif basic == "boolean" then
		return "bool " .. name .. " = kite::bindings::toBoolean(tolua_S," .. narg .. "," .. (def or "false") .. ");"
	elseif basic then
		return stockBuildDeclaration(self, narg, cplusplus)
	end
	local plain = plainType(self.type)
	if plain == "LUA_FUNCTION" then
		return "int " .. name .. " = toluafix_ref_function(tolua_S," .. narg .. ",0);"
	elseif plain == "LUA_TABLE" then
		return "int " .. name .. " = toluafix_totable(tolua_S," .. narg .. ",0);"
	elseif isObjectType(plain) then
		return plain .. "* " .. name .. " = kite::bindings::toObject<" .. plain .. ">(tolua_S," .. narg .. "," .. (def or "nullptr") .. ");"
	elseif self.ptr == "*" then
		return plain .. "* " .. name .. " = kite::bindings::toValue<" .. plain .. ">(tolua_S," .. narg .. "," .. (def or "nullptr") .. ");"
	end
	-- Values are passed as copies, also to constant-reference parameters.
	local value = "*kite::bindings::toValue<" .. plain .. ">(tolua_S," .. narg .. ",nullptr)"
	if def then
		value = "lua_gettop(tolua_S) < " .. narg .. " ? " .. plain .. "(" .. def .. ") : " .. value
	end
	return plain .. " " .. name .. " = " .. value .. ";"
end

-- A string object passed by reference comes back as an extra result: its
-- text after the call.
local stockRetvalue = classDeclaration.retvalue

function classDeclaration:retvalue()
	if self.ret ~= "" and isbasic(self.type) == "cppstring" then
		line("   tolua_pushstring(tolua_S," .. self.name .. ".c_str());")
		return 1
	end
	return stockRetvalue(self)
end

function classDeclaration:passpar()
	if self.ret == "*" then
		output("&" .. self.name)
	else
		output(self.name)
	end
end

-- The argument list of the call as text.
local function callArguments(f)
	local list = {}
	for _, a in ipairs(allArguments(f)) do
		local byReference = a.ptr == "&" and isObjectType(plainType(a.type))
		table.insert(list, (a.ret == "*" and "&" or byReference and "*" or "") .. a.name)
	end
	return table.concat(list, ",")
end

----------------------------------------------------------------- functions

-- The expression that calls the engine operation.
local function callExpression(f, class, hasSelf)
	local args = callArguments(f)
	local outside = string.find(f.mod, "tolua_outside") ~= nil
	if class and f.name == "new" then
		return "new " .. f.parent.type .. "(" .. args .. ")"
	elseif hasSelf and outside then
		return f.name .. "(self" .. (args ~= "" and "," .. args or "") .. ")"
	elseif hasSelf then
		return "self->" .. f.name .. "(" .. args .. ")"
	elseif class and not outside then
		return f.parent.type .. "::" .. f.name .. "(" .. args .. ")"
	end
	return f.name .. "(" .. args .. ")"
end

-- Outputs the call and the push of its result; returns the count pushed.
local function outputCallAndResult(f, call, hasSelf, localConstructor)
	local class = f:inclass()
	if class and f.name == "delete" then
		local helper = isObjectType(f.parent.type) and "deleteObject" or "deleteValue"
		line("  kite::bindings::" .. helper .. "(tolua_S,self);")
		return 0
	end
	if f.type == "" or f.type == "void" then
		line("  " .. call .. ";")
		return 0
	end
	local plain = plainType(f.type)
	if class and f.name == "new" then
		line("  " .. plain .. "* tolua_ret = " .. call .. ";")
		if initOnNew[plain] then
			line("  tolua_ret->init();")
		end
		if isObjectType(plain) then
			line('  kite::bindings::pushObject(tolua_S,tolua_ret,"' .. plain .. '");')
		else
			line('  toluafix_pushusertype(tolua_S,(void*)tolua_ret,"' .. plain .. '");')
			if scriptOwnedValues then
				line('  kite::bindings::markScriptMade(tolua_ret,"' .. plain .. '");')
			end
		end
		if localConstructor then
			line("  tolua_register_gc(tolua_S,lua_gettop(tolua_S));")
		end
		return 1
	end
	local basic = isbasic(f.type)
	if basic == "cppstring" then
		line("  const std::string tolua_ret = " .. call .. ";")
		line("  tolua_pushstring(tolua_S,tolua_ret.c_str());")
	elseif basic == "value" then
		line("  const int tolua_ret = " .. call .. ";")
		line("  tolua_pushvalue(tolua_S,tolua_ret);")
	elseif basic then
		local t = cType(f)
		if string.find(f.type, "^%s*const%s") then
			t = "const " .. t
		end
		line("  " .. t .. " tolua_ret = static_cast<" .. t .. ">(" .. call .. ");")
		local pushed = ({ number = "(lua_Number)", boolean = "(bool)", string = "(const char*)", userdata = "(void*)" })[basic]
		-- Numbers and booleans straight into the result slot (see LuaFrame.h).
		local push = ({ number = "kite::bindings::pushNumber", boolean = "kite::bindings::pushBoolean" })[basic]
			or ("tolua_push" .. basic)
		line("  " .. push .. "(tolua_S," .. pushed .. "tolua_ret);")
	elseif f.ptr == "*" then
		line("  " .. f.type .. "* tolua_ret = " .. call .. ";")
		requireKnownType(plain, f.name)
		if isObjectType(plain) then
			line("  kite::bindings::pushObject(tolua_S,const_cast<" .. plain .. '*>(tolua_ret),"' .. plain .. '");')
		else
			line('  toluafix_pushusertype(tolua_S,(void*)tolua_ret,"' .. f.type .. '");')
			if string.find(f.mod, "tolua_owned") then
				line("  tolua_register_gc(tolua_S,lua_gettop(tolua_S));")
			end
		end
	elseif f.ptr == "&" then
		line("  " .. f.type .. "& tolua_ret = " .. call .. ";")
		if isObjectType(plain) then
			line("  kite::bindings::pushObject(tolua_S,const_cast<" .. plain .. '*>(&tolua_ret),"' .. plain .. '");')
		else
			line('  kite::bindings::pushView(tolua_S,(void*)&tolua_ret,"' .. f.type .. '",' .. (hasSelf and 1 or 0) .. ");")
		end
	else
		-- A copy of a result the operation declares const is typed const too.
		local typeName = (string.find(f.type, "^%s*const%s") and "const " or "") .. plain
		line("  kite::bindings::pushValue<" .. plain .. ">(tolua_S," .. call .. ',"' .. typeName .. '");')
	end
	return 1
end

-- Index arguments marked kite_index / kite_index_end are checked against
-- the container's count before the call.
local function outputIndexChecks(f, hasSelf)
	for _, a in ipairs(allArguments(f)) do
		local endAllowed = hasMarker(a, "kite_index_end")
		if hasSelf and (endAllowed or hasMarker(a, "kite_index")) then
			line("  kite::bindings::checkIndex(tolua_S," .. a.name .. ",self->count()," .. tostring(endAllowed)
				.. ',"' .. f.lname .. '");')
		end
	end
end

-- The name that the function's argument error shows.
local function errorName(f)
	local name = string.match(f.mod or "", "%f[%w_]kite_error_as_([%w_]+)") or f.lname
	if proxyStyle and f:inclass() and not hasMarker(f, "kite_unqualified_error") then
		return f.parent.lname .. "." .. name
	end
	return name
end

function classFunction:supcode(localConstructor)
	local class = self:inclass()
	if class and self.name == "new" and self.parent.flags.pure_virtual then
		return
	end
	local variant = tonumber(string.sub(self.cname, -2, -1))
	local suffix = localConstructor and "_local" or ""
	local hasSelf = class and self.name ~= "new" and not isStatic(self)
	local parentType = class and self.parent.type
	local selfType = hasSelf and ((self.const ~= "" and "const " or "") .. parentType)
	local checkedSelfType = selfType
	if hasSelf and self.const == "" and hasMarker(self, "kite_reader") then
		checkedSelfType = "const " .. parentType
	end
	local first = class and 2 or 1
	local arguments = luaArguments(self)

	line("\n/* " .. (class and parentType .. "." or "") .. self.lname .. (localConstructor and " (local)" or "")
		.. ", variant " .. variant .. " */")
	line("static int " .. self.cname .. suffix .. "(lua_State* tolua_S)")
	line("{")
	line(" tolua_Error tolua_err;")
	local checks = {}
	local objectSelf = hasSelf and isObjectType(parentType)
	if objectSelf then
		-- The check reads self's address and the required numbers once.
		line(" void* tolua_self = nullptr;")
		table.insert(checks, '!kite::bindings::isSelf(tolua_S,"' .. checkedSelfType .. '",&tolua_err,tolua_self)')
	elseif hasSelf then
		table.insert(checks, '!kite::bindings::isSelf(tolua_S,"' .. checkedSelfType .. '",&tolua_err)')
	elseif class then
		table.insert(checks, '!tolua_isusertable(tolua_S,1,"' .. parentType .. '",0,&tolua_err)')
	end
	local narg = first
	for _, a in ipairs(arguments) do
		a.kiteNumberRead = isReadOnce(a)
		a.kiteNumberRule = isbasic(a.type) == "number" and numberRule(a, self) or nil
		if a.kiteNumberRead then
			line(" lua_Number tolua_n" .. narg .. " = 0;")
			table.insert(checks, "!kite::bindings::readNumber(tolua_S," .. narg .. ",&tolua_err,tolua_n" .. narg .. ")")
		elseif isbasic(a.type) ~= "value" then
			table.insert(checks, a:outchecktype(narg))
		end
		narg = narg + 1
	end
	if not (proxyStyle and hasMarker(self, "kite_open_end")) then
		table.insert(checks, "!kite::bindings::isNoObject(tolua_S," .. narg .. ",&tolua_err)")
	end
	if variant > 0 then
		-- Not the first variant: a wrong argument count falls back at once.
		local required = 0
		for i, a in ipairs(arguments) do
			if a.def == "" then
				required = i
			end
		end
		line(" {")
		line("  const int argc = kite::bindings::argumentCount(tolua_S);")
		line("  if (argc < " .. (first - 1 + required) .. " || argc > " .. (first - 1 + #arguments) .. ")")
		line("   goto tolua_lerror;")
		line(" }")
	end
	line(" if (" .. table.concat(checks, " ||\n     ") .. ")")
	line("  goto tolua_lerror;")

	line(" {")
	if hasSelf then
		local conversion
		if objectSelf then
			conversion = "kite::bindings::selfObject<" .. parentType .. ">(tolua_self)"
		elseif self.name == "delete" then
			local helper = scriptOwnedValues and "toScriptOwnedValue" or "toOwnedValue"
			conversion = "kite::bindings::" .. helper .. "<" .. parentType .. ">(tolua_S,1)"
		else
			conversion = "kite::bindings::toValue<" .. parentType .. ">(tolua_S,1,nullptr)"
		end
		line("  " .. selfType .. "* self = " .. conversion .. ";")
		line("  if (!self)")
		if proxyStyle then
			line("  {")
			line("   lua_pushnil(tolua_S);")
			line("   return 1;")
			line("  }")
		else
			line("   tolua_error(tolua_S,\"invalid 'self' in function '" .. operationName(self) .. "'\",NULL);")
		end
		if chainReaches(parentType, needsInit) and self.name ~= "delete" and self.name ~= "init" then
			line('  if (!self->isReadyFor("' .. self.lname .. '"))')
			line("   return 0;")
		end
		if hasMarker(self, "kite_writes") then
			line('  kite::bindings::checkWritable(tolua_S,self,"' .. self.lname .. '");')
		end
	end
	narg = first
	for _, a in ipairs(allArguments(self)) do
		line("  " .. a:builddeclaration(narg, true))
		if isbasic(a.type) ~= "state" then
			narg = narg + 1
		end
	end
	outputIndexChecks(self, hasSelf)
	-- C++ exceptions stop here; the Lua error is raised after the locals are gone.
	line("  try {")
	local results = outputCallAndResult(self, callExpression(self, class, hasSelf), hasSelf, localConstructor)
	if hasSelf and results == 0 and hasMarker(self, "kite_returns_self") then
		line("  lua_pushvalue(tolua_S,1);")
		results = 1
	end
	for _, a in ipairs(allArguments(self)) do
		results = results + a:retvalue()
	end
	line("  } " .. CATCH_ALL .. " {")
	line('   kite::bindings::keepException("' .. self.lname .. '");')
	line("   goto tolua_exception;")
	line("  }")
	line(" }")
	line(" return " .. results .. ";")
	line("tolua_exception:")
	line(" return kite::bindings::raiseKeptException(tolua_S);")
	line("tolua_lerror:")
	if variant == 0 then
		line(" tolua_error(tolua_S,\"#ferror in function '" .. errorName(self) .. "'.\",&tolua_err);")
		line(" return 0;")
	else
		line(" return " .. string.sub(self.cname, 1, -3) .. string.format("%02d", variant - 1) .. suffix .. "(tolua_S);")
	end
	line("}")

	if class and self.name == "new" and not localConstructor then
		self:supcode(true)
	end
end

function classFunction:register(pre)
	if not self:check_public_access() then
		return
	end
	local class = self:inclass()
	if class and self.name == "new" and self.parent.flags.pure_virtual then
		return
	end
	if class and self.name ~= "new" and not isStatic(self) then
		line(pre .. 'kite::bindings::registerMethod(tolua_S,"' .. self.lname .. '",' .. self.cname .. ");")
	else
		line(pre .. 'tolua_function(tolua_S,"' .. self.lname .. '",' .. self.cname .. ");")
	end
	if class and self.name == "new" then
		line(pre .. 'tolua_function(tolua_S,"new_local",' .. self.cname .. "_local);")
		line(pre .. 'tolua_function(tolua_S,".call",' .. self.cname .. "_local);")
	end
end

----------------------------------------------------------------- variables

local stockVariableSupcode = classVariable.supcode

-- Self is checked for its class: a script reaches the accessors directly
-- too (through the class's ".get" and ".set" tables), with any value.
local function outputVariableSelf(v)
	local parentType = v.parent.type
	local helper = isObjectType(parentType) and "toObject" or "toValue"
	line(" tolua_Error tolua_selferr;")
	line(" " .. parentType .. "* self = tolua_isusertype(tolua_S,1,\"const " .. parentType .. "\",0,&tolua_selferr) ?")
	line("  kite::bindings::" .. helper .. "<" .. parentType .. ">(tolua_S,1,nullptr) : nullptr;")
	line(" if (!self)")
	line("  tolua_error(tolua_S,\"invalid 'self' in accessing variable '" .. v.name .. "'\",NULL);")
end

-- The variable "__<Base>__" that tolua++ gives a class for each secondary
-- base (declared tolua_inherits): the object seen as that base, a read-only view that reads as dead
-- once the object is gone.
local function outputBaseView(v)
	local base = plainType(v.type)
	v.cgetname = v:cfuncname("tolua_get")
	line("\n/* " .. v.parent.type .. "." .. v.lname .. " (get) */")
	line("static int " .. v.cgetname .. "(lua_State* tolua_S)")
	line("{")
	outputVariableSelf(v)
	line(" kite::bindings::pushView(tolua_S,static_cast<" .. base .. "*>(self),\"" .. base .. "\",1);")
	line(" return 1;")
	line("}")
end

function classVariable:supcode()
	local class = self:inclass()
	if class and string.find(self.mod, "tolua_inherits") then
		return outputBaseView(self)
	end
	-- The stock generator drops "static" from mod: remembered for register.
	self.classWide = class and isStatic(self)
	if not class or isStatic(self) or self.dim ~= "" or string.find(self.mod, "tolua_property") then
		return stockVariableSupcode(self)
	end
	local field = "self->" .. self.name
	local basic = isbasic(self.type)
	local plain = plainType(self.type)

	self.cgetname = self:cfuncname("tolua_get")
	line("\n/* " .. self.parent.type .. "." .. self.lname .. " (get) */")
	line("static int " .. self.cgetname .. "(lua_State* tolua_S)")
	line("{")
	outputVariableSelf(self)
	if basic == "cppstring" then
		line(" tolua_pushstring(tolua_S," .. field .. ".c_str());")
	elseif basic then
		local pushed = ({ number = "(lua_Number)", boolean = "(bool)", string = "(const char*)", userdata = "(void*)" })[basic]
		line(" tolua_push" .. basic .. "(tolua_S," .. pushed .. field .. ");")
	elseif self.ptr == "*" and isObjectType(plain) then
		line(" kite::bindings::pushObject(tolua_S," .. field .. ',"' .. plain .. '");')
	elseif self.ptr == "*" then
		requireKnownType(plain, self.name)
		line(" toluafix_pushusertype(tolua_S,(void*)" .. field .. ',"' .. self.type .. '");')
	else
		line(" kite::bindings::pushView(tolua_S,(void*)&" .. field .. ',"' .. self.type .. '",1);')
	end
	line(" return 1;")
	line("}")

	if string.find(self.type, "^%s*const%s") or string.find(self.mod, "tolua_readonly") then
		return
	end
	self.csetname = self:cfuncname("tolua_set")
	line("\n/* " .. self.parent.type .. "." .. self.lname .. " (set) */")
	line("static int " .. self.csetname .. "(lua_State* tolua_S)")
	line("{")
	outputVariableSelf(self)
	line(" tolua_Error tolua_err;")
	line(" if (" .. self:outchecktype(2) .. ")")
	line('  tolua_error(tolua_S,"#vinvalid type in variable assignment.",&tolua_err);')
	local value
	if basic == "number" then
		self.kiteNumberRule = numberRule(self, nil)
		value = numberConversion(self, 2, nil)
	elseif basic == "boolean" then
		value = "tolua_toboolean(tolua_S,2,0) != 0"
	elseif basic == "cppstring" then
		value = "tolua_tocppstring(tolua_S,2,nullptr)"
	elseif basic then
		error("#unsupported field type " .. self.type .. " of " .. self.parent.type .. "." .. self.name)
	elseif self.ptr == "*" and isObjectType(plain) then
		value = "kite::bindings::toObject<" .. plain .. ">(tolua_S,2,nullptr)"
	elseif self.ptr == "*" then
		value = "kite::bindings::toValue<" .. plain .. ">(tolua_S,2,nullptr)"
	else
		value = "*kite::bindings::toValue<" .. plain .. ">(tolua_S,2,nullptr)"
	end
	line(" " .. field .. " = " .. value .. ";")
	line(" return 0;")
	line("}")
end

-- Class-wide variables (such as string constants) read on the class table
-- as well as on instances.
local stockVariableRegister = classVariable.register

function classVariable:register(pre)
	if self.classWide and self:check_public_access() then
		local setter = self.csetname or "NULL"
		line((pre or "") .. 'kite::bindings::registerClassVariable(tolua_S,"' .. self.lname .. '",' .. self.cgetname
			.. "," .. setter .. ");")
		return
	end
	return stockVariableRegister(self, pre)
end

----------------------------------------------------------------- constants

-- Enumerations keep the values written in the package: the script
-- constants have fixed values whatever the engine's own enumerations say.
local stockEnumerate = Enumerate

function Enumerate(n, b, varname)
	local e = stockEnumerate(n, b, varname)
	local body = string.gsub(b, ",[%s\n]*}", "\n}")
	local items = split(string.sub(body, 2, -2), ",")
	local low, high
	e.values = {}
	for i = 1, items.n do
		local parts = split(items[i], "=")
		e.values[i] = parts[2]
		local value = tonumber(parts[2] or "")
		if value then
			low, high = math.min(low or value, value), math.max(high or value, value)
		end
	end
	if n ~= "" and low then
		enumRanges[getnamespace(classContainer.curr) .. n] = { low = low, high = high }
	end
	return e
end

function classEnumerate:register(pre)
	if not self:check_public_access() then
		return
	end
	pre = pre or ""
	local namespace = getnamespace(classContainer.curr)
	local i = 1
	while self[i] do
		if self.lnames[i] and self.lnames[i] ~= "" then
			local value = self.values and self.values[i] or (namespace .. self[i])
			line(pre .. 'tolua_constant(tolua_S,"' .. self.lnames[i] .. '",' .. value .. ");")
		end
		i = i + 1
	end
end

------------------------------------------------------------------- shards
--
-- The functions of each class are written into one of several shard files
-- (picked from the class name, so a class keeps its shard when others are
-- added), compiled in parallel; the main file keeps the type registration,
-- the collectors, root functions and the open function, which calls each
-- class's registration function. Files whose text did not change are not
-- rewritten, so the build recompiles only what changed.
-- Extra parameters: -E shards=<count> -E shard_dir=<folder>.

local shardCount = tonumber(_extra_parameters.shards or "") or 0
local shards = {}
local packageName = ""

local function shardOf(name)
	local sum = 0
	for i = 1, string.len(name) do
		sum = sum + string.byte(name, i) * i
	end
	local index = math.fmod(sum, shardCount) + 1
	shards[index] = shards[index] or { includes = {}, seen = {}, parts = {} }
	return shards[index]
end

-- Runs fn with the generator's output going into a string.
local function capture(fn)
	local parts = {}
	local saved = _OUTPUT
	_OUTPUT = { write = function(_, ...)
		for _, text in ipairs({ ... }) do
			table.insert(parts, text)
		end
	end }
	fn()
	_OUTPUT = saved
	return table.concat(parts)
end

-- The include lines written before each class in the packages (the headers
-- its own package names), read from the package text before tolua++ moves
-- every include line to the top.
local classIncludes = {}

function preprocess_hook(package)
	local code = string.gsub(package.code, "//[^\n]*", "")
	local pending = {}
	local position = 1
	-- The next class or struct definition at or after position.
	local function nextClass(from)
		local at, stop, name = string.find(code, "\n%s*class%s+([%w_]+)[^;{]*{", from)
		local structAt, structStop, structName = string.find(code, "\n%s*struct%s+([%w_]+)[^;{]*{", from)
		if structAt and (not at or structAt < at) then
			return structAt, structStop, structName
		end
		return at, stop, name
	end
	while true do
		local includeAt, includeEnd, include = string.find(code, "\n%s*%$(#include[^\n]*)", position)
		local classAt, classEnd, name = nextClass(position)
		if includeAt and (not classAt or includeAt < classAt) then
			table.insert(pending, include .. "\n")
			position = includeEnd + 1
		elseif classAt then
			classIncludes[name] = pending
			pending = {}
			position = classEnd + 1
		else
			break
		end
	end
end

local function writeIfChanged(path, text)
	local f = io.open(path, "r")
	if f then
		local old = f:read("*a")
		f:close()
		if old == text then
			return
		end
	end
	f = assert(io.open(path, "w"))
	f:write(text)
	f:close()
end

local function classRegistrationName(class)
	return "tolua_" .. packageName .. "_reg_" .. string.gsub(class.type, "::", "_")
end

-- The class's functions and the function that registers its members.
local function shardClass(class)
	local shard = shardOf(class.type)
	for _, include in ipairs(classIncludes[class.type] or classIncludes[class.lname] or {}) do
		if not shard.seen[include] then
			shard.seen[include] = true
			table.insert(shard.includes, include)
		end
	end
	table.insert(shard.parts, capture(function()
		class:supcode()
		push(class)
		-- A class without members of its own (a registered base only) leaves the state unused.
		local state = class[1] and "tolua_S" or "/*tolua_S*/"
		line("\nvoid " .. classRegistrationName(class) .. "(lua_State* " .. state .. ")")
		line("{")
		local i = 1
		while class[i] do
			class[i]:register(" ")
			i = i + 1
		end
		line("}")
		pop()
	end))
end

local function writeShards()
	local header = "// Lua binding module " .. packageName .. " (class shard), generated by tolua++ with the Kite\n"
		.. "// binding conventions (kite_binding_conventions.lua). Do not edit.\n\n"
		.. '#include "kite/scripting/lua/bindings/tolua_kite_support.h"\n'
		.. '#include "kite/scripting/lua/tolua_fix.h"\n'
		.. "#include <string>\n"
	for i = 1, shardCount do
		local shard = shards[i] or { includes = {}, parts = {} }
		local text = header .. table.concat(shard.includes) .. usingLines()
			.. table.concat(shard.parts)
		writeIfChanged(_extra_parameters.shard_dir .. "/tolua_" .. packageName .. "_" .. i .. ".cpp", text)
	end
end

------------------------------------------------------------------- classes

function classClass:register(pre)
	if not self:check_public_access() then
		return
	end
	pre = pre or ""
	push(self)
	local collector = _collect[self.type] or "NULL"
	line(pre .. 'tolua_cclass(tolua_S,"' .. self.lname .. '","' .. self.type .. '","' .. self.btype .. '",' .. collector .. ");")
	line(pre .. 'tolua_beginmodule(tolua_S,"' .. self.lname .. '");')
	if shardCount > 0 then
		line(pre .. " " .. classRegistrationName(self) .. "(tolua_S);")
	else
		local i = 1
		while self[i] do
			self[i]:register(pre .. " ")
			i = i + 1
		end
	end
	line(pre .. "tolua_endmodule(tolua_S);")
	pop()
end
------------------------------------------------------------------- package

-- Each package includes what it needs; a header named by several packages
-- is included once.
local preambleLines = {}

function classVerbatim:preamble()
	if self.cond == "" and not preambleLines[self.line] then
		preambleLines[self.line] = true
		write(self.line)
	end
end

local function isNamespace(item)
	return item.classtype == "namespace" or item.classtype == "module"
end

-- The classes of the package in registration order (a class in a namespace
-- is a class of the module table of that name: type "ns::Name").
local function packageClasses(container, list)
	local i = 1
	while container[i] do
		local item = container[i]
		if item.classtype == "class" and item:check_public_access() then
			if item.lname ~= string.gsub(item.type, "^.*::", "") then
				error("#class " .. item.type .. " is registered under another name (" .. item.lname .. ")")
			end
			table.insert(list, item.type)
		elseif isNamespace(item) then
			packageClasses(item, list)
		end
		i = i + 1
	end
	return list
end

local function sortedKeys(t)
	local keys = {}
	for k in pairs(t) do
		table.insert(keys, k)
	end
	table.sort(keys)
	return keys
end

-- Every bound class's base must be known to the module: a class of the
-- module, or a type declared with kite_object or kite_plain_type. Otherwise
-- an engine object whose base lives in another module would read as a plain
-- class and be pushed untracked, its userdata never cut loose when it dies.
local function checkBases(container)
	for _, name in ipairs(packageClasses(container, {})) do
		local base = _global_classes[name].btype
		if base and base ~= "" and not objectTypes[name] and not _global_classes[base] and not objectTypes[base] and not plainTypes[base] then
			error("#the base " .. base .. " of class " .. name .. " is unknown to this module"
				.. " (declare it with kite_object or kite_plain_type)")
		end
	end
end

function classPackage:preamble()
	packageName = self.name
	checkBases(self)
	write("// Lua binding module " .. self.name .. ", generated by tolua++ with the Kite binding\n")
	write("// conventions (kite_binding_conventions.lua) from the module's packages. Do not edit.\n\n")
	write('#include "kite/scripting/lua/bindings/tolua_kite_support.h"\n')
	write('#include "kite/scripting/lua/tolua_fix.h"\n')
	write('#include "kite/core/objects/KTStringHash.h"\n')
	write("#include <string>\n")
	write("#include <typeinfo>\n")
	local i = 1
	while self[i] do
		self[i]:preamble()
		i = i + 1
	end
	write(usingLines())

	if self:requirecollection(_collect) then
		for _, t in ipairs(sortedKeys(_collect)) do
			local conversion = "toValue<" .. t .. ">(tolua_S,1,nullptr)"
			if isObjectType(t) then
				conversion = "toObject<" .. t .. ">(tolua_S,1,nullptr)"
			elseif scriptOwnedValues then
				conversion = "takeScriptOwnedValue<" .. t .. ">(tolua_S,1)"
			end
			line("\nstatic int " .. _collect[t] .. "(lua_State* tolua_S)")
			line("{")
			line(" delete kite::bindings::" .. conversion .. ";")
			line(" return 0;")
			line("}")
		end
	end

	line("\nstatic void tolua_" .. self.name .. "_reg_types(lua_State* tolua_S)")
	line("{")
	for _, t in ipairs(sortedKeys(_usertype)) do
		if not handlerTypes[t] and ((not _global_classes[t]) or _global_classes[t]:check_public_access()) then
			line(' tolua_usertype(tolua_S,"' .. t .. '");')
			if not noTypeMapping[t] then
				line(" toluafix_add_type_mapping(kite::getHashCodeByString(typeid(" .. t .. ').name()),"' .. t .. '");')
			end
		end
	end
	-- Values of types without class table still need their own collector.
	for _, t in ipairs(sortedKeys(_collect)) do
		if not _global_classes[t] then
			line(' kite::bindings::setCollector(tolua_S,"' .. t .. '",' .. _collect[t] .. ");")
		end
	end
	line("}\n")
end

local function containerSupcode(container)
	push(container)
	local i = 1
	while container[i] do
		local item = container[i]
		if item.classtype == "class" and shardCount > 0 then
			if item:check_public_access() then
				shardClass(item)
			end
		elseif isNamespace(item) and shardCount > 0 then
			containerSupcode(item)
		else
			item:supcode()
		end
		i = i + 1
	end
	pop()
end

function classPackage:supcode()
	containerSupcode(self)
end

function classPackage:register(pre)
	pre = pre or ""
	push(self)
	local classes = packageClasses(self, {})
	if shardCount > 0 then
		line("")
		for _, name in ipairs(classes) do
			line("void " .. classRegistrationName(_global_classes[name]) .. "(lua_State* tolua_S);")
		end
		writeShards()
	end
	line("\nint tolua_" .. self.name .. "_open(lua_State* tolua_S)")
	line("{")
	line(" tolua_open(tolua_S);")
	line(" tolua_" .. self.name .. "_reg_types(tolua_S);")
	line(" tolua_module(tolua_S,NULL," .. self:hasvar() .. ");")
	line(" tolua_beginmodule(tolua_S,NULL);")
	local i = 1
	while self[i] do
		self[i]:register(pre .. "  ")
		i = i + 1
	end
	line(" tolua_endmodule(tolua_S);")
	if #classes > 0 then
		line(" static const char* const classes[] = {")
		for _, name in ipairs(classes) do
			line('  "' .. name .. '",')
		end
		line(" };")
		line(" kite::bindings::finishClasses(tolua_S,classes," .. #classes .. ");")
	else
		line(" kite::bindings::finishClasses(tolua_S,nullptr,0);")
	end
	line(" return 1;")
	line("}")
	pop()
end

function classPackage:header()
end
