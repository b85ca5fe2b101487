local Ticker = {}
Ticker.__index = Ticker

function Ticker.new(handler)
  return setmetatable({handler = handler}, Ticker)
end

function Ticker:run(rounds)
  for i = 0, rounds - 1 do
    self.handler(i, 3)
  end
end

local total = 0
local clock = Ticker.new(function(n, step)
  total = (total + n * step) % 1000003
end)

function main()
  total = 0
  clock:run(1000000)
  return total
end
