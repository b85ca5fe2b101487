local sqrt = math.sqrt

function main()
  local inside = 0
  for row = 0, 299 do
    for column = 0, 299 do
      local cx = column / 100.0 - 2
      local cy = row / 150.0 - 1
      local x = 0.0
      local y = 0.0
      local n = 0
      while n < 100 and x * x + y * y <= 4 do
        local t = x * x - y * y + cx
        y = 2 * x * y + cy
        x = t
        n = n + 1
      end
      inside = inside + n
    end
  end
  local area = 0.0
  for i = 0, 999999 do
    local x = (i + 0.5) / 1000000
    area = area + sqrt(1 - x * x)
  end
  return inside + math.floor(area)
end
