-- SHA-1 in plain Lua 5.1, which has no bit operators: 32-bit words are
-- numbers, and the bitwise operations walk their bits. Slow (a few
-- milliseconds a block), which is plenty for the one hash a WebSocket
-- handshake needs. sha1(text) gives the 20-byte digest.

local floor = math.floor
local TWO32 = 4294967296

-- op(a, b) of single bits, applied to every bit of two 32-bit words.
local function bitwise(op)
    return function(a, b)
        local result, bit = 0, 1
        for _ = 1, 32 do
            local abit, bbit = a % 2, b % 2
            result = result + op(abit, bbit) * bit
            a, b, bit = (a - abit) / 2, (b - bbit) / 2, bit * 2
        end
        return result
    end
end

local band = bitwise(function(a, b) return a * b end)
local bor = bitwise(function(a, b) return (a + b > 0) and 1 or 0 end)
local bxor = bitwise(function(a, b) return (a + b) % 2 end)

local function bnot(a)
    return TWO32 - 1 - a
end

local function rotateLeft(a, n)
    local high = floor(a / 2 ^ (32 - n))
    return (a * 2 ^ n) % TWO32 + high
end

local function word(text, at)
    local a, b, c, d = text:byte(at, at + 3)
    return ((a * 256 + b) * 256 + c) * 256 + d
end

local function bytes(w)
    local out = {}
    for i = 4, 1, -1 do
        out[i] = string.char(w % 256)
        w = floor(w / 256)
    end
    return table.concat(out)
end

return function(text)
    local bits = #text * 8
    -- Padding: a 1 bit, zeros to 56 bytes mod 64, the length in 64 bits.
    text = text .. "\128" .. string.rep("\0", (55 - #text) % 64)
        .. bytes(floor(bits / TWO32)) .. bytes(bits % TWO32)
    local h0, h1, h2, h3, h4 = 0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0
    for block = 1, #text, 64 do
        local w = {}
        for i = 0, 15 do
            w[i] = word(text, block + i * 4)
        end
        for i = 16, 79 do
            w[i] = rotateLeft(bxor(bxor(w[i - 3], w[i - 8]), bxor(w[i - 14], w[i - 16])), 1)
        end
        local a, b, c, d, e = h0, h1, h2, h3, h4
        for i = 0, 79 do
            local f, k
            if i < 20 then
                f, k = bor(band(b, c), band(bnot(b), d)), 0x5A827999
            elseif i < 40 then
                f, k = bxor(bxor(b, c), d), 0x6ED9EBA1
            elseif i < 60 then
                f, k = bor(bor(band(b, c), band(b, d)), band(c, d)), 0x8F1BBCDC
            else
                f, k = bxor(bxor(b, c), d), 0xCA62C1D6
            end
            local temp = (rotateLeft(a, 5) + f + e + k + w[i]) % TWO32
            a, b, c, d, e = temp, a, rotateLeft(b, 30), c, d
        end
        h0, h1, h2 = (h0 + a) % TWO32, (h1 + b) % TWO32, (h2 + c) % TWO32
        h3, h4 = (h3 + d) % TWO32, (h4 + e) % TWO32
    end
    return bytes(h0) .. bytes(h1) .. bytes(h2) .. bytes(h3) .. bytes(h4)
end
