-- The API reference's reading of one binding module: a tolua++ hook (given
-- with -L) that lets the generator parse the module's packages exactly as
-- the build's binding generation does (the Kite conventions hook is loaded
-- first, so the packages' directives and enumeration values mean the same),
-- then writes, instead of C++, a Lua table describing what the module
-- registers: its classes with their bases, functions (every overload),
-- fields and constants, its root functions, variables and constants.
--
-- usage: tolua++5.1 -L model_hook.lua -E conventions=<conventions hook>
--        -E source_root=<lib folder> [-E depfile=<file> -E target=<model file>]
--        -n <module> -o <model file> <module .pkg>
-- The dependency file names the engine headers whose summaries were read.

dofile(_extra_parameters.conventions)

local function trim(s)
	return (string.gsub(string.gsub(s or "", "^%s+", ""), "%s+$", ""))
end

local function plainType(t)
	return trim(string.gsub(t or "", "^%s*const%s+", ""))
end

local function hasWord(text, word)
	return string.find(text or "", "%f[%w_]" .. word .. "%f[^%w_]") ~= nil
end

local classTypes = { [classClass] = "class", [classFunction] = "function", [classOperator] = "operator",
	[classVariable] = "variable", [classEnumerate] = "enumeration", [classNamespace] = "namespace",
	[classModule] = "namespace" }

local function kindOf(item)
	return classTypes[getmetatable(item)]
end

-- The Lua name of a registered class type ("ns::Name" lives in module ns).
local function luaClassName(t)
	local class = _global_classes[t]
	if class then
		return (string.gsub(class.type, "::", "."))
	end
end

-- What a declaration (a parameter, a result, a field) is in Lua terms.
local function luaType(decl, typeName, ptr)
	typeName = plainType(typeName or decl.type)
	ptr = ptr or decl.ptr or ""
	if typeName == "void" and ptr == "" then
		return nil
	end
	if typeName == "LUA_FUNCTION" then
		return "function"
	elseif typeName == "LUA_TABLE" or (decl and decl.dim and decl.dim ~= "") then
		return "table"
	elseif typeName == "LUA_STRING" then
		return "string"
	end
	local basic = isbasic(typeName)
	if basic == "number" or isenum(typeName) then
		return "number"
	elseif basic == "boolean" then
		return "boolean"
	elseif basic == "string" or basic == "cppstring" then
		return "string"
	elseif basic == "state" then
		return "state"
	elseif basic == "value" then
		return "any"
	elseif basic == "userdata" or typeName == "void" then
		return "userdata"
	end
	return luaClassName(typeName) or (string.gsub(typeName, "::", "."))
end

local function cTypeText(decl)
	local mod = trim(string.gsub(string.gsub(decl.mod or "", "kite_[%w_]+", ""),
		"%f[%w_]tolua_[%w_]+%f[^%w_]", ""))
	local text = trim(mod .. " " .. (decl.type or "")) .. (decl.ptr or "")
	return trim(text)
end

-- A parameter whose value also comes back as a result: the parser marks
-- basic values passed by pointer or reference that are not const (ret).
local function isOutParameter(decl)
	local basic = isbasic(plainType(decl.type))
	return (decl.ret == "*" or decl.ret == "&") and basic ~= nil and basic ~= "state" and basic ~= "userdata"
end

local function parameters(f)
	local list = {}
	local i = 1
	while f.args[i] do
		local a = f.args[i]
		if a.type ~= "void" or a.ptr ~= "" then
			local lua = luaType(a)
			if lua ~= "state" then
				table.insert(list, { name = a.name ~= "" and a.name or ("arg" .. i), lua = lua, c = cTypeText(a),
					default = a.def ~= "" and a.def or nil, out = isOutParameter(a) or nil,
					nonnull = hasWord(a.mod, "kite_nonnull") or nil })
			end
		end
		i = i + 1
	end
	return list
end

local function results(f)
	local list = {}
	local result = luaType(f, f.type, f.ptr)
	if f.name == "delete" then
		return list
	elseif result and f.name ~= "new" then
		table.insert(list, { lua = result, c = cTypeText(f) })
	elseif f.name == "new" then
		table.insert(list, { lua = luaClassName(f.type) or f.type, c = f.type .. "*" })
	end
	for _, p in ipairs(parameters(f)) do
		if p.out then
			table.insert(list, { lua = p.lua, c = p.c, name = p.name })
		end
	end
	return list
end

local function isStatic(f)
	return string.find(f.mod or "", "^%s*static") ~= nil
end

-- The summary of the class's engine header: the first sentence of the
-- comment right before the class, else of the header's own first comment.
local classHeaders = {}

local stockPreprocess = preprocess_hook

function preprocess_hook(package)
	stockPreprocess(package)
	local code = string.gsub(package.code, "//[^\n]*", "")
	local pending = {}
	for l in string.gmatch(code, "[^\n]+") do
		local include = string.match(l, '^%s*%$#include%s+"(.-)"')
		local name = string.match(l, "^%s*class%s+([%w_]+)") or string.match(l, "^%s*struct%s+([%w_]+)")
		if include then
			table.insert(pending, include)
		elseif name then
			classHeaders[name] = pending
			pending = {}
		end
	end
end

local function readFile(path)
	local f = io.open(path, "r")
	if not f then
		return nil
	end
	local text = f:read("*a")
	f:close()
	return text
end

local function firstSentence(lines)
	local text = trim(table.concat(lines, " "))
	local sentence = string.match(text, "^(.-%.)%s") or string.match(text, "^(.-%.)$") or text
	return sentence ~= "" and sentence or nil
end

local function commentBefore(text, at)
	local lines = {}
	local before = string.sub(text, 1, at - 1)
	for l in string.gmatch(before, "[^\n]*\n") do
		table.insert(lines, l)
	end
	local block = {}
	for i = #lines, 1, -1 do
		local comment = string.match(lines[i], "^%s*///?<?%s?(.-)%s*\n$")
		if not comment then
			break
		end
		table.insert(block, 1, comment)
	end
	return block
end

-- The headers read, for the build's dependency file.
local headersRead = {}

local function headerSummary(className, headerPath)
	local path = _extra_parameters.source_root .. "/" .. headerPath
	local text = readFile(path)
	if text then
		headersRead[path] = true
	end
	if not text then
		return nil
	end
	local at = string.find(text, "\n%s*class%s+" .. className .. "[%s:{]")
		or string.find(text, "\n%s*struct%s+" .. className .. "[%s:{]")
	local block = at and commentBefore(text, at + 1) or {}
	if #block == 0 then
		-- The header's leading comment (after the include guard).
		for l in string.gmatch(string.gsub(text, "^#pragma once\n", ""), "([^\n]*)\n") do
			local comment = string.match(l, "^%s*///?%s?(.*)$")
			if not comment or comment == "" then
				break
			end
			table.insert(block, comment)
		end
	end
	return firstSentence(block)
end

local function classHeader(class)
	local includes = classHeaders[class.name] or classHeaders[class.original_name] or {}
	local short = string.gsub(class.name, "^.*::", "")
	for _, path in ipairs(includes) do
		if string.find(path, "/" .. short .. "%.h$") then
			return path
		end
	end
	return includes[1]
end

local function enumeration(e, into)
	local i = 1
	while e[i] do
		if e.lnames[i] and e.lnames[i] ~= "" then
			local value = e.values and e.values[i]
			table.insert(into, { name = e.lnames[i], value = value and trim(value) or nil })
		end
		i = i + 1
	end
end

local function variable(v)
	return { name = v.lname, lua = luaType(v), c = cTypeText(v),
		readonly = (string.find(v.type, "^%s*const%s") or hasWord(v.mod, "tolua_readonly")) and true or nil,
		static = isStatic(v) or nil }
end

-- Adds a function variant to the list of functions by Lua name (overloads
-- are variants of one name, in the order the package declares them).
local function addVariant(functions, byName, f, className)
	local lname = f.lname
	local entry = byName[lname]
	if not entry then
		entry = { name = lname, variants = {} }
		byName[lname] = entry
		table.insert(functions, entry)
	end
	entry.constructor = (className and f.name == "new") or nil
	entry.destructor = (className and f.name == "delete") or nil
	table.insert(entry.variants, { parameters = parameters(f), results = results(f),
		static = (isStatic(f) or f.name == "new") or nil, const = (f.const == "const") or nil,
		operator = f.kind ~= "func" and f.kind ~= "" and getmetatable(f) == classOperator and f.kind or nil })
end

local function container(c, into, className)
	local byName = {}
	push(c)
	local i = 1
	while c[i] do
		local item = c[i]
		local kind = kindOf(item)
		local public = not item.check_public_access or item:check_public_access()
		if public then
			if kind == "class" then
				local class = { name = string.gsub(item.type, "::", "."), base = item.btype ~= "" and luaClassName(item.btype)
					or (item.btype ~= "" and item.btype) or nil, functions = {}, variables = {}, constants = {},
					classes = {} }
				class.header = classHeader(item)
				class.summary = class.header and headerSummary(string.gsub(item.name, "^.*::", ""), class.header)
				container(item, class, class.name)
				table.insert(into.classes, class)
			elseif kind == "namespace" then
				container(item, into, className)
			elseif kind == "function" or kind == "operator" then
				addVariant(into.functions, byName, item, className)
			elseif kind == "variable" then
				if not hasWord(item.mod, "tolua_inherits") then
					table.insert(into.variables, variable(item))
				end
			elseif kind == "enumeration" then
				enumeration(item, into.constants)
			end
		end
		i = i + 1
	end
	pop()
end

------------------------------------------------------------ serialisation

local function serialise(value, indent, out)
	if type(value) == "table" then
		table.insert(out, "{\n")
		local keys = {}
		for k in pairs(value) do
			if type(k) == "string" then
				table.insert(keys, k)
			end
		end
		table.sort(keys)
		for _, k in ipairs(keys) do
			table.insert(out, indent .. " " .. k .. " = ")
			serialise(value[k], indent .. " ", out)
			table.insert(out, ",\n")
		end
		for _, v in ipairs(value) do
			table.insert(out, indent .. " ")
			serialise(v, indent .. " ", out)
			table.insert(out, ",\n")
		end
		table.insert(out, indent .. "}")
	elseif type(value) == "string" then
		table.insert(out, string.format("%q", value))
	else
		table.insert(out, tostring(value))
	end
end

function classPackage:preamble()
end

function classPackage:supcode()
end

function classPackage:header()
end

function classPackage:register()
	local model = { module = self.name, classes = {}, functions = {}, variables = {}, constants = {} }
	container(self, model, nil)
	local out = { "-- The registrations of binding module " .. self.name .. ", read by tolua++ (generated).\nreturn " }
	serialise(model, "", out)
	write(table.concat(out) .. "\n")
	-- A header's comment changes the summary: the build reruns this then.
	if _extra_parameters.depfile then
		local headers = {}
		for path in pairs(headersRead) do
			table.insert(headers, path)
		end
		table.sort(headers)
		local f = assert(io.open(_extra_parameters.depfile, "w"))
		f:write(_extra_parameters.target, ": ", table.concat(headers, " \\\n "), "\n")
		f:close()
	end
end
