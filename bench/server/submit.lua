-- wrk script: POSTs a fresh copy of one result document per request, each
-- with a result_id of its own (and, with MODELS > 1, one of MODELS processor
-- models), so that every request is a new, valid, durable submission.
--   wrk -s bench/server/submit.lua URL -- FIXTURE [MODELS]
-- Counts the answers by status and prints them at the end.

local template, models

function init(args)
  local file = assert(io.open(args[1], "rb"))
  template = file:read("*a")
  file:close()
  models = tonumber(args[2] or "1")
  -- A seed of its own in every thread: the address of a fresh table.
  math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)"), 16) % 1000003)
  statuses = {}
end

local function random_id()
  local parts = {}
  for i = 1, 8 do parts[i] = string.format("%04x", math.random(0, 65535)) end
  return table.concat(parts)
end

function request()
  local body = template:gsub('"result_id": "%x+"', '"result_id": "' .. random_id() .. '"', 1)
  if models > 1 then
    body = body:gsub('"processor_model": "([^"]*)"',
                     '"processor_model": "%1 #' .. math.random(1, models) .. '"', 1)
  end
  return wrk.format("POST", "/api/v1/results", {["Content-Type"] = "application/json"}, body)
end

function response(status)
  statuses[status] = (statuses[status] or 0) + 1
end

local threads = {}
function setup(thread) table.insert(threads, thread) end

function done(summary, latency)
  local total = {}
  for _, thread in ipairs(threads) do
    for status, count in pairs(thread:get("statuses")) do
      total[status] = (total[status] or 0) + count
    end
  end
  for status, count in pairs(total) do
    io.write(string.format("status %d: %d (%.0f/s)\n", status, count, count / (summary.duration / 1e6)))
  end
end
