-- The store from a script: products loaded from the catalogue of the
-- game's settings, purchases with and without receipt verification against
-- the verifier started beside the player (see VerifierDriver.cpp), and the
-- transactions kept until finished, also across a restart of the store.
-- Headless frames are unpaced: a frame that waits for an answer sleeps a
-- little, and a wall-clock deadline ends a test that gets none.
local testing = require("testing")
local socket = require("socket")

local operatorUrl = os.getenv("KITE_STORE_OPERATOR_URL")
testing.check(operatorUrl ~= nil, "no verifier address handed in")
local WAIT_PER_FRAME = 0.05 -- seconds
local deadline = socket.gettime() + 1.4 -- before the runner's frame limit

local store = KTStore:sharedStore()
local transactions = {}
store:postInitWithTransactionListener(function(event)
    transactions[#transactions + 1] = event.transaction
end)

local products
store:loadProducts({"a", "b", "s7", "nj", "ns", "free", "c"}, function(result) products = result end)
local ignored = false
store:loadProducts({"free"}, function() ignored = true end)
testing.check(not store:purchase("free"), "purchase before the products are loaded")
testing.check(not store:isProductLoaded("free"), "nothing is loaded before the answer")
testing.equal(KTStoreReceiptVerifyModeNone, store:getReceiptVerifyMode(), "initial mode")

-- Every transaction heard before the server-down step is finished before
-- the restart; that step's transaction is kept.
local finishedIds = {}
local keptId

-- Each step waits for its condition, then acts; the last step finishes.
local steps
local function byProduct(id)
    for _, t in ipairs(transactions) do
        if t.productIdentifier == id then return t end
    end
end

steps = {
    {function() return products ~= nil end, function()
        testing.check(not ignored, "a second load while one is pending is ignored")
        testing.equal(6, #products.products, "products found")
        testing.equal(1, #products.invalidProductsId, "invalid identifiers")
        testing.equal("b", products.invalidProductsId[1], "the invalid identifier")
        local first = products.products[1]
        testing.check(type(first.price) == "number" and first.priceLocale == "en_US", "product fields")
        testing.check(store:isProductLoaded("a") and not store:isProductLoaded("b"), "loaded products")
        testing.check(store:purchase("free") and store:purchase("c"), "purchases start")
    end},
    {function() return byProduct("free") and byProduct("c") end, function()
        local free, cancelled = byProduct("free"), byProduct("c")
        testing.equal("purchased", free.state, "mode 0 purchase")
        testing.equal(KTStoreReceiptVerifyStatusNone, free.receiptVerifyStatus, "mode 0 status")
        testing.equal("plain", free.receipt, "the receipt")
        testing.check(math.abs(free.date - os.time()) < 60 and free.date % 1 ~= 0, "the date keeps its fraction")
        testing.equal("cancelled", cancelled.state, "a cancelled payment")
        testing.equal(2, cancelled.errorCode, "the cancel error")
        store:setReceiptVerifyMode(KTStoreReceiptVerifyModeServer, true)
        store:setReceiptVerifyServerUrl(operatorUrl)
        testing.equal(operatorUrl, store:getReceiptVerifyServerUrl(), "server URL")
        transactions = {}
        store:purchase("a") store:purchase("s7") store:purchase("nj")
    end},
    {function() return #transactions == 3 end, function()
        testing.equal(KTStoreReceiptVerifyStatusInvalidReceipt, byProduct("a").receiptVerifyStatus, "another transaction")
        testing.equal("purchased", byProduct("a").state, "a failed verification keeps its state")
        testing.equal(KTStoreReceiptVerifyModeServer, byProduct("a").receiptVerifyMode, "the mode")
        testing.equal(7, byProduct("s7").receiptVerifyStatus, "the service's status")
        testing.equal(KTStoreReceiptVerifyStatusInvalidResult, byProduct("nj").receiptVerifyStatus, "not JSON")
        store:setReceiptVerifyServerUrl("")
        transactions = {}
        store:purchase("ns")
    end},
    {function() return #transactions == 1 end, function()
        testing.equal(KTStoreReceiptVerifyStatusInvalidResult, transactions[1].receiptVerifyStatus, "no status")
        store:setReceiptVerifyServerUrl("http://127.0.0.1:1/verify")
        transactions = {}
        store:purchase("free")
    end},
    {function() return #transactions == 1 end, function()
        testing.equal(KTStoreReceiptVerifyStatusRequestFailed, transactions[1].receiptVerifyStatus, "server down")
        keptId = transactions[1].transactionIdentifier
        store:setReceiptVerifyMode(KTStoreReceiptVerifyModeNone)
        -- Finish everything but the last purchase, then start the store again.
        for _, id in ipairs(finishedIds) do store:finishTransaction(id) end
        store:finishTransaction("unknown")
        KTStore:purgeSharedStore()
        store = KTStore:sharedStore()
        transactions = {}
        store:postInitWithTransactionListener(function(event)
            transactions[#transactions + 1] = event.transaction
        end)
    end},
    {function() return #transactions >= 1 end, function()
        testing.equal(1, #transactions, "only the unfinished transaction comes back")
        testing.equal(keptId, transactions[1].transactionIdentifier, "the unfinished transaction")
        store:finishTransaction(keptId)
        testing.finish()
    end},
}

local scheduler = KTDirector:sharedDirector():getScheduler()
local current = 1
local seenIds = {}
scheduler:scheduleScriptFunc(function()
    for _, t in ipairs(transactions) do
        if not seenIds[t.transactionIdentifier] and current < 5 then
            seenIds[t.transactionIdentifier] = true
            finishedIds[#finishedIds + 1] = t.transactionIdentifier
        end
    end
    local step = steps[current]
    if step == nil then return end
    if not step[1]() then
        testing.check(socket.gettime() < deadline, "step " .. current .. " got no answer in time")
        socket.sleep(WAIT_PER_FRAME)
        return
    end
    current = current + 1
    step[2]()
end, 0, false)
